// SPDX-License-Identifier: MIT
#include "windows/main/bank_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

#include "ledger/number_to_text.h"
#include "ledger/transactions.h"
#include "platform/accessibility.h"
#include "platform/button_face.h"
#include "platform/clock_text.h"
#include "platform/errors.h"
#include "platform/program_images.h"
#include "platform/qt_text.h"
#include "platform/services.h"
#include "platform/twips.h"
#include "platform/widgets.h"
#include "windows/calendar/frm_cal.h"
#include "windows/coins/vizi_rida.h"
#include "windows/history/history_window.h"
#include "windows/interest/frm_interest.h"
#include "windows/main/print_report_command.h"
#include "windows/main/rounded_shape.h"
#include "windows/main/secondary_window.h"
#include "windows/main/wrapping_button.h"

using namespace Qt::Literals::StringLiterals;

namespace windows {
namespace {

// The balance's and the clock's own places; a text too wide for its place widens the label
// about its centre.
QRect BalancePlace() {
    return platform::TwipsRect(3480, 1080, 855, 255);
}
QRect ClockPlace() {
    return platform::TwipsRect(3240, 1800, 1335, 255);
}

// The start of a span of the given length about the same centre as the span from start, and
// that length: the wanted length, or as near to it as the room allows, never shorter than the
// span. The centre stays whole: both ends move by the same amount.
int Grown(int start, int length, int roomStart, int roomLength, int wanted, int* newStart) {
    const int centre2 = 2 * start + length;  // twice the centre, to stay whole
    const int widest = std::min(centre2 - 2 * roomStart, 2 * (roomStart + roomLength) - centre2);
    int grown = std::clamp(wanted, length, std::max(widest, length));
    if ((grown - length) % 2 != 0) ++grown;  // the same growth on each side
    *newStart = (centre2 - grown) / 2;
    return grown;
}

// The label keeps its place while its text fits. A wider text widens it by the same amount on
// both sides of the place's centre, as far as the room around it allows; where asked, a taller
// text makes it taller the same way.
void FitAboutCentre(QLabel* label, const QRect& place, const QRect& room,
                    Qt::Orientations grow = Qt::Horizontal) {
    const QSize wanted = label->sizeHint();
    int left = place.left();
    int top = place.top();
    const int width =
        Grown(place.left(), place.width(), room.left(), room.width(), wanted.width(), &left);
    const int height = (grow & Qt::Vertical) != 0 ? Grown(place.top(), place.height(), room.top(),
                                                          room.height(), wanted.height(), &top)
                                                  : place.height();
    label->setGeometry(left, top, width, height);
}

constexpr int kClockInterval = 250;  // milliseconds

const QColor kFormGrey(224, 224, 224);
const QColor kButtonGrey(192, 192, 192);
const QColor kEntryCyan(192, 255, 255);
const QColor kBalanceRed(255, 0, 0);

using platform::Face;
using platform::Paint;
using platform::Placed;

// A label painted opaquely in the window's grey, as every label but the clock is.
QLabel* OpaqueLabel(QWidget* parent, const QString& name, const QString& text, const QRect& place) {
    QLabel* label = platform::MakeLabel(parent, name, text, place);
    label->setAutoFillBackground(true);
    return label;
}

QLineEdit* EntryBox(QWidget* parent, const QString& name, const QRect& place, const QString& tip) {
    QLineEdit* box = platform::MakeBox(parent, name, place, tip);
    Paint(box, QPalette::Base, kEntryCyan);
    return box;
}

template <class Button>
Button* GreyButton(QWidget* parent, const QString& name, const QString& caption, const QRect& place,
                   const QColor& colour = kButtonGrey) {
    auto* button = Placed(new Button(caption, parent), name, place);
    platform::PaintFace(button, colour);
    return button;
}

QAction* AddMenuAction(QMenu* menu, const QString& name, const QString& caption,
                       const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    return action;
}

}  // namespace

BankForm::BankForm(platform::Services& services, QWidget* parent)
    : QDialog(parent), services_(services) {
    // An application's main window, not a dialog, for assistive technology.
    platform::SetAccessibleRole(this, QAccessible::Window);
    setObjectName(u"BankForm"_s);
    setWindowTitle(tr("Moneysock"));
    // A fixed single border: title, system menu and close button, no minimize or maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowIcon(platform::ProgramIcon());
    setCursor(platform::ProgramCursor());
    setFont(Face(u"MS Sans Serif"_s, 8, QFont::Normal));
    // A whole light palette of its own: the window's grey and black text on it, so that no text
    // on the window's fixed colours follows a dark desktop theme.
    setPalette(QPalette(kButtonGrey, kFormGrey));
    setAutoFillBackground(true);

    BuildControls();
    BuildMenus();
    SetTabOrder();
    qApp->installEventFilter(this);

    Form_Load();
    TextDol->setFocus();
}

BankForm::~BankForm() {
    qApp->removeEventFilter(this);
    delete vizi_.data();
    delete interest_.data();
    delete calendar_.data();
    delete history_.data();
}

void BankForm::BuildControls() {
    using platform::TwipsRect;
    // Everything below is placed in the window's inside, which begins under the menu bar.
    auto* inside = new QWidget(this);
    inside->setObjectName(u"Inside"_s);
    inside->setFixedSize(platform::TwipsSize(8580, 7170));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(kClockInterval);

    Shape1 = Placed(new RoundedShape(inside), u"Shape1"_s, TwipsRect(2640, 480, 2535, 1095));

    CommIC = GreyButton<WrappingButton>(inside, u"CommIC"_s, tr("Interest Calculator"),
                                        TwipsRect(2160, 5760, 1215, 615));
    BankDetails =
        GreyButton<WrappingButton>(inside, u"BankDetails"_s, tr("Click here to show Vizi Rida"),
                                   TwipsRect(6000, 600, 1695, 1455), kFormGrey);
    BankDetails->setFont(Face(u"Matura MT Script Capitals"_s, 14.25, QFont::DemiBold));
    BankDetails->setToolTip(tr("Click to show itemized list of coins"));
    Exit = GreyButton<QPushButton>(inside, u"Exit"_s, tr("Exit"), TwipsRect(600, 5760, 1215, 615));
    Exit->setFont(Face(u"Rage Italic"_s, 15.75, QFont::Normal, true));
    Exit->setDefault(true);

    TextN = EntryBox(inside, u"TextN"_s, TwipsRect(5760, 5520, 1935, 375), tr("Enter Nickels"));
    TextDime = EntryBox(inside, u"TextDime"_s, TwipsRect(5760, 4800, 1935, 375), tr("Enter Dimes"));
    TextQ = EntryBox(inside, u"TextQ"_s, TwipsRect(5760, 4080, 1935, 375), tr("Enter Quarters"));
    TextHD =
        EntryBox(inside, u"TextHD"_s, TwipsRect(5760, 3360, 1935, 375), tr("Enter Half-dollars"));
    TextDol = EntryBox(inside, u"TextDol"_s, TwipsRect(5760, 2640, 1935, 375), tr("Enter Dollars"));

    Operation = Placed(new QGroupBox(tr("Operation"), inside), u"Operation"_s,
                       TwipsRect(720, 2280, 2295, 2295));
    Operation->setAutoFillBackground(true);
    Subtract = GreyButton<QPushButton>(Operation, u"Subtract"_s, tr("&Subtract"),
                                       TwipsRect(240, 1320, 1695, 615));
    Subtract->setToolTip(tr("Enter coins then click here to subtract"));
    Add = GreyButton<QPushButton>(Operation, u"Add"_s, tr("&Add"), TwipsRect(240, 480, 1695, 615));
    Add->setToolTip(tr("Enter coins then click here to add"));
    // Alt+A belongs to the "&Actions" menu title; the button keeps its underline and Ctrl+A.
    Add->setShortcut(QKeySequence());

    Comma = OpaqueLabel(inside, u"Comma"_s, u","_s, TwipsRect(6960, 6120, 75, 195));
    Comma->adjustSize();
    LblYear = OpaqueLabel(inside, u"LblYear"_s, {}, TwipsRect(7080, 6120, 975, 255));
    LblYear->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LblDay = OpaqueLabel(inside, u"LblDay"_s, {}, TwipsRect(6720, 6120, 285, 195));
    LblMonth = OpaqueLabel(inside, u"LblMonth"_s, {}, TwipsRect(5520, 6120, 1095, 255));
    LblMonth->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Clock = Placed(new QLabel(inside), u"Clock"_s, ClockPlace());
    Paint(Clock, QPalette::Window, Qt::white);
    Clock->setAutoFillBackground(true);
    Clock->setFrameStyle(QFrame::Box | QFrame::Plain);
    Clock->setAlignment(Qt::AlignCenter);
    // Room for the strokes that some scripts draw beyond their advance, once the time is
    // wider than the box.
    Clock->setMargin(2);
    Clock->setToolTip(tr("Clock"));
    Clock->hide();
    Clock->setAccessibleName(tr("Clock"));

    Label1 = OpaqueLabel(inside, u"Label1"_s, tr("Balance"), TwipsRect(3240, 600, 1215, 435));
    QFont heading = Face(u"Script MT Bold"_s, 18, QFont::Bold);
    heading.setUnderline(true);
    Label1->setFont(heading);
    Label1->adjustSize();
    LabelBal = OpaqueLabel(inside, u"LabelBal"_s, {}, BalancePlace());
    Paint(LabelBal, QPalette::WindowText, kBalanceRed);
    LabelBal->setAlignment(Qt::AlignCenter);
    LabelBal->setFont(Face(u"MS Sans Serif"_s, 12, QFont::Normal));
    LabelBal->setToolTip(tr("Balance Updates Automatically"));
    LabelBal->setAccessibleDescription(LabelBal->toolTip());
    // The heading names the balance for assistive technology (it has no access key).
    Label1->setBuddy(LabelBal);
    Announcer = platform::MakeAnnouncer(inside, u"Announcer"_s);
    // The date line reads as one text, the month label's name; its other parts stay silent.
    for (QLabel* part : {LblDay, Comma, LblYear}) platform::HideFromAccessibility(part);

    // Each coin label's access key moves the focus to the entry box of its own coin.
    const std::array<std::tuple<QLabel*&, const char16_t*, const char*, QRect, QLineEdit*>, 5>
        coinLabels = {{
            {Label6, u"Label6", QT_TR_NOOP("&Half-Dollars"), TwipsRect(4560, 3360, 975, 375),
             TextHD},
            {Label5, u"Label5", QT_TR_NOOP("&Nickels"), TwipsRect(4560, 5520, 855, 375), TextN},
            {Label4, u"Label4", QT_TR_NOOP("D&imes"), TwipsRect(4560, 4800, 735, 375), TextDime},
            {Label3, u"Label3", QT_TR_NOOP("&Quarters"), TwipsRect(4560, 4080, 855, 375), TextQ},
            {Label2, u"Label2", QT_TR_NOOP("&Dollars"), TwipsRect(4560, 2640, 735, 375), TextDol},
        }};
    for (const auto& [label, name, caption, place, box] : coinLabels) {
        label = OpaqueLabel(inside, QString::fromUtf16(name), tr(caption), place);
        // Assistive technology reads the box by its label's caption, without the access key.
        platform::NameBox(label, box, tr(caption).remove(u'&'));
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(inside);

    connect(Timer1, &QTimer::timeout, this, platform::Guarded(this, &BankForm::Timer1_Timer));
    connect(Add, &QPushButton::clicked, this, platform::Guarded(this, &BankForm::Add_Click));
    connect(Subtract, &QPushButton::clicked, this,
            platform::Guarded(this, &BankForm::Subtract_Click));
    // After each booking, whether it went through or failed on the way (a failure after the
    // files changed leaves a booking behind), an open History window reads the history again.
    for (QPushButton* booking : {Add, Subtract}) {
        connect(booking, &QPushButton::clicked, this,
                platform::Guarded(this, &BankForm::RefreshHistory));
    }
    connect(BankDetails, &QPushButton::clicked, this,
            platform::Guarded(this, &BankForm::BankDetails_Click));
    connect(CommIC, &QPushButton::clicked, this, platform::Guarded(this, &BankForm::CommIC_Click));
    connect(Exit, &QPushButton::clicked, this, platform::Guarded(this, &BankForm::Exit_Click));
}

void BankForm::BuildMenus() {
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(u"MenuBar"_s);
    // Inside the dialog's layout, the menu bar sits above the window's inside as in a main window.
    layout()->setMenuBar(menuBar_);

    // The titles and the drop-downs are drawn in the window's own face and font, whatever the
    // desktop's theme. The drop-downs are windows of their own, which inherit neither palette
    // nor font from the window: each gets them here.
    menuBar_->setFont(font());
    platform::PaintMenuFace(menuBar_, kFormGrey);
    auto menu = [this](const QString& name, const QString& title) {
        QMenu* created = menuBar_->addMenu(title);
        created->setObjectName(name);
        created->setFont(font());
        platform::PaintMenuFace(created, kFormGrey);
        return created;
    };
    mnuFile = menu(u"mnuFile"_s, tr("&File"));
    mnuPrint = AddMenuAction(mnuFile, u"mnuPrint"_s, tr("Print Report"), Qt::CTRL | Qt::Key_P);
    mnuExit = AddMenuAction(mnuFile, u"mnuExit"_s, tr("Exit"), Qt::CTRL | Qt::Key_X);
    mnuEdit = menu(u"mnuEdit"_s, tr("&Edit"));
    mnuClear = AddMenuAction(mnuEdit, u"mnuClear"_s, tr("Clear"));
    mnuView = menu(u"mnuView"_s, tr("&View"));
    Cal = AddMenuAction(mnuView, u"Cal"_s, tr("Calender"));
    mnuIC = AddMenuAction(mnuView, u"mnuIC"_s, tr("Interest Calculator"));
    mnuHistory = AddMenuAction(mnuView, u"mnuHistory"_s, tr("&History"));
    mnuTime = AddMenuAction(mnuView, u"mnuTime"_s, tr("Show Time"));
    mnuTime->setCheckable(true);
    mnuDate = AddMenuAction(mnuView, u"mnuDate"_s, tr("Show Date"));
    mnuDate->setCheckable(true);
    mnuDate->setChecked(true);
    platform::ExposeCheckable(mnuTime);
    platform::ExposeCheckable(mnuDate);
    mnuActions = menu(u"mnuActions"_s, tr("&Actions"));
    mnuAdd = AddMenuAction(mnuActions, u"mnuAdd"_s, tr("Add"), Qt::CTRL | Qt::Key_A);
    mnuSubtract = AddMenuAction(mnuActions, u"mnuSubtract"_s, tr("Subtract"), Qt::CTRL | Qt::Key_S);

    const std::array<std::pair<QAction*, void (BankForm::*)()>, 10> handlers = {{
        {mnuPrint, &BankForm::mnuPrint_Click},
        {mnuExit, &BankForm::mnuExit_Click},
        {mnuClear, &BankForm::mnuClear_Click},
        {Cal, &BankForm::Cal_Click},
        {mnuIC, &BankForm::mnuIC_Click},
        {mnuHistory, &BankForm::mnuHistory_Click},
        {mnuTime, &BankForm::mnuTime_Click},
        {mnuDate, &BankForm::mnuDate_Click},
        {mnuAdd, &BankForm::mnuAdd_Click},
        {mnuSubtract, &BankForm::mnuSubtract_Click},
    }};
    for (const auto& [action, handler] : handlers) {
        connect(action, &QAction::triggered, this, platform::Guarded(this, handler));
    }
    for (QAction* booking : {mnuAdd, mnuSubtract}) {
        connect(booking, &QAction::triggered, this,
                platform::Guarded(this, &BankForm::RefreshHistory));
    }

    // The client area of the window sits at its fixed place on the screen; the menu bar is
    // above it. setGeometry places the client area, not the frame, under a window manager.
    const QSize inside = platform::TwipsSize(8580, 7170);
    // The height the layout gives the menu bar at the window's width.
    const int menuHeight = menuBar_->heightForWidth(inside.width());
    const QSize whole(inside.width(), inside.height() + menuHeight);
    setFixedSize(whole);
    setGeometry(QRect(platform::TwipsPoint(2640, 2655) - QPoint(0, menuHeight), whole));
}

void BankForm::ShowBalance(const QString& text) {
    LabelBal->setText(text);
    FitBalance();
    // A screen reader speaks a change only where the focus is; the new balance is announced.
    if (isVisible()) platform::Announce(Announcer, tr("Balance %1").arg(text));
}

void BankForm::FitBalance() {
    // As far as the inside of the frame drawn around the balance.
    FitAboutCentre(LabelBal, BalancePlace(), Shape1->Inside());
}

void BankForm::ShowClock(bool visible) {
    // A label without a name of its own tells assistive technology of every new text. The
    // hidden clock holds a fixed name, so it stays silent while its text follows the time.
    if (visible) {
        Clock->show();
        Clock->setAccessibleName(QString());
    } else {
        Clock->setAccessibleName(tr("Clock"));
        Clock->hide();
    }
}

void BankForm::SetTabOrder() {
    const std::array<QWidget*, 10> order = {TextDol, TextHD,   TextQ, TextDime,    TextN,
                                            Add,     Subtract, Exit,  BankDetails, CommIC};
    for (std::size_t i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
}

void BankForm::ShowDateLine(bool visible) {
    for (QLabel* label : {LblMonth, LblDay, LblYear, Comma}) label->setVisible(visible);
}

bool BankForm::OwnsShortcut(const QKeyEvent& event) const {
    const QKeySequence pressed(event.keyCombination());
    for (const QMenu* menu : {mnuFile, mnuEdit, mnuView, mnuActions}) {
        for (const QAction* action : menu->actions()) {
            if (action->isEnabled() && !action->shortcut().isEmpty() &&
                action->shortcut() == pressed) {
                return true;
            }
        }
    }
    return false;
}

bool BankForm::eventFilter(QObject* watched, QEvent* event) {
    // An entry box claims Ctrl+X and Ctrl+A for itself through the shortcut override; refusing
    // the override for the keys of this window's own menu entries lets the entries act
    // wherever the focus is. Every other key still reaches the box.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this &&
        OwnsShortcut(*static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void BankForm::keyPressEvent(QKeyEvent* event) {
    // A dialog rejects and hides itself on Escape; this window has no such key.
    if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void BankForm::closeEvent(QCloseEvent* event) {
    Timer1->stop();
    QDialog::closeEvent(event);
}

void BankForm::Form_Load() {
    ShowBalance(platform::ToQString(ledger::LoadBalance(services_.store, services_.regional())));

    ShowClock(mnuTime->isChecked());
    ShowDateLine(mnuDate->isChecked());
    const QDate today = QDate::currentDate();
    const ledger::RegionalSettings regional = services_.regional();
    LblMonth->setText(platform::EnglishMonthName(today.month()));
    LblDay->setText(platform::ToQString(ledger::NumberText(today.day(), regional)));
    LblDay->adjustSize();  // grows to the right; the left edge stays
    LblYear->setText(platform::ToQString(ledger::NumberText(today.year(), regional)));
    LblMonth->setAccessibleName(LblMonth->text() + u' ' + LblDay->text() + Comma->text() + u' ' +
                                LblYear->text());

    Timer1->start();
}

namespace {

ledger::CoinEntries EntriesOf(const QLineEdit* dollars, const QLineEdit* halfDollars,
                              const QLineEdit* quarters, const QLineEdit* dimes,
                              const QLineEdit* nickels) {
    return {platform::ToUtf8(dollars->text()), platform::ToUtf8(halfDollars->text()),
            platform::ToUtf8(quarters->text()), platform::ToUtf8(dimes->text()),
            platform::ToUtf8(nickels->text())};
}

}  // namespace

// The caption changes once the commit has returned, so that nothing on screen is ahead of the
// disk, or when the disk did not confirm a commit that already moved the balance, so that the
// caption is not behind the files either (ledger::Deposit says when).
void BankForm::Add_Click() {
    const auto entries = EntriesOf(TextDol, TextHD, TextQ, TextDime, TextN);
    ledger::Deposit(
        services_.store, entries, platform::ToUtf8(LabelBal->text()), services_.regional(),
        [this](const std::string& caption) { ShowBalance(platform::ToQString(caption)); });
}

void BankForm::Subtract_Click() {
    const auto entries = EntriesOf(TextDol, TextHD, TextQ, TextDime, TextN);
    ledger::Withdraw(
        services_.store, entries, platform::ToUtf8(LabelBal->text()), services_.regional(),
        [this](const std::string& caption) { ShowBalance(platform::ToQString(caption)); });
}

void BankForm::mnuAdd_Click() {
    Add_Click();
}

void BankForm::mnuSubtract_Click() {
    Subtract_Click();
}

void BankForm::mnuClear_Click() {
    for (QLineEdit* box : {TextDol, TextHD, TextQ, TextDime, TextN}) box->setText(QString());
}

void BankForm::BankDetails_Click() {
    ShowSecondary(vizi_, [this] { return new ViziRida(services_); });
}

void BankForm::CommIC_Click() {
    ShowSecondary(interest_, [this] { return new frmInterest(services_); });
}

void BankForm::mnuIC_Click() {
    CommIC_Click();
}

void BankForm::mnuHistory_Click() {
    ShowSecondary(history_, [this] { return new HistoryWindow(services_); });
}

// An open History window follows every booking; a closed one reads the history when it opens.
// Connected after the booking's own handler, so it runs after it whatever that handler threw.
void BankForm::RefreshHistory() {
    if (!history_.isNull()) history_->Refresh();
}

void BankForm::Cal_Click() {
    ShowSecondary(calendar_, [] { return new FrmCal; });
}

// The check mark flips before the handler runs (a checkable action toggles itself when
// chosen), so the handler only makes the controls follow it.
void BankForm::mnuTime_Click() {
    ShowClock(mnuTime->isChecked());
}

void BankForm::mnuDate_Click() {
    ShowDateLine(mnuDate->isChecked());
}

void BankForm::Timer1_Timer() {
    // The time changes once a second; the other ticks leave the clock as it is.
    const QString time = platform::ToQString(services_.clock());
    if (time == Clock->text()) return;
    Clock->setText(time);
    // A time wider or taller than its box (words, other scripts) grows it within the window.
    FitAboutCentre(Clock, ClockPlace(), Clock->parentWidget()->rect(),
                   Qt::Horizontal | Qt::Vertical);
}

void BankForm::mnuPrint_Click() {
    PrintReport(this, services_);
}

void BankForm::Exit_Click() {
    Timer1->stop();
    // Every window of the program closes, this one included, and the event loop ends now
    // rather than when the last window has gone.
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

void BankForm::mnuExit_Click() {
    close();
}

}  // namespace windows
