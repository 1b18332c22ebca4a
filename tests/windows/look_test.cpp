// SPDX-License-Identifier: MIT
// What the windows look like, read back as pixels: the push buttons' faces in their own
// colours, every text readable under a dark desktop palette, and the whole balance inside its
// label and its frame.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock_text.h"
#include "platform/qt_text.h"
#include "platform/services.h"
#include "tests/support/temp_ledger.h"
#include "tests/windows/main/bank_form_fixture.h"
#include "windows/calendar/frm_cal.h"
#include "windows/coins/vizi_rida.h"
#include "windows/history/history_model.h"
#include "windows/history/history_window.h"
#include "windows/interest/frm_interest.h"
#include "windows/main/bank_form.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QImage Picture(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Relative luminance and contrast ratio as the accessibility guidelines define them.
double Luminance(QRgb rgb) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}
double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The text's contrast against what lies under it: the same widget drawn with and without its
// text, compared pixel by pixel. The text's fully covered pixels give the highest ratio; 0 when
// the two pictures do not differ (no text drawn at all).
double TextContrast(const QImage& with, const QImage& without, QRect area = {}) {
    double best = 0;
    if (area.isNull()) area = with.rect();
    area &= with.rect() & without.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb a = with.pixel(x, y);
            const QRgb b = without.pixel(x, y);
            if (a != b) best = std::max(best, Contrast(a, b));
        }
    }
    return best;
}

// The most frequent colour of a picture.
QRgb Commonest(const QImage& picture) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) ++counts[picture.pixel(x, y)];
    }
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// A dark desktop palette: the one Qt's GTK platform theme gives under Adwaita's dark variant
// (near-white text on near-black surfaces, a mid blue highlight under near-white text, a grey
// for disabled text), as measured there.
QPalette DarkPalette() {
    const QColor text(240, 240, 240);
    QPalette dark(QColor(50, 50, 50), QColor(50, 50, 50));
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::WindowText, text);
        dark.setColor(group, QPalette::Text, text);
        dark.setColor(group, QPalette::ButtonText, text);
        dark.setColor(group, QPalette::Light, QColor(75, 75, 75));
        dark.setColor(group, QPalette::Midlight, QColor(42, 42, 42));
        dark.setColor(group, QPalette::Mid, QColor(38, 38, 38));
        dark.setColor(group, QPalette::Dark, QColor(33, 33, 33));
        dark.setColor(group, QPalette::Shadow, QColor(25, 25, 25));
        dark.setColor(group, QPalette::Base, QColor(36, 36, 36));
        dark.setColor(group, QPalette::AlternateBase, QColor(43, 43, 43));
        dark.setColor(group, QPalette::Highlight, QColor(48, 140, 198));
        dark.setColor(group, QPalette::HighlightedText, text);
        dark.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 220));
        dark.setColor(group, QPalette::ToolTipText, Qt::black);
    }
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        dark.setColor(QPalette::Disabled, role, QColor(130, 130, 130));
    }
    dark.setColor(QPalette::Disabled, QPalette::Base, QColor(50, 50, 50));
    return dark;
}

// The strongest contrast of any pixel of the picture against its commonest colour: a text's
// against the surface it is drawn on, where the picture holds nothing else.
double InkContrast(const QImage& picture) {
    const QRgb surface = Commonest(picture);
    double best = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            best = std::max(best, Contrast(picture.pixel(x, y), surface));
        }
    }
    return best;
}

// One text-bearing control and how to draw it without its text.
struct TextControl {
    std::string name;
    QWidget* widget;
    std::function<void()> removeText;
    std::vector<QRect> parts = {};  // texts that are judged one by one (a calendar's cells)
};

