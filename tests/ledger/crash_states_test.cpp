// SPDX-License-Identifier: MIT
// Every state a crash can leave, explored rather than sampled.
//
// A scenario (a deposit, a withdrawal after it, a first start, the same with both files behind
// links into two other directories, a deposit after one the disk did not confirm, deposits onto
// a history and after one cut off with its row or its length mark left, a start that records
// an outside change) runs once on real files through a recording FileSystem. From its record
// the explorer builds every state of the files that a crash after each call may leave on disk,
// under two models of the file system:
//
//   ordered  creations, renames and removals persist in the order they were made (ext4, XFS)
//   weak     those not yet covered by a sync of their directory persist in any subset
//
// and in both, data written but not yet fsync'd may be there whole, lost, cut at any byte (a
// torn write), or cut at any byte with zeros up to its length (the size persisted, the data
// not), and a file cut by ftruncate but not yet fsync'd may still be as it was. Each state is
// written to a fresh directory, and the program's start runs on it: recovery, the first-start
// check, the history's look at the pair, the reads. Then both files must parse and hold a pair
// that some step of the scenario left (never an older one than a step that had returned), with
// the history that step left beside it (rows that parse, none torn), and no temporary or
// length mark may be left. The calls of that recovery are recorded in turn, and every state a
// second crash inside it may leave is checked the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ledger/ledger_error.h"
#include "ledger/ledger_store.h"
#include "ledger/transactions.h"
#include "tests/support/child_process.h"
#include "tests/support/recording_file_system.h"
#include "tests/support/temp_ledger.h"

namespace ledger {
namespace {

namespace fs = std::filesystem;
using test_support::FileCall;
using test_support::RecordingFileSystem;
using test_support::TempLedger;

// The regular files of a ledger directory and of those below it: path relative to it -> bytes.
using Files = std::map<std::string, std::string>;
// Its symbolic links, which no call changes: path relative to it -> target as written.
using Links = std::map<std::string, std::string>;

enum class Model { Ordered, Weak };

const char* ModelName(Model model) {
    return model == Model::Ordered ? "ordered" : "weak";
}

// A crash state and the number of calls made before the crash.
using CrashStates = std::map<Files, std::size_t>;

// Replays the calls (whose paths lie in `root`) on the files `initial`, all of them on disk,
// and gives every state a crash may leave after each call, with the last call before it.
class Explorer {
public:
    Explorer(const Files& initial, const fs::path& root, Model model) : root_(root), model_(model) {
        for (const auto& [name, bytes] : initial) {
            inodes_.push_back({bytes, bytes.size(), {}});
            live_[name] = inodes_.size() - 1;
        }
        onDisk_ = live_;
    }

    CrashStates Explore(const std::vector<FileCall>& calls) {
        CrashStates states;
        Crash(0, states);
        for (std::size_t i = 0; i < calls.size(); ++i) {
            Apply(calls[i]);
            Crash(i + 1, states);
        }
        return states;
    }

private:
    struct Inode {
        std::string data;
        std::size_t synced = 0;  // bytes of data that an fsync has put on disk
        // What the disk may still hold instead, until the next fsync: the file as it was
        // before an ftruncate, in each of its forms.
        std::vector<std::string> beforeCut;
    };
    struct DirectoryOperation {
        enum class Kind { Create, Rename, Remove } kind;
        std::string from, to;  // Create and Remove: from only
        std::size_t inode;
        std::string directory;
        bool synced = false;
    };

    std::string Name(const fs::path& path) const { return path.lexically_relative(root_).string(); }
    std::string DirectoryOf(const std::string& name) const {
        return fs::path(name).parent_path().string();
    }

