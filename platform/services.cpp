// SPDX-License-Identifier: MIT
#include "platform/services.h"

#include "platform/regional.h"

namespace platform {

Services::Services(const std::filesystem::path& directory)
    : store(directory), regional(&SystemRegional) {}

}  // namespace platform
