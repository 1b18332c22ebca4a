// SPDX-License-Identifier: MIT
#include "windows/interest/frm_interest.h"

#include <QCursor>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPoint>
#include <QPushButton>
#include <QScreen>

#include "ledger/interest.h"
#include "ledger/number_to_text.h"
#include "platform/accessibility.h"
#include "platform/errors.h"
#include "platform/qt_text.h"
#include "platform/services.h"
#include "platform/twips.h"
#include "platform/widgets.h"
#include "windows/interest/module1.h"

namespace {
#include "windows/interest/interest_cursor.xpm"
}

using namespace Qt::Literals::StringLiterals;

namespace windows {
namespace {

// The pixel of interest_cursor.xpm that points: the tip of its arrow.
constexpr QPoint kCursorHotSpot(6, 7);

// Takes the size as a double because the calculator's sizes have fractions: at 96 dots per inch,
// 9.75 points is 13 pixels and 13.5 points is 18.
QFont SansSerif(double points, int weight = QFont::Normal) {
    return platform::Face(u"MS Sans Serif"_s, points, weight);
}

// A caption to the left of its entry box, right-aligned against it, naming the box for
// assistive technology.
QLabel* MakeCaption(QWidget* window, const QString& name, const QString& caption, QRect place,
                    QLineEdit* box) {
    QLabel* label = platform::MakeLabel(window, name, caption, place);
    label->setFont(SansSerif(13.5));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only one trailing colon goes, so "Term (annual periods):" names the box "Term (annual
    // periods)"; a translated caption without a colon is used whole.
    QString accessible = caption;
    if (accessible.endsWith(u':')) accessible.chop(1);
    platform::NameBox(label, box, accessible);
    return label;
}

QLineEdit* MakeEntry(QWidget* window, const QString& name, QRect place, const QString& tip) {
    QLineEdit* box = platform::MakeBox(window, name, place, tip);
    box->setFont(SansSerif(9.75));
    return box;
}

// Outside a dialog no button is a default one, so Enter and Escape do nothing special here.
QPushButton* MakeButton(QWidget* window, const QString& name, const QString& caption, QRect place) {
    // The window becomes the button's parent and so its owner; nothing here has to delete it.
    return platform::Placed(new QPushButton(caption, window), name, place);
}

}  // namespace

// Keeps a reference to the services, which must therefore outlive the window. BuildControls has to
// run before the connections and Form_Load, since the control pointers are null until then.
frmInterest::frmInterest(platform::Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(services) {
    // An application window (a frame) for assistive technology, not a plain panel.
    platform::SetAccessibleRole(this, QAccessible::Window);
    setObjectName(u"frmInterest"_s);
    setWindowTitle(tr("Interest Calculation"));
    // Closing destroys the object, so it must be created with new, and a holder needs a pointer
    // that notices the deletion.
    setAttribute(Qt::WA_DeleteOnClose);
    // Without an explicit hot spot Qt would take the pixmap's centre. Child widgets that set no
    // cursor of their own show this one too.
    setCursor(QCursor(QPixmap(interest_cursor_xpm), kCursorHotSpot.x(), kCursorHotSpot.y()));
    BuildControls();
    connect(cmdCompute, &QPushButton::clicked, this,
            platform::Guarded(this, &frmInterest::cmdCompute_Click));
    connect(cmdExit, &QPushButton::clicked, this,
            platform::Guarded(this, &frmInterest::cmdExit_Click));
    Form_Load();
}

// Fixed places without a layout: resizing the window moves nothing.
void frmInterest::BuildControls() {
    lblTitle = platform::MakeLabel(this, u"lblTitle"_s, tr("Interest Calculator"),
                                   platform::TwipsRect(2090, 240, 3855, 495));
    lblTitle->setFont(SansSerif(18, QFont::Bold));
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setFrameShape(QFrame::Box);
    lblTitle->setFrameShadow(QFrame::Plain);
    lblTitle->setLineWidth(1);

    // The boxes are made before their captions because MakeCaption needs the box it names.
    txtRate = MakeEntry(this, u"txtRate"_s, platform::TwipsRect(5160, 1080, 615, 375),
                        tr("Annual rate investment grows"));
    txtTerm = MakeEntry(this, u"txtTerm"_s, platform::TwipsRect(5160, 1800, 615, 375),
                        tr("Number of periods"));
    txtInvest = MakeEntry(this, u"txtInvest"_s, platform::TwipsRect(5160, 2520, 1215, 375),
                          tr("Money you invested"));
    txtEnding = MakeEntry(this, u"txtEnding"_s, platform::TwipsRect(4920, 4560, 1455, 375),
                          tr("Compound Investment"));
    // Read-only keeps the result selectable and copyable; Tab still stops at it for that.
    txtEnding->setReadOnly(true);

    lblRate = MakeCaption(this, u"lblRate"_s, tr("Interest rate (8 for 8%):"),
                          platform::TwipsRect(2040, 1080, 2895, 375), txtRate);
    lblTerm = MakeCaption(this, u"lblTerm"_s, tr("Term (annual periods):"),
                          platform::TwipsRect(2040, 1800, 2895, 375), txtTerm);
    lblInvest = MakeCaption(this, u"lblInvest"_s, tr("Investment Amount:"),
                            platform::TwipsRect(1920, 2520, 2895, 375), txtInvest);
    lblEnding = MakeCaption(this, u"lblEnding"_s, tr("Ending Investment:"),
                            platform::TwipsRect(1800, 4560, 2895, 375), txtEnding);

    cmdCompute = MakeButton(this, u"cmdCompute"_s, tr("Compute Interest"),
                            platform::TwipsRect(2640, 3360, 2535, 495));
    cmdCompute->setToolTip(tr("Click to compute final investment"));
    cmdCompute->setAccessibleDescription(cmdCompute->toolTip());
    cmdExit =
        MakeButton(this, u"cmdExit"_s, tr("&Return"), platform::TwipsRect(6360, 5880, 1215, 495));

    // Each call puts the second widget right after the first, so the pairs must run from front to
    // back. The result box comes before the compute button in this chain although it lies below it
    // in the window.
    setTabOrder(txtRate, txtTerm);
    setTabOrder(txtTerm, txtInvest);
    setTabOrder(txtInvest, txtEnding);
    setTabOrder(txtEnding, cmdCompute);
    setTabOrder(cmdCompute, cmdExit);
}

// Loading places the window and its focus; the boxes start empty.
void frmInterest::Form_Load() {
    QRect place(QPoint(), platform::TwipsSize(7950, 6720));
    // The available geometry leaves out task bars and docks. Without a screen the rectangle stays
    // at the origin.
    if (const QScreen* where = screen()) place.moveCenter(where->availableGeometry().center());
    setGeometry(place);
    // The window is still hidden here; Qt remembers the focus widget and gives it the focus once
    // the window becomes active.
    txtRate->setFocus();
}

void frmInterest::cmdCompute_Click() {
    // On 1 the check has already shown its message and moved the focus, and the previous result
    // stays in txtEnding. Passing it only means that each box has a leading number above 0;
    // EndingInvestment may still throw on the full text.
    if (Module1::CheckEntries(txtRate, txtTerm, txtInvest) == 1) return;
    // One copy serves both the calculation and the formatting, so both go by the same settings.
    const ledger::RegionalSettings regional = services_.regional();
    const std::string rate = platform::ToUtf8(txtRate->text());
    const std::string term = platform::ToUtf8(txtTerm->text());
    const std::string investment = platform::ToUtf8(txtInvest->text());
    const double ending = ledger::EndingInvestment({rate, term, investment}, regional);
    // The box is written last: if the calculation or the formatting throws, this is never reached
    // and the old result remains.
    txtEnding->setText(
        platform::ToQString(ledger::FormatMoney(ending, ledger::MoneyPattern::Plain, regional)));
}

void frmInterest::cmdExit_Click() {
    // Qt defers the deletion that follows to the event loop, so the button's click handler can
    // still return through this window.
    close();
}

}  // namespace windows