    void Apply(const FileCall& call) {
        if (call.result < 0) return;  // a call that failed changed nothing
        const std::string name = Name(call.path);
        switch (call.kind) {
            case FileCall::Kind::Open:
                if ((call.flags & O_CREAT) != 0 && !live_.contains(name)) {
                    inodes_.push_back({});
                    live_[name] = inodes_.size() - 1;
                    operations_.push_back({DirectoryOperation::Kind::Create,
                                           name,
                                           {},
                                           live_[name],
                                           DirectoryOf(name)});
                }
                break;
            case FileCall::Kind::Write:
                inodes_[live_.at(name)].data += call.bytes;
                break;
            case FileCall::Kind::Sync: {
                Inode& inode = inodes_[live_.at(name)];
                inode.synced = inode.data.size();
                inode.beforeCut.clear();
                break;
            }
            case FileCall::Kind::Truncate: {
                Inode& inode = inodes_[live_.at(name)];
                const std::vector<std::string> forms = Contents(inode);
                inode.beforeCut.insert(inode.beforeCut.end(), forms.begin(), forms.end());
                const auto length = static_cast<std::size_t>(call.length);
                inode.data.resize(length, '\0');
                inode.synced = std::min(inode.synced, length);
                break;
            }
            case FileCall::Kind::Rename: {
                const std::string to = Name(call.target);
                const std::size_t inode = live_.at(name);
                live_.erase(name);
                live_[to] = inode;
                operations_.push_back(
                    {DirectoryOperation::Kind::Rename, name, to, inode, DirectoryOf(to)});
                break;
            }
            case FileCall::Kind::Unlink: {
                const std::size_t inode = live_.at(name);
                live_.erase(name);
                operations_.push_back(
                    {DirectoryOperation::Kind::Remove, name, {}, inode, DirectoryOf(name)});
                break;
            }
            case FileCall::Kind::SyncDirectory: {
                const std::string directory = name == "." ? "" : name;
                for (DirectoryOperation& operation : operations_) {
                    if (operation.directory == directory) operation.synced = true;
                }
                break;
            }
            case FileCall::Kind::ChangeMode:
            case FileCall::Kind::Close:
                break;
        }
    }

    // Every set of directory operations that may be on disk now.
    std::vector<std::vector<bool>> PersistedSets() const {
        std::vector<std::vector<bool>> sets;
        const std::size_t n = operations_.size();
        if (model_ == Model::Ordered) {
            std::size_t least = 0;
            for (std::size_t i = 0; i < n; ++i) {
                if (operations_[i].synced) least = i + 1;
            }
            for (std::size_t count = least; count <= n; ++count) {
                std::vector<bool> set(n, false);
                std::fill_n(set.begin(), count, true);
                sets.push_back(set);
            }
            return sets;
        }
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < n; ++i) {
            if (!operations_[i].synced) open.push_back(i);
        }
        for (unsigned long subset = 0; subset < (1ul << open.size()); ++subset) {
            std::vector<bool> set(n);
            for (std::size_t i = 0; i < n; ++i) set[i] = operations_[i].synced;
            for (std::size_t j = 0; j < open.size(); ++j) set[open[j]] = ((subset >> j) & 1) != 0;
            sets.push_back(set);
        }
        return sets;
    }

    void Crash(std::size_t callsMade, CrashStates& states) const {
        for (const std::vector<bool>& persisted : PersistedSets()) {
            std::map<std::string, std::size_t> names = onDisk_;
            for (std::size_t i = 0; i < operations_.size(); ++i) {
                if (!persisted[i]) continue;
                const DirectoryOperation& operation = operations_[i];
                switch (operation.kind) {
                    case DirectoryOperation::Kind::Create:
                        names[operation.from] = operation.inode;
                        break;
                    case DirectoryOperation::Kind::Rename:
                        names[operation.to] = operation.inode;
                        if (auto it = names.find(operation.from);
                            it != names.end() && it->second == operation.inode)
                            names.erase(it);
                        break;
                    case DirectoryOperation::Kind::Remove:
                        if (auto it = names.find(operation.from);
                            it != names.end() && it->second == operation.inode)
                            names.erase(it);
                        break;
                }
            }
            AddDataVariants(names, callsMade, states);
        }
    }

