// SPDX-License-Identifier: MIT
// Each GoogleTest case runs with every variable that the build sets for the tests: the session
// bus address that leads nowhere, the sanitizers' options and the per-user directories, not
// only the first of them. Each program that has it names its own suite (test_environment.h).
#include "test_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

TEST(MONEYSOCK_ENVIRONMENT_SUITE, EveryVariableTheBuildSetsReachesTheTest) {
    for (const std::string_view setting : kTestEnvironment) {
        const std::size_t equals = setting.find('=');
        ASSERT_NE(equals, std::string_view::npos) << setting;
        const std::string name(setting.substr(0, equals));
        const char* value = std::getenv(name.c_str());
        ASSERT_NE(value, nullptr) << name << " is not set";
        EXPECT_EQ(value, setting.substr(equals + 1)) << name;
    }
}

}  // namespace
