// A library preloaded into the test programs (LD_PRELOAD) that makes file calls fail on demand, so the
// tests can check what every writer does when a write, a sync, a rename or an open fails.
//
// When armed, every call of the armed kinds on a path that contains the armed text is counted; the call
// with the armed number fails with the armed errno, and with `persistent` every later one too (a full
// disk) but a spared one. Disarmed, every call goes straight to the C library. The test programs reach it
// through fault_injection.h.

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

enum Kind : unsigned { write_calls = 1, sync_calls = 2, rename_calls = 4, open_calls = 8 };

std::mutex plan_mutex;
std::atomic<bool> armed{false};
int fail_at = 0;
int spare_at = 0;
int fault_errno = EIO;
bool persistent = false;
unsigned kinds = 0;
std::string path_part;
std::atomic<int> calls{0};
std::atomic<int> injected{0};
thread_local bool inside = false;

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

std::string path_of_fd(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t length = readlink(link, target, sizeof target - 1);
    return length > 0 ? std::string(target, size_t(length)) : std::string();
}

// True when this call is to fail; counts it when it matches the plan. `path` is computed only when armed.
template <typename PathOf>
bool should_fail(Kind kind, PathOf path_of)
{
    if (!armed.load() || inside)
        return false;
    inside = true;
    bool fails = false;
    {
        std::lock_guard<std::mutex> lock(plan_mutex);
        if ((kinds & kind) && (path_part.empty() || path_of().find(path_part) != std::string::npos)) {
            const int number = ++calls;
            fails = fail_at > 0 && number != spare_at && (number == fail_at || (persistent && number > fail_at));
            if (fails)
                ++injected;
        }
    }
    inside = false;
    if (fails)
        errno = fault_errno;
    return fails;
}

bool fd_fails(Kind kind, int fd)
{
    return fd > 2 && should_fail(kind, [fd] { return path_of_fd(fd); });
}

bool path_fails(Kind kind, const char* path)
{
    return path && should_fail(kind, [path] { return std::string(path); });
}

// A rename matches when either of its names does.
bool rename_fails(const char* from, const char* to)
{
    return from && to && should_fail(rename_calls, [from, to] { return std::string(from) + '\n' + to; });
}

bool opens_for_writing(int flags)
{
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0;
}

bool mode_writes(const char* mode)
{
    return mode && (std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+'));
}

mode_t mode_argument(int flags, va_list arguments)
{
    // O_TMPFILE holds the bits of O_DIRECTORY: only the whole of it says that a mode was passed.
    const bool has_mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
    return has_mode ? mode_t(va_arg(arguments, int)) : 0;
}

} // namespace

