// Starts one process and reports what it cost, for bench/interleave.py: the child gets
// ORVENDA_BENCH_T0 (the CLOCK_MONOTONIC nanoseconds just before its spawn) and this process's
// standard output; when it has ended, "wall_ms=", "cpu_ms=" and "peak_kb=" (its peak resident
// memory, from wait4) follow on standard output, and the exit code is the child's.
// A process's peak counts the memory of whatever spawned it until its exec, so the driver
// (a Python interpreter of some 15 MB) does not spawn the measured process itself: this small
// one does. Usage: bench_spawn PROGRAM [ARGUMENTS...]
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

extern char** environ;

namespace {
long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_spawn PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    std::fflush(stdout);
    const long long start = monotonicNs();
    setenv("ORVENDA_BENCH_T0", std::to_string(start).c_str(), 1);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::perror("posix_spawnp");
        return 127;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return 127;
    const double wall = double(monotonicNs() - start) / 1e6;
    const double cpu = (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
    std::printf("wall_ms=%.3f\ncpu_ms=%.3f\npeak_kb=%ld\n", wall, cpu, usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
