#include "engine/render/shader_warmup.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"

namespace eng {

ProgramWarmUp::ProgramWarmUp(std::string dir) : dir_(std::move(dir)) {}

void ProgramWarmUp::load() {
    loaded_ = true;
    if (dir_.empty()) return;
    const std::string path = files::join(dir_, LIST_FILE);
    if (!files::is_file(path)) return;
    std::string err;
    if (!files::read_file(path, stored_, size_t(1) << 20, &err)) {
        log_warning("Shader warm-up list unreadable: %s", err);
        stored_.clear();
        return;
    }
    std::istringstream in(stored_);
    std::string line;
    while (std::getline(in, line) && list_.size() < MAX_LINES)
        if (!line.empty()) list_.push_back(line);
}

void ProgramWarmUp::step(double budget_ms) {
    if (!loaded_) load();
    const auto start = std::chrono::steady_clock::now();
    while (next_ < list_.size()) {
        // A line that no longer builds (a shader renamed) is passed over.
        if (Renderer::instance().prepare_program(list_[next_])) ++prepared_;
        else failed_.push_back(list_[next_]);
        ++next_;
        const double spent =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (spent >= budget_ms) break;
    }
}

void ProgramWarmUp::remember() {
    if (dir_.empty()) return;
    if (!loaded_) load();
    std::vector<std::string> lines = Renderer::instance().program_recipes();
    std::set<std::string> seen(lines.begin(), lines.end());
    seen.insert(failed_.begin(), failed_.end());
    for (const std::string& l : list_)
        if (seen.insert(l).second) lines.push_back(l);
    if (lines.size() > MAX_LINES) lines.resize(MAX_LINES);
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    if (text == stored_) return;
    stored_ = text;
    store_cache_file(files::join(dir_, LIST_FILE), text);
}

}  // namespace eng