// Every text of a window's controls: labels, buttons, group frames, entry boxes (with a typed
// count), the menu bar's titles.
std::vector<TextControl> TextControls(QWidget* window) {
    std::vector<TextControl> controls;
    const auto named = [](QWidget* widget) {
        return (widget->window()->objectName() + u'.' + widget->objectName()).toStdString();
    };
    for (auto* label : window->findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->isVisibleTo(window)) continue;
        controls.push_back({named(label), label, [label] { label->setText({}); }});
    }
    for (auto* button : window->findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty() || !button->isVisibleTo(window)) continue;
        controls.push_back({named(button), button, [button] { button->setText({}); }});
    }
    for (auto* frame : window->findChildren<QGroupBox*>()) {
        controls.push_back({named(frame), frame, [frame] { frame->setTitle({}); }});
    }
    for (auto* box : window->findChildren<QLineEdit*>()) {
        if (!box->isVisibleTo(window)) continue;
        box->setText(u"8,888.88"_s);
        controls.push_back({named(box), box, [box] { box->setText({}); }});
    }
    for (auto* bar : window->findChildren<QMenuBar*>()) {
        controls.push_back({named(bar), bar, [bar] {
                                for (QAction* title : bar->actions()) title->setText(u" "_s);
                            }});
    }
    // A calendar's days and weekday names, drawn again in a transparent ink; the days of the
    // months before and after, which are drawn in the palette's disabled text whatever their
    // format, in the colour of the days' surface.
    for (auto* calendar : window->findChildren<QCalendarWidget*>()) {
        auto* days = calendar->findChild<QTableView*>();
        std::vector<QRect> cells;
        for (int row = 0; row < days->model()->rowCount(); ++row) {
            for (int column = 0; column < days->model()->columnCount(); ++column) {
                cells.push_back(days->visualRect(days->model()->index(row, column)));
            }
        }
        controls.push_back({named(calendar) + ".days", days->viewport(),
                            [calendar] {
                                QTextCharFormat clear;
                                clear.setForeground(Qt::transparent);
                                calendar->setHeaderTextFormat(clear);
                                for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
                                    const auto weekday = static_cast<Qt::DayOfWeek>(day);
                                    QTextCharFormat format = calendar->weekdayTextFormat(weekday);
                                    format.setForeground(Qt::transparent);
                                    calendar->setWeekdayTextFormat(weekday, format);
                                }
                                const QDate today = QDate::currentDate();
                                QTextCharFormat format = calendar->dateTextFormat(today);
                                format.setForeground(Qt::transparent);
                                calendar->setDateTextFormat(today, format);
                                QPalette palette = calendar->palette();
                                palette.setColor(QPalette::Disabled, QPalette::Text,
                                                 palette.color(QPalette::Base));
                                calendar->setPalette(palette);
                            },
                            cells});
    }
    return controls;
}

class DarkPaletteTest : public test_support::BankFormFixture {
public:
    DarkPaletteTest() : saved_(QApplication::palette()) { QApplication::setPalette(DarkPalette()); }
    ~DarkPaletteTest() override { QApplication::setPalette(saved_); }

    // Each control's text against its own background, drawn with and without it.
    static void ExpectReadable(const std::vector<TextControl>& controls) {
        for (const TextControl& control : controls) {
            SCOPED_TRACE(control.name);
            const QImage with = Picture(control.widget);
            control.removeText();
            const QImage without = Picture(control.widget);
            if (control.parts.empty()) {
                EXPECT_GE(TextContrast(with, without), 4.5);
                continue;
            }
            for (const QRect& part : control.parts) {
                const double contrast = TextContrast(with, without, part);
                if (contrast == 0) continue;  // no text of its own in this part
                EXPECT_GE(contrast, 4.5) << "at " << part.x() << "," << part.y();
            }
        }
    }

private:
    QPalette saved_;
};

