// SPDX-License-Identifier: MIT
#include "platform/program_images.h"

#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace platform {
namespace {

#include "platform/images/moneysock_cursor.xpm"
#include "platform/images/moneysock_icon.xpm"

// Builds the icon and the cursor from XPM data compiled into the program, so no image file is read
// at run time; QPixmap needs the application object first.
constexpr int kCursorHotX = 2;
constexpr int kCursorHotY = 3;

}  // namespace

QIcon ProgramIcon() {
    return QIcon(QPixmap(kMoneysockIconXpm));
}

QCursor ProgramCursor() {
    return QCursor(QPixmap(kMoneysockCursorXpm), kCursorHotX, kCursorHotY);
}

}  // namespace platform
