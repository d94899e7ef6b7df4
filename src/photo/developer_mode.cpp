/*
 * Holds the developer tools' state and turns each request into calls on the DeveloperWorld, an
 * entry in the log and, for most requests, the changed signal that redraws the toolbar and the
 * settings page. The password opens the mode, the enabled switch gates the tools, and active()
 * joins a switch with the password for code that asks about an effect. setup has to run before
 * anything can reach the world; until then the setters that need it do nothing. The world and the
 * toolbar are held as plain pointers.
 */
#include "photo/developer_mode.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "data/fish_catalog.h"
#include "photo/developer_toolbar.h"
#include "engine/core/crypto.h"
#include "engine/core/format.h"
#include "fishing/fishing_session.h"

namespace game {

const std::array<const char*, 5> DeveloperMode::WEATHER_TITLES = {"自然变化", "薄雾", "晴天",
                                                                  "下雨", "浓雾"};

namespace {

std::string local_clock() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return eng::format("%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
}

}  // namespace

DeveloperMode::DeveloperMode(std::string digest) : clock_text(local_clock) {
    use_digest(std::move(digest));
}

void DeveloperMode::use_digest(std::string digest) {
    // authenticate compares the texts exactly, so letter case is evened out here. Taking each
    // character as unsigned char keeps tolower defined for bytes above 127.
    std::transform(digest.begin(), digest.end(), digest.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Anything but a whole digest would compare unequal forever: read it as none.
    const bool whole = digest.size() == 64 &&
                       std::all_of(digest.begin(), digest.end(), [](char c) {
                           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                       });
    digest_ = whole ? std::move(digest) : std::string();
}

DeveloperMode::~DeveloperMode() = default;

void DeveloperMode::setup(DeveloperWorld& world) {
    world_ = &world;
    eng::Node* root = world.hud_root();
    // A repeated call takes the new world but keeps the toolbar it already has. Without a HUD root
    // the mode still works, with no toolbar.
    if (!root || toolbar_) return;
    toolbar_ = root->add_child<DeveloperToolbar>();
    toolbar_->setup(*this);
}

bool DeveloperMode::toolbar_expanded() const { return toolbar_ && toolbar_->expanded; }

bool DeveloperMode::authenticate(std::string_view password) {
    // Without a configured digest there is nothing to compare with: the mode stays shut.
    if (digest_.empty()) return false;
    if (eng::sha256_hex(password) != digest_) return false;
    authenticated = true;
    return true;
}

// The one place that ties a switch's name to its member. An unknown name gives null, which
// active() reads as off and set_flag ignores; a new switch needs a line here and in switch_title.
bool* DeveloperMode::field(std::string_view flag) {
    if (flag == "enabled") return &enabled;
    if (flag == "infinite_money") return &infinite_money;
    if (flag == "free_bait") return &free_bait;
    if (flag == "infinite_boost") return &infinite_boost;
    if (flag == "freeze_time") return &freeze_time;
    return nullptr;
}

const bool* DeveloperMode::field(std::string_view flag) const {
    // Casting const away is harmless here because the other overload takes an address and writes
    // nothing.
    return const_cast<DeveloperMode*>(this)->field(flag);
}

std::string DeveloperMode::switch_title(std::string_view flag) {
    if (flag == "enabled") return "开发者模式";
    if (flag == "infinite_money") return "无限银币";
    if (flag == "free_bait") return "免饵料";
    if (flag == "infinite_boost") return "无限加速";
    if (flag == "freeze_time") return "冻结时间";
    return "";
}

bool DeveloperMode::active(std::string_view flag) const {
    const bool* f = field(flag);
    return authenticated && f && *f;
}

void DeveloperMode::set_flag(std::string_view flag, bool value) {
    bool* f = field(flag);
    if (!f) return;
    // Turning a switch off is allowed while locked; turning one on is not.
    if (value && !authenticated) return;
    *f = value;
    // Folding the toolbar along with the master switch means that enabling the mode again does not
    // bring it straight back.
    if (flag == "enabled" && !value && toolbar_) toolbar_->expanded = false;
    record(eng::format("%s：%s", switch_title(flag), value ? "开启" : "关闭"));
    // The world gets the effective values, password included, not the raw members.
    if (world_) world_->push_switches(active("infinite_money"), active("free_bait"));
    refresh_wallet();
    changed.emit();
}

void DeveloperMode::refresh_wallet() {
    if (!world_) return;
    // The HUD root is part of the comparison, so a rebuilt HUD gets its line written even when the
    // figures are unchanged.
    const WalletShown now{world_->coins(), world_->treasure_maps(), active("infinite_money"),
                          world_->hud_root()};
    if (now == wallet_shown_) return;
    wallet_shown_ = now;
    const std::string coins = now.endless ? std::string("∞") : eng::format("%d", now.coins);
    world_->write_wallet(eng::format("银币 %s  /  藏宝图 %d", coins, now.maps));
}

DeveloperMode::ClockRow DeveloperMode::clock_row(double fraction) {
    if (!std::isfinite(fraction)) fraction = 0.0;
    // Rounding can reach a full day: 0.9999 gives 1440 minutes, which the remainder turns into
    // 00:00. A negative fraction wraps backwards: -0.25 gives -360, then 1080, shown as 18:00.
    long long total = std::llround(fraction * 1440.0) % 1440;
    if (total < 0) total += 1440;
    return {int(total / 60), int(total % 60)};
}

void DeveloperMode::set_hour(double hour) {
    if (!enabled || !authenticated || !world_ || !std::isfinite(hour)) return;
    // fmod keeps the sign, hence the next line: 25 becomes 1, and -1 becomes 23.
    double h = std::fmod(hour, 24.0);
    if (h < 0.0) h += 24.0;
    world_->set_time_of_day(h / 24.0);
    const ClockRow row = clock_row(h / 24.0);
    record(eng::format("时间设为 %02d:%02d", row.hour, row.minute));
    changed.emit();
}

void DeveloperMode::set_weather(int value) {
    if (!enabled || !authenticated || !world_) return;
    // The clamp also protects the title lookup below, which shifts by one: -1 reads entry 0 and 3
    // reads entry 4.
    weather_override = std::clamp(value, -1, 3);
    world_->set_weather_now(weather_override);
    record(std::string("天气：") + WEATHER_TITLES[size_t(weather_override + 1)]);
    changed.emit();
}

void DeveloperMode::set_fish(int index) {
    if (!enabled) return;
    fish_index = std::clamp(index, -1, FishCatalog::SPECIES_COUNT - 1);
    record(std::string("下次抛竿鱼种：") +
           (fish_index < 0 ? std::string("自然随机")
                           : std::string(FishCatalog::SPECIES[size_t(fish_index)].title)));
    changed.emit();
}

void DeveloperMode::set_shiny(int index) {
    if (!enabled) return;
    shiny_mode = std::clamp(index, -1, 1);
    static constexpr std::array<const char*, 3> LOOKS = {"自然概率", "普通", "炫彩"};
    record(std::string("下次抛竿外观：") + LOOKS[size_t(shiny_mode + 1)]);
    changed.emit();
}

void DeveloperMode::apply_cast(FishingSession& session) {
    // Both overrides are written at each cast, so a choice made for an earlier one does not linger
    // in the session.
    session.shiny_override = authenticated ? shiny_mode : -1;
    if (!world_) return;
    // A reference into the world: forcing a species rewrites the world's own pick, and the name
    // and reward are changed with it so that the three agree. Unforced, the session receives the
    // pick as it stands.
    int& species = world_->hooked_species();
    if (authenticated && fish_index >= 0) {
        species = std::clamp(fish_index, 0, FishCatalog::SPECIES_COUNT - 1);
        const auto& row = FishCatalog::SPECIES[size_t(species)];
        world_->hooked_name() = std::string(row.title);
        world_->hooked_reward() = row.reward;
    }
    session.species_override = species;
}

double DeveloperMode::boost_multiplier(bool shift_held) const {
    if (!shift_held) return 1.0;
    // Holding Shift gives 1.5 times the speed even with the mode locked; the switch raises that to
    // 4.
    return active("infinite_boost") ? BOOST_MULTIPLIER : 1.5;
}

void DeveloperMode::return_home() {
    if (!enabled || !world_) return;
    world_->return_home();
    record("返回家园港口");
}

void DeveloperMode::unlock_items() {
    if (!enabled || !world_) return;
    world_->unlock_items();
    record("已解锁全部物品、船只、升级、藏宝图与补给");
}

void DeveloperMode::unlock_henglan() {
    if (!enabled || !world_) return;
    world_->unlock_rod(false);
    record("已解锁珍奇鱼竿「潮契横澜」");
    changed.emit();
}

void DeveloperMode::unlock_christmas() {
    if (!enabled || !world_) return;
    world_->unlock_rod(true);
    record("已解锁圣诞鱼竿「铃雪来信」");
    changed.emit();
}

void DeveloperMode::unlock_codex() {
    if (!enabled || !world_) return;
    world_->unlock_codex();
    record("已解锁全部普通 / 炫彩图鉴");
}

void DeveloperMode::record(const std::string& message) {
    // New entries go in at the front, so trimming from the back drops the oldest. An emptied
    // clock_text falls back to the local clock.
    log_.push_front("[" + (clock_text ? clock_text() : local_clock()) + "] " + message);
    while (log_.size() > LOG_LIMIT) log_.pop_back();
}

std::string DeveloperMode::log_text() const {
    std::string out = "本次航行 · 最近 100 条操作（最新在前）\n\n";
    if (log_.empty()) return out + "尚无开发者操作。";
    for (size_t i = 0; i < log_.size(); ++i) {
        if (i) out += "\n\n";
        out += log_[i];
    }
    return out;
}

}  // namespace game
