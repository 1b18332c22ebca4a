// SPDX-License-Identifier: MIT
#pragma once

class QCursor;
class QIcon;

namespace platform {

// The program's own icon (a red sock with a gold coin in it, 32 x 32, 16 colours) and mouse
// cursor (an arrow with a coin, 32 x 32, 16 colours, hot spot 2, 3), drawn as XPM sources in
// platform/images/.
[[nodiscard]] QIcon ProgramIcon();
[[nodiscard]] QCursor ProgramCursor();

}  // namespace platform
