// SPDX-License-Identifier: MIT
#include "ledger/ledger_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ledger/durable_file.h"
#include "ledger/file_descriptor.h"
#include "ledger/file_names.h"
#include "ledger/ledger_error.h"
#include "ledger/mixed_value.h"
#include "ledger/number_to_text.h"

namespace ledger {
namespace fs = std::filesystem;
namespace {

// A commit's temporaries sit beside the files they replace, under a name that no file of the
// user's is likely to carry: recovery removes or installs what has it.
constexpr std::string_view kCommitSuffix = ".moneysock-new";

// The bytes of a ledger file for a reader, a buffer at a time. Non-blocking, so that a named
// pipe put in a ledger file's place reads as an empty file instead of waiting for a writer; it
// changes nothing for a regular file. A directory in its place opens, and its first read fails
// with EISDIR.
class FileSource {
public:
    explicit FileSource(const fs::path& file)
        : file_(file), fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
        if (fd_.Get() < 0) {
            const int error = errno;
            ThrowFileError(error == ENOENT ? ErrorKind::FileNotFound : ErrorKind::FileAccess, file,
                           error == ENOENT ? 0 : error);
        }
    }

    [[nodiscard]] ByteSource Source() {
        return [this] { return Next(); };
    }

private:
    std::string_view Next() {
        ssize_t got = 0;
        do {
            got = ::read(fd_.Get(), buffer_.data(), buffer_.size());
        } while (got < 0 && errno == EINTR);
        if (got < 0) ThrowFileError(ErrorKind::FileAccess, file_, errno);
        return {buffer_.data(), static_cast<std::size_t>(got)};
    }

    fs::path file_;
    FileDescriptor fd_;
    std::array<char, 4096> buffer_{};
};

}  // namespace

LedgerStore::LedgerStore(const fs::path& directory, FileSystem& fileSystem, BookingClock clock)
    : directory_(fs::absolute(directory).lexically_normal()),
      fileSystem_(&fileSystem),
      clock_(std::move(clock)) {
    if (directory_.has_filename() == false && directory_.has_parent_path())
        directory_ = directory_.parent_path();
}

FileReplacement LedgerStore::Replacement(const FoundFile& file) const {
    return {*fileSystem_, TargetFor(file), kCommitSuffix};
}

LedgerStore::PairLook LedgerStore::ResolvePair() const {
    PairLook look{ResolveName(directory_, kBalanceFile),
                  ResolveName(directory_, kTalliesFile),
                  std::nullopt,
                  {}};
    look.talliesToRead = look.tallies.path;
    return look;
}

// A reader sees the ledger as the next start will leave it, so that a window never shows the
// old counts beside the new balance of a commit the disk did not confirm. No commit goes
// through a link that TargetFor refuses, so behind one there is nothing to wait for.
LedgerStore::PairLook LedgerStore::LookAtPair() const {
    PairLook look = ResolvePair();
    const std::optional<WriteTarget> balance = AcceptedTarget(look.balance);
    const std::optional<WriteTarget> tallies = AcceptedTarget(look.tallies);
    if (!balance || !tallies) return look;
    const FileReplacement vizi(*fileSystem_, *tallies, kCommitSuffix);
    look.cutoff = CutoffOf(FileReplacement(*fileSystem_, *balance, kCommitSuffix), vizi);
    if (look.cutoff == Cutoff::AfterBalanceRename) look.talliesToRead = vizi.Temporary();
    return look;
}

float LedgerStore::ReadBalance() const {
    const fs::path file = LookAtPair().balance.path;
    FileSource bytes(file);
    return ParseBalance(bytes.Source(), file.string());
}

CoinTallies LedgerStore::ReadTallies() const {
    return ReadTalliesFrom(LookAtPair().talliesToRead);
}

CoinTallies LedgerStore::ReadTalliesFrom(const fs::path& file) {
    FileSource bytes(file);
    return ParseTallies(bytes.Source(), file.string());
}

HistoryContents LedgerStore::ReadHistory() const {
    const FoundFile file = ResolveName(directory_, kHistoryFile);
    if (!file.mode) return {};
    FileSource bytes(file.path);
    return ParseHistory(bytes.Source());
}

