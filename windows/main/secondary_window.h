// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QWidget>

namespace platform {
struct Services;
}

namespace windows {

// Shows a window that exists at most once: builds (and so loads) it when it is not there,
// then shows it and brings it to the front. A window that is already open is not loaded again
// and keeps what it shows. The window deletes itself when closed (Qt::WA_DeleteOnClose), which
// clears the pointer, so the next call loads it afresh. When its load step throws, nothing is
// shown and the pointer stays empty.
template <class Window>
void ShowSecondary(QPointer<Window>& window, platform::Services& services) {
    if (window.isNull()) window = new Window(services);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace windows
