#pragma once
// Developer mode: the tester's tools inside the running world, behind a password whose digest
// the build was configured with. Four switches, the time and the weather, the species and the
// look of the following casts, unlocks, a jump home and a log of what was done. Nothing of it is
// saved: a new world scene starts locked and natural. What the unlocks grant is ordinary game
// state that the next save writes.
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/signal.h"
#include "world/developer_switches.h"

namespace eng {
class Node;
class VBoxContainer;
class FlowContainer;
}  // namespace eng

namespace game {

class FishingSession;
class SettingsMenu;
class DeveloperToolbar;

// What the mode does to the world. The game's world answers it; tests answer it with a fake.
class DeveloperWorld {
  public:
    virtual ~DeveloperWorld() = default;
    // The time of day as a fraction of the day.
    virtual double world_time() const = 0;
    // Sets the time of day and the daylight at once (no easing), relights the world, settles
    // the atmosphere and the gulls. The day number stays.
    virtual void set_time_of_day(double fraction) = 0;
    // The weather now (0..3, or a fresh draw for the boat's area for -1), the weather clock
    // restarted, the rain and the light brought to it at once.
    virtual void set_weather_now(int weather) = 0;
    // The switches' effects on the ledger, the fishing view and the wallet line.
    virtual void push_switches(bool infinite_money, bool free_bait) = 0;
    // The species chosen for the current cast (the world's pick, then maybe forced).
    virtual int& hooked_species() = 0;
    virtual std::string& hooked_name() = 0;
    virtual int& hooked_reward() = 0;
    virtual void return_home() = 0;
    virtual void unlock_items() = 0;
    virtual void unlock_rod(bool christmas) = 0;
    virtual void unlock_codex() = 0;
    // The HUD's wallet line: "银币 %s  /  藏宝图 %d".
    virtual void write_wallet(const std::string& coins) = 0;
    virtual long long coins() const = 0;
    virtual int treasure_maps() const = 0;
    // The HUD root the toolbar hangs under (null: no toolbar).
    virtual eng::Node* hud_root() = 0;
    virtual bool chart_expanded() const = 0;
};

class DeveloperMode : public DeveloperSwitches {
  public:
    static constexpr size_t LOG_LIMIT = 100;
    static constexpr double BOOST_MULTIPLIER = 4.0;
    static constexpr double BOOST_ACCELERATION = 12.0;
    static constexpr const char* NOT_IN_BUILD = "此版本未配置开发者访问密码，开发者模式不可用。";
    static const std::array<const char*, 5> WEATHER_TITLES;  // -1..3

    // `digest`: the access password's SHA-256 in lowercase hex; empty: nothing unlocks.
    explicit DeveloperMode(std::string digest);
    ~DeveloperMode() override;
    DeveloperMode(const DeveloperMode&) = delete;
    DeveloperMode& operator=(const DeveloperMode&) = delete;

    // Stores the world and hangs the toolbar under its HUD root.
    void setup(DeveloperWorld& world);

    bool available() const { return !digest_.empty(); }
    // Compares with another digest from now on (tests bring their own; the game never calls it).
    void use_digest(std::string digest);
    bool authenticated = false;
    bool enabled = false;
    bool infinite_money = false;
    bool free_bait = false;
    bool infinite_boost = false;
    bool freeze_time = false;
    int weather_override = -1;
    int fish_index = -1;
    int shiny_mode = -1;
    eng::Signal<> changed;
    // The log's clock ("HH:MM:SS", local time); a test seam.
    std::function<std::string()> clock_text;

    bool authenticate(std::string_view password);
    bool active(std::string_view flag) const override;
    void set_flag(std::string_view flag, bool value);
    void refresh_wallet();
    void set_hour(double hour);
    void set_weather(int value);
    void set_fish(int index);
    void set_shiny(int index);
    // Hands the world's species pick to the session, forced or not, at every cast.
    void apply_cast(FishingSession& session);
    double boost_multiplier(bool shift_held) const override;
    int forced_weather() const override { return authenticated ? weather_override : -1; }
    void return_home();
    void unlock_items();
    void unlock_henglan();
    void unlock_christmas();
    void unlock_codex();
    void record(const std::string& message);
    std::string log_text() const;
    const std::deque<std::string>& log_entries() const { return log_; }

    // The settings book's developer page and the time and weather row.
    void build_page(SettingsMenu& menu, eng::VBoxContainer* parent);
    eng::FlowContainer* climate_controls(eng::Node* parent);

    DeveloperToolbar* toolbar() const { return toolbar_; }
    bool toolbar_expanded() const;
    DeveloperWorld* world() const { return world_; }

    // The clock row's hours and minutes of a time of day: the nearest whole minute, split.
    struct ClockRow {
        int hour;
        int minute;
    };
    static ClockRow clock_row(double fraction);
    static std::string switch_title(std::string_view flag);

  private:
    bool* field(std::string_view flag);
    const bool* field(std::string_view flag) const;
    std::string digest_;
    DeveloperWorld* world_ = nullptr;
    DeveloperToolbar* toolbar_ = nullptr;
    std::deque<std::string> log_;
    // What the wallet line shows, so the step writes it only when a figure changes.
    struct WalletShown {
        long long coins = -1;
        int maps = -1;
        bool endless = false;
        const eng::Node* hud = nullptr;
        bool operator==(const WalletShown&) const = default;
    };
    WalletShown wallet_shown_;
};

}  // namespace game
