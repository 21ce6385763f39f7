/*
 * Reads whole files or streams into memory under a size limit, and creates or removes regular
 * files without touching other kinds. Paths are opened non-blocking and their kind is then checked
 * on the descriptor itself, so the check and the later reads or writes concern the same object.
 * One shared loop does the reading for paths and for descriptors the caller already holds.
 * Failures are reported as the path followed by a reason.
 */
#include "host/files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vx {

namespace {

std::string failure(const char* path, const char* what) { return std::string(path) + ": " + what; }
std::string failure(const char* path, int err) { return failure(path, std::strerror(err)); }

const char* kind_name(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory, not a file";
    if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

// Reads to the end; with wait_ms >= 0 gives up when no data comes for that
// long (a FIFO whose writer never shows up).
bool read_all(int fd, const char* path, size_t limit, int wait_ms, std::vector<uint8_t>* out, std::string* why) {
    out->clear();
    uint8_t buf[65536];
    for (;;) {
        if (wait_ms >= 0) {
            pollfd p{fd, POLLIN, 0};
            int n = poll(&p, 1, wait_ms);
            // An interrupted poll starts over with the full wait, so signals can stretch the total
            // time.
            if (n < 0 && errno == EINTR) continue;
            if (n == 0) {
                *why = failure(path, "no data came within the wait (does the FIFO have a writer?)");
                return false;
            }
        }
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) continue;  // poll again
            *why = failure(path, errno);
            return false;
        }
        // A read of 0 bytes is the end of the data and the loop's only successful exit.
        if (n == 0) return true;
        // Checked before the append, so the result never grows past limit; exactly limit bytes
        // still pass. After a failure, out keeps the pieces read so far.
        if (out->size() + size_t(n) > limit) {
            *why = failure(path, ("larger than " + std::to_string(limit) + " bytes").c_str());
            return false;
        }
        out->insert(out->end(), buf, buf + n);
    }
}

}  // namespace

std::string absolute_path(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return path;
    std::string out = cwd;
    // The root directory already ends in a slash: "/" and "a" give "/a", while "/home" and "a"
    // give "/home/a".
    if (out.empty() || out.back() != '/') out += '/';
    return out + path;
}

PathKind path_kind(const char* path) {
    struct stat st {};
    if (!path || stat(path, &st) != 0) return PathKind::Missing;
    if (S_ISREG(st.st_mode)) return PathKind::Regular;
    if (S_ISDIR(st.st_mode)) return PathKind::Directory;
    return PathKind::Other;
}

bool read_whole_file(const char* path, size_t limit, bool streams, std::vector<uint8_t>* out, std::string* why,
                     int wait_ms) {
    // Non-blocking open: a FIFO with no writer must not hang the open itself.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *why = failure(path, errno);
        return false;
    }
    struct stat st {};
    bool ok = false;
    if (fstat(fd, &st) != 0) {
        *why = failure(path, errno);
    } else if (S_ISREG(st.st_mode)) {
        // An oversized file is refused before any of it is read. read_all applies the limit again,
        // because the file can grow after fstat.
        if (uint64_t(st.st_size) > limit)
            *why = failure(path, ("larger than " + std::to_string(limit) + " bytes").c_str());
        else
            ok = read_all(fd, path, limit, -1, out, why);
    } else if (streams && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
        ok = read_all(fd, path, limit, S_ISFIFO(st.st_mode) ? wait_ms : -1, out, why);
    } else {
        *why = failure(path, kind_name(st.st_mode));
    }
    close(fd);
    return ok;
}

bool read_whole_fd(int fd, const char* name, size_t limit, std::vector<uint8_t>* out, std::string* why) {
    return read_all(fd, name, limit, -1, out, why);
}

FILE* create_regular_file(const char* path, std::string* why) {
    struct stat st {};
    // Other kinds are turned away before the open, since opening a device or FIFO can have effects
    // of its own. When stat fails, for instance because nothing is there yet, the open below
    // decides.
    if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
        *why = failure(path, kind_name(st.st_mode));
        return nullptr;
    }
    // Opened without truncation and checked again on the descriptor, so
    // that whatever was swapped in meanwhile is never emptied.
    int fd = open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        *why = failure(path, errno);
        return nullptr;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = failure(path, kind_name(st.st_mode));
        close(fd);
        return nullptr;
    }
    // The file is emptied only here, once the descriptor is known to be a regular file; O_TRUNC in
    // the open would have acted before that check.
    if (ftruncate(fd, 0) != 0) {
        *why = failure(path, errno);
        close(fd);
        return nullptr;
    }
    // Non-blocking mode was wanted for the open alone; the stream handed out writes in the
    // ordinary blocking way.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        *why = failure(path, errno);
        // After a successful fdopen the stream owns the descriptor and fclose releases both, so it
        // is closed here only on failure.
        close(fd);
    }
    return f;
}

bool remove_regular_file(const char* path) {
    if (path_kind(path) != PathKind::Regular) return false;
    return unlink(path) == 0;
}

}  // namespace vx
