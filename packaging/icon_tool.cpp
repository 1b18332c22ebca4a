// SPDX-License-Identifier: MIT
// Build-time tool: writes the program's icon as a PNG of a given size for the desktop's icon
// theme. It reads the same XPM source that the program shows in its title bar, and scales it
// by nearest neighbour, so the 16-colour pixel art stays crisp at every size.
//
//   moneysock_icon_tool 64 out/64x64/moneysock.png
#include <QImage>
#include <QString>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

#include "platform/images/moneysock_icon.xpm"

}  // namespace

int main(int argc, char** argv) {
    int size = 0;
    if (argc != 3 ||
        std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), size).ec != std::errc{} ||
        size < 16 || size > 1024) {
        std::fprintf(stderr, "usage: moneysock_icon_tool SIZE OUTPUT.png\n");
        return 2;
    }
    const QImage source(kMoneysockIconXpm);
    if (source.isNull()) {
        std::fprintf(stderr, "moneysock_icon_tool: the icon source does not load\n");
        return 1;
    }
    const QImage scaled = source.convertToFormat(QImage::Format_ARGB32)
                              .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!scaled.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "moneysock_icon_tool: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