extern "C" {

void velmora_faults_arm(int at, int error, int from_then_on, const char* part, unsigned call_kinds, int spared)
{
    std::lock_guard<std::mutex> lock(plan_mutex);
    fail_at = at;
    spare_at = spared;
    fault_errno = error;
    persistent = from_then_on != 0;
    path_part = part ? part : "";
    kinds = call_kinds;
    calls = 0;
    injected = 0;
    armed = true;
}

void velmora_faults_disarm()
{
    armed = false;
}

int velmora_faults_calls()
{
    return calls.load();
}

int velmora_faults_injected()
{
    return injected.load();
}

ssize_t write(int fd, const void* data, size_t length)
{
    static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    return fd_fails(write_calls, fd) ? -1 : next(fd, data, length);
}

ssize_t pwrite(int fd, const void* data, size_t length, off_t offset)
{
    static const auto next = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return fd_fails(write_calls, fd) ? -1 : next(fd, data, length, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t length, off64_t offset)
{
    static const auto next = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return fd_fails(write_calls, fd) ? -1 : next(fd, data, length, offset);
}

ssize_t writev(int fd, const struct iovec* vectors, int count)
{
    static const auto next = real<ssize_t (*)(int, const struct iovec*, int)>("writev");
    return fd_fails(write_calls, fd) ? -1 : next(fd, vectors, count);
}

size_t fwrite(const void* data, size_t size, size_t count, FILE* stream)
{
    static const auto next = real<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite");
    if (stream && size * count > 0 && fd_fails(write_calls, fileno(stream))) {
        // As a failed write of the stream's buffer would: the stream's error indicator is set.
        stream->_flags |= 0x0020; // _IO_ERR_SEEN
        return 0;
    }
    return next(data, size, count, stream);
}

int fsync(int fd)
{
    static const auto next = real<int (*)(int)>("fsync");
    return fd_fails(sync_calls, fd) ? -1 : next(fd);
}

int fdatasync(int fd)
{
    static const auto next = real<int (*)(int)>("fdatasync");
    return fd_fails(sync_calls, fd) ? -1 : next(fd);
}

int rename(const char* from, const char* to)
{
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    return rename_fails(from, to) ? -1 : next(from, to);
}

int renameat(int from_folder, const char* from, int to_folder, const char* to)
{
    static const auto next = real<int (*)(int, const char*, int, const char*)>("renameat");
    return rename_fails(from, to) ? -1 : next(from_folder, from, to_folder, to);
}

int renameat2(int from_folder, const char* from, int to_folder, const char* to, unsigned flags)
{
    static const auto next = real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return rename_fails(from, to) ? -1 : next(from_folder, from, to_folder, to, flags);
}

#define VELMORA_OPEN(name)                                                                                   \
    int name(const char* path, int flags, ...)                                                               \
    {                                                                                                        \
        static const auto next = real<int (*)(const char*, int, ...)>(#name);                                \
        va_list arguments;                                                                                   \
        va_start(arguments, flags);                                                                          \
        const mode_t mode = mode_argument(flags, arguments);                                                 \
        va_end(arguments);                                                                                   \
        if (opens_for_writing(flags) && path_fails(open_calls, path))                                        \
            return -1;                                                                                       \
        return next(path, flags, mode);                                                                      \
    }
VELMORA_OPEN(open)
VELMORA_OPEN(open64)

#define VELMORA_OPENAT(name)                                                                                 \
    int name(int folder, const char* path, int flags, ...)                                                   \
    {                                                                                                        \
        static const auto next = real<int (*)(int, const char*, int, ...)>(#name);                           \
        va_list arguments;                                                                                   \
        va_start(arguments, flags);                                                                          \
        const mode_t mode = mode_argument(flags, arguments);                                                 \
        va_end(arguments);                                                                                   \
        if (opens_for_writing(flags) && path_fails(open_calls, path))                                        \
            return -1;                                                                                       \
        return next(folder, path, flags, mode);                                                              \
    }
VELMORA_OPENAT(openat)
VELMORA_OPENAT(openat64)

int __open_2(const char* path, int flags)
{
    return open(path, flags);
}

int __open64_2(const char* path, int flags)
{
    return open64(path, flags);
}

int __openat_2(int folder, const char* path, int flags)
{
    return openat(folder, path, flags);
}

int __openat64_2(int folder, const char* path, int flags)
{
    return openat64(folder, path, flags);
}

int mkostemp(char* path_template, int flags)
{
    static const auto next = real<int (*)(char*, int)>("mkostemp");
    return path_fails(open_calls, path_template) ? -1 : next(path_template, flags);
}

int mkstemp(char* path_template)
{
    static const auto next = real<int (*)(char*)>("mkstemp");
    return path_fails(open_calls, path_template) ? -1 : next(path_template);
}

FILE* fopen(const char* path, const char* mode)
{
    static const auto next = real<FILE* (*)(const char*, const char*)>("fopen");
    return mode_writes(mode) && path_fails(open_calls, path) ? nullptr : next(path, mode);
}

FILE* fopen64(const char* path, const char* mode)
{
    static const auto next = real<FILE* (*)(const char*, const char*)>("fopen64");
    return mode_writes(mode) && path_fails(open_calls, path) ? nullptr : next(path, mode);
}

} // extern "C"
