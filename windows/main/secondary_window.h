// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QWidget>

namespace windows {

// Shows a window that exists at most once: builds (and so loads) it with make() when it is not
// there, then shows it and brings it to the front. A window that is already open is not loaded
// again and keeps what it shows. The window deletes itself when closed (Qt::WA_DeleteOnClose),
// which clears the pointer, so the next call loads it afresh. When make() throws (a failing
// load step), nothing is shown and the pointer stays empty.
//   ShowSecondary(calendar_, [] { return new FrmCal; });
template <class Window, class Factory>
void ShowSecondary(QPointer<Window>& window, const Factory& make) {
    if (window.isNull()) window = make();
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace windows
