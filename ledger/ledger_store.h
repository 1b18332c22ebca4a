// SPDX-License-Identifier: MIT
#pragma once

// The two ledger files and the only way in or out of them. The flow through the files' part of
// the folder, from a transaction's Commit:
//
//   ledger_store     LedgerStore: the reads, the two-file Commit and the Recover() that
//                    finishes or discards a commit a crash interrupted, so the files stay in step
//   file_format      bytes <-> balance and CoinTallies, no file system: what the two files
//                    hold, field by field
//   file_names       which file a name means (letter case, symbolic links)
//   durable_file     one file replaced through a synced temporary and a rename, every change to
//                    the disk through the FileSystem seam (file_system, posix_file_system)
//   history_append   History.csv grown by a booking's rows in step with the commit
//   history_format   History.csv's bytes <-> rows, no file system; booking: a row's values
//   directory_lock   one copy of the program per ledger

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "ledger/booking.h"
#include "ledger/durable_file.h"
#include "ledger/file_format.h"
#include "ledger/file_system.h"
#include "ledger/history_append.h"
#include "ledger/history_format.h"
#include "ledger/transaction_values.h"

namespace ledger {

class LedgerStore {
public:
    // The ledger in `directory` (made absolute, so messages name full paths), changed through
    // `fileSystem`; `clock` gives the time of each booking's history row.
    explicit LedgerStore(const std::filesystem::path& directory,
                         FileSystem& fileSystem = PosixFileSystem(),
                         BookingClock clock = LocalTimeNow);

    // The first field of Bank.dat as the nearest single; a field without a number gives 0.
    // Throws FileNotFound, ReadPastEnd (no field), Overflow (beyond the single range),
    // FileAccess. "12.64\r\n" -> 12.64f ; "-5.551115E-17" -> -5.551115e-17f ; "abc" -> 0
    [[nodiscard]] float ReadBalance() const;

    // The first five fields of ViziRida.dat. Throws FileNotFound, ReadPastEnd (fewer than five
    // fields), Overflow (a nickel count outside 16 bits after rounding half to even),
    // FileAccess. "3,0,12,-2,7" reads like five lines; "\"4\"" is Text("4"); "" is empty.
    // Both readers give what the next start will find: while a commit that was cut off after
    // its balance rename still waits for its tallies to be installed (the disk did not confirm
    // it), ReadTallies reads the tallies that Recover will install; and both throw the error
    // that Recover would throw for a file in a temporary's place.
    [[nodiscard]] CoinTallies ReadTallies() const;

    // Every row of History.csv that parses, and the first line that does not
    // (ParseHistory). A missing file holds no rows. Throws FileAccess naming History.csv when
    // it cannot be read.
    [[nodiscard]] HistoryContents ReadHistory() const;

    // Both files as one change (the balance as BalanceFileText, the counts as TalliesFileText),
    // safe against a crash at any point. A read-only existing file is not replaced, nor one
    // behind a link that TargetFor refuses: throws FileAccess. If this throws anything but
    // Unconfirmed, neither file has changed. Unconfirmed says that Bank.dat holds the new
    // balance but a sync after that failed: the new pair is what the readers and the next
    // start see, though a power cut may still bring back the old one.
    void Commit(float balance, const CoinTallies& tallies) const;

    // A booking: the counts that ReadTallies gives go to `change`, which works out the new
    // pair and its history row, and the pair goes in as Commit's does, with the row appended
    // to History.csv (behind an Opening row when the history does not end in a row), stamped
    // with the clock's time: the row is there after any crash exactly when the pair is new.
    // The files are looked at once for the read and the commit. Throws what ReadTallies,
    // `change` and Commit throw, in that order. A history that cannot take the row (a full
    // disk, a read-only file, a link that TargetFor refuses, a directory or a named pipe in
    // its place) fails the booking with FileAccess naming History.csv, and neither ledger
    // file changes.
    //   no History.csv, Deposit {3,0,2,0,7} 3.85 from 12.34 and 10,4,0,5,20 -> header,
    //   "...,Opening,10,4,0,5,20,12.34,12.34", "...,Deposit,3,0,2,0,7,3.85,16.19"
    void Book(const std::function<NewLedger(const CoinTallies&)>& change) const;

    // At a start, after Recover: when History.csv ends in a row whose balance is not the one
    // in Bank.dat (the files were edited or restored by hand), appends an Outside change row
    // with the balance and counts found, so that the history never claims a balance the files
    // do not hold. The history only ever changes here when its last row and Bank.dat
    // disagree. Never throws: a history or a ViziRida.dat that cannot be read or written
    // leaves the history as it is, and the next booking reports the fault.
    //   last row ...,12.34 ; Bank.dat 20 ; ViziRida.dat 1,2,3,4,5
    //     -> "...,Outside change,1,2,3,4,5,7.66,20"
    void RecordOutsideChange() const noexcept;

    // Run when the ledger is opened and before each transaction: finishes a commit interrupted
    // after its balance rename and discards one interrupted before, so that afterwards no
    // temporary file is left. It only ever removes or installs what a commit creates: a
    // temporary's name held by anything else stops it with FileAccess naming that file, and
    // the ledger is left as it is (FileReplacement::LeftTemporary). Throws FileAccess as well
    // when it cannot finish, or when TargetFor refuses a link.
    void Recover() const;

    // First start: when neither file exists, creates both (balance 0, five counts 0) through
    // Commit. When exactly one exists, throws DamagedLedger naming the missing one.
    void CreateIfMissing() const;

    [[nodiscard]] const std::filesystem::path& Directory() const noexcept { return directory_; }

private:
    // What an interrupted commit left, as its temporaries tell.
    enum class Cutoff { None, BeforeBalanceRename, AfterBalanceRename };

    // The pair as one operation finds it: each name resolved once, and (from LookAtPair, when
    // TargetFor accepts both files) what an interrupted commit left and so which file holds
    // the counts that the next start will have.
    struct PairLook {
        FoundFile balance, tallies;
        std::optional<Cutoff> cutoff;
        std::filesystem::path talliesToRead;
    };

    [[nodiscard]] PairLook ResolvePair() const;
    [[nodiscard]] PairLook LookAtPair() const;
    [[nodiscard]] static CoinTallies ReadTalliesFrom(const std::filesystem::path& file);
    [[nodiscard]] FileReplacement Replacement(const FoundFile& file) const;
    [[nodiscard]] static Cutoff CutoffOf(const FileReplacement& bank, const FileReplacement& vizi);
    [[nodiscard]] std::optional<WriteTarget> HistoryTarget() const;
    void CommitPair(const PairLook& look, float balance, const CoinTallies& tallies,
                    const Booking* booking) const;
    // `found`: the cutoff when the caller has looked at the temporaries already.
    void RecoverTemporaries(const FileReplacement& bank, const FileReplacement& vizi,
                            std::optional<Cutoff> found) const;
    static void AbandonCommit(const FileReplacement& bank, const FileReplacement& vizi,
                              HistoryAppend* history) noexcept;

    std::filesystem::path directory_;
    FileSystem* fileSystem_;
    BookingClock clock_;
    // Whether this store knows that no length mark of the history is left on disk. Only an
    // append of this program makes one, and one copy of it runs per ledger (DirectoryLock): once
    // a recovery has looked for a mark and finished what it found, and every append since has
    // run to its end, there is none, and a commit need not list the directory to find one.
    // An append clears it when it starts; only its complete end, or a recovery, sets it again.
    mutable bool markFree_ = false;
};

}  // namespace ledger
