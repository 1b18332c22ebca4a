// SPDX-License-Identifier: MIT
// Build-time tool: writes the program's icon for the desktop's icon theme, as a PNG of a given
// size or as a scalable SVG. It reads the same XPM source that the program shows in its title
// bar. Whole multiples of the 32-pixel source are scaled by nearest neighbour, so the 16-colour
// pixel art stays crisp; the smaller sizes are averaged down, where dropping pixels would lose
// the drawing, and 48 keeps the nearest pixel as the larger sizes do. The SVG draws every run
// of equal pixels in a row as one square-edged rectangle of its colour.
//
//   moneysock_icon_tool 64 out/64x64/moneysock.png
//   moneysock_icon_tool svg out/scalable/moneysock.svg
#include <QFile>
#include <QImage>
#include <QString>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

#include "platform/images/moneysock_icon.xpm"

// The icon as SVG: one rectangle per run of pixels of one colour in a row; transparent pixels
// are left out.
QByteArray Svg(const QImage& image) {
    QByteArray svg = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    svg += QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
               "viewBox=\"0 0 %1 %2\" shape-rendering=\"crispEdges\">\n")
               .arg(image.width())
               .arg(image.height())
               .toUtf8();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width();) {
            const QRgb colour = image.pixel(x, y);
            int end = x + 1;
            while (end < image.width() && image.pixel(end, y) == colour) ++end;
            if (qAlpha(colour) != 0) {
                svg += QStringLiteral(
                           "<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"1\" fill=\"#%4\"/>\n")
                           .arg(x)
                           .arg(y)
                           .arg(end - x)
                           .arg(colour & 0xFFFFFFu, 6, 16, QLatin1Char('0'))
                           .toUtf8();
            }
            x = end;
        }
    }
    svg += "</svg>\n";
    return svg;
}

bool WriteSvg(const QImage& image, const char* output) {
    QFile file(QString::fromLocal8Bit(output));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Svg(image)) >= 0 &&
           file.flush();
}

bool WritePng(const QImage& image, int size, const char* output) {
    const Qt::TransformationMode mode =
        size < image.width() ? Qt::SmoothTransformation : Qt::FastTransformation;
    return image.scaled(size, size, Qt::IgnoreAspectRatio, mode)
        .save(QString::fromLocal8Bit(output), "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    int size = 0;
    const bool svg = argc == 3 && std::strcmp(argv[1], "svg") == 0;
    if (argc != 3 || (!svg && (std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), size).ec !=
                                   std::errc{} ||
                               size < 16 || size > 1024))) {
        std::fprintf(stderr, "usage: moneysock_icon_tool SIZE|svg OUTPUT\n");
        return 2;
    }
    const QImage source = QImage(kMoneysockIconXpm).convertToFormat(QImage::Format_ARGB32);
    if (source.isNull()) {
        std::fprintf(stderr, "moneysock_icon_tool: the icon source does not load\n");
        return 1;
    }
    if (!(svg ? WriteSvg(source, argv[2]) : WritePng(source, size, argv[2]))) {
        std::fprintf(stderr, "moneysock_icon_tool: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
