// SPDX-License-Identifier: MIT
// Replays the system calls that change the disk in one booking, as recorded from the program,
// in a directory of its own: the floor that no implementation of the same commit can go below.
//
//   moneysock_syscall_replay CALLS DIRECTORY REPEATS
//     runs the calls of CALLS in DIRECTORY REPEATS times and prints "replay_us=T" for each
//     (from before the first call to the return of the last)
//
// CALLS holds one call a line, paths relative to DIRECTORY ("." is the directory itself), file
// descriptors by the number the program had:
//   open FD FLAGS MODE PATH    (FLAGS and MODE as decimal numbers)
//   write FD HEX               (the bytes written, in hexadecimal)
//   fchmod FD MODE | fsync FD | fdatasync FD | ftruncate FD LENGTH | close FD
//   rename FROM TO | unlink PATH
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/booking_pause.h"

namespace {

struct Call {
    std::string name;
    int fd = -1;
    long number = 0;  // flags, mode or length
    long mode = 0;
    std::string path, target, bytes;
};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "moneysock_syscall_replay: %s\n", what.c_str());
    std::exit(1);
}

std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::vector<Call> ReadCalls(const char* file) {
    std::ifstream in(file);
    if (!in) Fail(std::string("cannot read ") + file);
    std::vector<Call> calls;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        Call call;
        words >> call.name;
        if (call.name == "open") {
            words >> call.fd >> call.number >> call.mode >> call.path;
        } else if (call.name == "write") {
            std::string hex;
            words >> call.fd >> hex;
            call.bytes = FromHex(hex);
        } else if (call.name == "fchmod" || call.name == "ftruncate") {
            words >> call.fd >> call.number;
        } else if (call.name == "fsync" || call.name == "fdatasync" || call.name == "close") {
            words >> call.fd;
        } else if (call.name == "rename") {
            words >> call.path >> call.target;
        } else if (call.name == "unlink") {
            words >> call.path;
        } else if (!call.name.empty()) {
            Fail("unknown call: " + line);
        }
        if (!call.name.empty()) calls.push_back(call);
    }
    return calls;
}

void Check(bool ok, const Call& call) {
    if (!ok) Fail(call.name + " failed: " + call.path);
}

void Replay(const std::vector<Call>& calls, int directory) {
    std::map<int, int> fds;  // the program's descriptor -> ours
    for (const Call& call : calls) {
        if (call.name == "open") {
            const int fd = ::openat(directory, call.path.c_str(), static_cast<int>(call.number),
                                    static_cast<mode_t>(call.mode));
            Check(fd >= 0, call);
            fds[call.fd] = fd;
        } else if (call.name == "write") {
            Check(::write(fds.at(call.fd), call.bytes.data(), call.bytes.size()) ==
                      static_cast<ssize_t>(call.bytes.size()),
                  call);
        } else if (call.name == "fchmod") {
            Check(::fchmod(fds.at(call.fd), static_cast<mode_t>(call.number)) == 0, call);
        } else if (call.name == "ftruncate") {
            Check(::ftruncate(fds.at(call.fd), call.number) == 0, call);
        } else if (call.name == "fsync") {
            Check(::fsync(fds.at(call.fd)) == 0, call);
        } else if (call.name == "fdatasync") {
            Check(::fdatasync(fds.at(call.fd)) == 0, call);
        } else if (call.name == "close") {
            Check(::close(fds.at(call.fd)) == 0, call);
            fds.erase(call.fd);
        } else if (call.name == "rename") {
            Check(::renameat(directory, call.path.c_str(), directory, call.target.c_str()) == 0,
                  call);
        } else if (call.name == "unlink") {
            Check(::unlinkat(directory, call.path.c_str(), 0) == 0, call);
        }
    }
}

double MonotonicUs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: moneysock_syscall_replay CALLS DIRECTORY REPEATS\n");
        return 2;
    }
    const std::vector<Call> calls = ReadCalls(argv[1]);
    const int directory = ::open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) Fail(std::string("cannot open ") + argv[2]);
    for (int i = 0, repeats = std::atoi(argv[3]); i < repeats; ++i) {
        // The same pause between bookings as the deposits from outside have.
        ::usleep(kBookingPauseMs * 1000);
        const double begin = MonotonicUs();
        Replay(calls, directory);
        std::printf("replay_us=%.1f\n", MonotonicUs() - begin);
        std::fflush(stdout);
    }
    return 0;
}
