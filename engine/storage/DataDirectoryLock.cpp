#include "engine/storage/DataDirectoryLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

namespace {

// Why a file cannot be opened for writing when the directory is there to be read.
bool NotWritable(int error) {
    return error == EROFS || error == EACCES || error == EPERM;
}

} // namespace

DataDirectoryLock::~DataDirectoryLock() {
    Release();
}

bool DataDirectoryLock::Acquire(const std::string& directory, std::string& error) {
    Release();
    const std::string path = directory + "/" + kFileName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && NotWritable(errno)) {
        readOnly_ = true;
        // flock takes a descriptor opened for reading as well; a lock file that could not be
        // created leaves nothing to lock, and nothing is written there either.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && (errno == ENOENT || NotWritable(errno))) return true;
    }
    if (fd < 0) {
        error = "cannot open the lock file '" + path + "': " + std::strerror(errno);
        readOnly_ = false;
        return false;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int why = errno;
        ::close(fd);
        readOnly_ = false;
        error = why == EWOULDBLOCK ? "the data directory '" + directory + "' is in use by another game"
                                   : "cannot lock '" + path + "': " + std::strerror(why);
        return false;
    }
    fd_ = fd;
    // A lock file that may be written does not make the directory writable.
    if (!readOnly_ && ::access(directory.c_str(), W_OK) != 0 && NotWritable(errno)) readOnly_ = true;
    return true;
}

void DataDirectoryLock::Release() {
    if (fd_ >= 0) ::close(fd_); // closing the last descriptor lets the lock go
    fd_ = -1;
    readOnly_ = false;
}

} // namespace engine