// Why the commit and the recovery are safe, and why each directory sync is needed.
//
// The files are in step when Bank.dat and ViziRida.dat are both old or both new. Each file is
// replaced through a temporary beside the file that is really replaced (behind a link, in the
// link target's directory, which may be another directory for each file), named after it with
// ".moneysock-new". Recovery sees only which temporaries exist, so each mix of them that a
// crash can leave must say one thing:
//
//   the balance temporary present   the balance had not moved: drop the commit
//   only the tally temporary        the balance had moved: rename the tallies into place
//
// Recovery removes or installs whatever has a temporary's name, so that name is one no file
// of the user's is likely to carry, and recovery acts only on what a commit creates: a
// regular file of the user's with one link. Anything else under the name stops it before it
// changes anything (FileReplacement::LeftTemporary).
//
// The weakest model a file system is held to here: a file's data is on disk only once fsync
// has returned for it (until then a crash may lose it, cut it anywhere or leave zeros), and a
// creation, rename or removal in a directory only once that directory has been synced; until
// then any of them may persist without the others, in any order. So every "must be on disk
// before" below costs one sync of the directory of the earlier operation between the two, and
// no two of them can share one:
//
//   1 create the balance temporary, write, fsync   the mark, its content on disk
//   2 sync the balance's directory    else the tally temporary alone could persist while the
//                                     balance is old, and recovery would install it
//   3 create the tally temporary, write, fsync
//   4 sync the tallies' directory     else the balance rename could persist without the tally
//                                     temporary, and the new counts would be lost
//   5 rename the balance temporary over Bank.dat      the commit point
//   6 sync the balance's directory    else the tally rename could persist alone, beside the
//                                     mark, and recovery would drop a half-installed pair
//   7 rename the tally temporary over ViziRida.dat
//   8 sync the tallies' directory     else the next commit's mark could persist before this
//                                     rename, and its recovery would drop the tallies
//
// Every sync goes to the directory that the operation before it changed, the link target's,
// not the link's. With both data fsyncs that is six syncs, against three for a file system
// that keeps its directory operations in order (ext4, XFS); a directory sync right after a
// file's fsync is cheap, as that fsync has already committed the journal. Once step 6 has
// returned the commit survives any crash: a deposit that returned was saved. A further file
// that must change with the pair fits the same frame: made durable before step 5, it is
// dropped while the mark stands and kept once the mark is gone.
//
// Recovery removes the tally temporary first and syncs before it removes the mark, so that a
// second crash cannot leave the tally temporary alone. The removal of the mark needs no sync of
// its own: a mark left alone on disk only says "drop" again, and the next commit's first sync
// covers it. Installing the tallies, recovery syncs the balance's directory first, since the
// balance rename it completes may be this process's own, from a commit whose step 6 failed,
// and afterwards, for the same reason as step 8.
//
// The history. A booking's rows (Opening, when the history has none, then the booking) must be
// in History.csv after a crash exactly when the pair is new, and never torn. History.csv is
// only ever appended to, so the one thing recovery needs in order to drop rows is the length
// the file had before: the commit records it in the name of an empty file beside the history,
// the length mark (History.csv.moneysock-length-1234), which costs a creation but no write and
// no sync of its own. The steps, among the pair's:
//
//   1  create the balance temporary, write, fsync
//   1h create the length mark                    the history's length L before the booking
//   2  sync the balance's directory (and the history's, when another)
//                                     else the rows could persist without the mark, and a
//                                     dropped commit would keep them
//   2h append the rows in one write, fsync       (created, History.csv's entry is synced by
//                                     step 4, or by a sync of its own in another directory)
//   3, 4, 5 (the commit point), 6 as above       the rows are on disk before step 5
//   6h remove the length mark
//   7, 8 as above (and a sync of the history's directory, when it is another), so that the
//                                     mark's removal is on disk before the next mark is made
//                                     and there is never more than one
//
// Recovery reads the mark with the pair's temporaries, before it acts on any of them (a store
// that has recovered once and seen each of its appends since run to its end knows that there
// is none, and does not list the directory for it again):
//
//   balance temporary and mark   dropped: cut History.csv back to L and sync it, then remove
//                                the mark, then drop the pair. Once the cut is on disk the
//                                mark says nothing more, so a second crash anywhere after it
//                                leaves a history of L bytes either way
//   mark, no balance temporary   the commit passed step 5 (its rows were synced before it),
//                                or it never got past step 2 (nothing appended): keep what
//                                follows L when it is whole rows, cut it off when not (an
//                                append outside a commit, below, that a crash tore), then
//                                sync the balance's directory, since the rename may be this
//                                process's own from a commit whose step 6 failed, and only
//                                then remove the mark and sync the history's directory
//
// A history cut back to nothing is removed (an empty History.csv would say the same). A start
// that finds the pair changed by hand appends its Outside change row on its own: mark, sync,
// append, fsync, remove the mark, sync. A crash tears at most that row, which the rule above
// cuts off, and the next start appends it again. The append is one write and one fsync; the
// mark rides on the pair's directory syncs, so in one directory a booking costs seven syncs
// where the pair alone costs six.
void LedgerStore::Commit(float balance, const CoinTallies& tallies) const {
    CommitPair(ResolvePair(), balance, tallies, nullptr);
}

