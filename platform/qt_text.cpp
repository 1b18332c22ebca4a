// SPDX-License-Identifier: MIT
#include "platform/qt_text.h"

#include <QStringDecoder>

namespace platform {

// Converts between UTF-8 and QString; a single invalid sequence makes the whole text be reread as
// Latin-1, so a lone byte 0xE9 becomes "é".
QString ToQString(std::string_view utf8) {
    const auto size = static_cast<qsizetype>(utf8.size());
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(utf8.data(), size));
    if (decoder.hasError()) return QString::fromLatin1(utf8.data(), size);
    return text;
}

std::string ToUtf8(const QString& text) {
    return text.toStdString();
}

}  // namespace platform
