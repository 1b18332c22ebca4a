// SPDX-License-Identifier: MIT
// Saves a picture of an X screen, or of one window on it, as PNG, or in the format another
// file name's suffix names (OUT.ppm, which a script reads without a PNG decoder):
//   moneysock_screen_grab OUT.png [WINDOW-ID]
// The end-to-end test uses it to keep what the screen showed; the README's picture comes
// from it too.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [WINDOW-ID]\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    const WId window = argc > 2 ? QString::fromLatin1(argv[2]).toULongLong(nullptr, 0) : 0;
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(window);
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "could not grab the screen\n");
        return 1;
    }
    return 0;
}