TEST_F(DarkPaletteTest, EveryTextOfEveryWindowStaysReadable) {
    windows::BankForm& form = Open();
    Find<QAction>(u"mnuTime")->trigger();  // the clock too, with a time in it
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Find<QLabel>(u"Clock")->text().isEmpty(); }, 2000));

    // The balance is red on the form's grey, both as given, whatever the theme. That pair reads
    // at about 3:1, below the 4.5:1 asked of every other text: it is the window's own given
    // colour pair and stays as it is, so the balance is judged by its colours here and left out
    // of the contrast check below.
    const QImage balance = Picture(Find(u"LabelBal"));
    EXPECT_EQ(Commonest(balance), QColor(224, 224, 224).rgb());
    bool red = false;
    for (int y = 0; y < balance.height(); ++y) {
        for (int x = 0; x < balance.width(); ++x) {
            red = red || balance.pixel(x, y) == qRgb(255, 0, 0);
        }
    }
    EXPECT_TRUE(red) << "the balance is not drawn in its red";

    std::vector<TextControl> controls = TextControls(&form);
    std::erase_if(controls, [](const TextControl& c) { return c.name == "BankForm.LabelBal"; });

    ledger_.Write("ViziRida.dat", "12\r\n3\r\n0\r\n7\r\n25\r\n");
    windows::ViziRida tally(services_);
    windows::frmInterest calculator(services_);
    windows::FrmCal calendar;
    for (QWidget* window : std::initializer_list<QWidget*>{&tally, &calculator, &calendar}) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        const std::vector<TextControl> more = TextControls(window);
        controls.insert(controls.end(), more.begin(), more.end());
    }
    // The History window's table, its rows drawn and gone; the newest row is selected.
    ledger_.Write("History.csv",
                  "Time,Operation,Dollars,Half-Dollars,Quarters,Dimes,Nickels,Amount,Balance\r\n"
                  "2026-12-01T09:00:00+01:00,Opening,0,0,0,0,0,0,12.34\r\n"
                  "2026-12-02T09:00:00+01:00,Deposit,1,0,0,0,0,1,13.34\r\n");
    std::vector<std::unique_ptr<windows::HistoryWindow>> histories;
    for (const bool selected : {true, false}) {
        auto& history = histories.emplace_back(std::make_unique<windows::HistoryWindow>(services_));
        history->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(history.get()));
        auto* table = history->findChild<QTableView*>(u"Table"_s);
        if (!selected) table->clearSelection();
        controls.push_back({selected ? "HistoryWindow.Table.selected" : "HistoryWindow.Table",
                            table->viewport(), [table] {
                                static_cast<windows::HistoryModel*>(table->model())
                                    ->SetRows({}, {}, QLocale::system());
                            }});
        if (selected) continue;
        // The chart follows the theme as the table does: drawn on the table's surface, its
        // labels in the table's text colour.
        const QImage chart = Picture(history->findChild<QWidget*>(u"Chart"_s));
        EXPECT_EQ(QColor(Commonest(chart)), DarkPalette().color(QPalette::Base));
        const QRgb text = DarkPalette().color(QPalette::Text).rgb();
        int labelPixels = 0;
        for (int y = 0; y < chart.height(); ++y) {
            for (int x = 0; x < chart.width(); ++x) labelPixels += chart.pixel(x, y) == text;
        }
        EXPECT_GE(labelPixels, 50) << "no chart labels in the text colour";
        const std::vector<TextControl> more = TextControls(history.get());
        controls.insert(controls.end(), more.begin(), more.end());
    }
    // The calculator has no colours of its own: it follows the desktop's palette.
    EXPECT_EQ(QColor(Commonest(Picture(&calculator))), DarkPalette().color(QPalette::Window));
    // The selected day (another than today, whose mark has colours of its own) on its
    // highlight.
    auto* days = calendar.findChild<QCalendarWidget*>();
    const QDate today = QDate::currentDate();
    days->setSelectedDate(today.addDays(today.day() <= 15 ? 7 : -7));
    auto* table = days->findChild<QTableView*>();
    const QRect selected = table->visualRect(table->selectionModel()->selectedIndexes().value(0));
    ASSERT_TRUE(selected.isValid());
    EXPECT_GE(InkContrast(Picture(table->viewport()).copy(selected.adjusted(1, 1, -1, -1))), 4.5)
        << "the selected day";
    ASSERT_GT(controls.size(), 30u);
    ExpectReadable(controls);
}