    // A file whose data is not all on disk comes whole, or cut at any byte from what is on
    // disk on, and then either ends there or runs on in zeros to its full length; one cut by
    // ftruncate since its last fsync may also come as it was before, in any of those forms.
    static std::vector<std::string> Contents(const Inode& inode) {
        std::vector<std::string> contents = {inode.data};
        for (std::size_t cut = inode.synced; cut < inode.data.size(); ++cut) {
            const std::string kept = inode.data.substr(0, cut);
            contents.push_back(kept);
            contents.push_back(kept + std::string(inode.data.size() - cut, '\0'));
        }
        contents.insert(contents.end(), inode.beforeCut.begin(), inode.beforeCut.end());
        return contents;
    }

    void AddDataVariants(const std::map<std::string, std::size_t>& names, std::size_t callsMade,
                         CrashStates& states) const {
        std::vector<Files> variants(1);
        for (const auto& [name, id] : names) {
            const std::vector<std::string> contents = Contents(inodes_[id]);
            std::vector<Files> next;
            for (const Files& files : variants) {
                for (const std::string& content : contents) {
                    Files more = files;
                    more[name] = content;
                    next.push_back(std::move(more));
                }
            }
            variants = std::move(next);
        }
        for (Files& files : variants) {
            auto [it, added] = states.emplace(std::move(files), callsMade);
            if (!added) it->second = std::max(it->second, callsMade);
        }
    }

    fs::path root_;
    Model model_;
    std::vector<Inode> inodes_;
    std::map<std::string, std::size_t> live_;    // the names as the program sees them
    std::map<std::string, std::size_t> onDisk_;  // before the first call, all on disk
    std::vector<DirectoryOperation> operations_;
};

// The files as a start sees them. An empty history is no history: a dropped first booking may
// leave one.
Files ReadFiles(const TempLedger& dir) {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(dir.Directory())) {
        if (entry.is_symlink() || entry.is_directory()) continue;
        const std::string name = entry.path().lexically_relative(dir.Directory()).string();
        files[name] = dir.Read(name);
    }
    if (const auto it = files.find(kHistoryFile); it != files.end() && it->second.empty())
        files.erase(it);
    return files;
}

// Every booking of the explorer happens at one moment: 2026-12-25T14:03:07+01:00.
BookingTime Christmas() {
    return {1798203787, 3600};
}

// Puts `files` and `links` into the empty `dir`, with the directories they lie in.
void WriteFiles(const TempLedger& dir, const Files& files, const Links& links) {
    for (const auto& [name, target] : links) {
        fs::create_directories(dir.Path(name).parent_path() / fs::path(target).parent_path());
        fs::create_symlink(target, dir.Path(name));
    }
    for (const auto& [name, bytes] : files) {
        fs::create_directories(dir.Path(name).parent_path());
        dir.Write(name, bytes);
    }
}

std::string Escaped(std::string_view bytes) {
    std::string text;
    for (const unsigned char c : bytes) {
        if (c == '\r') {
            text += "\\r";
        } else if (c == '\n') {
            text += "\\n";
        } else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            text += hex;
        } else {
            text += static_cast<char>(c);
        }
    }
    return text;
}

std::string Describe(const Files& files) {
    std::string text;
    for (const auto& [name, bytes] : files)
        text += (text.empty() ? "" : ", ") + name + " \"" + Escaped(bytes) + "\"";
    return text.empty() ? "no files" : text;
}

using Step = std::function<void(const LedgerStore&, std::string& caption)>;

