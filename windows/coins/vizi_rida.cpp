// SPDX-License-Identifier: MIT
#include "windows/coins/vizi_rida.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include "ledger/mixed_value.h"
#include "ledger/number_to_text.h"
#include "platform/accessibility.h"
#include "platform/button_face.h"
#include "platform/errors.h"
#include "platform/qt_text.h"
#include "platform/services.h"
#include "platform/twips.h"
#include "platform/widgets.h"

using namespace Qt::Literals::StringLiterals;

namespace windows {
namespace {

using platform::Face;
using platform::MakeLabel;

// A coin's name: sized to its text from its stored top-left corner, naming its box for
// assistive technology.
QLabel* MakeCoinLabel(QWidget* window, const QString& name, const QString& caption, QRect place,
                      QLineEdit* box) {
    QLabel* label = MakeLabel(window, name, caption, place);
    label->setFont(Face(u"MS Sans Serif"_s, 13.5));
    label->adjustSize();
    platform::NameBox(label, box, caption);
    return label;
}

// Read-only keeps the box selectable and copyable, and Tab still stops at it, so the counts
// can be copied with the keyboard alone.
QLineEdit* MakeTallyBox(QWidget* window, const QString& name, QRect place) {
    QLineEdit* box = platform::MakeBox(window, name, place);
    box->setReadOnly(true);
    return box;
}

}  // namespace

ViziRida::ViziRida(platform::Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(services) {
    // An application window (a frame) for assistive technology, not a plain panel.
    platform::SetAccessibleRole(this, QAccessible::Window);
    setObjectName(u"ViziRida"_s);
    setWindowTitle(tr("ViziRida"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The client area at its fixed place; the frame is the window system's default one.
    setGeometry(platform::TwipsRect(5235, 4065, 6285, 5235));
    BuildControls();
    connect(Command1, &QPushButton::clicked, this,
            platform::Guarded(this, &ViziRida::Command1_Click));
    Form_Load();
}

void ViziRida::BuildControls() {
    Label1 =
        MakeLabel(this, u"Label1"_s, tr("Vizi Rida"), platform::TwipsRect(1080, 480, 4335, 1215));
    Label1->setFont(Face(u"Papyrus"_s, 36, QFont::Bold));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFrameShape(QFrame::Box);
    Label1->setFrameShadow(QFrame::Plain);
    Label1->setLineWidth(1);

    Text1 = MakeTallyBox(this, u"Text1"_s, platform::TwipsRect(3360, 2160, 1575, 375));
    Text2 = MakeTallyBox(this, u"Text2"_s, platform::TwipsRect(3360, 2760, 1575, 375));
    Text3 = MakeTallyBox(this, u"Text3"_s, platform::TwipsRect(3360, 3360, 1575, 375));
    Text4 = MakeTallyBox(this, u"Text4"_s, platform::TwipsRect(3360, 3960, 1575, 375));
    Text5 = MakeTallyBox(this, u"Text5"_s, platform::TwipsRect(3360, 4560, 1575, 375));

    Label2 = MakeCoinLabel(this, u"Label2"_s, tr("Dollars"),
                           platform::TwipsRect(1440, 2160, 855, 360), Text1);
    Label3 = MakeCoinLabel(this, u"Label3"_s, tr("Half-Dollars"),
                           platform::TwipsRect(1440, 2760, 1425, 360), Text2);
    Label4 = MakeCoinLabel(this, u"Label4"_s, tr("Quarters"),
                           platform::TwipsRect(1440, 3360, 1080, 360), Text3);
    Label5 = MakeCoinLabel(this, u"Label5"_s, tr("Dimes"),
                           platform::TwipsRect(1440, 3960, 795, 360), Text4);
    Label6 = MakeCoinLabel(this, u"Label6"_s, tr("Nickels"),
                           platform::TwipsRect(1440, 4560, 915, 360), Text5);

    // A face in its own dark red with a raised edge and no caption, the focus ring in white.
    Command1 = platform::Placed(new QPushButton(this), u"Command1"_s,
                                platform::TwipsRect(360, 4560, 375, 375));
    platform::PaintFace(Command1, QColor(192, 0, 0));
    Command1->setCursor(Qt::CrossCursor);
    Command1->setAccessibleName(tr("Return"));

    Label7 = MakeLabel(this, u"Label7"_s, tr("Return"), platform::TwipsRect(240, 4320, 615, 255));
    Label7->setAlignment(Qt::AlignCenter);
    Label7->setBuddy(Command1);

    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text3);
    setTabOrder(Text3, Text4);
    setTabOrder(Text4, Text5);
    setTabOrder(Text5, Command1);
    Text1->setFocus();
}

void ViziRida::Form_Load() {
    const ledger::CoinTallies tallies = services_.store.ReadTallies();
    const ledger::RegionalSettings regional = services_.regional();
    Text1->setText(platform::ToQString(ledger::NumberText(tallies.dollars, regional)));
    Text2->setText(platform::ToQString(ledger::NumberText(tallies.halfDollars, regional)));
    Text3->setText(platform::ToQString(ledger::NumberText(tallies.quarters, regional)));
    Text4->setText(platform::ToQString(ledger::NumberText(tallies.dimes, regional)));
    Text5->setText(platform::ToQString(ledger::NumberText(tallies.nickels, regional)));
}

void ViziRida::Command1_Click() {
    close();
}

}  // namespace windows