// The drop-down menus are drawn in the window's own face and font whatever the desktop's
// palette: the form's grey behind readable entries, in the face and size of the titles, and
// the box of an entry that can be checked visible while it is unchecked.
TEST_F(DarkPaletteTest, DropDownMenusAreInTheWindowsFace) {
    windows::BankForm& form = Open();
    const QFont titles = form.findChild<QMenuBar*>()->font();
    EXPECT_EQ(QFontInfo(titles).family(), QFontInfo(form.font()).family());
    EXPECT_EQ(QFontInfo(titles).pixelSize(), QFontInfo(form.font()).pixelSize());
    EXPECT_EQ(QColor(Commonest(Picture(form.findChild<QMenuBar*>()))), QColor(224, 224, 224));
    for (const char16_t* name : {u"mnuFile", u"mnuEdit", u"mnuView", u"mnuActions"}) {
        auto* menu = Find<QMenu>(name);
        SCOPED_TRACE(menu->title().toStdString());
        EXPECT_EQ(QFontInfo(menu->font()).family(), QFontInfo(titles).family());
        EXPECT_EQ(QFontInfo(menu->font()).pixelSize(), QFontInfo(titles).pixelSize());
        menu->popup(form.mapToGlobal(QPoint(0, 0)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        const QImage with = Picture(menu);
        EXPECT_EQ(QColor(Commonest(with)), QColor(224, 224, 224));
        for (QAction* entry : menu->actions()) {
            entry->setText(u" "_s);
            entry->setShortcut({});
        }
        EXPECT_GE(TextContrast(with, Picture(menu)), 4.5);
        menu->close();
    }

    // "Show Time" starts unchecked: its box, against the same entry that cannot be checked.
    auto* view = Find<QMenu>(u"mnuView");
    auto* time = Find<QAction>(u"mnuTime");
    ASSERT_FALSE(time->isChecked());
    view->popup(form.mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    const QRect entry = view->actionGeometry(time);
    const QImage box = Picture(view).copy(entry);
    time->setCheckable(false);
    EXPECT_GE(TextContrast(box, Picture(view).copy(entry)), 4.5) << "no visible box";
    view->close();
}

// The push buttons' faces as the screen shows them, under Qt's own palette and a dark one.
struct FaceCase {
    const char16_t* button;
    QColor face;
};

constexpr std::array kMainWindowFaces = {
    FaceCase{u"Add", QColor(192, 192, 192)},         FaceCase{u"Subtract", QColor(192, 192, 192)},
    FaceCase{u"Exit", QColor(192, 192, 192)},        FaceCase{u"CommIC", QColor(192, 192, 192)},
    FaceCase{u"BankDetails", QColor(224, 224, 224)},
};

// Whether three rows of the picture from the top (or the bottom) hold a colour lighter, or
// darker, than the face: the bevel, inside the default button's frame where there is one.
bool EdgeHas(const QImage& picture, bool top, const QColor& face, bool lighter) {
    for (int row = 0; row < 3; ++row) {
        const int y = top ? row : picture.height() - 1 - row;
        for (int x = picture.width() / 4; x < picture.width() * 3 / 4; ++x) {
            const double l = Luminance(picture.pixel(x, y));
            if (lighter ? l > Luminance(face.rgb()) + 0.01 : l < Luminance(face.rgb()) - 0.01) {
                return true;
            }
        }
    }
    return false;
}

// Whether `pixel` is a shade of `face`: a grey of a grey face; of a coloured one, its own hue
// (lighter or darker), or black.
bool IsShadeOf(QColor pixel, const QColor& face) {
    if (face.hsvHue() < 0) return pixel.hsvSaturation() == 0;
    if (pixel == QColor(Qt::black)) return true;
    const int apart = std::abs(pixel.hsvHue() - face.hsvHue());
    return pixel.hsvHue() >= 0 && std::min(apart, 360 - apart) <= 2;
}

// Every pixel of the three outer rows and columns (their middle halves, so no corner of the
// caption or the focus ring counts) is a shade of the face.
void ExpectEdgesInShadesOf(const QImage& picture, const QColor& face) {
    const int w = picture.width(), h = picture.height();
    const auto expect = [&](int x, int y) {
        const QColor pixel = picture.pixelColor(x, y);
        EXPECT_TRUE(IsShadeOf(pixel, face))
            << "edge pixel " << x << "," << y << " is " << pixel.name().toStdString();
    };
    for (int line = 0; line < 3; ++line) {
        for (int x = w / 4; x < w * 3 / 4; ++x) {
            expect(x, line);
            expect(x, h - 1 - line);
        }
        for (int y = h / 4; y < h * 3 / 4; ++y) {
            expect(line, y);
            expect(w - 1 - line, y);
        }
    }
}

// A raised face has its light edge above and its dark edge below; a pressed one the reverse.
// Both edges are drawn in shades of the face.
void ExpectFace(QPushButton* button, const QColor& face) {
    SCOPED_TRACE(button->objectName().toStdString());
    const QImage raised = Picture(button);
    EXPECT_EQ(QColor(Commonest(raised)), face);
    EXPECT_TRUE(EdgeHas(raised, true, face, true) && EdgeHas(raised, false, face, false))
        << "no raised edge";
    ExpectEdgesInShadesOf(raised, face);
    button->setDown(true);
    const QImage pressed = Picture(button);
    button->setDown(false);
    EXPECT_EQ(QColor(Commonest(pressed)), face);
    EXPECT_TRUE(EdgeHas(pressed, true, face, false)) << "no sunken edge while pressed";
    ExpectEdgesInShadesOf(pressed, face);
    EXPECT_NE(pressed, raised);
}

class ButtonFaceTest : public test_support::BankFormFixture,
                       public ::testing::WithParamInterface<bool> {
public:
    ButtonFaceTest() : saved_(QApplication::palette()) {
        if (GetParam()) QApplication::setPalette(DarkPalette());
    }
    ~ButtonFaceTest() override { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

TEST_P(ButtonFaceTest, FacesAreFlatInTheirOwnColoursWithARaisedEdge) {
    Open();
    for (const FaceCase& c : kMainWindowFaces) ExpectFace(Find<QPushButton>(c.button), c.face);
    ledger_.Write("ViziRida.dat", "12\r\n3\r\n0\r\n7\r\n25\r\n");
    windows::ViziRida tally(services_);
    tally.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tally));
    ExpectFace(tally.findChild<QPushButton*>(u"Command1"_s), QColor(192, 0, 0));
}

// The default button (Exit) is marked by a black frame around an unchanged face; the focus by
// a ring inside it, which on the dark red face of the tally window's button is white.
TEST_P(ButtonFaceTest, DefaultAndFocusMarksKeepTheFace) {
    Open();
    auto* exit = Find<QPushButton>(u"Exit");
    auto* add = Find<QPushButton>(u"Add");
    const QImage exitPicture = Picture(exit);
    const QImage addPicture = Picture(add);
    EXPECT_EQ(exitPicture.pixel(0, exitPicture.height() / 2), qRgb(0, 0, 0));
    EXPECT_NE(addPicture.pixel(0, addPicture.height() / 2), qRgb(0, 0, 0));
    EXPECT_EQ(QColor(Commonest(exitPicture)), QColor(192, 192, 192));

    ledger_.Write("ViziRida.dat", "12\r\n3\r\n0\r\n7\r\n25\r\n");
    windows::ViziRida tally(services_);
    tally.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tally));
    auto* red = tally.findChild<QPushButton*>(u"Command1"_s);
    const auto whitePixels = [](const QImage& picture) {
        int count = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                count += picture.pixel(x, y) == qRgb(255, 255, 255);
        }
        return count;
    };
    const int unfocused = whitePixels(Picture(red));
    tally.findChild<QLineEdit*>(u"Text5"_s)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), red);
    const QImage focused = Picture(red);
    EXPECT_GE(whitePixels(focused), unfocused + 16) << "no visible focus ring";
    EXPECT_EQ(QColor(Commonest(focused)), QColor(192, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Palettes, ButtonFaceTest, ::testing::Values(false, true),
                         [](const auto& palette) { return palette.param ? "Dark" : "Default"; });

// Every balance the ledger can hold shows whole: the text inside the label, the label about
// its given centre and inside the frame around it. A text that fits keeps the given width.
struct BalanceCase {
    const char* file;
    const char* shown;
};

constexpr BalanceCase kBalances[] = {
    {"12.34", "$12.34"},
    {"0", "$0.00"},
    {"1234.8", "$1,234.80"},
    {"23453.8", "$23,453.80"},
    {"999999.9", "$999,999.90"},
    {"-1234567", "-$1,234,567.00"},
    {"8888888", "$8,888,888.00"},
    {"9999999", "$9,999,999.00"},
    {"-9999999", "-$9,999,999.00"},
};

// The ink of the red text: its left and right ends in the picture.
std::pair<int, int> RedInk(const QImage& picture) {
    int left = picture.width();
    int right = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            if (qRed(c) > 160 && qGreen(c) < 140 && qBlue(c) < 140) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

class BalanceWidthTest : public test_support::BankFormFixture {};

TEST_F(BalanceWidthTest, EveryBalanceShowsWholeInsideItsLabelAndFrame) {
    const QRect given(232, 72, 57, 17);  // 3480, 1080, 855 x 255 twips
    for (const BalanceCase& c : kBalances) {
        SCOPED_TRACE(c.shown);
        ledger_.WriteLedger(c.file, test_support::kStartTallies);
        Open();
        auto* label = Find<QLabel>(u"LabelBal");
        ASSERT_EQ(label->text().toStdString(), c.shown);
        const QRect place = label->geometry();
        const QRect frame = Find(u"Shape1")->geometry().adjusted(3, 3, -3, -3);
        EXPECT_TRUE(frame.contains(place)) << place.x() << "+" << place.width();
        EXPECT_EQ(2 * place.x() + place.width(), 2 * given.x() + given.width()) << "off centre";
        EXPECT_EQ(place.y(), given.y());
        EXPECT_EQ(place.height(), given.height());

        // The text as drawn alone, unclipped, and as the window shows it.
        QImage alone(400, 60, QImage::Format_RGB32);
        alone.fill(Qt::white);
        {
            QPainter painter(&alone);
            painter.setFont(label->font());
            painter.setPen(QColor(255, 0, 0));
            painter.drawText(alone.rect(), Qt::AlignCenter, label->text());
        }
        const auto [aloneLeft, aloneRight] = RedInk(alone);
        const QImage shown = Picture(Find(u"Inside"));
        const auto [left, right] = RedInk(shown.copy(place.adjusted(-20, 0, 20, 0)));
        EXPECT_NEAR(right - left, aloneRight - aloneLeft, 1) << "the text is cut";
        EXPECT_GE(left, 20) << "the text leaves the label on the left";
        EXPECT_LE(right, place.width() + 20 - 1) << "the text leaves the label on the right";
        if (label->fontMetrics().horizontalAdvance(label->text()) < given.width()) {
            EXPECT_EQ(place, given);
        }
    }
}

// The clock of every locale Qt knows, as the window shows it: the whole time inside its box,
// the box about its given centre (wider or taller only where the time needs it), and every
// character drawn from a face that has it.
class ClockWidthTest : public test_support::BankFormFixture {
public:
    // Shows the clock with the time of the locale, as the next tick does.
    QLabel* ShowClock(const QLocale& locale) {
        services_.clock = [locale] {
            return platform::ToUtf8(platform::ClockText(QTime(12, 59, 58), locale));
        };
        if (!form_) {
            Open();
            Find<QAction>(u"mnuTime")->trigger();
        }
        QMetaObject::invokeMethod(Find<QTimer>(u"Timer1"), "timeout", Qt::DirectConnection);
        return Find<QLabel>(u"Clock");
    }

    static QList<QLocale> EveryLocale() {
        return QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                        QLocale::AnyTerritory);
    }
};

// The dark ink of a picture, left and right end (the clock's black text on its white box).
std::pair<int, int> DarkInk(const QImage& picture) {
    int left = picture.width();
    int right = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (Luminance(picture.pixel(x, y)) < 0.5) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

TEST_F(ClockWidthTest, EveryLocalesTimeShowsWholeAboutTheClocksCentre) {
    const QRect given(216, 120, 89, 17);  // 3240, 1800, 1335 x 255 twips
    const QList<QLocale> locales = EveryLocale();
    ASSERT_GT(locales.size(), 300);
    int widened = 0;
    for (const QLocale& locale : locales) {
        QLabel* clock = ShowClock(locale);
        SCOPED_TRACE(locale.name().toStdString() + " \"" + clock->text().toStdString() + "\"");
        const QRect place = clock->geometry();
        EXPECT_EQ(2 * place.x() + place.width(), 2 * given.x() + given.width()) << "off centre";
        EXPECT_EQ(2 * place.y() + place.height(), 2 * given.y() + given.height()) << "off centre";
        EXPECT_TRUE(clock->parentWidget()->rect().contains(place));
        widened += place.width() > given.width() ? 1 : 0;

        // The text drawn alone, unclipped, against the ink inside the clock's frame.
        QImage alone(place.width() + 200, 60, QImage::Format_RGB32);
        alone.fill(Qt::white);
        {
            QPainter painter(&alone);
            painter.setFont(clock->font());
            painter.setPen(Qt::black);
            painter.drawText(alone.rect(), Qt::AlignCenter, clock->text());
        }
        const auto [aloneLeft, aloneRight] = DarkInk(alone);
        const QImage shown = Picture(clock).copy(clock->rect().adjusted(1, 1, -1, -1));
        const auto [left, right] = DarkInk(shown);
        EXPECT_NEAR(right - left, aloneRight - aloneLeft, 1) << "the time is cut";
        EXPECT_GT(left, 0) << "the time touches the box's left side";
        EXPECT_LT(right, shown.width() - 1) << "the time touches the box's right side";
    }
    EXPECT_GT(widened, 0) << "no locale's time is wider than the box";
}

// Every character of every locale's time has a glyph in the clock's face or one Qt falls back
// to. The faces for other scripts come with the fonts the package recommends; without them
// the check has nothing to say.
TEST_F(ClockWidthTest, EveryLocalesTimeHasItsGlyphs) {
    const QStringList families = QFontDatabase::families();
    for (const char16_t* family : {u"Noto Sans Thai", u"WenQuanYi Micro Hei"}) {
        if (!families.contains(QString::fromUtf16(family))) {
            GTEST_SKIP() << QString::fromUtf16(family).toStdString() << " is not installed";
        }
    }
    QLabel* clock = ShowClock(QLocale::c());
    for (const QLocale& locale : EveryLocale()) {
        const QString text = platform::ClockText(QTime(12, 59, 58), locale);
        SCOPED_TRACE(locale.name().toStdString() + " \"" + text.toStdString() + "\"");
        QTextLayout layout(text, clock->font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        int missing = 0;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            for (const quint32 glyph : run.glyphIndexes()) missing += glyph == 0 ? 1 : 0;
        }
        EXPECT_EQ(missing, 0) << "characters without a glyph";
    }
}

// Every window at the screen's logical DPI, where a pixel is 1440 / DPI twips: they grow with
// their fonts, and every text shows whole in its control, uncovered by any other. The suite
// runs this at the screen's 96 DPI; ctest runs it again at 120 and 144 (QT_FONT_DPI, with Qt's
// own scaling off), where the fonts grow by a quarter and a half.
class FontDpiTest : public test_support::BankFormFixture {};

struct DpiCase {
    int dpi;
    QSize inside;  // the main window's inside, 8580 x 7170 twips
};

constexpr std::array kDpiCases = {
    DpiCase{96, QSize(572, 478)},
    DpiCase{120, QSize(715, 598)},
    DpiCase{144, QSize(858, 717)},
};

// Where two pictures of the same control differ: the ink of its text.
QRect Ink(const QImage& with, const QImage& without) {
    QRect ink;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y)) ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// Every text of the window, each drawn with and without its text, at its own size and with
// room to spare: the text's ink is as large in its control as with the room (a text cut by
// its control's edges is smaller), and where the control draws it, the window shows it too (no
// other control covers it). A caption that wraps gets more room below only, so that it wraps
// as in its place; a group's title is taken away by drawing it in a transparent ink, as its
// frame closes where the title was; entry boxes hold a short count (a longer one scrolls).
void ExpectWholeAndUncovered(QWidget* window) {
    std::vector<TextControl> controls = TextControls(window);
    std::erase_if(controls, [](const TextControl& c) { return !c.parts.empty(); });
    ASSERT_FALSE(controls.empty());
    for (auto* box : window->findChildren<QLineEdit*>()) box->setText(u"25"_s);
    for (const TextControl& control : controls) {
        SCOPED_TRACE(control.name);
        QWidget* widget = control.widget;
        const auto removeText = [&] {
            if (!widget->inherits("QGroupBox")) return control.removeText();
            QPalette palette = widget->palette();
            palette.setColor(QPalette::WindowText, Qt::transparent);
            widget->setPalette(palette);
        };
        const QSize size = widget->size();
        const QSize room(widget->inherits("windows::WrappingButton") ? 0 : 200, 100);
        const QImage shownWith = Picture(window);
        const QImage with = Picture(widget);
        widget->resize(size + room);
        const QImage roomyWith = Picture(widget);
        removeText();
        const QImage roomyWithout = Picture(widget);
        widget->resize(size);
        const QImage without = Picture(widget);
        const QImage shownWithout = Picture(window);

        const QRect ink = Ink(with, without);
        const QRect whole = Ink(roomyWith, roomyWithout);
        ASSERT_FALSE(ink.isNull()) << "no text drawn";
        EXPECT_NEAR(ink.width(), whole.width(), 1) << "the text is cut at a side";
        EXPECT_NEAR(ink.height(), whole.height(), 1) << "the text is cut above or below";
        const QPoint offset = widget->mapTo(window, QPoint(0, 0));
        int covered = 0;
        for (int y = ink.top(); y <= ink.bottom(); ++y) {
            for (int x = ink.left(); x <= ink.right(); ++x) {
                const QPoint there = QPoint(x, y) + offset;
                covered += with.pixel(x, y) != without.pixel(x, y) &&
                                   shownWith.pixel(there) == shownWithout.pixel(there)
                               ? 1
                               : 0;
            }
        }
        EXPECT_EQ(covered, 0) << "pixels of the text covered by another control";
    }
}

TEST_F(FontDpiTest, WindowsGrowWithTheFontsAndShowEveryTextWhole) {
    const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
    if (qEnvironmentVariableIsSet("QT_FONT_DPI")) {
        ASSERT_EQ(dpi, qEnvironmentVariableIntValue("QT_FONT_DPI"));
    }
    const auto found = std::find_if(kDpiCases.begin(), kDpiCases.end(),
                                    [dpi](const DpiCase& c) { return c.dpi == dpi; });
    ASSERT_NE(found, kDpiCases.end()) << "no case for " << dpi << " DPI";
    windows::BankForm& form = Open();
    EXPECT_EQ(Find(u"Inside")->size(), found->inside);
    Find<QAction>(u"mnuTime")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Find<QLabel>(u"Clock")->text().isEmpty(); }, 2000));
    {
        SCOPED_TRACE("BankForm");
        ExpectWholeAndUncovered(&form);
    }

    ledger_.Write("ViziRida.dat", "12\r\n3\r\n0\r\n7\r\n25\r\n");
    windows::ViziRida tally(services_);
    windows::frmInterest calculator(services_);
    windows::FrmCal calendar;
    ledger_.Write("History.csv",
                  "Time,Operation,Dollars,Half-Dollars,Quarters,Dimes,Nickels,Amount,Balance\r\n"
                  "2026-12-01T09:00:00+01:00,Opening,0,0,0,0,0,0,12.34\r\n");
    windows::HistoryWindow history(services_);
    for (QWidget* window :
         std::initializer_list<QWidget*>{&tally, &calculator, &calendar, &history}) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ExpectWholeAndUncovered(window);
    }
}

}  // namespace