// One scenario: its starting files and links, the caption it starts from, and the steps that
// each end in a returned success or in Unconfirmed. Files left by an interrupted commit stand
// for the pair that their recovery gives, and so do those that an unconfirmed step leaves.
struct Scenario {
    const char* name;
    Files initial;
    std::vector<Step> steps;
    std::string caption = "$12.34";
    std::optional<Files> standsFor = std::nullopt;
    Links links = {};
    // Faults of the recording run, and the pair that a step which ends Unconfirmed stands for.
    std::function<void(RecordingFileSystem&)> faults = {};
    std::optional<Files> unconfirmedStandsFor = std::nullopt;
};

// The scenario as run: its calls, the pair of files after each step (the first before any),
// and the number of calls made when each step had returned (none for an unconfirmed one).
struct Recorded {
    std::vector<FileCall> calls;
    std::vector<Files> pairs;
    std::vector<std::size_t> returnedAfter;
    fs::path root;
};

constexpr std::size_t kNeverReturned = static_cast<std::size_t>(-1);

Recorded Record(const Scenario& scenario, const TempLedger& dir) {
    WriteFiles(dir, scenario.initial, scenario.links);
    RecordingFileSystem disk;
    disk.SkipSyncs();
    if (scenario.faults) scenario.faults(disk);
    const LedgerStore store(dir.Directory(), disk, Christmas);
    Recorded recorded;
    recorded.root = dir.Directory();
    recorded.pairs.push_back(scenario.standsFor.value_or(ReadFiles(dir)));
    std::string caption = scenario.caption;
    for (const Step& step : scenario.steps) {
        try {
            step(store, caption);
            recorded.returnedAfter.push_back(disk.Calls().size());
            recorded.pairs.push_back(ReadFiles(dir));
        } catch (const LedgerError& error) {
            if (error.Kind() != ErrorKind::Unconfirmed || !scenario.unconfirmedStandsFor) throw;
            recorded.returnedAfter.push_back(kNeverReturned);
            recorded.pairs.push_back(*scenario.unconfirmedStandsFor);
        }
    }
    if (scenario.unconfirmedStandsFor) {
        EXPECT_EQ(std::count(recorded.returnedAfter.begin(), recorded.returnedAfter.end(),
                             kNeverReturned),
                  1)
            << "the fault of the recording run did not make one step end Unconfirmed: "
            << disk.Describe();
    }
    recorded.calls = disk.Calls();
    return recorded;
}

struct Tally {
    std::size_t states = 0;        // crash states of the scenario
    std::size_t secondStates = 0;  // crash states inside the recoveries of those
    int failures = 0;
};

class CrashStatesTest : public ::testing::Test {
protected:
    // A broken protocol makes inconsistent states by the thousand, each with more states in
    // its recovery: a few are shown, and the exploration of a scenario stops after a few more.
    static constexpr int kFailuresShown = 5;
    static constexpr int kFailuresToStopAt = 20;

    // What the program's start did on one state: the files it left (or why it failed) and the
    // calls it made, with paths under `root`.
    struct Started {
        std::string problem;
        Files after;
        std::vector<FileCall> calls;
        fs::path root;
    };

    // The program's start on `files` beside `links`: recovery, the first-start check, the
    // history's look at the pair, the reads, on real files in a fresh directory. The same state
    // recurs across the models and inside the recoveries, and a start depends on nothing else, so
    // each runs once per test.
    const Started& Start(const Files& files, const Links& links) {
        const auto known = started_.find(files);
        if (known != started_.end()) return known->second;
        const TempLedger dir;
        WriteFiles(dir, files, links);
        RecordingFileSystem disk;
        disk.SkipSyncs();
        Started started;
        started.root = dir.Directory();
        try {
            const LedgerStore store(dir.Directory(), disk, Christmas);
            store.Recover();
            store.CreateIfMissing();
            store.RecordOutsideChange();
            (void)store.ReadBalance();
            (void)store.ReadTallies();
            if (const std::size_t bad = store.ReadHistory().firstBadLine; bad != 0)
                started.problem = "History.csv does not parse from line " + std::to_string(bad);
            started.after = ReadFiles(dir);
            for (const auto& [name, target] : links) {
                if (!fs::is_symlink(fs::symlink_status(dir.Path(name))))
                    started.problem = "the link " + name + " was replaced";
            }
        } catch (const std::exception& error) {
            started.problem = error.what();
        }
        started.calls = disk.Calls();
        return started_.emplace(files, std::move(started)).first->second;
    }

