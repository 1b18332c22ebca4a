// SPDX-License-Identifier: MIT
#pragma once

// Whether the Wayland compositor that the program would connect to offers a seat (a keyboard
// or a pointer). Qt 6.4's Wayland client crashes without one as soon as an entry box takes the
// focus, so the start asks first, over a connection of its own that it closes again.

#include <optional>

namespace app {

// True or false once the compositor (WAYLAND_DISPLAY, else wayland-0) has listed its globals;
// nothing when the Wayland client library is not installed or no compositor answers (Qt then
// reports that itself).
[[nodiscard]] std::optional<bool> WaylandCompositorHasSeat();

}  // namespace app
