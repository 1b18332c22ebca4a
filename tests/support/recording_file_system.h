// SPDX-License-Identifier: MIT
#pragma once

// A FileSystem for tests: makes the real calls on real files and records each one, and can
// make one chosen call fail instead, with the error a disk would give.
//
//   RecordingFileSystem disk;
//   disk.FailCall(4, EIO);                       // the fifth call fails with EIO, unmade
//   LedgerStore store(dir, disk);  Deposit(store, ...);
//   disk.Calls()                                 // Open Bank.dat.moneysock-new, ChangeMode, Write,
//   Sync, ...
//
// Syncs may also be recorded without being made, where a test explores crash states and only
// needs the record, not the durability (SkipSyncs). A test may also look at the program's
// state at each call, before it is made (OnCall), or fail the first call that matches a rule
// (FailFirst), where the index of that call is not known beforehand.

#include <fcntl.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ledger/file_system.h"

namespace test_support {

struct FileCall {
    enum class Kind {
        Open,
        Write,
        ChangeMode,
        Truncate,
        Sync,
        Close,
        Rename,
        Unlink,
        SyncDirectory
    };
    Kind kind = Kind::Open;
    std::filesystem::path path = {};    // the file (for a descriptor: the file it was opened as)
    std::filesystem::path target = {};  // Rename: where to
    std::string bytes = {};             // Write: the bytes written
    int flags = 0;                      // Open
    mode_t mode = 0;                    // Open, ChangeMode
    int result = 0;                     // what the call returned
    off_t length = 0;                   // Truncate: the new length
};

inline const char* KindName(FileCall::Kind kind) {
    switch (kind) {
        case FileCall::Kind::Open:
            return "Open";
        case FileCall::Kind::Write:
            return "Write";
        case FileCall::Kind::ChangeMode:
            return "ChangeMode";
        case FileCall::Kind::Truncate:
            return "Truncate";
        case FileCall::Kind::Sync:
            return "Sync";
        case FileCall::Kind::Close:
            return "Close";
        case FileCall::Kind::Rename:
            return "Rename";
        case FileCall::Kind::Unlink:
            return "Unlink";
        case FileCall::Kind::SyncDirectory:
            return "SyncDirectory";
    }
    return "?";
}

// For FailFirst: the sync that makes a commit's balance rename durable, in a record that
// starts with a commit (no recovery before it): the first directory sync after the first
// rename, wherever a link puts the balance file.
inline bool SyncAfterTheBalanceRename(const std::vector<FileCall>& calls) {
    if (calls.empty() || calls.back().kind != FileCall::Kind::SyncDirectory) return false;
    int renames = 0, syncsSince = 0;
    for (const FileCall& call : calls) {
        if (call.kind == FileCall::Kind::Rename) ++renames;
        if (renames == 1 && call.kind == FileCall::Kind::SyncDirectory) ++syncsSince;
    }
    return renames == 1 && syncsSince == 1;
}

class RecordingFileSystem final : public ledger::FileSystem {
public:
    // The call with this index (counting from 0, over every call) fails with `error` and is not
    // made. Several calls may be made to fail.
    void FailCall(std::size_t index, int error) { failures_[index] = error; }
    // The first call for which `matches(calls so far, this one last)` holds fails with `error`
    // and is not made.
    void FailFirst(std::function<bool(const std::vector<FileCall>&)> matches, int error) {
        failFirst_ = std::move(matches);
        failFirstError_ = error;
    }
    void SkipSyncs() { skipSyncs_ = true; }
    // Runs `observer` with each call just before it is made.
    void OnCall(std::function<void(const FileCall&)> observer) { observer_ = std::move(observer); }

    [[nodiscard]] const std::vector<FileCall>& Calls() const { return calls_; }
    void Clear() { calls_.clear(); }

