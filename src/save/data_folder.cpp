/*
 * Takes the data folder's lock at the start of a run and decides from the result how the save disk
 * may write. When the lock is held, temporary files older than this process are removed; otherwise
 * the folder is left untouched and the log says why.
 */
#include "save/data_folder.h"

#include <algorithm>

#include "data/economy_account.h"
#include "data/save_disk.h"
#include "engine/core/log.h"
#include "save/game_save.h"
#include "save/voyage_save.h"
#include "shell/game_settings.h"

namespace game::DataFolder {

std::vector<std::string> written_files(const std::string& dir) {
    const std::string main = eng::files::join(dir, GameSave::SAVE_FILE);
    std::vector<std::string> out = {main};
    for (int slot = 1; slot <= VoyageSave::PREVIOUS_SLOT; ++slot)
        out.push_back(VoyageSave::slot_file(main, slot));
    out.push_back(eng::files::join(dir, GameSettings::FILE_NAME));
    out.push_back(eng::files::join(dir, EconomyAccount::FILE_NAME));
    return out;
}

std::vector<std::string> tidy(const std::string& dir, int64_t before_ns) {
    std::vector<std::string> removed = eng::files::remove_stale_temporaries(dir, before_ns);
    for (const std::string& file : written_files(dir))
        for (std::string& p : eng::files::remove_stale_temporaries_of(file, before_ns))
            removed.push_back(std::move(p));
    return removed;
}

void claim(eng::files::FolderLock& lock, const std::string& dir, SaveDisk& disk) {
    lock = eng::files::FolderLock(dir);
    switch (lock.state()) {
        case eng::files::FolderLock::State::HELD: {
            // The disk is given the address of the caller's lock, not a copy, so the lock object
            // has to stay in place while the disk is guarded by it.
            disk.guard_with(&lock);
            // Only the holder tidies, and only files last changed before this process started, so
            // a temporary that this run is writing is not taken away.
            std::vector<std::string> removed = tidy(dir, eng::files::process_start_ns());
            if (!removed.empty())
                eng::log_info("Removed %d temporary file(s) left by interrupted writes in %s",
                              int(removed.size()), dir);
            return;
        }
        case eng::files::FolderLock::State::BUSY:
            // The disk gets the lock although it is not held, which is what stops this run's
            // saves. The null passed in the default case means the opposite: no guard at all.
            disk.guard_with(&lock);
            eng::log_warning("Another copy of the game is running on %s: this run saves nothing",
                             dir);
            return;
        case eng::files::FolderLock::State::NOT_A_FILE:
            disk.guard_with(&lock);
            eng::log_warning("No lock can be taken (%s): this run saves nothing", lock.error());
            return;
        default:
            disk.guard_with(nullptr);
            eng::log_warning("Data folder not locked, saving unguarded: %s", lock.error());
            return;
    }
}

}  // namespace game::DataFolder
