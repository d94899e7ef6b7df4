/*
 * Moves a fixed list of older save files into an archive folder, then writes a marker that makes
 * later calls return at once. The marker comes last, so a run stopped by an error is repeated by
 * the next call, which skips the files already moved because they are no longer in place.
 */
#include "save/save_reset.h"

#include "data/save_disk.h"
#include "engine/core/files.h"

namespace game::SaveReset {

// Six endings times three extensions fill the 18 places exactly, so a new entry in either table
// needs a larger array. Index 3, for example, is "archipelago_trade_v1_slot1.json".
std::array<std::string, 18> previous_generation() {
    static const char* ENDINGS[6] = {"", "_slot1", "_slot2", "_slot3", "_midnight", "_previous"};
    static const char* EXTENSIONS[3] = {".json", ".json.tmp", ".json.bak"};
    std::array<std::string, 18> names;
    size_t n = 0;
    for (const char* ending : ENDINGS)
        for (const char* ext : EXTENSIONS)
            names[n++] = std::string("archipelago_trade_v1") + ending + ext;
    return names;
}

std::string apply(SaveDisk& disk, const std::string& directory) {
    std::string dir = directory.empty() ? eng::files::data_dir() : directory;
    std::string marker = eng::files::join(dir, MARKER);
    if (eng::files::exists(marker)) return "";
    std::string archive = eng::files::join(dir, ARCHIVE_DIR);
    for (const std::string& name : previous_generation()) {
        std::string from = eng::files::join(dir, name);
        if (!eng::files::exists(from)) continue;
        // The folder is made only once there is a file to move, so an installation without old
        // saves gets none.
        if (std::string err = eng::files::make_dirs(archive); !err.empty()) return err;
        // Never overwrite an earlier archived copy.
        std::string to = eng::files::join(archive, name);
        // With "a.json" and "a.json.1" already archived, the next copy becomes "a.json.2".
        for (int i = 1; eng::files::exists(to); ++i)
            to = eng::files::join(archive, name + "." + std::to_string(i));
        if (std::string err = eng::files::rename_file(from, to); !err.empty()) return err;
    }
    return disk.write(marker, MARKER_TEXT);
}

}  // namespace game::SaveReset
