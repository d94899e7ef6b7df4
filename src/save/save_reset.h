#pragma once
// Once per installation, before any save is read, the previous generation of save files is
// moved out of the way into "old_saves/" beside the saves (kept, never deleted).

#include <array>
#include <string>

namespace game {
class SaveDisk;
}

namespace game::SaveReset {

inline constexpr const char* MARKER = "save_epoch_v066.done";
inline constexpr const char* MARKER_TEXT = "0.6.6\n";
inline constexpr const char* ARCHIVE_DIR = "old_saves";

// The 18 file names of the previous generation, in the order they are handled.
std::array<std::string, 18> previous_generation();

// "" on success, else the English error of the first move or of the marker that failed (the
// marker is then not written, so the next start tries again). The marker is written through
// `disk`. An empty directory means the per-user data folder.
std::string apply(SaveDisk& disk, const std::string& directory = "");

}  // namespace game::SaveReset
