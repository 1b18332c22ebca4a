// SPDX-License-Identifier: MIT
#include "platform/twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

// Asks Qt for the primary screen at each call and rounds its fractional DPI to an integer.
int LogicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? qRound(screen->logicalDotsPerInch()) : 96;
}

}  // namespace platform