void LedgerStore::Book(const std::function<NewLedger(const CoinTallies&)>& change) const {
    // One look at the pair for the read and the commit: nothing changes the files between.
    const PairLook look = LookAtPair();
    const NewLedger values = change(ReadTalliesFrom(look.talliesToRead));
    CommitPair(look, values.balance, values.tallies, &values.booking);
}

std::optional<WriteTarget> LedgerStore::HistoryTarget() const {
    return AcceptedTarget(ResolveName(directory_, kHistoryFile));
}

void LedgerStore::CommitPair(const PairLook& look, float balance, const CoinTallies& tallies,
                             const Booking* booking) const {
    FileReplacement bank = Replacement(look.balance);
    FileReplacement vizi = Replacement(look.tallies);
    bank.CheckReplaceable();
    vizi.CheckReplaceable();
    const std::string bankText = BalanceFileText(balance);
    const std::string viziText = TalliesFileText(tallies);
    std::optional<HistoryAppend> history;
    if (booking != nullptr)
        history.emplace(*fileSystem_, TargetFor(ResolveName(directory_, kHistoryFile)));
    // A temporary left over (from a commit whose clean-up failed) is finished or discarded
    // first: the temporaries are only ever created afresh.
    RecoverTemporaries(bank, vizi, look.cutoff);
    std::string rows;
    if (history) {
        history->Open();
        const BookingTime time = clock_();
        if (!history->LastRow()) {
            rows += HistoryRowText({time.secondsSinceEpoch, time.utcOffsetSeconds,
                                    HistoryOperation::Opening, booking->countsBefore,
                                    booking->balanceBefore, booking->balanceBefore});
        }
        rows += HistoryRowText({time.secondsSinceEpoch, time.utcOffsetSeconds, booking->operation,
                                booking->coins, booking->amount, static_cast<double>(balance)});
    }
    const fs::path bankDirectory = bank.Temporary().parent_path();
    const fs::path viziDirectory = vizi.Temporary().parent_path();
    if (history) markFree_ = false;
    try {
        bank.WriteTemporary(bankText);
        if (history) history->Mark();
        bank.SyncDirectory();
        if (history) {
            if (history->Directory() != bankDirectory) history->SyncDirectory();
            history->Append(rows);
            if (history->Created() && history->Directory() != viziDirectory)
                history->SyncDirectory();
        }
        vizi.WriteTemporary(viziText);
        vizi.SyncDirectory();
        bank.Install();
    } catch (...) {
        AbandonCommit(bank, vizi, history ? &*history : nullptr);
        throw;
    }
    // From here the commit is decided. A failure leaves at most the tally temporary, for the
    // readers to read and the next recovery to install; the user learns that the change is in
    // the files but was not confirmed on disk.
    try {
        bank.SyncDirectory();
        if (history) history->Unmark();
        vizi.Install();
        vizi.SyncDirectory();
        if (history && history->Directory() != viziDirectory) history->SyncDirectory();
        markFree_ = true;
    } catch (const LedgerError& error) {
        ThrowLedgerError(ErrorKind::Unconfirmed,
                         Translatable("ledger",
                                      "%1; the change is in the files, but the disk could not "
                                      "confirm that it is saved"),
                         error.DetailMessage());
    }
}

void LedgerStore::Recover() const {
    const PairLook look = ResolvePair();
    RecoverTemporaries(Replacement(look.balance), Replacement(look.tallies), std::nullopt);
}

// Both temporaries are looked at before either is acted on, so that a file in the place of
// one of them stops the recovery before it has removed the other.
LedgerStore::Cutoff LedgerStore::CutoffOf(const FileReplacement& bank,
                                          const FileReplacement& vizi) {
    const bool markLeft = bank.LeftTemporary();
    const bool talliesLeft = vizi.LeftTemporary();
    if (markLeft) return Cutoff::BeforeBalanceRename;
    return talliesLeft ? Cutoff::AfterBalanceRename : Cutoff::None;
}

