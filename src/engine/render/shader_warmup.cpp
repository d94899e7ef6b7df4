/*
 * Works through a text list of recipes, one per line, handing each to `prepare` so that the work
 * can be spread over calls with a time budget. The first step(), finish_programs() or remember()
 * that needs the list reads it. next_ is the cursor: lines before it have been tried, lines from
 * it on are still to do. remember() merges this run's recipes with the old list and passes the
 * text to the cache's writer thread.
 */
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

ProgramWarmUp::ProgramWarmUp(Renderer& renderer, std::string dir, std::string fallback)
    : renderer_(&renderer), dir_(std::move(dir)), fallback_(std::move(fallback)) {
    prepare = [this](const std::string& line) { return renderer_->prime(line); };
    clock_ms = [] {
        return std::chrono::duration<double, std::milli>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
}

bool ProgramWarmUp::read_list(const std::string& path, std::string* kept) {
    if (!files::is_file(path)) return false;
    std::string text, err;
    if (!files::read_file(path, text, size_t(1) << 20, &err)) {
        log_warning("Shader warm-up list unreadable: %s", err);
        return false;
    }
    std::istringstream in(text);
    std::string line;
    size_t recipes = 0;
    while (std::getline(in, line) && list_.size() < MAX_LINES) {
        if (line.empty()) continue;
        list_.push_back(line);
        if (line.find(".glsl") != std::string::npos) ++recipes;
    }
    // A file with no line shaped like a program (damaged, or not ours) is no list at all.
    if (recipes == 0) {
        // Lines already taken are dropped, so that load() can fill the list from the fallback
        // alone.
        list_.clear();
        return false;
    }
    source_ = path;
    if (kept) *kept = std::move(text);
    return true;
}

void ProgramWarmUp::load() {
    // Set before reading, so a missing list is not looked for again at each step; done() is then
    // true at once.
    loaded_ = true;
    if (!dir_.empty()) {
        const std::string path = files::join(dir_, LIST_FILE);
        read_list(path, &stored_);
    }
    // The fallback's text is not kept in stored_, so remember() still writes a list into the cache
    // folder.
    if (source_.empty() && !fallback_.empty()) read_list(fallback_, nullptr);
}

void ProgramWarmUp::step(double budget_ms) {
    if (!loaded_) load();
    const double start = clock_ms();
    while (next_ < list_.size()) {
        const double before = clock_ms();
        prepare_next();
        const double now = clock_ms();
        // The slowest time carries over between calls. With a budget of 4 ms and a slowest of 3, a
        // step that has used 2 stops, since 2 + 3 > 4.
        slowest_ms_ = std::max(slowest_ms_, now - before);
        if (now - start + slowest_ms_ > budget_ms) break;
    }
}

void ProgramWarmUp::prepare_next() {
    // A line that no longer builds (a shader renamed) is passed over.
    if (prepare(list_[next_]))
        ++prepared_;
    else
        failed_.push_back(list_[next_]);
    ++next_;
}

void ProgramWarmUp::finish_programs() {
    if (!loaded_) load();
    auto is_program = [](const std::string& l) {
        return l.find(Renderer::PRIMING_MARK) == std::string::npos;
    };
    // Only untried lines are reordered, as those before next_ must stay behind the cursor. With
    // next_ = 1, [P1, D1, P2, D2] becomes [P1, P2, D1, D2] and the loop stops at 2.
    auto rest = list_.begin() + std::ptrdiff_t(next_);
    const auto draws = std::stable_partition(rest, list_.end(), is_program);
    const size_t end = size_t(draws - list_.begin());
    while (next_ < end) prepare_next();
}

void ProgramWarmUp::remember() {
    if (dir_.empty()) return;
    if (!loaded_) load();
    std::vector<std::string> lines = renderer_->program_recipes();
    // Programs first, so a short film links them all before it primes their draws.
    for (std::string& d : renderer_->draw_recipes()) lines.push_back(std::move(d));
    // Old lines are added only if neither repeated nor failed: new [A, B], failed [C] and old [B,
    // C, D] give A, B, D. The cut below therefore drops old lines first.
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
