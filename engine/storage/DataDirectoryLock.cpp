#include "engine/storage/DataDirectoryLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

DataDirectoryLock::~DataDirectoryLock() {
    Release();
}

bool DataDirectoryLock::Acquire(const std::string& directory, std::string& error) {
    Release();
    const std::string path = directory + "/" + kFileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open the lock file '" + path + "': " + std::strerror(errno);
        return false;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int why = errno;
        ::close(fd);
        error = why == EWOULDBLOCK ? "the data directory '" + directory + "' is in use by another game"
                                   : "cannot lock '" + path + "': " + std::strerror(why);
        return false;
    }
    fd_ = fd;
    return true;
}

void DataDirectoryLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_); // closing the last descriptor lets the lock go
    fd_ = -1;
}

} // namespace engine