    // "Open Bank.dat.moneysock-new, Write Bank.dat.moneysock-new, ..." with the names only, for
    // messages.
    [[nodiscard]] std::string Describe() const {
        std::string text;
        for (const FileCall& call : calls_) {
            text += (text.empty() ? "" : ", ") + std::string(KindName(call.kind)) + " " +
                    call.path.filename().string();
            if (call.kind == FileCall::Kind::Rename)
                text += " -> " + call.target.filename().string();
        }
        return text;
    }

    int Open(const std::filesystem::path& file, int flags, mode_t mode) override {
        FileCall& call = Record({FileCall::Kind::Open, file, {}, {}, flags, mode});
        if (const auto failed = Failed()) return call.result = *failed;
        call.result = Real().Open(file, flags, mode);
        if (call.result >= 0) open_[call.result] = file;
        return call.result;
    }
    long Write(int fd, std::string_view bytes) override {
        FileCall& call = Record({FileCall::Kind::Write, open_[fd], {}, std::string(bytes)});
        if (const auto failed = Failed()) return call.result = *failed;
        const long written = Real().Write(fd, bytes);
        if (written > 0) call.bytes.resize(static_cast<std::size_t>(written));
        call.result = static_cast<int>(written);
        return written;
    }
    int ChangeMode(int fd, mode_t mode) override {
        FileCall& call = Record({FileCall::Kind::ChangeMode, open_[fd], {}, {}, 0, mode});
        if (const auto failed = Failed()) return call.result = *failed;
        return call.result = Real().ChangeMode(fd, mode);
    }
    int Truncate(int fd, off_t length) override {
        FileCall& call = Record({FileCall::Kind::Truncate, open_[fd]});
        call.length = length;
        if (const auto failed = Failed()) return call.result = *failed;
        return call.result = Real().Truncate(fd, length);
    }
    int Sync(int fd) override {
        FileCall& call = Record({FileCall::Kind::Sync, open_[fd]});
        if (const auto failed = Failed()) return call.result = *failed;
        return call.result = skipSyncs_ ? 0 : Real().Sync(fd);
    }
    int Close(int fd) override {
        FileCall& call = Record({FileCall::Kind::Close, open_[fd]});
        open_.erase(fd);
        // The descriptor is closed even when the call is made to fail, as close(2) does.
        const int closed = Real().Close(fd);
        if (const auto failed = Failed()) return call.result = *failed;
        return call.result = closed;
    }
    int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        FileCall& call = Record({FileCall::Kind::Rename, from, to});
        if (const auto failed = Failed()) return call.result = *failed;
        return call.result = Real().Rename(from, to);
    }
    int Unlink(const std::filesystem::path& file) override {
        FileCall& call = Record({FileCall::Kind::Unlink, file});
        if (const auto failed = Failed()) return call.result = *failed;
        return call.result = Real().Unlink(file);
    }
    int SyncDirectory(const std::filesystem::path& directory) override {
        FileCall& call = Record({FileCall::Kind::SyncDirectory, directory});
        if (const auto failed = Failed()) return call.result = *failed;
        return call.result = skipSyncs_ ? 0 : Real().SyncDirectory(directory);
    }

private:
    static ledger::FileSystem& Real() { return ledger::PosixFileSystem(); }

    FileCall& Record(FileCall call) {
        if (observer_) observer_(call);
        calls_.push_back(std::move(call));
        return calls_.back();
    }
    std::optional<int> Failed() {
        if (failFirst_ && failFirst_(calls_)) {
            failFirst_ = nullptr;
            return -failFirstError_;
        }
        const auto it = failures_.find(calls_.size() - 1);
        if (it == failures_.end()) return std::nullopt;
        return -it->second;
    }

    std::vector<FileCall> calls_;
    std::map<int, std::filesystem::path> open_;
    std::map<std::size_t, int> failures_;
    std::function<bool(const std::vector<FileCall>&)> failFirst_;
    int failFirstError_ = 0;
    std::function<void(const FileCall&)> observer_;
    bool skipSyncs_ = false;
};

}  // namespace test_support
