#pragma once
// The per-user data folder as one running copy of the game owns it: the lock held for the
// whole run, and the temporary files that writers killed mid-write left behind.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/files.h"

namespace game {
class SaveDisk;
}

namespace game::DataFolder {

// Every file the game writes in the folder: the main save and its copies, the settings and
// the daily coin account (their temporaries may lie beside the file a link names).
std::vector<std::string> written_files(const std::string& dir);

// Removes the temporaries left in the folder, in its subfolders and beside the files the
// game's links name, when they were last changed before `before_ns`; the paths removed.
std::vector<std::string> tidy(const std::string& dir, int64_t before_ns);

// Takes the folder's lock into `lock` and guards every save through `disk` with it. Held: stale temporaries
// are tidied away. Held by another copy, or a lock file that is a link or a folder: this run
// writes nothing and the player is told. No lock to be had on a regular file (a file system
// without locks): saving goes on unguarded.
void claim(eng::files::FolderLock& lock, const std::string& dir, SaveDisk& disk);

}  // namespace game::DataFolder
