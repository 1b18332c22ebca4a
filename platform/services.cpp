// SPDX-License-Identifier: MIT
#include "platform/services.h"

#include "platform/clock_text.h"
#include "platform/qt_text.h"
#include "platform/regional.h"

namespace platform {

// Stores the regional and clock sources as callbacks, so neither is read during construction;
// printToFile starts empty.
Services::Services(const std::filesystem::path& directory)
    : store(directory),
      regional(&SystemRegional),
      clock([] { return ToUtf8(SystemClockText()); }) {}

}  // namespace platform
