// SPDX-License-Identifier: MIT
#pragma once

// A test's part run in a forked child, so that what it changes about the process (a resource
// limit, its user, its mounts) ends with it, and the drop to an unprivileged user for a part
// that root would pass for the wrong reason (root ignores permission bits, and the ledger run
// as root follows no symbolic link).
//
//   EXPECT_EQ(RunInChild([&] { BecomeUnprivileged(dir.Directory()); ...checks... }), 0);

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

namespace test_support {

// Runs `body` in a forked child. Gives the child's exit status: 0 when its checks passed, 1
// when one failed (the failure is printed by the child), or what the body chose to _exit with.
inline int RunInChild(const std::function<void()>& body) {
    // The child inherits the failures recorded so far; only its own count.
    const ::testing::TestResult& result =
        *::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int partsBefore = result.total_part_count();
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        // Nothing may leave the child but its exit: an escaping exception would let it go on
        // running the rest of the suite beside its parent.
        try {
            body();
        } catch (...) {
            _exit(1);
        }
        for (int i = partsBefore; i < result.total_part_count(); ++i) {
            if (result.GetTestPartResult(i).failed()) _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// As root, hands `directory` (and `another`) with everything in them to the user "nobody" and
// becomes that user, for the rest of the (child) process. Does nothing when not root.
inline void BecomeUnprivileged(const std::filesystem::path& directory,
                               const std::filesystem::path& another = {}) {
    if (::geteuid() != 0) return;
    const uid_t nobody = 65534;
    for (const std::filesystem::path& handed : {directory, another}) {
        if (handed.empty()) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(handed)) {
            if (::lchown(entry.path().c_str(), nobody, nobody) != 0)
                ADD_FAILURE() << "cannot hand " << entry.path() << " to nobody";
        }
        if (::chown(handed.c_str(), nobody, nobody) != 0)
            ADD_FAILURE() << "cannot hand " << handed << " to nobody";
    }
    if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
        ::setresuid(nobody, nobody, nobody) != 0) {
        ADD_FAILURE() << "cannot drop to nobody: " << std::strerror(errno);
        _exit(1);
    }
}

}  // namespace test_support
