#include "data/save_io.h"

#include "engine/core/files.h"

namespace game::SaveIo {

namespace {
WriteFn& writer() {
    static WriteFn fn;
    return fn;
}
}  // namespace

void set_writer(WriteFn fn) {
    writer() = std::move(fn);
}

std::string write(const std::string& path, std::string_view data) {
    if (writer()) return writer()(path, data);
    return eng::files::write_atomic(path, data);
}

bool read(const std::string& path, std::string& out, size_t max_bytes, std::string* err) {
    return eng::files::read_file(path, out, max_bytes, err);
}

}  // namespace game::SaveIo
