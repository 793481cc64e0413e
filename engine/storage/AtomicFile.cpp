#include "engine/storage/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Reads errno, so it has to run before any other call that may change it, such as close.
std::string ErrnoText(const std::string& what, const std::string& path) {
    return what + " '" + path + "': " + std::strerror(errno);
}

// Examples: "a.txt" gives ".", "/a.txt" gives "/", and "d/a.txt" gives "d".
std::string DirectoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // write may take only part of the text: if it takes 4 of 10 bytes, the next round starts
        // at byte 4 with 6 left. A signal before any byte went out gives EINTR and is simply tried
        // again.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

HardLinkFunction& HardLink() {
    static HardLinkFunction link = ::link;
    return link;
}

// What a file system without hard links answers: there is no second name to be had.
bool NoHardLinks(int error) {
    switch (error) {
    case EMLINK:
    case EPERM:
    case ENOTSUP:
    case EXDEV:
    case ENOSYS:
        return true;
    default:
        return error == EOPNOTSUPP; // the same number as ENOTSUP on some systems only
    }
}

// Writes a copy of path's file to `to`, synced, with the file's modification time, so the copy
// stands for the old file exactly as a second name would.
bool CopyFile(const std::string& path, const std::string& to, std::string& error) {
    struct stat st {};
    std::string text;
    if (ReadWholeFile(path, text, error) != ReadStatus::Ok) {
        if (error.empty()) error = "'" + path + "' is missing";
        return false;
    }
    if (::stat(path.c_str(), &st) != 0) {
        error = ErrnoText("cannot read", path);
        return false;
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        error = ErrnoText("cannot create", to);
        return false;
    }
    // Without the old time a save cut short after this step would not be completed at the next
    // start (the backup would look newer than the save); the save itself is still sound.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    const bool written = WriteAll(out, text);
    if (written) ::futimens(out, times);
    if (!written || ::fsync(out) != 0) {
        error = ErrnoText("cannot write", to);
        ::close(out);
        return false;
    }
    if (::close(out) != 0) {
        error = ErrnoText("cannot write", to);
        return false;
    }
    return true;
}

bool SyncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool FinishReplace(const std::string& tmp, const std::string& path, std::string& error) {
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        error = ErrnoText("cannot replace", path);
        return false;
    }
    if (!SyncDirectory(DirectoryOf(path))) {
        error = ErrnoText("cannot sync the directory of", path);
        return false;
    }
    return true;
}

bool NotOlder(const std::string& path, const std::string& than) {
    struct stat a {
    }, b{};
    if (::stat(path.c_str(), &a) != 0) return false;
    if (::stat(than.c_str(), &b) != 0) return true; // nothing there to be newer
    return a.st_mtim.tv_sec != b.st_mtim.tv_sec ? a.st_mtim.tv_sec > b.st_mtim.tv_sec
                                                : a.st_mtim.tv_nsec >= b.st_mtim.tv_nsec;
}

bool LinkAsBackup(const std::string& path, const std::string& backupPath, std::string& error) {
    // The old file gets a second name, which then replaces the backup: the file itself never
    // leaves its place, so there is no moment without it.
    const std::string link = backupPath + ".new";
    if (::unlink(link.c_str()) != 0 && errno != ENOENT) { // left by a save that was cut short
        error = ErrnoText("cannot remove", link);
        return false;
    }
    if (HardLink()(path.c_str(), link.c_str()) != 0) {
        if (!NoHardLinks(errno)) {
            error = ErrnoText("cannot keep the backup", backupPath);
            return false;
        }
        // A copy written beside the backup replaces it at once: a crash leaves the old backup or
        // the new one, and the file itself stays where it is throughout.
        if (!CopyFile(path, link, error)) {
            error = "cannot keep the backup '" + backupPath + "': " + error;
            ::unlink(link.c_str());
            return false;
        }
    }
    if (::rename(link.c_str(), backupPath.c_str()) != 0) {
        error = ErrnoText("cannot keep the backup", backupPath);
        ::unlink(link.c_str());
        return false;
    }
    return true;
}

void SetHardLinkFunction(HardLinkFunction link) {
    HardLink() = link ? link : ::link;
}

const char* SaveStepName(SaveStep step) {
    switch (step) {
    case SaveStep::Written:
        return "write";
    case SaveStep::Synced:
        return "fsync";
    case SaveStep::BackedUp:
        return "backup";
    case SaveStep::Renamed:
        return "rename";
    }
    return "?";
}

// lstat does not follow links, so a dangling symbolic link still counts as an existing name. A
// path that cannot be examined for any reason reads as absent.
bool FileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool WriteFileAtomic(const std::string& path, std::string_view text, std::string& error,
                     const std::string& backupPath, const SaveStepHook& hook) {
    auto stopped = [&](SaveStep step) {
        if (!hook || hook(step)) return false;
        error = std::string("save of '") + path + "' interrupted after the " + SaveStepName(step);
        return true;
    };
    const std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = ErrnoText("cannot create", tmp);
        return false;
    }
    if (!WriteAll(fd, text)) {
        error = ErrnoText("cannot write", tmp);
        ::close(fd);
        return false;
    }
    if (stopped(SaveStep::Written)) {
        ::close(fd);
        return false;
    }
    if (::fsync(fd) != 0) {
        error = ErrnoText("cannot sync", tmp);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = ErrnoText("cannot write", tmp);
        return false;
    }
    if (stopped(SaveStep::Synced)) return false;
    if (!backupPath.empty() && FileExists(path)) {
        if (!LinkAsBackup(path, backupPath, error)) return false;
        if (stopped(SaveStep::BackedUp)) return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        error = ErrnoText("cannot replace", path);
        return false;
    }
    if (stopped(SaveStep::Renamed)) return false;
    if (!SyncDirectory(DirectoryOf(path))) {
        error = ErrnoText("cannot sync the directory of", path);
        return false;
    }
    return true;
}

ReadStatus ReadWholeFile(const std::string& path, std::string& out, std::string& error) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is an ordinary outcome: error stays untouched and the caller picks its
        // own response.
        if (errno == ENOENT) return ReadStatus::Missing;
        error = ErrnoText("cannot open", path);
        return ReadStatus::Unreadable;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = ErrnoText("cannot read", path);
            ::close(fd);
            return ReadStatus::Unreadable;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadStatus::Ok;
}

// Tries numbers 1 to 999, so "p" with tag "damaged" becomes "p.damaged-1", or "p.damaged-2" if the
// first is taken. A failed rename ends the search at once.
std::optional<std::string> MoveAside(const std::string& path, std::string_view tag) {
    for (int i = 1; i < 1000; ++i) {
        std::string aside = path + "." + std::string(tag) + "-" + std::to_string(i);
        if (FileExists(aside)) continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace engine
