#pragma once
// The one seam through which saves, slots and the daily account reach the disk: the writer
// (tests put in one that fails any single write), the data folder's lock, and the daily
// account's records kept for the whole run. A service on the scene tree: the app installs
// one where it makes the tree, each test its own.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "data/save_io.h"
#include "engine/core/node.h"

namespace eng {
class SceneTree;
}
namespace eng::files {
class FolderLock;
}

namespace game {

class SaveDisk : public eng::Node {
  public:
    static constexpr const char* SERVICE_NAME = "SaveDisk";

    SaveDisk() : Node("SaveDisk") {}

    // The disk installed on the tree of `any` (or on `tree`), or null.
    static SaveDisk* of(const eng::Node* any);
    static SaveDisk* of(const eng::SceneTree* tree);
    // The tree's disk, installed now if it has none.
    static SaveDisk& install(eng::SceneTree& tree);

    // Writes go ahead only while this process holds the lock (null: no lock is kept, as in
    // tests and capture runs). The lock must outlive its use here.
    void guard_with(const eng::files::FolderLock* lock) { guard_ = lock; }
    bool may_write() const;
    // Why writes are held back (SaveIo::ANOTHER_COPY_RUNNING or LOCK_NOT_A_FILE), else "".
    std::string refusal_notice() const;

    // Puts in a replacement writer; an empty function puts the atomic file writer back.
    void set_writer(SaveIo::WriteFn fn) { writer_ = std::move(fn); }
    // Atomic write (temporary file, fsync, rename) through the writer; refused without
    // touching the disk while another copy holds the data folder. "" or an English error.
    std::string write(const std::string& path, std::string_view data);
    // The write as write() would do it now, with the writer and the lock of this moment, for a
    // writer thread: it reads nothing the main thread may change later, and it refuses, without
    // touching the disk, when the lock was not held at the time it was made.
    SaveIo::WriteFn detached_writer() const;

    // The daily account's records, one per file path, shared by every account on this disk.
    // Every hand on the table may add, drop or replace records: it moves the generation, and an
    // account that kept a pointer to its record looks it up again. Generations are unique in the
    // process, so a disk made where a freed one stood never matches a pointer into the old one.
    std::map<std::string, nlohmann::json>& accounts() {
        static uint64_t last = 0;
        accounts_generation_ = ++last;
        return accounts_;
    }
    uint64_t accounts_generation() const { return accounts_generation_; }

  private:
    SaveIo::WriteFn writer_;
    const eng::files::FolderLock* guard_ = nullptr;
    std::map<std::string, nlohmann::json> accounts_;
    uint64_t accounts_generation_ = 0;
};

}  // namespace game
