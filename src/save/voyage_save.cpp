/*
 * Keeps copies of the main save as slots, with file names that derive from the main path. A
 * request is queued under a reason and flushed at once or through the deferred call; write_slot
 * then points the shared GameSave at the slot's path for the length of one save_game call. After a
 * successful slot write the main file is saved too, and the notice, the button and save_finished
 * report the result. In the other direction read_slot gives a document or an empty object, by
 * which has_continue and preserve_previous_voyage judge the main file.
 */
#include "save/voyage_save.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/save_disk.h"
#include "data/save_io.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/json_util.h"
#include "engine/core/log.h"
#include "save/game_save.h"
#include "trade/ledger_world.h"
#include "world/navigation_state.h"

namespace game {

using json = nlohmann::json;

namespace {

// Only a ".json" at the very end is cut: "a/trade.json" gives "a/trade". Other paths come back
// whole, so a suffix can still be added.
std::string stem(const std::string& main_path) {
    const std::string ext = ".json";
    if (main_path.size() >= ext.size() &&
        main_path.compare(main_path.size() - ext.size(), ext.size(), ext) == 0)
        return main_path.substr(0, main_path.size() - ext.size());
    return main_path;
}

// Pads to at least two digits and never cuts: 7 gives "07" and 123 gives "123".
std::string two(int64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
    return buf;
}

// Colons are replaced because Windows does not allow them in file names.
std::string default_stamp() {
    std::string t = eng::datetime_text(eng::local_datetime(), 'T');
    std::replace(t.begin(), t.end(), ':', '-');
    return t;
}

// A missing key or a value of another type counts as false, so an odd story block does not throw.
bool flag(const json& story, const char* key) {
    auto it = story.find(key);
    return it != story.end() && it->is_boolean() && it->get<bool>();
}

double number(const json& story, const char* key) {
    auto it = story.find(key);
    return it != story.end() && it->is_number() ? it->get<double>() : 0.0;
}

// One code point of UTF-8 at text[i]; an invalid sequence reads as one byte of U+FFFD.
uint32_t next_code_point(const std::string& text, size_t& i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = b(i);
    // The lead byte gives the length; a stray continuation byte gives 0. For E4 BD A0 the length
    // is 3, the lead keeps 4, and the next bytes make it 0x13D and then 0x4F60.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > text.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            // Only one byte is skipped, so the byte that broke the sequence is read again as a
            // possible start and a good character after it is not lost.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Indexed by length, this rejects overlong forms: C0 AF decodes to 0x2F, below the 0x80 that
    // two bytes must reach. Surrogates and values above 0x10FFFF are rejected with them.
    static const uint32_t SMALLEST[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < SMALLEST[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

// Several of these are also controls for hidden_mark, so shown_text has to ask this first;
// otherwise a line break would vanish and join two words.
bool breaks_line(uint32_t cp) {
    return cp == '\t' || cp == '\n' || cp == '\r' || cp == 0x0B || cp == 0x0C || cp == 0x85 ||
           cp == 0x2028 || cp == 0x2029;
}

// Controls (C0, DEL, C1) and the marks that turn the direction of the text around it.
bool hidden_mark(uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200E ||
           cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

// A run of breaks becomes one space and breaks at the start give none: "a", CR, LF, tab, "b" reads
// "a b". Ordinary spaces inside the text are kept as they are.
std::string VoyageSave::shown_text(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = next_code_point(text, i);
        if (breaks_line(cp)) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else if (!hidden_mark(cp)) {
            eng::append_utf8(out, cp);
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

VoyageSave::VoyageSave(GameSave& save, LedgerWorld& world,
                       std::function<void(std::function<void()>)> defer)
    : save_(save), world_(world), defer_(std::move(defer)) {
    // key_name is still empty here, so the texts have to be refreshed again once the key's name is
    // set.
    refresh_binding();
}

bool VoyageSave::valid_navigation(const json& value) {
    return NavigationState::valid(value);
}

// For "x/a.json" slot 2 is "x/a_slot2.json". Numbers other than 0, 4 and 5 take this form without
// a range check.
std::string VoyageSave::slot_file(const std::string& main_path, int slot) {
    if (slot == MAIN_SLOT) return main_path;
    if (slot == PREVIOUS_SLOT) return stem(main_path) + "_previous.json";
    if (slot == MIDNIGHT_SLOT) return stem(main_path) + "_midnight.json";
    return stem(main_path) + "_slot" + std::to_string(slot) + ".json";
}

bool VoyageSave::slot_file_exists(int slot) const {
    save_.settle_writes();
    return eng::files::is_file(slot_path(slot));
}

std::string VoyageSave::slot_path(int slot) const {
    return slot_file(save_.save_path, slot);
}

void VoyageSave::refresh_binding() {
    button_text = icon_only ? "" : "存档 · " + key_name;
    button_tooltip = "手动存档位 1 · " + key_name;
}

// While one request is queued, further ones are dropped, and the first reason and slot stand.
// "midnight" ignores the slot argument; other reasons are clamped to 1..3, so a request cannot
// name the main or the previous file.
void VoyageSave::request_save(const std::string& reason, int slot) {
    if (world_.hooks.menu_active() || !queued_reason.empty()) return;
    queued_reason = reason;
    queued_slot = reason == "midnight" ? MIDNIGHT_SLOT : std::clamp(slot, 1, 3);
    button_disabled = true;
    button_text = icon_only ? "" : "正在保存…";
    if (defer_) {
        // The deferred call holds this pointer, so the object has to outlive it.
        defer_([this] { flush_save(); });
    } else {
        flush_save();
    }
}

void VoyageSave::flush_save() {
    if (queued_reason.empty()) return;
    // The menu may have opened since the request. The request is then dropped without a notice or
    // a signal, and the button is freed.
    if (world_.hooks.menu_active()) {
        queued_reason.clear();
        button_disabled = false;
        refresh_binding();
        return;
    }
    // The queue is emptied before the write, so a listener of save_finished can already request
    // another save.
    std::string reason = std::move(queued_reason);
    queued_reason.clear();
    bool success = write_slot(queued_slot);
    if (success) {
        save_.save_game(world_);
        json clock = world_.hooks.clock_state();
        int64_t day = clock.is_object() && clock.contains("day") && clock["day"].is_number()
                          ? eng::json_util::to_int_clamped(clock["day"].get<double>(), 0, 999999)
                          : 1;
        double time = clock.is_object() && clock.contains("time") && clock["time"].is_number()
                          ? eng::json_util::clamp_double(clock["time"].get<double>(), 0.0, 1.0)
                          : 0.0;
        // Time is a fraction of the day: 0.75 gives minute 1080, shown as 18:00. A time of 1.0
        // would give 1440 and is held at 1439, shown as 23:59.
        int64_t minute = static_cast<int64_t>(std::floor(time * 1440.0));
        minute = std::clamp<int64_t>(minute, 0, 1439);
        notice_text = std::string(reason == "midnight" ? "午夜自动存档完成" : "手动存档完成") +
                      " · 第 " + two(day) + " 天 " + two(minute / 60) + ":" + two(minute % 60);
        notice_color = OK_COLOR;
    } else if (std::string held = save_.disk ? save_.disk->refusal_notice() : ""; !held.empty()) {
        notice_text = held;
        notice_color = FAIL_COLOR;
    } else {
        notice_text = "存档失败 · 当前进度仍保留在本次航行中";
        notice_color = FAIL_COLOR;
    }
    notice_visible = true;
    notice_left = NOTICE_SECONDS;
    if (success && sleeping && sleeping()) notice_visible = false;
    button_disabled = false;
    refresh_binding();
    // Emitted last, when the queue, the button and the notice are already in their final state.
    save_finished.emit(success, reason);
}

bool VoyageSave::save_key(bool pressed, bool echo, bool is_save_command, bool paused) {
    if (!pressed || echo || !is_save_command || paused || world_.hooks.menu_active()) return false;
    request_save("manual", 1);
    return true;
}

void VoyageSave::tick(double seconds) {
    if (!notice_visible) return;
    notice_left -= seconds;
    if (notice_left <= 0.0) notice_visible = false;
}

// Menu and persistence are checked here because save_game answers true without writing in such
// cases, which would be announced as a finished save. load_failed is cleared for the call since it
// guards the main file and would block the slot too; path and flag are then put back.
bool VoyageSave::write_slot(int slot) {
    if (world_.hooks.menu_active() || !save_.persistence) return false;
    std::string path = save_.save_path;
    bool failed = save_.load_failed;
    save_.save_path = slot_path(slot);
    save_.load_failed = false;
    bool ok = save_.save_game(world_);
    save_.save_path = path;
    save_.load_failed = failed;
    return ok;
}

// A missing, unreadable or refused file gives the same empty object, so callers only need to test
// for empty.
json VoyageSave::read_slot(int slot) const {
    save_.settle_writes();
    std::string path = slot_path(slot);
    if (!eng::files::exists(path)) return json::object();
    json doc;
    if (!SaveIo::read_document(path, doc)) return json::object();
    if (!save_.restore(doc, world_, true)) return json::object();
    // The time is shown in the slot list as the file has it: nothing in it may hide or
    // reorder the text around it.
    auto at = doc.find("saved_at");
    if (at != doc.end() && at->is_string()) *at = shown_text(at->get<std::string>());
    return doc;
}

// A main save without a story block counts as a voyage to continue. With one, a single sign of
// progress is enough: chapter 0 with 3 caught gives true, while an empty "talked" list adds
// nothing.
bool VoyageSave::has_continue() const {
    json doc = read_slot(MAIN_SLOT);
    if (doc.empty()) return false;
    auto it = doc.find("story");
    if (it == doc.end()) return true;
    const json& story = *it;
    if (flag(story, "voyage_started") || flag(story, "intro_seen")) return true;
    if (number(story, "chapter") > 0) return true;
    auto talked = story.find("talked");
    if (talked != story.end() && (talked->is_object() || talked->is_array()) && !talked->empty())
        return true;
    return number(story, "caught") > 0 || number(story, "sold") > 0 || number(story, "helped") > 0;
}

// For "x.json" and stamp S the names tried are "x_unreadable_S.json", "x_unreadable_S_1.json" and
// so on.
std::string VoyageSave::archive_path(const std::string& stamp) const {
    std::string base = stem(save_.save_path) + "_unreadable_" + stamp;
    std::string candidate = base + ".json";
    for (int i = 1; eng::files::exists(candidate); ++i)
        candidate = base + "_" + std::to_string(i) + ".json";
    return candidate;
}

// A main file that reads replaces the previous-voyage copy. One that does not goes to a free
// archive name instead, so it cannot push out a good earlier copy. An empty result also covers the
// case of nothing to copy.
std::string VoyageSave::preserve_previous_voyage() {
    std::string main = slot_path(MAIN_SLOT);
    // Without saving (another copy holds the folder) nothing will be written over it.
    if (!save_.persistence || !save_.disk || !save_.disk->may_write()) return "";
    save_.settle_writes();
    if (!eng::files::exists(main)) return "";
    std::string target = slot_path(PREVIOUS_SLOT);
    if (read_slot(MAIN_SLOT).empty())
        target = archive_path(archive_stamp ? archive_stamp() : default_stamp());
    std::string bytes, err;
    // The copy is made from raw bytes, not from the parsed document, so a file that does not parse
    // is kept exactly as it is.
    if (!SaveIo::read(main, bytes, SaveIo::MAX_SAVE_BYTES, &err)) {
        eng::log_error("Previous voyage not copied: %s", err.c_str());
        return err;
    }
    err = save_.disk->write(target, bytes);
    if (!err.empty()) eng::log_error("Previous voyage not kept: %s", err.c_str());
    return err;
}

}  // namespace game