    // Checks the start on `files`, a state a crash left after `callsMade` calls of the
    // scenario. When `second` is set, also every state a crash inside that start may leave.
    void Check(const Scenario& scenario, const Recorded& recorded, const Files& files,
               std::size_t callsMade, Model model, bool second, Tally& tally,
               const Files* firstCrash = nullptr) {
        // The pairs after the last step that had returned, and after every later step, are
        // what the start may give.
        std::size_t returned = 0;
        for (std::size_t step = 0; step < recorded.returnedAfter.size(); ++step) {
            if (recorded.returnedAfter[step] <= callsMade) returned = step + 1;
        }
        const Started& started = Start(files, scenario.links);
        std::string problem = started.problem;
        if (problem.empty()) {
            bool inStep = false;
            for (std::size_t step = returned; step < recorded.pairs.size(); ++step)
                inStep = inStep || started.after == recorded.pairs[step];
            if (!inStep) problem = "the start left " + Describe(started.after);
        }
        if (!problem.empty()) {
            if (++tally.failures <= kFailuresShown) {
                ADD_FAILURE() << ModelName(model) << ": a crash after " << callsMade << " calls ("
                              << LastCall(recorded, callsMade) << ") leaves "
                              << Describe(firstCrash != nullptr ? *firstCrash : files)
                              << (firstCrash != nullptr
                                      ? ", a second one inside its recovery " + Describe(files)
                                      : std::string())
                              << "; " << returned << " steps had returned: " << problem;
            }
            return;
        }
        if (!second) return;
        // A second crash, inside the start that just ran on this state.
        const CrashStates states = Explorer(files, started.root, model).Explore(started.calls);
        tally.secondStates += states.size();
        for (const auto& [state, made] : states) {
            static_cast<void>(made);
            if (tally.failures >= kFailuresToStopAt) return;
            // What had returned before the first crash stays returned.
            Check(scenario, recorded, state, callsMade, model, false, tally, &files);
        }
    }

    static std::string LastCall(const Recorded& recorded, std::size_t callsMade) {
        if (callsMade == 0) return "before the first";
        const FileCall& last = recorded.calls[callsMade - 1];
        std::string text = std::string("the last ") + test_support::KindName(last.kind) + " " +
                           last.path.filename().string();
        if (last.kind == FileCall::Kind::Rename) text += " -> " + last.target.filename().string();
        return text;
    }

    Tally Explore(const Scenario& scenario, Model model) {
        const TempLedger dir;
        const Recorded recorded = Record(scenario, dir);
        Tally tally;
        const CrashStates states =
            Explorer(scenario.initial, recorded.root, model).Explore(recorded.calls);
        tally.states = states.size();
        for (const auto& [files, callsMade] : states) {
            if (tally.failures >= kFailuresToStopAt) break;
            Check(scenario, recorded, files, callsMade, model, true, tally);
        }
        std::printf(
            "%s, %s model: %zu crash states, %zu more inside their recoveries, %d "
            "inconsistent%s\n",
            scenario.name, ModelName(model), tally.states, tally.secondStates, tally.failures,
            tally.failures >= kFailuresToStopAt ? " (the exploration stopped there)" : "");
        std::fflush(stdout);  // a forked child leaves by _exit, which flushes nothing
        return tally;
    }

    std::map<Files, Started> started_;
};

const Files kWorkedLedger = {{"Bank.dat", "12.34\r\n"},
                             {"ViziRida.dat", "10\r\n4\r\n0\r\n5\r\n20\r\n"}};
const Files kWorkedLedgerAfter = {{"Bank.dat", "16.19\r\n"},
                                  {"ViziRida.dat", "13\r\n4\r\n2\r\n5\r\n27\r\n"}};
