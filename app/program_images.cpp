// SPDX-License-Identifier: MIT
#include "app/program_images.h"

#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace app {
namespace {

#include "app/images/moneysock_cursor.xpm"
#include "app/images/moneysock_icon.xpm"

}  // namespace

// Builds the icon and cursor from XPM data compiled into the program; QPixmap needs the GUI
// application to exist first.
QIcon ProgramIcon() {
    return QIcon(QPixmap(kMoneysockIconXpm));
}

QCursor ProgramCursor() {
    return QCursor(QPixmap(kMoneysockCursorXpm), kCursorHotX, kCursorHotY);
}

}  // namespace app
