#pragma once

#include <string>

namespace engine {

// An exclusive lock on the data directory for as long as the game runs, so two games never write
// the same store. Held with flock on the file "decoy.lock" in the directory; the system lets it go
// when the process ends, however it ends. A directory the game cannot write is still played: the
// lock is then taken on the lock file opened for reading (when it is there), and readOnly() says
// that nothing may be saved.
class DataDirectoryLock {
public:
    static constexpr const char* kFileName = "decoy.lock";

    DataDirectoryLock() = default;
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    // False with a message when another game holds the directory or the lock file cannot be used.
    bool Acquire(const std::string& directory, std::string& error);
    void Release();
    bool held() const { return fd_ >= 0; }
    // The directory cannot be written (a read-only file system, or no permission): play, save nothing.
    bool readOnly() const { return readOnly_; }

private:
    int fd_ = -1;
    bool readOnly_ = false;
};

} // namespace engine