const CoinEntries kCoins{"3", "", "2", "abc", "7"};

// A deposit as the window makes it: the caption follows an unconfirmed commit too.
void DepositStep(const LedgerStore& store, std::string& caption) {
    caption =
        Deposit(store, kCoins, caption, {}, [&](const std::string& shown) { caption = shown; });
}

void WithdrawStep(const LedgerStore& store, std::string& caption) {
    caption = Withdraw(store, {"1", "1", "1", "1", "1"}, caption, {});
}

// A history that ends at the worked ledger's balance, the row that the deposit of kCoins
// appends to it, and the mark of its length that the deposit's commit leaves while under way.
const std::string kHistoryBefore =
    std::string(kHistoryHeader) + "2026-12-25T14:00:00+01:00,Deposit,1,0,0,0,0,1,12.34\r\n";
const std::string kDepositRow = "2026-12-25T14:03:07+01:00,Deposit,3,0,2,0,7,3.85,16.19\r\n";
const std::string kLengthMark =
    "History.csv.moneysock-length-" + std::to_string(kHistoryBefore.size());
// The history that the deposit of kCoins starts on the worked ledger.
const std::string kHistoryOpened = std::string(kHistoryHeader) +
                                   "2026-12-25T14:03:07+01:00,Opening,10,4,0,5,20,12.34,12.34\r\n" +
                                   kDepositRow;

Files With(Files files, const Files& more) {
    for (const auto& [name, bytes] : more) files[name] = bytes;
    return files;
}

const Scenario kScenarios[] = {
    {"a deposit", kWorkedLedger, {DepositStep}},
    {"a withdrawal after a deposit", kWorkedLedger, {DepositStep, WithdrawStep}},
    // A deposit starts by recovering: its calls are the recovery's, then the commit's.
    {"a deposit after a commit cut off before its balance rename",
     {{"Bank.dat", "12.34\r\n"},
      {"Bank.dat.moneysock-new", "16.19\r\n"},
      {"ViziRida.dat", "10\r\n4\r\n0\r\n5\r\n20\r\n"},
      {"ViziRida.dat.moneysock-new", "13\r\n4\r\n2\r\n5\r\n27\r\n"}},
     {DepositStep},
     "$12.34",
     kWorkedLedger},
    {"a deposit after a commit cut off after its balance rename",
     {{"Bank.dat", "16.19\r\n"},
      {"ViziRida.dat", "10\r\n4\r\n0\r\n5\r\n20\r\n"},
      {"ViziRida.dat.moneysock-new", "13\r\n4\r\n2\r\n5\r\n27\r\n"}},
     {DepositStep},
     "$16.19",
     kWorkedLedgerAfter},
    // In one process: the first deposit's balance rename is not durable when the next deposit
    // installs its tallies, unless that recovery syncs the balance's directory first.
    {.name = "a deposit after a commit whose directory sync failed",
     .initial = kWorkedLedger,
     .steps = {DepositStep, DepositStep},
     .faults =
         [](RecordingFileSystem& disk) {
             disk.FailFirst(test_support::SyncAfterTheBalanceRename, EIO);
         },
     .unconfirmedStandsFor = With(kWorkedLedgerAfter, {{"History.csv", kHistoryOpened}})},
    {"a first start", {}, {[](const LedgerStore& store, std::string&) {
         store.Recover();
         store.CreateIfMissing();
     }}},
    {"a deposit onto a history",
     With(kWorkedLedger, {{"History.csv", kHistoryBefore}}),
     {DepositStep}},
    {"a deposit after a commit cut off before its balance rename, its row appended",
     With(kWorkedLedger, {{"Bank.dat.moneysock-new", "16.19\r\n"},
                          {"ViziRida.dat.moneysock-new", "13\r\n4\r\n2\r\n5\r\n27\r\n"},
                          {"History.csv", kHistoryBefore + kDepositRow},
                          {kLengthMark, ""}}),
     {DepositStep},
     "$12.34",
     With(kWorkedLedger, {{"History.csv", kHistoryBefore}})},
    {"a deposit after a commit cut off after its balance rename, its mark left",
     {{"Bank.dat", "16.19\r\n"},
      {"ViziRida.dat", "10\r\n4\r\n0\r\n5\r\n20\r\n"},
      {"ViziRida.dat.moneysock-new", "13\r\n4\r\n2\r\n5\r\n27\r\n"},
      {"History.csv", kHistoryBefore + kDepositRow},
      {kLengthMark, ""}},
     {DepositStep},
     "$16.19",
     With(kWorkedLedgerAfter, {{"History.csv", kHistoryBefore + kDepositRow}})},
    // The pair was restored by hand to a balance the history's last row does not hold.
    {"a start that records an outside change",
     With(kWorkedLedger,
          {{"History.csv",
            std::string(kHistoryHeader) + "2026-12-25T14:00:00+01:00,Deposit,1,0,0,0,0,1,10\r\n"}}),
     {[](const LedgerStore& store, std::string&) {
         store.Recover();
         store.RecordOutsideChange();
     }}},
};

