// SPDX-License-Identifier: MIT
#include "app/services.h"

#include "app/regional.h"

namespace app {

// Builds the store on the given directory and keeps SystemRegional's address in regional.
Services::Services(const std::filesystem::path& directory)
    : store(directory), regional(&SystemRegional) {}

}  // namespace app
