#include "data/save_io.h"

#include "engine/core/files.h"
#include "engine/core/json_util.h"

namespace game::SaveIo {

namespace {
WriteFn& writer() {
    static WriteFn fn;
    return fn;
}
const eng::files::FolderLock*& guard() {
    static const eng::files::FolderLock* lock = nullptr;
    return lock;
}
}  // namespace

void guard_with(const eng::files::FolderLock* lock) { guard() = lock; }

bool may_write() { return !guard() || guard()->held(); }

std::string refusal_notice() { return may_write() ? std::string() : ANOTHER_COPY_RUNNING; }

void set_writer(WriteFn fn) {
    writer() = std::move(fn);
}

namespace {
constexpr const char* HELD_BACK = "not written: another running copy of the game holds the data folder";
}

std::string write(const std::string& path, std::string_view data) {
    if (!may_write()) return HELD_BACK;
    if (writer()) return writer()(path, data);
    return eng::files::write_atomic(path, data);
}

WriteFn detached_writer() {
    // Decided here on the main thread, so the writer thread never reads the lock; once taken
    // it is held until the process ends.
    if (!may_write())
        return [](const std::string&, std::string_view) { return std::string(HELD_BACK); };
    return [fn = writer()](const std::string& path, std::string_view data) {
        if (fn) return fn(path, data);
        return eng::files::write_atomic(path, data);
    };
}

bool read(const std::string& path, std::string& out, size_t max_bytes, std::string* err) {
    return eng::files::read_file(path, out, max_bytes, err);
}

bool read_document(const std::string& path, nlohmann::json& out, std::string* err) {
    std::string text;
    if (!read(path, text, MAX_SAVE_BYTES, err)) return false;
    eng::json_util::ParseLimits limits;
    limits.max_values = MAX_SAVE_VALUES;
    limits.max_string_bytes = MAX_SAVE_STRING_BYTES;
    return eng::json_util::parse_bounded(text, out, limits, err, MAX_SAVE_BYTES);
}

}  // namespace game::SaveIo
