// The baseline of the whole-program benchmarks: a process that writes bytes to a file the way
// the organiser saves (a temporary file beside it, its data synced, renamed over the file).
// Usage: atomic_write SOURCE TARGET (the bytes of SOURCE become TARGET). Plain POSIX calls,
// no Qt: the cost of the write and a process start, nothing else.
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: atomic_write SOURCE TARGET\n");
        return 2;
    }
    const int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat info
    {};
    if (in < 0 || ::fstat(in, &info) != 0)
        return 1;
    std::vector<char> bytes(size_t(info.st_size));
    for (size_t got = 0; got < bytes.size();) {
        const ssize_t n = ::read(in, bytes.data() + got, bytes.size() - got);
        if (n <= 0)
            return 1;
        got += size_t(n);
    }
    ::close(in);
    const std::string temporary = std::string(argv[2]) + ".tmp";
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        return 1;
    for (size_t put = 0; put < bytes.size();) {
        const ssize_t n = ::write(out, bytes.data() + put, bytes.size() - put);
        if (n <= 0)
            return 1;
        put += size_t(n);
    }
    if (::fdatasync(out) != 0 || ::close(out) != 0)
        return 1;
    return ::rename(temporary.c_str(), argv[2]) == 0 ? 0 : 1;
}