void LedgerStore::RecoverTemporaries(const FileReplacement& bank, const FileReplacement& vizi,
                                     std::optional<Cutoff> found) const {
    // No append goes through a link that the rules refuse: behind one there is no mark.
    std::optional<HistoryAppend> history;
    if (!markFree_) {
        if (const std::optional<WriteTarget> target = HistoryTarget())
            history.emplace(*fileSystem_, *target);
    }
    const bool marked = history && history->FindLeftMark();
    const Cutoff cutoff = found ? *found : CutoffOf(bank, vizi);
    switch (cutoff) {
        case Cutoff::None:
            break;
        case Cutoff::BeforeBalanceRename:
            // Nothing has moved, so the commit is dropped, its rows first.
            if (marked) history->Recover(true);
            vizi.RemoveTemporary();
            vizi.SyncDirectory();
            bank.RemoveTemporary();
            markFree_ = true;
            return;
        case Cutoff::AfterBalanceRename:
            // The balance is new, the complete tallies follow it.
            bank.SyncDirectory();
            vizi.Install();
            vizi.SyncDirectory();
            break;
    }
    // The commit passed its point. That rename may be this process's own, from a commit whose
    // sync after it failed: it is made durable before the mark's removal can be.
    if (marked) {
        if (cutoff == Cutoff::None) bank.SyncDirectory();
        history->Recover(false);
    }
    markFree_ = true;
}

void LedgerStore::AbandonCommit(const FileReplacement& bank, const FileReplacement& vizi,
                                HistoryAppend* history) noexcept {
    try {
        // The rows go first: until their cut is on disk the balance temporary must stay, to
        // tell the next recovery to cut them.
        if (history) history->Abandon();
        vizi.RemoveTemporary();
        vizi.SyncDirectory();
        bank.RemoveTemporary();
    } catch (const LedgerError&) {
        // The balance temporary stays: the next recovery reads it as "drop the rest".
    }
}

void LedgerStore::RecordOutsideChange() const noexcept {
    // The one place in the core that catches: the history is a record beside the ledger, and
    // a start must not fail for it. A fault here shows at the next booking, which writes the
    // history and reports what it cannot do.
    try {
        const std::optional<WriteTarget> target = HistoryTarget();
        if (!target) return;
        HistoryAppend history(*fileSystem_, *target);
        history.Open();
        const std::optional<HistoryRow>& last = history.LastRow();
        if (!last) return;
        const auto found = static_cast<double>(ReadBalance());
        if (SignificantDigitsText(found, 7) == SignificantDigitsText(last->balance, 7)) return;
        const CoinTallies tallies = ReadTallies();
        // Counts held as text read as a deposit reads them (ToNumber, here in the period form);
        // one that is no number stops every booking until it is repaired, and the start after
        // the repair records the change.
        const RegionalSettings period;
        const std::array<double, 5> counts = {
            ToDouble(tallies.dollars, period), ToDouble(tallies.halfDollars, period),
            ToDouble(tallies.quarters, period), ToDouble(tallies.dimes, period),
            static_cast<double>(tallies.nickels)};
        const BookingTime time = clock_();
        const std::string row =
            HistoryRowText({time.secondsSinceEpoch, time.utcOffsetSeconds,
                            HistoryOperation::OutsideChange, counts, found - last->balance, found});
        markFree_ = false;
        history.Mark();
        history.SyncDirectory();
        history.Append(row);
        history.Unmark();
        history.SyncDirectory();
        markFree_ = true;
    } catch (const std::exception&) {
        // Left as it is; a mark left behind is the next recovery's.
    }
}

void LedgerStore::CreateIfMissing() const {
    const FoundFile bank = ResolveName(directory_, kBalanceFile);
    const FoundFile vizi = ResolveName(directory_, kTalliesFile);
    const bool haveBank = bank.mode.has_value(), haveVizi = vizi.mode.has_value();
    if (haveBank && haveVizi) return;
    if (!haveBank && !haveVizi) {
        const MixedValue zero = MixedValue::Integer(0);
        Commit(0.0f, CoinTallies{zero, zero, zero, zero, 0});
        return;
    }
    const fs::path& missing = haveBank ? vizi.path : bank.path;
    const fs::path& present = haveBank ? bank.path : vizi.path;
    ThrowLedgerError(ErrorKind::DamagedLedger,
                     Translatable("ledger",
                                  "%1 is missing while %2 exists; restore it from a copy or "
                                  "remove %2 to start a new ledger"),
                     missing.string(), present.filename().string());
}

}  // namespace ledger
