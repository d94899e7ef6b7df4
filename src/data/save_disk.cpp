#include "data/save_disk.h"

#include "engine/core/files.h"
#include "engine/core/scene_tree.h"

namespace game {

SaveDisk* SaveDisk::of(const eng::Node* any) {
    return any ? of(any->tree()) : nullptr;
}

SaveDisk* SaveDisk::of(const eng::SceneTree* tree) {
    return tree ? tree->service_as<SaveDisk>(SERVICE_NAME) : nullptr;
}

SaveDisk& SaveDisk::install(eng::SceneTree& tree) {
    if (SaveDisk* d = of(&tree)) return *d;
    return *static_cast<SaveDisk*>(tree.register_service(SERVICE_NAME, std::make_unique<SaveDisk>()));
}

bool SaveDisk::may_write() const { return !guard_ || guard_->held(); }

std::string SaveDisk::refusal_notice() const {
    if (may_write()) return {};
    return guard_->state() == eng::files::FolderLock::State::NOT_A_FILE ? SaveIo::LOCK_NOT_A_FILE
                                                                         : SaveIo::ANOTHER_COPY_RUNNING;
}

namespace {
constexpr const char* HELD_BACK = "not written: another running copy of the game holds the data folder";

// The replacement writer when one is put in, else the atomic file writer.
std::string write_through(const SaveIo::WriteFn& fn, const std::string& path,
                          std::string_view data) {
    return fn ? fn(path, data) : eng::files::write_atomic(path, data);
}
}  // namespace

std::string SaveDisk::write(const std::string& path, std::string_view data) {
    if (!may_write()) return HELD_BACK;
    return write_through(writer_, path, data);
}

SaveIo::WriteFn SaveDisk::detached_writer() const {
    // Decided here on the main thread, so the writer thread never reads the lock; once taken
    // it is held until the process ends.
    if (!may_write())
        return [](const std::string&, std::string_view) { return std::string(HELD_BACK); };
    return [fn = writer_](const std::string& path, std::string_view data) {
        return write_through(fn, path, data);
    };
}

}  // namespace game
