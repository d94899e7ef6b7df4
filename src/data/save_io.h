#pragma once
// The one seam through which saves, slots and the daily account reach the disk, so that
// tests can make any single write fail and check that nothing is lost.

#include <functional>
#include <string>
#include <string_view>

namespace game::SaveIo {

// Returns "" on success or an English error; a failed write leaves the old file whole.
using WriteFn = std::function<std::string(const std::string& path, std::string_view data)>;

// Installs a replacement writer; an empty function puts the atomic file writer back.
void set_writer(WriteFn fn);

// Atomic write (temporary file, fsync, rename) through the installed writer.
std::string write(const std::string& path, std::string_view data);

// Reads a whole file of at most max_bytes; false when missing, unreadable or too large.
bool read(const std::string& path, std::string& out, size_t max_bytes, std::string* err = nullptr);

// Largest save document we accept from disk (a full save with photos is a few MiB).
inline constexpr size_t MAX_SAVE_BYTES = 48u * 1024u * 1024u;

}  // namespace game::SaveIo
