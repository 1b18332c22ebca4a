// SPDX-License-Identifier: MIT
// The yardstick for Moneysock's start: the window a Qt programmer would write first for the same
// job, in a binary that links Qt Widgets and nothing else. Same size (572 x 478 below a menu
// bar) and the same controls (four menus with nine entries, five entry boxes, five buttons, a
// group box, twelve labels, one framed shape, a 250 ms clock timer), in Qt's default font and
// palette, with no program icon, cursor, fonts of its own, ledger or printing.
//
//   moneysock_naive_form [DIRECTORY]
//     with a directory, Actions > Add (Ctrl+A) saves the balance as a first program would:
//     DIRECTORY/Bank.dat rewritten in place and synced, nothing else; the focus starts on the
//     Add button, where no entry box claims Ctrl+A for itself. bench/run times that key from
//     outside beside the program's (moneysock_deposit_probe): the least that the way from a
//     key to a Qt Widgets handler costs.
#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTime>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(u"Moneysock"_s);

    const struct {
        const char16_t* menu;
        const char16_t* entries[4];
    } menus[] = {
        {u"&File", {u"Print Report", u"Exit"}},
        {u"&Edit", {u"Clear"}},
        {u"&View", {u"Calender", u"Interest Calculator", u"Show Time", u"Show Date"}},
        {u"&Actions", {u"Add", u"Subtract"}},
    };
    QAction* add = nullptr;
    for (const auto& m : menus) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromUtf16(m.menu));
        for (const char16_t* entry : m.entries) {
            if (entry == nullptr) continue;
            QAction* action = menu->addAction(QString::fromUtf16(entry));
            if (QStringView(entry) == u"Add") add = action;
        }
    }

    auto* inside = new QWidget(&window);
    inside->setFixedSize(572, 478);
    window.setCentralWidget(inside);
    for (int top : {176, 224, 272, 320, 368}) {
        (new QLineEdit(inside))->setGeometry(384, top, 129, 25);
    }
    auto* group = new QGroupBox(u"Operation"_s, inside);
    group->setGeometry(48, 152, 153, 153);
    auto* addButton = new QPushButton(u"&Add"_s, group);
    addButton->setGeometry(16, 32, 113, 41);
    (new QPushButton(u"&Subtract"_s, group))->setGeometry(16, 88, 113, 41);
    (new QPushButton(u"Exit"_s, inside))->setGeometry(40, 384, 81, 41);
    (new QPushButton(u"Interest Calculator"_s, inside))->setGeometry(144, 384, 81, 41);
    (new QPushButton(u"Vizi Rida"_s, inside))->setGeometry(400, 40, 113, 97);
    const struct {
        const char16_t* text;
        QRect place;
    } labels[] = {
        {u"Balance", {216, 40, 81, 29}},    {u"$12.34", {232, 72, 57, 17}},
        {u"&Dollars", {304, 176, 49, 25}},  {u"&Half-Dollars", {304, 224, 65, 25}},
        {u"&Quarters", {304, 272, 57, 25}}, {u"D&imes", {304, 320, 49, 25}},
        {u"&Nickels", {304, 368, 57, 25}},  {u"December", {368, 408, 73, 17}},
        {u"22", {448, 408, 19, 13}},        {u",", {464, 408, 5, 13}},
        {u"2026", {472, 408, 65, 17}},
    };
    for (const auto& l : labels)
        (new QLabel(QString::fromUtf16(l.text), inside))->setGeometry(l.place);
    auto* shape = new QFrame(inside);
    shape->setFrameStyle(QFrame::Box | QFrame::Plain);
    shape->setGeometry(176, 32, 169, 73);
    auto* clock = new QLabel(inside);
    clock->setGeometry(216, 120, 89, 17);
    clock->hide();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, clock,
                     [clock] { clock->setText(QTime::currentTime().toString()); });
    timer.start(250);

    if (argc > 1) {
        const QByteArray balanceFile =
            QFile::encodeName(QFile::decodeName(argv[1]) + u"/Bank.dat"_s);
        add->setShortcut(Qt::CTRL | Qt::Key_A);
        QObject::connect(add, &QAction::triggered, [balanceFile] {
            const int fd = ::open(balanceFile.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0) return;
            constexpr char kBalance[] = "12.34\r\n";
            if (::write(fd, kBalance, sizeof kBalance - 1) > 0) ::fsync(fd);
            ::close(fd);
        });
        addButton->setFocus();
    }

    window.show();
    return QApplication::exec();
}
