/*
 * Holds the player's settings and key bindings, keeps them in a text file and applies them to the
 * mixer, the window and the attached world. start() restores the default keys, reads the file,
 * applies the display values and builds the overlay. Later changes go through set_value() or
 * bind_key(), which store, apply, save and then emit changed, so listeners find the new state.
 * attach_world() sets the quality tier on a whole world and watches its tree for lights and
 * particles added later. launch() replaces the running world, and the hotkeys open the settings
 * book.
 */
#include "shell/game_settings.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

#include "engine/app/app.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_service.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_map.h"
#include "engine/input/keys.h"
#include "engine/render/renderer.h"
#include "engine/scene/light3d.h"
#include "engine/scene/particles3d.h"
#include "data/save_disk.h"
#include "data/save_io.h"
#include "engine/scene/world_environment.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/containers.h"
#include "engine/ui/ui.h"
#include "shell/menu_art.h"
#include "shell/mobile_controls.h"
#include "shell/settings_ini.h"
#include "shell/trade_art.h"

namespace game {

namespace {

// The table of the 18 settings, in file order, with their defaults.
const std::vector<SettingValues::Entry>& default_entries() {
    // The C++ type of a default fixes the type of the setting: fps is a whole number, sensitivity
    // a real because it is written 1.0. apply_config_text() drops a file value of another type, so
    // changing that 1.0 to 1 would make stored reals unusable. The order is also the order in
    // which config_text() writes.
    static const std::vector<SettingValues::Entry> k = {
        {"quality", 1},          {"scale", 0.85},       {"atmosphere", true},
        {"fps", 30},             {"vsync", false},      {"fullscreen", false},
        {"resolution", 0},       {"show_fps", false},   {"show_guides", true},
        {"volume", 0.8},         {"music_volume", 0.7}, {"music_muted", false},
        {"sfx_volume", 0.85},    {"sensitivity", 1.0},  {"shake", 1.0},
        {"haptics", true},       {"drive_style", 1},    {"economy", true},
    };
    return k;
}

// Free candidates for a command an older file does not know: V C G T Y U I K O L Z.
constexpr int FALLBACK_KEYS[] = {86, 67, 71, 84, 89, 85, 73, 75, 79, 76, 90};

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool is_integer_text(std::string_view s) {
    size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    // A lone sign or an empty text is no number, so at least one digit must follow.
    if (i >= s.size()) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// A real as a player writes one: digits with an optional point and decimal exponent. Hex,
// "nan" and "inf" are no setting's value.
bool is_decimal_real_text(std::string_view s) {
    size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    // Digits before and after the point are counted together: ".5" and "5." pass, "." does not. An
    // exponent needs a digit of its own, so "1e" fails.
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
        size_t exp = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exp;
        if (exp == 0) return false;
    }
    return i == s.size();
}

// A whole number, saturated to the int range (a huge number still clamps sensibly).
int parse_int_saturated(std::string_view s, bool* overflow = nullptr) {
    // strtoll needs a terminated string, hence the copy, and reports overflow through errno, which
    // is cleared first because a success leaves it unchanged. For example 99999999999 becomes
    // 2147483647, which a later range clamp brings down to the highest allowed value.
    std::string buf(s);
    errno = 0;
    long long v = std::strtoll(buf.c_str(), nullptr, 10);
    bool over = errno == ERANGE || v > INT_MAX || v < INT_MIN;
    if (overflow) *overflow = over;
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// One value of the display section: a whole number, a real or true/false; anything else
// (key lists, words) has no type a setting takes.
std::optional<SettingValue> parse_scalar(std::string_view raw) {
    std::string_view s = trim(raw);
    if (s == "true") return SettingValue(true);
    if (s == "false") return SettingValue(false);
    // Whole numbers are tested before reals, so "1" becomes an int and "1.0" a real; the order
    // decides the stored type.
    if (is_integer_text(s)) return SettingValue(parse_int_saturated(s));
    if (!is_decimal_real_text(s)) return std::nullopt;
    // std::from_chars accepts a minus but no leading plus.
    if (s.front() == '+') s.remove_prefix(1);
    double d = 0.0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Past the range of a double: too small reads as zero, too large as no finite value
        // (so the default stays).
        size_t e = s.find_first_of("eE");
        // from_chars reports the same error in both directions, so the text decides. With an
        // exponent its sign tells: 1e-999 is tiny, 1e999 is not. Without one, a first nonzero
        // digit after the point means tiny.
        bool tiny = e != std::string_view::npos
                        ? s.substr(e + 1, 1) == "-"
                        : s.find_first_not_of("-0.") >= s.find('.');
        return SettingValue(tiny ? 0.0 : HUGE_VAL);
    }
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return SettingValue(d);
}

std::string real_text(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    std::string s(buf, r.ptr);
    // to_chars gives the shortest digits that read back as the same number, here without an
    // exponent. A whole value such as 1.0 comes out as "1", and the added ".0" keeps it a real for
    // parse_scalar().
    if (s.find('.') == std::string::npos) s += ".0";
    return s;
}

std::string value_text(const SettingValue& v) {
    if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (const double* d = std::get_if<double>(&v)) return real_text(*d);
    return std::get<bool>(v) ? "true" : "false";
}

// A key list "[87, 4194320]": its elements as whole numbers, or nullopt for an element
// that is not one (or a value that is no list at all).
struct ParsedList {
    bool is_list = false;
    std::vector<std::optional<long long>> items;
};

ParsedList parse_list(std::string_view raw) {
    ParsedList out;
    std::string_view s = trim(raw);
    // A text without brackets leaves is_list false, while "[]" is a list with no items;
    // read_keys() accepts neither as a pair. An item that is no whole number, such as the empty
    // one after a trailing comma, stays in the list as nullopt, so the count still shows.
    if (s.size() < 2 || s.front() != '[' || s.back() != ']') return out;
    out.is_list = true;
    std::string_view body = trim(s.substr(1, s.size() - 2));
    if (body.empty()) return out;
    size_t start = 0;
    while (true) {
        size_t comma = body.find(',', start);
        std::string_view item = trim(body.substr(start, comma == std::string_view::npos
                                                            ? std::string_view::npos
                                                            : comma - start));
        if (is_integer_text(item)) {
            bool over = false;
            std::string buf(item);
            errno = 0;
            long long v = std::strtoll(buf.c_str(), nullptr, 10);
            over = errno == ERANGE;
            out.items.push_back(over ? std::nullopt : std::optional<long long>(v));
        } else {
            out.items.push_back(std::nullopt);
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

struct IniEntries {
    // Section name -> entries in file order (a repeated name: the last one counts).
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> sections;
};

bool ini_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view ini_trim(std::string_view s) {
    while (!s.empty() && ini_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && ini_space(s.back())) s.remove_suffix(1);
    return s;
}

// The file line by line, each line whole whatever its length and wherever it starts: a
// "[section]" header, a "name=value" entry ("name: value" too), a comment after ";" or "#"
// (also after a blank inside a line). A line that is none of these loses only itself.
IniEntries parse_ini(std::string_view text) {
    IniEntries out;
    // A UTF-8 byte order mark would otherwise become part of the first line and hide a section
    // header there.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::string section;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        line = ini_trim(line);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            size_t close = line.find(']');
            // A header without its closing bracket is skipped, and the entries below it stay in
            // the section before.
            if (close != std::string_view::npos) section = ini_trim(line.substr(1, close - 1));
            continue;
        }
        // A comment sign counts only after a blank: "a;b" is kept whole, "a ;b" becomes "a".
        for (size_t i = 1; i < line.size(); ++i) {
            if ((line[i] == ';' || line[i] == '#') && ini_space(line[i - 1])) {
                line = ini_trim(line.substr(0, i));
                break;
            }
        }
        // The first of the two signs splits the line, so a value may contain the other: "a=b:c"
        // gives "b:c".
        size_t sep = line.find_first_of("=:");
        if (sep == std::string_view::npos) continue;
        std::string_view name = ini_trim(line.substr(0, sep));
        if (name.empty()) continue;
        out.sections[section].emplace_back(std::string(name),
                                           std::string(ini_trim(line.substr(sep + 1))));
    }
    return out;
}

const std::string* last_value(const std::vector<std::pair<std::string, std::string>>& entries,
                              std::string_view name) {
    // The result points into entries and is valid only as long as they are.
    const std::string* found = nullptr;
    for (const auto& [k, v] : entries)
        if (k == name) found = &v;
    return found;
}

template <typename T>
T clamp_to(T v, T lo, T hi) {
    return std::min(hi, std::max(lo, v));
}

void visit(eng::Node* n, const std::function<void(eng::Node*)>& f) {
    if (!n) return;
    // The parent comes before its children. The callback must not add or remove nodes, since the
    // loops run over the live child lists.
    f(n);
    for (const auto& c : n->children()) visit(c.get(), f);
}

bool under_named(const eng::Node* n, const eng::Node* stop, std::string_view prefix) {
    // The walk starts at the parent and ends before stop, so neither the node's own name nor the
    // host's counts.
    for (const eng::Node* p = n->parent(); p && p != stop; p = p->parent())
        if (p->name().rfind(prefix, 0) == 0) return true;
    return false;
}

// Under the world's lighthouses: the scene's "Lighthouse…" branch or the beacons' component
// ("IslandLighthouses").
bool under_lighthouses(const eng::Node* n, const eng::Node* stop) {
    for (const eng::Node* p = n->parent(); p && p != stop; p = p->parent())
        if (p->name().find("Lighthouse") != std::string::npos) return true;
    return false;
}

}  // namespace

// --- values ----------------------------------------------------------------------------

SettingValues::SettingValues() : entries_(default_entries()) {}

const SettingValue* SettingValues::find(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.name == name) return &e.value;
    return nullptr;
}

uint64_t SettingValues::next_stamp() {
    // One counter serves the whole process, so two objects changed separately do not end up with
    // the same stamp. Counting starts at 1.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

// The non-const overload takes a new stamp even if nothing is found or written, so plain reads
// should go through the const one, as the get_ functions do.
SettingValue* SettingValues::find(std::string_view name) {
    stamp_ = next_stamp();  // the caller may write through what it finds
    for (auto& e : entries_)
        if (e.name == name) return &e.value;
    return nullptr;
}

int SettingValues::get_int(std::string_view name) const {
    const SettingValue* v = find(name);
    if (!v) return 0;
    if (const int* i = std::get_if<int>(v)) return *i;
    // A real loses its fraction, 2.9 giving 2. NaN and infinity become 0 and the rest is clamped
    // first, because converting a double outside the int range is undefined.
    if (const double* d = std::get_if<double>(v))
        return std::isfinite(*d) ? int(std::clamp(*d, double(INT_MIN), double(INT_MAX))) : 0;
    return std::get<bool>(*v) ? 1 : 0;
}

double SettingValues::get_real(std::string_view name) const {
    const SettingValue* v = find(name);
    if (!v) return 0.0;
    if (const double* d = std::get_if<double>(v)) return *d;
    if (const int* i = std::get_if<int>(v)) return *i;
    return std::get<bool>(*v) ? 1.0 : 0.0;
}

bool SettingValues::get_bool(std::string_view name) const {
    const SettingValue* v = find(name);
    if (!v) return false;
    if (const bool* b = std::get_if<bool>(v)) return *b;
    return get_real(name) != 0.0;
}

void SettingValues::set(std::string_view name, SettingValue v) {
    // An unknown name is ignored. The new value replaces type and content alike, so callers should
    // pass the type of the default.
    if (SettingValue* slot = find(name)) *slot = v;
}

// --- commands --------------------------------------------------------------------------

const std::array<KeyCommand, GameSettings::COMMAND_COUNT> GameSettings::COMMANDS = {{
    {87, "前进", eng::key::UP},
    {83, "后退", eng::key::DOWN},
    {65, "向左 / 向左控竿", eng::key::LEFT},
    {68, "向右 / 向右控竿", eng::key::RIGHT},
    {eng::key::SHIFT, "加速 / 抬竿", 0},
    {32, "蓄力 / 扬竿 / 收线 / 未中鱼收回", 0},
    {67, "航行刹车（按住）", 0},
    {69, "航行交互 / 钓鱼快速换线", 0},
    {70, "附近交互 / 检视鱼竿", 0},
    {81, "快速切竿", 0},
    {77, "海图", 0},
    {74, "航海日志", 0},
    {66, "货舱", 0},
    {72, "吃鱼", 0},
    {88, "修船", 0},
    {82, "船上休息", 0},
    {eng::key::F5, "快速存档（手动位 1）", 0},
    {eng::key::F9, "快速读档（手动位 1）", 0},
    {80, "暂停 / 设置", 0},
    {eng::key::F8, "开发者面板", 0},
    {eng::key::F7, "相机 / 自由取景", 0},
    {eng::key::F10, "开始 / 停止录像", 0},
    {eng::key::F12, "截图", 0},
}};

GameSettings::GameSettings(std::string settings_path)
    : eng::Node(SERVICE_NAME), path_(std::move(settings_path)) {
    if (path_.empty()) path_ = eng::files::join(eng::files::data_dir(), FILE_NAME);
    set_process_mode(ProcessMode::ALWAYS);
    // A command's id doubles as its default first key. bindings_[i] belongs to COMMANDS[i] here
    // and in the loops that pair them later, so the two orders must stay the same.
    for (size_t i = 0; i < COMMANDS.size(); ++i)
        bindings_[i] = {COMMANDS[i].id, {COMMANDS[i].id, COMMANDS[i].alternative}};
#ifdef LZ_VERSION
    version_ = LZ_VERSION;
#endif
}

GameSettings::~GameSettings() {
    // The connected callbacks capture this, so they have to be cut before the object goes.
    if (app_ && resize_conn_) app_->resized.disconnect(resize_conn_);
    watch_world_tree(nullptr);
}

GameSettings* GameSettings::find(const eng::Node* any) {
    if (!any || !any->tree()) return nullptr;
    return any->tree()->service_as<GameSettings>(SERVICE_NAME);
}

void GameSettings::start(const eng::CommandLine& cmd, eng::App* app) {
    app_ = app;
    headless_ = !app || app->headless() || !app->has_gl();
    trailer_capture_ = cmd.has_user_switch("--trailer-capture");
    touch_preview_ = cmd.has_user_switch("--touch-preview");
    const bool script = cmd.has_any_switch("--script");
    set_process_mode(ProcessMode::ALWAYS);
    // Defaults come first so that a missing or unreadable file leaves a full set of bindings; with
    // --script the file is not read at all. The overlay is built last because the visibility of
    // its fps label comes from the values just read.
    reset_bindings(false);
    if (!script) read_config();
    // A size asked for on the command line holds for this run; the saved resolution waits
    // for the next start or a change in the book.
    apply_display(!cmd.engine_value("--window").has_value());
    if (app_ && !resize_conn_)
        resize_conn_ = app_->resized.connect(this, [this](int, int) { on_resized(); });
    build_overlay();
}

// --- store -----------------------------------------------------------------------------

void GameSettings::set_value(std::string_view key, SettingValue value) {
    // The value is stored as given, without a range check. It should have the type of the default:
    // an int 1 for scale would be saved as "scale=1", which the next start passes over. The world
    // is updated only for the four keys that alter its rendering, and a window resize is requested
    // only for fullscreen and resolution.
    if (!values.has(key)) return;
    values.set(key, value);
    apply_display(key == "fullscreen" || key == "resolution");
    if ((key == "quality" || key == "scale" || key == "atmosphere" || key == "economy") &&
        world())
        apply_world(world());
    save_config();
    changed.emit();
}

std::string GameSettings::config_text() const {
    // A line reads "scale=0.85" in the first section and "67=[67, 0]" in the second, where 0 marks
    // an empty slot. parse_ini() must be able to read back what is written here.
    std::string out = "[display]\n";
    for (const auto& e : values.entries()) out += e.name + "=" + value_text(e.value) + "\n";
    out += "\n[keys]\n";
    for (const auto& b : bindings_)
        out += std::to_string(b.command) + "=[" + std::to_string(b.keys[0]) + ", " +
               std::to_string(b.keys[1]) + "]\n";
    return out;
}

bool GameSettings::save_config() {
    // Another copy of the game owns the data folder: its settings stay as it wrote them.
    const SaveDisk* disk = SaveDisk::of(this);
    // A refusal or a failed write leaves its message in save_error, and the next successful write
    // clears it. The values in memory stay changed in both cases.
    if (std::string held = disk ? disk->refusal_notice() : ""; !held.empty()) {
        save_error = held;
        return false;
    }
    std::string err = eng::files::write_atomic(path_, config_text());
    if (!err.empty()) {
        eng::log_error("Cannot write settings file %s: %s", path_, err);
        save_error = SAVE_FAILED;
        return false;
    }
    save_error.clear();
    return true;
}

void GameSettings::read_config() {
    std::string text;
    // A missing file is normal and passes without a warning, while an unreadable one is reported.
    // In both cases the current values and keys stay.
    if (!eng::files::is_file(path_)) return;
    std::string err;
    if (!eng::files::read_file(path_, text, size_t(1) << 20, &err)) {
        eng::log_warning("Settings file %s ignored: %s", path_, err);
        return;
    }
    apply_config_text(text);
}

void GameSettings::apply_config_text(std::string_view text) {
    // Every readable line counts; a damaged one loses only itself.
    const IniEntries ini = parse_ini(text);
    static const std::vector<std::pair<std::string, std::string>> none;
    auto sec = [&](const char* name) -> const std::vector<std::pair<std::string, std::string>>& {
        auto it = ini.sections.find(name);
        return it == ini.sections.end() ? none : it->second;
    };
    const auto& display = sec("display");
    for (const auto& def : default_entries()) {
        const std::string* raw = last_value(display, def.name);
        if (!raw) continue;
        std::optional<SettingValue> v = parse_scalar(*raw);
        if (!v) continue;
        if (const double* d = std::get_if<double>(&*v); d && !std::isfinite(*d)) continue;
        // There is no conversion between types: "scale=1" holds a whole number where a real is
        // expected, so the value already in place stays.
        if (v->index() != def.value.index()) continue;
        values.set(def.name, *v);
    }
    auto clamp_int = [&](const char* k, int lo, int hi) {
        values.set(k, clamp_to(values.get_int(k), lo, hi));
    };
    auto clamp_real = [&](const char* k, double lo, double hi) {
        values.set(k, clamp_to(values.get_real(k), lo, hi));
    };
    clamp_int("quality", 0, 2);
    clamp_int("drive_style", 0, 1);
    clamp_real("scale", 0.5, 1.0);
    {
        int f = values.get_int("fps");
        // A rate outside the list becomes 60, so 45 turns into 60, while 0 is kept.
        if (f != 0 && f != 30 && f != 60 && f != 90 && f != 120 && f != 144) values.set("fps", 60);
    }
    clamp_int("resolution", 0, 2);
    for (const char* k : {"volume", "music_volume", "sfx_volume", "shake"}) clamp_real(k, 0.0, 1.0);
    clamp_real("sensitivity", 0.3, 2.0);
    read_keys(sec("keys"));
}

void GameSettings::read_keys(const std::vector<std::pair<std::string, std::string>>& entries) {
    // The keys are taken as a whole or not at all: one damaged pair, reserved key or key used
    // twice brings back the defaults for every command, because mixing defaults into a partial set
    // could leave two commands on one key. The new set is therefore collected in proposed and
    // copied over bindings_ only at the end.
    std::map<int, ParsedList> stored;
    for (const auto& cmd : COMMANDS) {
        const std::string* raw = last_value(entries, std::to_string(cmd.id));
        if (raw) stored[cmd.id] = parse_list(*raw);
    }
    std::set<long long> taken;
    // Collected before the main loop, since a later command may hold the key that an earlier one
    // missing from the file would get.
    for (const auto& [id, list] : stored)
        for (const auto& item : list.items)
            if (item && *item > 0) taken.insert(*item);

    std::array<KeyBinding, COMMAND_COUNT> proposed{};
    std::set<long long> used;
    bool ok = true;
    for (size_t i = 0; i < COMMANDS.size() && ok; ++i) {
        const KeyCommand& cmd = COMMANDS[i];
        std::vector<std::optional<long long>> pair;
        auto it = stored.find(cmd.id);
        if (it != stored.end()) {
            if (!it->second.is_list) ok = false;
            pair = it->second.items;
        } else {
            pair = {bindings_[i].keys[0], bindings_[i].keys[1]};
            // Example: the file has no line for command 67 but gives key 67 to command 70. taken
            // holds 67, so command 67 gets the first free candidate, 86 if nothing uses it, and an
            // empty second slot. If no candidate is free the old pair stays and the checks below
            // decide.
            if (taken.count(cmd.id)) {
                for (int cand : FALLBACK_KEYS) {
                    if (!taken.count(cand) && !used.count(cand)) {
                        pair = {cand, 0};
                        break;
                    }
                }
            }
        }
        if (!ok || pair.size() != 2) {
            ok = false;
            break;
        }
        for (const auto& item : pair) {
            if (!item || *item < 0 || *item > INT_MAX || reserved_key(int(*item)) ||
                (*item != 0 && used.count(*item))) {
                ok = false;
                break;
            }
            if (*item != 0) used.insert(*item);
        }
        // The first slot must hold a key; 0 is allowed in the second slot only.
        if (ok && *pair[0] == 0) ok = false;
        if (ok) proposed[i] = {cmd.id, {int(*pair[0]), int(*pair[1])}};
    }
    if (ok) {
        bindings_ = proposed;
    } else {
        for (size_t i = 0; i < COMMANDS.size(); ++i)
            bindings_[i] = {COMMANDS[i].id, {COMMANDS[i].id, COMMANDS[i].alternative}};
    }
    rebuild_actions();
}

// --- key commands ----------------------------------------------------------------------

bool GameSettings::reserved_key(int code) {
    return code == eng::key::ESCAPE || code == eng::key::ENTER || code == eng::key::KP_ENTER ||
           code == eng::key::TAB;
}

KeyPair GameSettings::binding(int command) const {
    for (const auto& b : bindings_)
        if (b.command == command) return b.keys;
    return {0, 0};
}

std::string GameSettings::action(int command) { return eng::format("voyage_%d", command); }

bool GameSettings::down(int command) const {
    // Asked every step by the helm and the engine's sound: the names are made once.
    static const std::vector<eng::ActionHandle> names = [] {
        // Ids from 0 to 511 index this table directly. Other ids are searched in other_actions_,
        // where the first query adds them, so that list grows only with the number of different
        // ids asked for.
        std::vector<eng::ActionHandle> n;
        n.reserve(512);
        for (int c = 0; c < 512; ++c) n.emplace_back(action(c));
        return n;
    }();
    if (command >= 0 && command < int(names.size()))
        return input_map().is_pressed(names[size_t(command)]);
    for (const auto& [c, name] : other_actions_)
        if (c == command) return input_map().is_pressed(name);
    other_actions_.emplace_back(command, eng::ActionHandle(action(command)));
    return input_map().is_pressed(other_actions_.back().second);
}

eng::InputMap& GameSettings::input_map() const {
    // Inside a tree the tree's map is used; before that a private map takes the bindings, which is
    // why enter_tree() builds the actions again.
    if (eng::SceneTree* t = tree()) return eng::InputMap::install(*t);
    if (!own_map_) own_map_ = std::make_unique<eng::InputMap>();
    return *own_map_;
}

void GameSettings::enter_tree() {
    // Bindings made before the settings joined their tree move to the tree's map.
    rebuild_actions();
}

std::string GameSettings::key_name(int command, int slot) const {
    if (slot < 0 || slot > 1) return UNBOUND;
    int code = binding(command)[size_t(slot)];
    if (code == 0) return UNBOUND;
    return eng::key_name(code);
}

std::string GameSettings::key_label(int command) const {
    std::string name = key_name(command);
    return name == "Space" ? std::string("空格") : name;
}

std::string GameSettings::mouse_button_name(int button) {
    switch (button) {
        case eng::mouse::LEFT: return "鼠标左键";
        case eng::mouse::RIGHT: return "鼠标右键";
        case eng::mouse::MIDDLE: return "鼠标中键";
        case eng::mouse::WHEEL_UP:
        case eng::mouse::WHEEL_DOWN: return "鼠标滚轮";
        default: return "";
    }
}

std::string GameSettings::camera_mouse_hint() {
    return "按住" + mouse_button_name(CAMERA_TURN_BUTTON) + "拖动转动镜头，" +
           mouse_button_name(eng::mouse::WHEEL_UP) + "拉近拉远";
}

int GameSettings::command_key(const eng::InputEvent& ev) const {
    // Prefers the physical code, the kind rebuild_actions() binds, and falls back on keycode when
    // there is none. Escape is answered before the bindings are searched, and 0 means no command.
    int code = ev.physical != 0 ? ev.physical : ev.keycode;
    if (code == eng::key::ESCAPE) return eng::key::ESCAPE;
    if (code == 0) return 0;
    for (const auto& b : bindings_)
        if (b.keys[0] == code || b.keys[1] == code) return b.command;
    return 0;
}

std::string GameSettings::bind_key(int command, int slot, int code) {
    if (reserved_key(code) || code <= 0) return KEY_RESERVED;
    size_t index = COMMANDS.size();
    for (size_t i = 0; i < COMMANDS.size(); ++i)
        if (COMMANDS[i].id == command) index = i;
    if (index == COMMANDS.size() || slot < 0 || slot > 1) return KEY_RESERVED;
    for (size_t i = 0; i < bindings_.size(); ++i) {
        for (int s = 0; s < 2; ++s) {
            // The slot being changed is left out, so giving it the key it already has succeeds;
            // the same key in the command's other slot is refused like one of another command.
            if (i == index && s == slot) continue;
            if (bindings_[i].keys[size_t(s)] == code) return eng::format(KEY_TAKEN, COMMANDS[i].label);
        }
    }
    bindings_[index].keys[size_t(slot)] = code;
    rebuild_actions();
    save_config();
    changed.emit();
    return "";
}

void GameSettings::reset_bindings(bool persist) {
    for (size_t i = 0; i < COMMANDS.size(); ++i)
        bindings_[i] = {COMMANDS[i].id, {COMMANDS[i].id, COMMANDS[i].alternative}};
    rebuild_actions();
    if (persist) {
        save_config();
        changed.emit();
    }
}

void GameSettings::rebuild_actions() {
    eng::InputMap& map = input_map();
    for (const auto& b : bindings_) {
        std::string name = action(b.command);
        map.add_action(name);
        // Released before its keys are cleared, since a key held during the change might no longer
        // belong to the action when it comes up.
        map.release(name);
        map.clear_bindings(name);
        for (int code : b.keys)
            if (code != 0) map.bind(name, eng::InputBinding::physical_key(code));
    }
}

// --- display and quality ---------------------------------------------------------------

bool GameSettings::mobile_economy() const {
    const MobileControls* mc = MobileControls::of(this);
    // When no MobileControls is found, the --touch-preview switch decides whether this counts as
    // touch.
    bool touch = mc ? mc->enabled() : touch_preview_;
    const SettingValue* eco = values.find("economy");
    bool economy = !eco || values.get_bool("economy");
    return touch && economy;
}

int GameSettings::frame_cap() const {
    if (trailer_capture_) return 0;
    int cap = std::max(0, values.get_int("fps"));
    // Economy limits the rate to 30: both 0 and 60 become 30, and a lower positive cap is kept.
    if (mobile_economy()) cap = cap == 0 ? 30 : std::min(30, cap);
    return cap;
}

float GameSettings::master_db() const {
    // The floor of 0.0001 gives -80 dB and keeps log10 finite at volume 0; 0.8 gives about -1.9
    // dB.
    return float(20.0 * std::log10(std::max(0.0001, values.get_real("volume"))));
}

void GameSettings::apply_display(bool resize_window) {
    // Sound level and frame cap are set first because they do not depend on a visible window; the
    // steps after the headless check do. From there vsync and window mode follow on each call,
    // size and position only when asked for and not in full screen.
    if (eng::AudioEngine* mixer = eng::AudioService::of(this)) mixer->set_master_volume_db(master_db());
    if (app_) app_->set_max_fps(frame_cap());
    if (trailer_capture_ || headless_ || !app_) return;
    app_->set_vsync(values.get_bool("vsync"));
    const bool full = values.get_bool("fullscreen");
    const eng::WindowMode now = app_->window_mode();
    const bool is_full =
        now == eng::WindowMode::FULLSCREEN || now == eng::WindowMode::EXCLUSIVE_FULLSCREEN;
    if (full != is_full) app_->set_window_mode(full ? eng::WindowMode::FULLSCREEN
                                                    : eng::WindowMode::WINDOWED);
    if (!resize_window || full) return;
    eng::App::Rect area = app_->usable_area();
    const auto r = window_rect(values.get_int("resolution"), area.x, area.y, area.w, area.h);
    int cw = 0, ch = 0;
    app_->window_size(cw, ch);
    if (cw != r[2] || ch != r[3]) {
        app_->set_window_size(r[2], r[3]);
        app_->set_window_position(r[0], r[1]);
    }
}

std::array<int, 4> GameSettings::window_rect(int resolution, int ax, int ay, int aw, int ah) {
    const auto& res = RESOLUTIONS[size_t(clamp_to(resolution, 0, 2))];
    int w = res[0], h = res[1];
    // Leaves a margin of 6 percent. In an area 1000 wide starting at x = 100, a wider window
    // shrinks to 940 and starts at 130. An area side of 0 or less shrinks nothing.
    if (aw > 0) w = std::min(w, int(std::floor(aw * 0.94)));
    if (ah > 0) h = std::min(h, int(std::floor(ah * 0.94)));
    return {ax + (aw - w) / 2, ay + (ah - h) / 2, w, h};
}

void GameSettings::set_quality(int index) {
    int q = clamp_to(index, 0, 2);
    // Both values are written before set_value() is called, so its single round of applying,
    // saving and signalling already sees the tier and its scale together.
    values.set("quality", q);
    values.set("scale", TIER_SCALES[size_t(q)]);
    set_value("quality", q);
}

double GameSettings::render_scale_for(int longer_side_px) const {
    double s = values.get_real("scale");
    // The pixel limit caps the longer drawn side. At 2400 pixels and scale 0.85, quality 1 takes
    // the smallest of 0.85, 0.75 and 1440 / 2400 = 0.6, so 0.6; quality 2 gets 1920 / 2400 = 0.8.
    if (mobile_economy()) {
        const double l = std::max(1, longer_side_px);
        if (values.get_int("quality") >= 2)
            s = std::min({s, 0.9, 1920.0 / l});
        else
            s = std::min({s, 0.75, 1440.0 / l});
    }
    return s;
}

namespace {

eng::Environment* world_environment(eng::Node* host) {
    eng::Environment* env = nullptr;
    visit(host, [&](eng::Node* n) {
        // The first environment in tree order counts. visit() cannot be stopped early, so the
        // remaining nodes are passed over here.
        if (env) return;
        if (auto* we = dynamic_cast<eng::WorldEnvironment*>(n))
            if (we->environment) env = we->environment.get();
    });
    return env;
}

}  // namespace

void GameSettings::apply_render_scale(eng::Node* host) {
    eng::Environment* env = world_environment(host);
    if (!env) return;
    // Without a window a size of 1280 by 720 is assumed. The scale depends on the drawn size, so
    // on_resized() runs this again.
    int w = 1280, h = 720;
    if (app_ && !headless_) app_->drawable_size(w, h);
    env->render_scale = float(render_scale_for(std::max(w, h)));
}

GameSettings::WorldTier GameSettings::world_tier() const {
    WorldTier q;
    q.tier = clamp_to(values.get_int("quality"), 0, 2);
    const int t = q.tier;
    // Narrower than mobile_economy(): the top tier keeps its full world settings, though frame cap
    // and render scale still follow the economy mode. For tier 1 the particle share drops from
    // 0.55 to 0.35; tier 0 stays at 0.25.
    q.economy = mobile_economy() && t < 2;
    q.fade_begin = t == 0 ? 70.0f : t == 1 ? 120.0f : 220.0f;
    q.shadow_fade = t == 0 ? 35.0f : t == 1 ? 60.0f : 140.0f;
    q.particles = q.economy ? std::min(0.35f, t == 0 ? 0.25f : 0.55f)
                            : (t == 0 ? 0.25f : t == 1 ? 0.55f : 1.0f);
    return q;
}

// What the tier sets on one node (lights and particles): a light keeps the shadow flag the
// scene gave it.
void GameSettings::apply_world_node(eng::Node* host, eng::Node* n, const WorldTier& q) {
    const int t = q.tier;
    const bool e = q.economy;
    if (auto* l = dynamic_cast<eng::Light3D*>(n)) {
        // shadow_enabled is overwritten below, so the first value seen is kept in the node's
        // metadata. Without it a light switched off at tier 0 would count as authored without a
        // shadow and get none back on a return to tier 2.
        if (!l->has_meta("authored_shadow")) l->set_meta("authored_shadow", l->shadow_enabled);
        const bool authored = l->get_meta_as<bool>("authored_shadow", false);
        if (auto* sun = dynamic_cast<eng::DirectionalLight3D*>(l)) {
            // A directional light of another name keeps the settings it has.
            if (sun->name() != "Sun") return;
            sun->shadow_enabled = authored && t > 0;
            // Past 100 m a shadow falls on little but haze and open water, yet the far split
            // would take in every caster out there.
            sun->shadow_max_distance = e || t == 0 ? 65.0f : 100.0f;
            sun->shadow_splits = (e || t == 0) ? 1 : 2;
            return;
        }
        // Past the boat's own lamps only the lighthouses' beams keep shadows at the top tier:
        // every other lamp's map cost more than its shadow shows.
        if (e || t == 0)
            l->shadow_enabled = false;
        else if (t == 1)
            l->shadow_enabled = authored && under_named(l, host, "Boat");
        else
            l->shadow_enabled =
                authored && (under_named(l, host, "Boat") || under_lighthouses(l, host));
        l->distance_fade_enabled = true;
        if (under_lighthouses(l, host)) {
            l->distance_fade_begin = 260.0f;
            l->distance_fade_length = 60.0f;
        } else {
            l->distance_fade_begin = q.fade_begin;
            l->distance_fade_length = 45.0f;
        }
        l->distance_fade_shadow = q.shadow_fade;
    } else if (auto* p = dynamic_cast<eng::Particles3D*>(n)) {
        p->amount_ratio = q.particles;
    }
}

void GameSettings::apply_world(eng::Node* host) {
    if (!host) return;
    const WorldTier q = world_tier();
    const int t = q.tier;
    const bool e = q.economy;
    const bool atmosphere = values.get_bool("atmosphere");

    // The renderer that draws the world: its tree's, or the settings' while it joins no tree.
    eng::Renderer* r = eng::Renderer::of(host);
    if (!r) r = eng::Renderer::of(this);
    if (r) {
        r->set_positional_shadow_atlas(e ? 1024 : t == 0 ? 1024 : 2048);
        float lod = t == 0 ? 4.0f : t == 1 ? 2.0f : 1.0f;
        // Economy raises the threshold to at least 3: tier 1 goes from 2 to 3, tier 0 already has
        // 4.
        r->mesh_lod_threshold = e ? std::max(lod, 3.0f) : lod;
        // At night a town batch reaches a dozen lamps, each paid on every pixel of it.
        r->max_item_lights = e || t == 0 ? 4 : 8;
    }

    // The view and the environment.
    apply_render_scale(host);
    if (eng::Environment* env = world_environment(host)) {
        env->msaa = 0;
        env->deband = t > 0;
        env->fxaa = t > 0;
        env->glow_enabled = t > 0 || atmosphere;
        env->glow_intensity = atmosphere ? 0.82f : 0.55f;
        env->glow_bloom = atmosphere ? 0.07f : 0.035f;
        env->glow_hdr_threshold = 1.05f;
        env->adjustment_enabled = atmosphere;
        if (atmosphere) {
            env->saturation = 1.08f;
            env->contrast = 1.03f;
        }
    }
    // Lights and particles.
    pending_nodes_.clear();
    // This pass covers the waiting nodes of this world as well, which is why the list was emptied
    // first.
    visit(host, [&](eng::Node* n) { apply_world_node(host, n, q); });
    // The world's own parts (sun shafts, the float close-up, previews) follow the tier
    // through the world root's hook.
    if (world_quality_hook_) world_quality_hook_(host, t, e);
}

void GameSettings::watch_world_tree(eng::Node* host) {
    eng::SceneTree* tree = host ? host->tree() : nullptr;
    // The same tree keeps its connections, so a new world in it is not watched twice. A null host
    // or one outside a tree ends the watching.
    if (tree == watched_tree_) return;
    if (watched_tree_) {
        watched_tree_->node_added.disconnect(added_conn_);
        watched_tree_->node_removed.disconnect(removed_conn_);
        watched_tree_->process_frame.disconnect(frame_conn_);
    }
    pending_nodes_.clear();
    watched_tree_ = tree;
    if (!tree) return;
    // New nodes are only noted here and set up at the next process_frame. Removal takes the
    // pointer out again, so the waiting list does not keep a node that has left the tree.
    added_conn_ = tree->node_added.connect(this, [this](eng::Node* n) {
        if (dynamic_cast<eng::Light3D*>(n) || dynamic_cast<eng::Particles3D*>(n))
            pending_nodes_.push_back(n);
    });
    removed_conn_ = tree->node_removed.connect(this, [this](eng::Node* n) {
        std::erase(pending_nodes_, n);
    });
    frame_conn_ = tree->process_frame.connect(this, [this] { apply_pending_nodes(); });
}

void GameSettings::apply_pending_nodes() {
    if (pending_nodes_.empty()) return;
    std::vector<eng::Node*> nodes;
    // Swapped out first, so nodes added while these are handled wait for the next frame. Without a
    // world the batch is dropped; attach_world() goes over the whole world anyway.
    nodes.swap(pending_nodes_);
    eng::Node* host = world();
    if (!host) return;
    const WorldTier q = world_tier();
    for (eng::Node* n : nodes)
        if (n == host || host->is_ancestor_of(n)) apply_world_node(host, n, q);
}

void GameSettings::on_resized() {
    if (eng::Node* w = world()) apply_render_scale(w);
}

std::string GameSettings::version_text() const {
    return std::string("澪舟 · v") + (version_.empty() ? DEFAULT_VERSION : version_);
}

void GameSettings::build_overlay() {
    // Built once. Raw pointers to the parts that change later are kept for process(), while
    // ownership goes to the parent nodes.
    if (overlay_) return;
    auto layer = std::make_unique<eng::CanvasLayer>(150, "FpsOverlay");
    auto fps = std::make_unique<eng::Label>("", "FpsLabel");
    fps->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    fps->set_anchors_and_offsets_preset(eng::LayoutPreset::TOP_LEFT, 8.0f);
    fps->set_visible(values.get_bool("show_fps"));
    auto ver = std::make_unique<eng::Label>(version_text(), "VersionLabel");
    ver->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    ver->set_font_size(12);
    ver->set_horizontal_alignment(eng::HAlign::RIGHT);
    ver->set_anchors_preset(eng::LayoutPreset::BOTTOM_RIGHT);
    ver->set_offset(eng::SIDE_LEFT, -240.0f);
    ver->set_offset(eng::SIDE_TOP, -24.0f);
    ver->set_offset(eng::SIDE_RIGHT, -8.0f);
    ver->set_offset(eng::SIDE_BOTTOM, -4.0f);
    fps_label_ = layer->add_child(std::move(fps));
    version_label_ = ver.get();
    layer->add_child(std::move(ver));
    overlay_ = add_child(std::move(layer));
    // Told on the title menu, where the player picks the voyage to go on with; in the top-right
    // corner, clear of the menu column, at the menus' scale.
    auto notice_layer = std::make_unique<eng::CanvasLayer>(150, "StorageNoticeLayer");
    auto area = std::make_unique<eng::Control>("Area");
    area->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    auto notice = std::make_unique<eng::PanelContainer>("StorageNotice");
    notice->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    notice->add_theme_stylebox_override(
        "panel", MenuArt::box(eng::Color(MenuArt::INK.r, MenuArt::INK.g, MenuArt::INK.b, 0.92f),
                              MenuArt::BRASS, 10.0f));
    auto text = std::make_unique<eng::Label>(SaveIo::ANOTHER_COPY_RUNNING, "Text");
    text->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    text->set_font_size(16);
    text->set_font_color(MenuArt::PAPER);
    storage_text_ = text.get();
    notice->add_child(std::move(text));
    notice->set_grow_direction(eng::Control::GrowDirection::BEGIN, eng::Control::GrowDirection::END);
    notice->set_anchors_and_offsets_preset(eng::LayoutPreset::TOP_RIGHT, 12.0f);
    storage_area_ = area.get();
    area->add_child(std::move(notice));
    area->set_visible(false);
    storage_layer_ = notice_layer.get();
    notice_layer->add_child(std::move(area));
    add_child(std::move(notice_layer));
}

bool GameSettings::storage_notice_shown() const {
    const SaveDisk* disk = SaveDisk::of(this);
    if (!disk || disk->may_write()) return false;
    // Over the title menu only: the open book fills the corner it would take, and reports a
    // refused save on its own.
    eng::Node* w = world();
    return !menu() && w && w->get_meta_as<bool>("menu_active", false);
}

void GameSettings::process(double dt) {
    if (storage_area_) {
        const bool shown = storage_notice_shown();
        storage_area_->set_visible(shown);
        if (shown) {
            // SaveDisk::of() gives a disk here, since storage_notice_shown() is true only with
            // one.
            storage_text_->set_text(SaveDisk::of(this)->refusal_notice());
            eng::Ui* ui = eng::Ui::find(tree());
            eng::Vec2 vp = ui ? ui->viewport_size() : eng::Vec2(1280.0f, 720.0f);
            float sc = TradeArt::content_scale(vp);
            if (sc <= 0.0f) sc = 1.0f;
            storage_layer_->scale = eng::Vec2(sc, sc);
            storage_area_->set_position(eng::Vec2(0.0f));
            // The layer scales its content, so the area is divided by the same factor to cover the
            // viewport: 1920 by 1080 at scale 1.5 gives 1280 by 720.
            storage_area_->set_size(vp / sc);
        }
    }
    auto* fps = dynamic_cast<eng::Label*>(fps_label_);
    if (!fps) return;
    fps->set_visible(values.get_bool("show_fps"));
    fps_clock_ += dt;
    ++fps_frames_;
    // Averages over at least half a second: 30 frames in 0.5 s show 60 FPS and 16.7 ms. Counting
    // goes on while the label is hidden.
    if (fps_clock_ >= 0.5) {
        double rate = fps_frames_ / fps_clock_;
        fps->set_text(eng::format("%d FPS  ·  %.1f ms", int(std::lround(rate)),
                                  1000.0 / std::max(1.0, rate)));
        fps_clock_ = 0.0;
        fps_frames_ = 0;
    }
}

// --- launch, book, hotkeys -------------------------------------------------------------

eng::Node* GameSettings::world() const { return world_.get(); }

void GameSettings::attach_world(eng::Node* host) {
    // world_ is set first because apply_pending_nodes() reads it. The world is then set up as a
    // whole, and its tree is watched for what comes later.
    world_.reset(host);
    apply_world(host);
    watch_world_tree(host);
}

eng::Node* GameSettings::menu() const { return menu_.get(); }
void GameSettings::set_menu(eng::Node* book) { menu_.reset(book); }

void GameSettings::open_menu(int tab, int load_slot) {
    if (menu()) return;
    if (menu_opener_) menu_opener_(tab, load_slot);
}

std::string GameSettings::launch_result_text(LaunchResult r) {
    switch (r) {
        case LaunchResult::OK: return "";
        case LaunchResult::NOT_ALLOWED: return "当前不允许进入游戏";
        case LaunchResult::CANNOT_OPEN: return "无法打开场景";
        case LaunchResult::COPY_FAILED: return "旧记录备份失败";
        case LaunchResult::CHANGE_REFUSED: return "场景切换失败";
    }
    return "";
}

GameSettings::LaunchResult GameSettings::launch(const std::string& mode,
                                                const nlohmann::json& data) {
    // The permission checks and, for a new game, the preserve_ step come before mode, save or
    // pause state change, so an early return leaves those as they were; only launch_error_ may
    // differ.
    launch_error_.clear();
    if (can_play_ && !can_play_()) return LaunchResult::NOT_ALLOWED;
    if (!world_factory_ || !tree()) return LaunchResult::CANNOT_OPEN;
    if (mode == "new" && preserve_) {
        std::string err = preserve_();
        if (!err.empty()) {
            launch_error_ = err;
            return LaunchResult::COPY_FAILED;
        }
    }
    const std::string old_mode = launch_mode;
    nlohmann::json old_pending = pending_save;
    // Set before the factory runs, so code in the new world that reads them sees the new launch. A
    // null save becomes an empty object.
    launch_mode = mode;
    pending_save = data.is_null() ? nlohmann::json::object() : data;
    LaunchRequest req{mode, pending_save};
    bool built = false;
    const bool was_paused = tree()->paused;
    tree()->paused = false;
    std::string err = tree()->change_scene([&]() -> std::unique_ptr<eng::Node> {
        std::unique_ptr<eng::Node> scene = world_factory_(req);
        built = scene != nullptr;
        return scene;
    });
    // built separates the two failures: without a scene the old mode, save and pause state are put
    // back; with one, a failed change falls back to menu mode with an empty save.
    if (!built) {
        // The world could not be built: the running one goes on untouched.
        launch_mode = old_mode;
        pending_save = std::move(old_pending);
        tree()->paused = was_paused;
        launch_error_ = err;
        return LaunchResult::CANNOT_OPEN;
    }
    if (!err.empty()) {
        launch_mode = "menu";
        pending_save = nlohmann::json::object();
        launch_error_ = err;
        return LaunchResult::CHANGE_REFUSED;
    }
    world_.reset();
    menu_.reset();
    return LaunchResult::OK;
}

bool GameSettings::handle_hotkey(const eng::InputEvent& ev) {
    eng::Node* w = world();
    if (!w || w->get_meta_as<bool>("photo_active", false) ||
        w->get_meta_as<bool>("ui_guide_active", false) || menu())
        return false;
    const bool menu_active = w->get_meta_as<bool>("menu_active", false);
    const int code = ev.physical != 0 ? ev.physical : ev.keycode;
    const int cmd = command_key(ev);
    // Commands are compared by id, not by key, so this follows a changed binding; the Escape test
    // further down looks at the key itself.
    if (cmd == eng::key::F8) {
        if (menu_active) return false;
        open_menu(4);
        return true;
    }
    if (cmd == 80) {
        if (menu_active) return false;
        open_menu(0);
        return true;
    }
    if (code == eng::key::ESCAPE) {
        if (menu_active || w->get_meta_as<bool>("fishing", false)) return false;
        if (escape_ok_ && !escape_ok_()) return false;
        open_menu(0);
        return true;
    }
    if (cmd == eng::key::F9) {
        if (menu_active) return false;
        open_menu(0, 1);
        return true;
    }
    return false;
}

void GameSettings::input(eng::InputEvent& ev) {
    if (!ev.is_key_press()) return;
    // An event that handle_hotkey() turns down is left unhandled for other receivers.
    if (handle_hotkey(ev)) ev.handled = true;
}

}  // namespace game

namespace game::SettingsIni {

std::map<std::string, Section> parse(std::string_view text) { return parse_ini(text).sections; }

const std::string* last_value(const Section& entries, std::string_view name) {
    return game::last_value(entries, name);
}

std::optional<double> parse_number(std::string_view raw) {
    // true and false are no numbers here. A value too large for a double comes back infinite,
    // while apply_config_text() drops it, so callers must check for that.
    std::optional<SettingValue> v = parse_scalar(raw);
    if (!v) return std::nullopt;
    if (const int* i = std::get_if<int>(&*v)) return double(*i);
    if (const double* d = std::get_if<double>(&*v)) return *d;
    return std::nullopt;
}

std::string real_text(double v) { return game::real_text(v); }

}  // namespace game::SettingsIni
