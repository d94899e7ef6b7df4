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
    return may_write() ? std::string() : SaveIo::ANOTHER_COPY_RUNNING;
}

std::string SaveDisk::write(const std::string& path, std::string_view data) {
    if (!may_write()) return "not written: another running copy of the game holds the data folder";
    if (writer_) return writer_(path, data);
    return eng::files::write_atomic(path, data);
}

}  // namespace game
