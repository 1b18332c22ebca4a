// SPDX-License-Identifier: MIT
// The ledger's costs beside the limits the file system sets: a deposit end to end against two
// small files replaced durably by hand (and the history row appended among them), the
// conversions' throughput, a reader facing a huge file, and a start beside a long history.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ledger/history_format.h"
#include "ledger/ledger_store.h"
#include "ledger/mixed_value.h"
#include "ledger/number_to_text.h"
#include "ledger/text_to_number.h"
#include "ledger/transactions.h"

namespace {

namespace fs = std::filesystem;

// The benchmarks write beside the build, on the disk a user's ledger would be on, not on a
// tmpfs where fsync costs nothing. MONEYSOCK_BENCH_DIR overrides it.
class BenchDirectory {
public:
    BenchDirectory() {
        const char* base = std::getenv("MONEYSOCK_BENCH_DIR");
        std::string pattern = (fs::path(base ? base : ".") / "bench-ledger-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = fs::absolute(pattern);
    }
    ~BenchDirectory() { fs::remove_all(path_); }
    [[nodiscard]] const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A temporary as the ledger writes one: created exclusively, private until its final mode is
// set, then written and, when durable, fsync'd.
void WriteTemporary(const fs::path& file, const std::string& bytes, bool sync) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || ::fchmod(fd, 0644) != 0 ||
        ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        std::abort();
    }
    if (sync) ::fsync(fd);
    ::close(fd);
}

void SyncDirectory(const fs::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(fd);
    ::close(fd);
}

void BM_DepositDurable(benchmark::State& state) {
    const BenchDirectory dir;
    WriteFile(dir.Path() / "Bank.dat", "0\r\n");
    WriteFile(dir.Path() / "ViziRida.dat", "0\r\n0\r\n0\r\n0\r\n0\r\n");
    const ledger::LedgerStore store(dir.Path());
    const ledger::RegionalSettings regional;
    const ledger::CoinEntries entries{"3", "", "2", "", "7"};
    std::string caption = "$0.00";
    for (auto _ : state) {
        caption = ledger::Deposit(store, entries, caption, regional);
        benchmark::DoNotOptimize(caption);
    }
}
BENCHMARK(BM_DepositDurable)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The least the ledger's two-file commit can do: each temporary written and fsync'd, each
// creation and rename followed by a directory fsync (2 fsync + 2 rename + 4 directory fsync),
// which is what keeps it safe on a file system that may persist directory operations in any
// order. The floor makes the same calls without a sync.
void ReplaceTwoFiles(benchmark::State& state, bool durable) {
    const BenchDirectory dir;
    const fs::path bank = dir.Path() / "Bank.dat", vizi = dir.Path() / "ViziRida.dat";
    const fs::path bankNew = dir.Path() / "Bank.dat.moneysock-new",
                   viziNew = dir.Path() / "ViziRida.dat.moneysock-new";
    const std::string bankText = "16.19\r\n", viziText = "13\r\n4\r\n2\r\n5\r\n27\r\n";
    auto sync = [&] {
        if (durable) SyncDirectory(dir.Path());
    };
    for (auto _ : state) {
        WriteTemporary(bankNew, bankText, durable);
        sync();
        WriteTemporary(viziNew, viziText, durable);
        sync();
        ::rename(bankNew.c_str(), bank.c_str());
        sync();
        ::rename(viziNew.c_str(), vizi.c_str());
        sync();
    }
}

void BM_DurableLimit(benchmark::State& state) {
    ReplaceTwoFiles(state, true);
}
BENCHMARK(BM_DurableLimit)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The least a booking with its history row can do: the two-file commit above with the row
// among its steps, as the ledger orders them in one directory. The length mark is created
// before the first directory sync and removed after the third, so that it rides on those;
// the row is one write to the history opened for appending, and one fsync (3 fsync + 2 rename
// + 4 directory fsync, a creation and a removal).
void BM_DurableLimitWithHistory(benchmark::State& state) {
    const BenchDirectory dir;
    const fs::path bank = dir.Path() / "Bank.dat", vizi = dir.Path() / "ViziRida.dat";
    const fs::path bankNew = dir.Path() / "Bank.dat.moneysock-new",
                   viziNew = dir.Path() / "ViziRida.dat.moneysock-new";
    const fs::path history = dir.Path() / "History.csv";
    const std::string bankText = "16.19\r\n", viziText = "13\r\n4\r\n2\r\n5\r\n27\r\n";
    const std::string row = "2026-12-25T14:03:07+01:00,Deposit,3,0,2,0,7,3.85,16.19\r\n";
    WriteFile(history,
              "Time,Operation,Dollars,Half-Dollars,Quarters,Dimes,Nickels,Amount,Balance\r\n");
    for (auto _ : state) {
        WriteTemporary(bankNew, bankText, true);
        const fs::path mark =
            history.string() + ".moneysock-length-" + std::to_string(fs::file_size(history));
        ::close(::open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        SyncDirectory(dir.Path());
        const int fd = ::open(history.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 || ::write(fd, row.data(), row.size()) != static_cast<ssize_t>(row.size()))
            std::abort();
        ::fsync(fd);
        ::close(fd);
        WriteTemporary(viziNew, viziText, true);
        SyncDirectory(dir.Path());
        ::rename(bankNew.c_str(), bank.c_str());
        SyncDirectory(dir.Path());
        ::unlink(mark.c_str());
        ::rename(viziNew.c_str(), vizi.c_str());
        SyncDirectory(dir.Path());
    }
}
BENCHMARK(BM_DurableLimitWithHistory)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What a start does with the ledger before the window opens: the recovery, the first-start
// check, the history's look at its last row against Bank.dat, and the caption. Arg 0 has no
// history, arg 1 one of 100,000 rows (about 6 MB), whose last row holds Bank.dat's balance.
void BM_StartLedger(benchmark::State& state) {
    const BenchDirectory dir;
    WriteFile(dir.Path() / "Bank.dat", "12.34\r\n");
    WriteFile(dir.Path() / "ViziRida.dat", "3\r\n0\r\n12\r\n-2\r\n7\r\n");
    if (state.range(0) == 1) {
        std::string rows(ledger::kHistoryHeader);
        for (int i = 0; i < 100'000; ++i)
            rows += "2026-12-25T14:03:07+01:00,Deposit,3,0,2,0,7,3.85,12.34\r\n";
        WriteFile(dir.Path() / "History.csv", rows);
    }
    const ledger::RegionalSettings regional;
    for (auto _ : state) {
        const ledger::LedgerStore store(dir.Path());
        store.Recover();
        store.CreateIfMissing();
        store.RecordOutsideChange();
        benchmark::DoNotOptimize(ledger::LoadBalance(store, regional));
    }
    if (state.range(0) == 1 && fs::file_size(dir.Path() / "History.csv") < 5'000'000)
        state.SkipWithError("the history lost rows");
}
BENCHMARK(BM_StartLedger)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_NonDurableFloor(benchmark::State& state) {
    ReplaceTwoFiles(state, false);
}
BENCHMARK(BM_NonDurableFloor)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FormatMoney(benchmark::State& state) {
    const ledger::RegionalSettings regional;
    float value = 1234.5f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ledger::FormatMoney(value, ledger::MoneyPattern::Plain, regional));
        value += 0.25f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatMoney);

void BM_ToNumber(benchmark::State& state) {
    const ledger::RegionalSettings regional;
    for (auto _ : state) benchmark::DoNotOptimize(ledger::ToNumber("$1,234.50", regional));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ToNumber);

void BM_NumberText(benchmark::State& state) {
    const ledger::RegionalSettings regional;
    const ledger::MixedValue value = ledger::MixedValue::Double(123456.789);
    for (auto _ : state) benchmark::DoNotOptimize(ledger::NumberText(value, regional));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumberText);

// Reading the tallies costs the same whatever follows the five fields: arg 0 is a five-line
// file, arg 1 one that carries 100 MB after its fifth field.
void BM_ReadTallies(benchmark::State& state) {
    const BenchDirectory dir;
    std::string bytes = "13\r\n4\r\n2\r\n5\r\n27\r\n";
    if (state.range(0) == 1) bytes += std::string(100u << 20, 'x');
    WriteFile(dir.Path() / "ViziRida.dat", bytes);
    const ledger::LedgerStore store(dir.Path());
    for (auto _ : state) benchmark::DoNotOptimize(store.ReadTallies());
}
BENCHMARK(BM_ReadTallies)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