// The same ledger with Bank.dat a link to kept/balance and ViziRida.dat one to other/coins:
// each file's temporaries, renames and syncs are in a directory of its own.
const Links kTwoDirectories = {{"Bank.dat", "kept/balance"}, {"ViziRida.dat", "other/coins"}};

Files InTwoDirectories(const Files& files) {
    Files moved;
    for (const auto& [name, bytes] : files) {
        std::string place = name;
        if (name.starts_with(kBalanceFile)) place = "kept/balance" + name.substr(8);
        if (name.starts_with(kTalliesFile)) place = "other/coins" + name.substr(12);
        moved[place] = bytes;
    }
    return moved;
}

std::optional<Files> InTwoDirectories(const std::optional<Files>& files) {
    if (!files) return std::nullopt;
    return InTwoDirectories(*files);
}

TEST_F(CrashStatesTest, EveryCrashStateOfEveryScenarioRecoversToAPairInStep) {
    for (const Scenario& scenario : kScenarios) {
        for (const Model model : {Model::Ordered, Model::Weak}) {
            SCOPED_TRACE(std::string(scenario.name) + ", " + ModelName(model));
            const Tally tally = Explore(scenario, model);
            EXPECT_EQ(tally.failures, 0);
            EXPECT_GT(tally.states, 1u) << "the scenario made no call";
        }
    }
}

// Each scenario with existing files again, with the two files behind links into two other
// directories, run as a user who follows links (not root).
TEST_F(CrashStatesTest, EveryCrashStateWithTheFilesInTwoOtherDirectoriesRecoversToAPairInStep) {
    const TempLedger workspace;
    const int status = test_support::RunInChild([&] {
        test_support::BecomeUnprivileged(workspace.Directory());
        ::setenv("TMPDIR", workspace.Directory().c_str(), 1);
        for (const Scenario& scenario : kScenarios) {
            if (scenario.initial.empty()) continue;
            Scenario linked = scenario;
            linked.initial = InTwoDirectories(scenario.initial);
            linked.standsFor = InTwoDirectories(scenario.standsFor);
            linked.unconfirmedStandsFor = InTwoDirectories(scenario.unconfirmedStandsFor);
            linked.links = kTwoDirectories;
            const std::string name = std::string(scenario.name) + " in two directories";
            linked.name = name.c_str();
            for (const Model model : {Model::Ordered, Model::Weak}) {
                SCOPED_TRACE(name + ", " + ModelName(model));
                const Tally tally = Explore(linked, model);
                EXPECT_EQ(tally.failures, 0);
                EXPECT_GT(tally.states, 1u) << "the scenario made no call";
            }
        }
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace ledger
