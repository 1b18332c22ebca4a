// SPDX-License-Identifier: MIT
#pragma once

// History.csv grown by whole rows that go with a commit of the pair, and by none of a commit
// that was dropped. Why that holds through any crash is argued in ledger_store.cpp, above
// Commit, where the steps are put in order with the pair's:
//
//   Open (the length and the last line; nothing changes) -> Mark (an empty file beside the
//   history whose name holds that length) -> Append (one write, one fsync) -> ... the pair's
//   commit point ... -> Unmark
//
// Recovery finds the mark a crash left and either cuts the history back to the length it
// names or keeps what follows when that is whole rows.
// Every change to the disk goes through the FileSystem seam; a failing step throws FileAccess
// naming the ledger's name for the file.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "ledger/file_names.h"
#include "ledger/file_system.h"
#include "ledger/history_format.h"

namespace ledger {

class HistoryAppend {
public:
    // The history behind `target` (TargetFor's: behind a link only where the rules allow it).
    HistoryAppend(FileSystem& fileSystem, WriteTarget target);
    ~HistoryAppend();
    HistoryAppend(const HistoryAppend&) = delete;
    HistoryAppend& operator=(const HistoryAppend&) = delete;

    // Opens the file for appending when it exists and reads its length and its last line (one
    // read at the end, whatever the file's size). A file that may not be read and written or
    // is not a regular file throws FileAccess; a missing one is an empty history.
    void Open();
    // The last line as a row, when it is one: a history that ends in one needs no Opening.
    [[nodiscard]] const std::optional<HistoryRow>& LastRow() const noexcept { return lastRow_; }

    // Creates the mark of the length that Open found.
    void Mark();
    // Appends `rows` (whole lines) in one write, behind the header when the file is new or
    // empty and behind a line end when its last line has none, syncs the file and closes it.
    void Append(std::string_view rows);
    // Whether Append made the file: its directory entry must then be synced as well.
    [[nodiscard]] bool Created() const noexcept { return created_; }
    // Undoes Append: cuts the file back to the length Open found, synced (a history of no
    // bytes is removed), and removes the mark. A failure throws FileAccess and leaves the mark
    // for the next recovery.
    void Abandon();
    // Removes the mark: from now on the appended rows stay.
    void Unmark();

    // Looks for the mark an interrupted append left, changing nothing; true when there is
    // one. Anything under a mark's name that this program does not make (not a regular file
    // of the user's with one link, or a second mark) throws FileAccess naming it.
    [[nodiscard]] bool FindLeftMark();
    // Finishes what the append of the mark found left: with `dropped` (the pair's commit was
    // dropped) cuts the history back to the length the mark names, else keeps what follows
    // that length when it is whole rows and cuts it off when not (an append whose data the
    // disk had not confirmed leaves a torn row or zeros); then removes the mark, durably. A
    // history cut back to nothing is removed. Keeping, the caller has made the commit point
    // durable first: the mark's removal must not reach the disk before the balance rename.
    void Recover(bool dropped);

    // Makes the creations and removals in the file's directory durable.
    void SyncDirectory() const;
    [[nodiscard]] std::filesystem::path Directory() const { return target_.real.parent_path(); }

private:
    [[noreturn]] void Fail(int error) const;
    void ReadTail();
    void CutBack(std::uint64_t length);
    void KeepWholeRows(std::uint64_t length);

    FileSystem* fileSystem_;
    WriteTarget target_;
    int fd_ = -1;
    std::uint64_t length_ = 0;
    bool endsInLineEnd_ = true;
    bool created_ = false;
    std::optional<HistoryRow> lastRow_;
    std::optional<std::filesystem::path> mark_;
    std::uint64_t markedLength_ = 0;  // the length the mark names
};

}  // namespace ledger
