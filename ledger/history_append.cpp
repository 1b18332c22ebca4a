// SPDX-License-Identifier: MIT
#include "ledger/history_append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "ledger/file_descriptor.h"
#include "ledger/ledger_error.h"

namespace ledger {
namespace fs = std::filesystem;
namespace {

// The mark of a history that was `length` bytes long: History.csv.moneysock-length-1234.
constexpr std::string_view kMarkInfix = ".moneysock-length-";

// What recovery reads after a mark at most. A commit appends three rows at most; more than
// this after a mark was written by someone else, and stays.
constexpr std::uint64_t kMaxAppended = 64 * 1024;

// Up to `size` bytes from `offset`, fewer only at the end of the file.
std::string ReadAt(int fd, std::uint64_t offset, std::size_t size, const fs::path& shown) {
    std::string bytes(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n =
            ::pread(fd, bytes.data() + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowFileError(ErrorKind::FileAccess, shown, errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

// Whether `bytes`, what an append put after the history's first `length` bytes, is whole
// lines each the header or a row; the first may be empty, the line end that an append puts
// behind a last line that had none.
bool WholeRows(std::string_view bytes) {
    if (bytes.empty() || bytes.back() != '\n') return bytes.empty();
    bool first = true;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        HistoryRow row;
        const bool header = line == kHistoryHeader.substr(0, kHistoryHeader.size() - 2);
        if (!(first && (line.empty() || header)) && !ParseHistoryLine(line, row)) return false;
        first = false;
    }
    return true;
}

}  // namespace

HistoryAppend::HistoryAppend(FileSystem& fileSystem, WriteTarget target)
    : fileSystem_(&fileSystem), target_(std::move(target)) {}

HistoryAppend::~HistoryAppend() {
    if (fd_ >= 0) (void)fileSystem_->Close(fd_);
}

void HistoryAppend::Open() {
    // Never through a link: TargetFor has followed the ones the rules allow. Non-blocking, so
    // that a named pipe in the file's place cannot stall the booking.
    const int fd =
        fileSystem_->Open(target_.real, O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd == -ENOENT) return;
    if (fd < 0) Fail(-fd);
    fd_ = fd;
    struct stat info {};
    if (::fstat(fd_, &info) != 0) Fail(errno);
    if (!S_ISREG(info.st_mode)) {
        ThrowLedgerError(ErrorKind::FileAccess,
                         Translatable("ledger",
                                      "%1 is not a regular file; Moneysock keeps its history "
                                      "only in one"),
                         target_.shown.string());
    }
    length_ = static_cast<std::uint64_t>(info.st_size);
    ReadTail();
}

// The last line, read from the end: a start and a booking cost the same whatever the size of
// the history.
void HistoryAppend::ReadTail() {
    if (length_ == 0) return;
    const std::uint64_t size = std::min<std::uint64_t>(length_, kMaxHistoryLine + 2);
    const std::uint64_t from = length_ - size;
    const std::string tail = ReadAt(fd_, from, static_cast<std::size_t>(size), target_.shown);
    if (tail.empty()) return;
    // A last line without its line end is no row; the next append ends it first.
    endsInLineEnd_ = tail.back() == '\n';
    if (!endsInLineEnd_) return;
    const std::string_view body(tail.data(), tail.size() - 1);
    const std::size_t previous = body.rfind('\n');
    if (previous == std::string_view::npos && from > 0) return;  // longer than any row
    std::string_view line = previous == std::string_view::npos ? body : body.substr(previous + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    HistoryRow row;
    if (ParseHistoryLine(line, row)) lastRow_ = row;
}

void HistoryAppend::Mark() {
    const fs::path mark(target_.real.string() + std::string(kMarkInfix) + std::to_string(length_));
    const int fd = fileSystem_->Open(mark, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                     S_IRUSR | S_IWUSR);
    if (fd < 0) Fail(-fd);
    mark_ = mark;
    if (const int closed = fileSystem_->Close(fd); closed != 0) Fail(-closed);
}

void HistoryAppend::Append(std::string_view rows) {
    std::string bytes;
    if (length_ == 0) bytes += kHistoryHeader;
    if (!endsInLineEnd_) bytes += "\r\n";
    bytes += rows;
    if (fd_ < 0) {
        // New files get what the user's umask gives, like the ledger's first files.
        const int fd = fileSystem_->Open(
            target_.real, O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) Fail(-fd);
        fd_ = fd;
        created_ = true;
    }
    std::string_view left = bytes;
    while (!left.empty()) {
        const long written = fileSystem_->Write(fd_, left);
        if (written == -EINTR) continue;
        if (written <= 0) Fail(written < 0 ? static_cast<int>(-written) : ENOSPC);
        left.remove_prefix(static_cast<std::size_t>(written));
    }
    if (const int synced = fileSystem_->Sync(fd_); synced != 0) Fail(-synced);
    // A failing close can be a delayed write error.
    const int closed = fileSystem_->Close(fd_);
    fd_ = -1;
    if (closed != 0) Fail(-closed);
}

void HistoryAppend::Abandon() {
    if (!mark_) return;
    CutBack(length_);
    Unmark();
}

void HistoryAppend::Unmark() {
    if (!mark_) return;
    if (const int removed = fileSystem_->Unlink(*mark_); removed != 0 && removed != -ENOENT)
        Fail(-removed);
    mark_.reset();
}

void HistoryAppend::Recover(bool dropped) {
    if (!mark_) return;
    if (dropped) {
        CutBack(markedLength_);
    } else {
        KeepWholeRows(markedLength_);
    }
    Unmark();
    // Before the next append makes its mark, so that there is never more than one.
    SyncDirectory();
}

bool HistoryAppend::FindLeftMark() {
    const std::string prefix = target_.real.filename().string() + std::string(kMarkInfix);
    std::vector<fs::path> marks;
    std::error_code error;
    for (fs::directory_iterator it(Directory(), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() > prefix.size() && name.starts_with(prefix) &&
            name.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
            marks.push_back(it->path());
    }
    if (error) Fail(error.value());
    if (marks.empty()) return false;
    auto refuse = [&](const fs::path& mark, const char* what) {
        ThrowLedgerError(ErrorKind::FileAccess,
                         Translatable("ledger",
                                      "%1 is %2, not what an interrupted booking leaves; "
                                      "Moneysock leaves the history as it is until that file is "
                                      "moved away"),
                         mark.string(), Message(what, {}));
    };
    // One append at a time, and each mark's removal is on disk before the next is made.
    if (marks.size() > 1)
        refuse(marks[1], Translatable("ledger", "a second mark of the history's length"));
    struct stat info {};
    if (::lstat(marks[0].c_str(), &info) != 0) Fail(errno);
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_nlink != 1) {
        refuse(marks[0], Translatable("ledger", "not a regular file of the user's with one link"));
    }
    const std::string name = marks[0].filename().string();
    std::uint64_t length = 0;
    const auto [ptr, parsed] =
        std::from_chars(name.data() + prefix.size(), name.data() + name.size(), length);
    if (parsed != std::errc() || ptr != name.data() + name.size())
        refuse(marks[0], Translatable("ledger", "a mark of a length beyond any file's"));
    mark_ = marks[0];
    markedLength_ = length;
    return true;
}

void HistoryAppend::CutBack(std::uint64_t length) {
    const int fd =
        fileSystem_->Open(target_.real, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd == -ENOENT) return;
    if (fd < 0) Fail(-fd);
    struct stat info {};
    int failed = ::fstat(fd, &info) == 0 ? 0 : errno;
    if (failed == 0 && S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > length) {
        failed = -fileSystem_->Truncate(fd, static_cast<off_t>(length));
        if (failed == 0) failed = -fileSystem_->Sync(fd);
    }
    const int closed = fileSystem_->Close(fd);
    if (failed != 0) Fail(failed);
    if (closed != 0) Fail(-closed);
    if (length == 0) {
        if (const int removed = fileSystem_->Unlink(target_.real);
            removed != 0 && removed != -ENOENT)
            Fail(-removed);
    }
}

void HistoryAppend::KeepWholeRows(std::uint64_t length) {
    const FileDescriptor file(
        ::open(target_.real.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno == ENOENT) return;
        Fail(errno);
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) Fail(errno);
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (!S_ISREG(info.st_mode) || size <= length || size - length > kMaxAppended) return;
    const std::string appended =
        ReadAt(file.Get(), length, static_cast<std::size_t>(size - length), target_.shown);
    if (!WholeRows(appended)) CutBack(length);
}

void HistoryAppend::SyncDirectory() const {
    if (const int synced = fileSystem_->SyncDirectory(Directory()); synced != 0) Fail(-synced);
}

void HistoryAppend::Fail(int error) const {
    ThrowFileError(ErrorKind::FileAccess, target_.shown, error);
}

}  // namespace ledger
