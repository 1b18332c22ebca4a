// SPDX-License-Identifier: MIT
// Every state a crash can leave, explored rather than sampled.
//
// A scenario (a deposit, a withdrawal after it, a first start) runs once on real files through
// a recording FileSystem. From its record the explorer builds every directory that a crash
// after each call may leave on disk, under two models of the file system:
//
//   ordered  creations, renames and removals persist in the order they were made (ext4, XFS)
//   weak     those not yet covered by a sync of their directory persist in any subset
//
// and in both, data written but not yet fsync'd may be there, lost, or zeros of its length.
// Each state is written to a fresh directory, and the program's start runs on it: recovery,
// the first-start check, both reads. Then both files must parse, hold a pair that some step of
// the scenario left (never an older one than a step that had returned), and no temporary may
// be left. The calls of that recovery are recorded in turn, and every state a second crash
// inside it may leave is checked the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ledger/ledger_store.h"
#include "ledger/transactions.h"
#include "tests/support/recording_file_system.h"
#include "tests/support/temp_ledger.h"

namespace ledger {
namespace {

namespace fs = std::filesystem;
using test_support::FileCall;
using test_support::RecordingFileSystem;
using test_support::TempLedger;

// A directory's files: name -> bytes.
using Files = std::map<std::string, std::string>;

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
            inodes_.push_back({bytes, bytes.size()});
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

    // Each file whose data is not all on disk comes whole, cut to what is, or zero-filled.
    void AddDataVariants(const std::map<std::string, std::size_t>& names, std::size_t callsMade,
                         CrashStates& states) const {
        std::vector<Files> variants(1);
        for (const auto& [name, id] : names) {
            const Inode& inode = inodes_[id];
            std::vector<std::string> contents = {inode.data};
            if (inode.synced < inode.data.size()) {
                const std::string kept = inode.data.substr(0, inode.synced);
                contents.push_back(kept);
                contents.push_back(kept + std::string(inode.data.size() - inode.synced, '\0'));
            }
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

Files ReadFiles(const TempLedger& dir) {
    Files files;
    for (const auto& entry : fs::directory_iterator(dir.Directory())) {
        const std::string name = entry.path().filename().string();
        files[name] = dir.Read(name);
    }
    return files;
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

// One scenario: its starting files, the caption it starts from, and the steps that each end in
// a returned success. Files left by an interrupted commit stand for the pair that their
// recovery gives.
struct Scenario {
    const char* name;
    Files initial;
    std::vector<std::function<void(const LedgerStore&, std::string& caption)>> steps;
    std::string caption = "$12.34";
    std::optional<Files> standsFor = std::nullopt;
};

// The scenario as run: its calls, the pair of files after each step (the first before any),
// and the number of calls made when each step had returned.
struct Recorded {
    std::vector<FileCall> calls;
    std::vector<Files> pairs;
    std::vector<std::size_t> returnedAfter;
    fs::path root;
};

Files Pair(const Files& files) {
    Files pair;
    for (const char* name : {kBalanceFile, kTalliesFile}) {
        if (const auto it = files.find(name); it != files.end()) pair.insert(*it);
    }
    return pair;
}

Recorded Record(const Scenario& scenario, const TempLedger& dir) {
    for (const auto& [name, bytes] : scenario.initial) dir.Write(name, bytes);
    RecordingFileSystem disk;
    disk.SkipSyncs();
    const LedgerStore store(dir.Directory(), disk);
    Recorded recorded;
    recorded.root = dir.Directory();
    recorded.pairs.push_back(scenario.standsFor.value_or(Pair(ReadFiles(dir))));
    std::string caption = scenario.caption;
    for (const auto& step : scenario.steps) {
        step(store, caption);
        recorded.returnedAfter.push_back(disk.Calls().size());
        recorded.pairs.push_back(Pair(ReadFiles(dir)));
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
    // The program's start on `files`: recovery, the first-start check, both reads. Returns the
    // calls it made through `disk`, or fails the test.
    static bool Start(const TempLedger& dir, RecordingFileSystem& disk, std::string& problem) {
        try {
            const LedgerStore store(dir.Directory(), disk);
            store.Recover();
            store.CreateIfMissing();
            (void)store.ReadBalance();
            (void)store.ReadTallies();
        } catch (const std::exception& error) {
            problem = error.what();
            return false;
        }
        return true;
    }

    // Checks the start on `files`, a state a crash left after `callsMade` calls of the
    // scenario. When `second` is set, also every state a crash inside that start may leave.
    void Check(const Recorded& recorded, const Files& files, std::size_t callsMade, Model model,
               bool second, Tally& tally, const Files* firstCrash = nullptr) {
        const TempLedger dir;
        for (const auto& [name, bytes] : files) dir.Write(name, bytes);
        RecordingFileSystem disk;
        disk.SkipSyncs();
        std::string problem;
        const std::size_t returned = static_cast<std::size_t>(
            std::count_if(recorded.returnedAfter.begin(), recorded.returnedAfter.end(),
                          [&](std::size_t after) { return after <= callsMade; }));
        if (Start(dir, disk, problem)) {
            const Files after = ReadFiles(dir);
            bool inStep = false;
            for (std::size_t step = returned; step < recorded.pairs.size(); ++step)
                inStep = inStep || after == recorded.pairs[step];
            if (!inStep) problem = "the start left " + Describe(after);
        }
        if (!problem.empty()) {
            if (++tally.failures <= 5) {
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
        const CrashStates states = Explorer(files, dir.Directory(), model).Explore(disk.Calls());
        tally.secondStates += states.size();
        for (const auto& [state, made] : states) {
            static_cast<void>(made);
            // What had returned before the first crash stays returned.
            Check(recorded, state, callsMade, model, false, tally, &files);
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
            Check(recorded, files, callsMade, model, true, tally);
        }
        std::printf(
            "%s, %s model: %zu crash states, %zu more inside their recoveries, %d "
            "inconsistent\n",
            scenario.name, ModelName(model), tally.states, tally.secondStates, tally.failures);
        return tally;
    }
};

const Files kWorkedLedger = {{"Bank.dat", "12.34\r\n"},
                             {"ViziRida.dat", "10\r\n4\r\n0\r\n5\r\n20\r\n"}};
const Files kWorkedLedgerAfter = {{"Bank.dat", "16.19\r\n"},
                                  {"ViziRida.dat", "13\r\n4\r\n2\r\n5\r\n27\r\n"}};
const CoinEntries kCoins{"3", "", "2", "abc", "7"};

void DepositStep(const LedgerStore& store, std::string& caption) {
    caption = Deposit(store, kCoins, caption, {});
}

const Scenario kScenarios[] = {
    {"a deposit", kWorkedLedger, {[](const LedgerStore& store, std::string& caption) {
         caption = Deposit(store, kCoins, caption, {});
     }}},
    {"a withdrawal after a deposit",
     kWorkedLedger,
     {[](const LedgerStore& store, std::string& caption) {
          caption = Deposit(store, kCoins, caption, {});
      },
      [](const LedgerStore& store, std::string& caption) {
          caption = Withdraw(store, {"1", "1", "1", "1", "1"}, caption, {});
      }}},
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
    {"a first start", {}, {[](const LedgerStore& store, std::string&) {
         store.Recover();
         store.CreateIfMissing();
     }}},
};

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

}  // namespace
}  // namespace ledger
