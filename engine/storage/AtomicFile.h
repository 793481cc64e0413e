#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The steps of an atomic file replacement, in order.
enum class SaveStep {
    Written,  // the temporary file holds the new text
    Synced,   // ... and is on the disk
    BackedUp, // the old file became the backup
    Renamed,  // the temporary file replaced the old one
};

const char* SaveStepName(SaveStep step);

// Called after each step; returning false stops the save there, as a crash would. For tests.
using SaveStepHook = std::function<bool(SaveStep)>;

// Replaces path with text so that a crash at any moment leaves the old or the new file, never a
// torn one and never none: temporary file ("<path>.tmp"), fsync, rename over the old file, fsync
// of the directory. With a backup path, the old file (if any) also becomes the backup first, by a
// hard link (a copy where the file system has none), so the path names a complete file at every
// instant.

bool WriteFileAtomic(const std::string& path, std::string_view text, std::string& error,
                     const std::string& backupPath = {}, const SaveStepHook& hook = {});

// Makes backupPath a second name of path's file (through "<backupPath>.new"), replacing any older
// backup; path itself is left as it is. Where the file system refuses hard links (the browser's,
// a FAT card) the backup is a synced copy with the file's modification time instead.
bool LinkAsBackup(const std::string& path, const std::string& backupPath, std::string& error);

// How LinkAsBackup makes the second name: ::link unless a test puts in one that fails as a file
// system without hard links does; nullptr puts ::link back.
using HardLinkFunction = int (*)(const char* from, const char* to);
void SetHardLinkFunction(HardLinkFunction link);

// The last step of a replacement: tmp renamed over path, then the directory synced.
bool FinishReplace(const std::string& tmp, const std::string& path, std::string& error);

// Whether path was modified no earlier than than (true when than is missing).
bool NotOlder(const std::string& path, const std::string& than);

enum class ReadStatus { Ok, Missing, Unreadable };
// The whole file; error says why when it is not Ok.
ReadStatus ReadWholeFile(const std::string& path, std::string& out, std::string& error);

// Moves a file aside to the first free "<path>.<tag>-N"; the new path, or nullopt on failure.
std::optional<std::string> MoveAside(const std::string& path, std::string_view tag);

bool FileExists(const std::string& path);

} // namespace engine
