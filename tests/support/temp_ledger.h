// SPDX-License-Identifier: MIT
#pragma once

// A real ledger directory for a test: a fresh temporary directory, files written and read back
// as raw bytes, removed again at the end.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

class TempLedger {
public:
    TempLedger() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "moneysock-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        directory_ = pattern;
    }
    ~TempLedger() {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
    TempLedger(const TempLedger&) = delete;
    TempLedger& operator=(const TempLedger&) = delete;

    [[nodiscard]] const std::filesystem::path& Directory() const { return directory_; }
    [[nodiscard]] std::filesystem::path Path(std::string_view name) const {
        return directory_ / name;
    }

    void Write(std::string_view name, std::string_view bytes) const {
        std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << bytes;
    }
    [[nodiscard]] std::string Read(std::string_view name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    [[nodiscard]] bool Exists(std::string_view name) const {
        return std::filesystem::exists(std::filesystem::symlink_status(Path(name)));
    }
    // The names in the directory, sorted, joined by blanks: "Bank.dat ViziRida.dat".
    [[nodiscard]] std::string Listing() const {
        std::string names;
        std::vector<std::string> sorted;
        for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
            sorted.push_back(entry.path().filename().string());
        }
        std::sort(sorted.begin(), sorted.end());
        for (const auto& name : sorted) names += (names.empty() ? "" : " ") + name;
        return names;
    }

    // A ledger as the program writes it: one balance line, five count lines.
    void WriteLedger(std::string_view balance, std::string_view tallies) const {
        Write("Bank.dat", std::string(balance) + "\r\n");
        Write("ViziRida.dat", tallies);
    }

private:
    std::filesystem::path directory_;
};

}  // namespace test_support
