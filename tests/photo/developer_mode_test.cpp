/*
 * Drives the developer mode and its toolbar against an in-memory world and checks the effects from
 * outside. A fixture fixes the clock text, connects the mode to the fake world through setup, and
 * can unlock and enable it. Calls on the mode then show up in two places: plain fields of the
 * fake, and log lines that are compared in full. Locked and unlocked runs are compared because the
 * unlock decides whether a setter acts. The toolbar tests also need a HUD root in place before
 * setup, then feed window sizes and pointer events to the panel by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/fish_catalog.h"
#include "photo/developer_mode.h"
#include "photo/developer_toolbar.h"
#include "engine/core/crypto.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "fishing/fishing_session.h"

namespace {

using game::DeveloperMode;

// A world that only remembers what the mode asked of it.
struct FakeWorld : game::DeveloperWorld {
    // A fraction of a day, not hours: 0.25 is 06:00, and set_hour(7) is expected to store 7/24.
    double time = 0.25;
    int weather = 1;
    int species = 7;
    std::string name = "picked";
    int reward = 2;
    // Every push is kept in order as (money, bait), so back() is the state last sent out.
    std::vector<std::pair<bool, bool>> pushes;
    std::string wallet;
    long long coin_balance = 420;
    int homes = 0, unlocks = 0, codex = 0;
    std::vector<bool> rods;
    // Stays null unless a test creates it, so hud_root() also covers the case of no HUD.
    std::unique_ptr<eng::Control> hud;

    double world_time() const override { return time; }
    void set_time_of_day(double f) override { time = f; }
    // A negative value asks for natural weather; the fake settles on 1, so -1 is stored as 1 while
    // 3 stays 3.
    void set_weather_now(int w) override { weather = w < 0 ? 1 : w; }
    void push_switches(bool money, bool bait) override { pushes.emplace_back(money, bait); }
    // The three hooked values are handed out by reference, because apply_cast writes a forced pick
    // back into the world through them.
    int& hooked_species() override { return species; }
    std::string& hooked_name() override { return name; }
    int& hooked_reward() override { return reward; }
    void return_home() override { ++homes; }
    void unlock_items() override { ++unlocks; }
    void unlock_rod(bool christmas) override { rods.push_back(christmas); }
    void unlock_codex() override { ++codex; }
    void write_wallet(const std::string& t) override { wallet = t; }
    long long coins() const override { return coin_balance; }
    int treasure_maps() const override { return 3; }
    // Only lends the pointer; the fake keeps ownership, so replacing hud invalidates what was
    // returned earlier.
    eng::Node* hud_root() override { return hud.get(); }
    bool chart_expanded() const override { return false; }
};

const std::string KEY = "harbour-test-key";

struct Fixture {
    // Declared before the mode so that it is destroyed after it: the mode goes on calling the
    // world it got in setup.
    FakeWorld world;
    // The mode is built from the SHA-256 hex digest alone; the plain key is only passed to
    // authenticate.
    DeveloperMode dev{eng::sha256_hex(KEY)};
    explicit Fixture(bool unlocked = false, bool with_hud = false) {
        // The HUD has to exist before setup runs, since the toolbar tests expect a panel as soon
        // as the fixture is built.
        if (with_hud) world.hud = std::make_unique<eng::Control>("Hud");
        // A constant time makes whole log lines comparable.
        dev.clock_text = [] { return std::string("12:34:56"); };
        dev.setup(world);
        if (unlocked) {
            // Unlocking comes before the flag, because turning a flag on while locked is ignored.
            // EXPECT is used since ASSERT returns from the function, which a constructor does not
            // allow.
            EXPECT_TRUE(dev.authenticate(KEY));
            dev.set_flag("enabled", true);
        }
    }
    // The log runs newest first, so the front is the latest entry; an empty log gives an empty
    // string instead of reading a missing element.
    std::string newest() const { return dev.log_entries().empty() ? "" : dev.log_entries().front(); }
};

TEST(DeveloperMode, OnlyTheConfiguredDigestUnlocks) {
    // No digest configured, or one that is not a whole digest: nothing unlocks, not even "".
    for (const std::string& digest : {std::string(), std::string("abc"), eng::sha256_hex(KEY) + "0",
                                      std::string(64, 'g')}) {
        // The digests are empty, too short, one character too long (65), and of the right length
        // but with 'g', which is not a hex digit.
        DeveloperMode dev(digest);
        EXPECT_FALSE(dev.available()) << digest;
        EXPECT_FALSE(dev.authenticate(""));
        EXPECT_FALSE(dev.authenticate(KEY));
        EXPECT_FALSE(dev.authenticated);
    }
    // A digest written in capitals is the same digest.
    std::string upper = eng::sha256_hex(KEY);
    // toupper is undefined for negative values other than EOF, hence the cast through unsigned
    // char.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    DeveloperMode dev(upper);
    ASSERT_TRUE(dev.available());
    // Wrong attempts change nothing and are not limited.
    for (const char* wrong : {"", "harbour-test-ke", "Harbour-test-key", "harbour-test-key "})
        EXPECT_FALSE(dev.authenticate(wrong)) << wrong;
    EXPECT_FALSE(dev.authenticated);
    EXPECT_TRUE(dev.authenticate(KEY));
    EXPECT_TRUE(dev.authenticated);
    // Once unlocked it stays so, a wrong entry later does not lock it again.
    EXPECT_FALSE(dev.authenticate("nope"));
    EXPECT_TRUE(dev.authenticated);
    // The typed text is never written to the log.
    for (const auto& e : dev.log_entries()) EXPECT_EQ(e.find(KEY), std::string::npos);
}

TEST(DeveloperMode, SetFlagRules) {
    Fixture f;
    // Locked: turning on is ignored and logs nothing; turning off is allowed and logged.
    f.dev.set_flag("infinite_money", true);
    EXPECT_FALSE(f.dev.infinite_money);
    EXPECT_TRUE(f.dev.log_entries().empty());
    // The flag was already off, so this also shows that a switch to the same state is logged.
    f.dev.set_flag("freeze_time", false);
    EXPECT_EQ(f.newest(), "[12:34:56] 冻结时间：关闭");
    ASSERT_TRUE(f.dev.authenticate(KEY));
    // Unknown names are ignored.
    const size_t before = f.dev.log_entries().size();
    f.dev.set_flag("infinite_fish", true);
    // This is the name of a real member, but not one of the switches, so the unlock cannot be
    // withdrawn this way.
    f.dev.set_flag("authenticated", false);
    EXPECT_EQ(f.dev.log_entries().size(), before);
    EXPECT_TRUE(f.dev.authenticated);
    struct Case {
        const char* flag;
        const char* title;
    } cases[] = {{"enabled", "开发者模式"},
                 {"infinite_money", "无限银币"},
                 {"free_bait", "免饵料"},
                 {"infinite_boost", "无限加速"},
                 {"freeze_time", "冻结时间"}};
    for (const Case& c : cases) {
        // "enabled" comes first in the table, so the mode is already on when the other switches
        // are tried.
        f.dev.set_flag(c.flag, true);
        EXPECT_TRUE(f.dev.active(c.flag)) << c.flag;
        EXPECT_EQ(f.newest(), std::string("[12:34:56] ") + c.title + "：开启");
        // Logged again even when nothing changes.
        f.dev.set_flag(c.flag, true);
        EXPECT_EQ(f.newest(), std::string("[12:34:56] ") + c.title + "：开启");
    }
    // The effects are pushed out every time with what is active.
    ASSERT_FALSE(f.world.pushes.empty());
    EXPECT_EQ(f.world.pushes.back(), std::make_pair(true, true));
    // With infinite money on, the sign replaces the coin figure; the map count still comes from
    // the world.
    EXPECT_EQ(f.world.wallet, "银币 ∞  /  藏宝图 3");
    // Switching the mode off keeps every effect acting.
    f.dev.set_flag("enabled", false);
    for (const char* flag : {"infinite_money", "free_bait", "infinite_boost", "freeze_time"})
        EXPECT_TRUE(f.dev.active(flag)) << flag;
    // Switches still answer while the mode is off. Only money is cleared, so the pushed pair
    // becomes (false, true) and the wallet shows the real 420 again.
    f.dev.set_flag("infinite_money", false);
    EXPECT_EQ(f.world.wallet, "银币 420  /  藏宝图 3");
    EXPECT_EQ(f.world.pushes.back(), std::make_pair(false, true));
}

// The step asks for the wallet line every time; it is written only when a figure changes, and
// then reads the new figure.
TEST(DeveloperMode, TheWalletLineFollowsTheCoinsAndIsWrittenOnlyOnChange) {
    Fixture f(true);
    f.dev.refresh_wallet();
    EXPECT_EQ(f.world.wallet, "银币 420  /  藏宝图 3");
    // Clearing the fake's text makes a write visible: if it is still empty after the refresh,
    // nothing was written.
    f.world.wallet.clear();
    f.dev.refresh_wallet();
    EXPECT_EQ(f.world.wallet, "") << "nothing changed: not written again";
    f.world.coin_balance = 77;
    f.dev.refresh_wallet();
    EXPECT_EQ(f.world.wallet, "银币 77  /  藏宝图 3");
    // The coins stay at 77 here, so comparing figures alone would skip the write; a changed HUD
    // root has to count as a change too.
    f.world.hud = std::make_unique<eng::Control>("Hud");
    f.world.wallet.clear();
    f.dev.refresh_wallet();
    EXPECT_EQ(f.world.wallet, "银币 77  /  藏宝图 3") << "a new HUD gets its line";
}

TEST(DeveloperMode, SettersNeedTheirConditionAndClamp) {
    Fixture locked;
    locked.dev.set_hour(7);
    locked.dev.set_weather(2);
    locked.dev.set_fish(3);
    locked.dev.set_shiny(1);
    locked.dev.return_home();
    locked.dev.unlock_items();
    // A refused call leaves no log entry, so the log shows only what took effect.
    EXPECT_TRUE(locked.dev.log_entries().empty());
    EXPECT_EQ(locked.dev.weather_override, -1);
    EXPECT_EQ(locked.dev.fish_index, -1);
    EXPECT_EQ(locked.world.homes + locked.world.unlocks, 0);
    // Still the starting value; an accepted set_hour(7) would have given about 0.2917.
    EXPECT_DOUBLE_EQ(locked.world.time, 0.25);

    Fixture f(true);
    // Values are clamped to -1..3, where -1 means natural: -7 becomes -1 and 12 becomes 3. The log
    // names the clamped value, not the one passed in.
    struct WeatherCase {
        int in, out;
        const char* text;
    } weathers[] = {{-7, -1, "自然变化"}, {0, 0, "薄雾"}, {1, 1, "晴天"},
                    {2, 2, "下雨"},       {3, 3, "浓雾"}, {12, 3, "浓雾"}};
    for (const auto& c : weathers) {
        f.dev.set_weather(c.in);
        EXPECT_EQ(f.dev.weather_override, c.out);
        EXPECT_EQ(f.newest(), std::string("[12:34:56] 天气：") + c.text);
    }
    // The highest valid index, one below the count; 5000 has to end here so that the title lookup
    // stays inside the table.
    const int last = game::FishCatalog::SPECIES_COUNT - 1;
    f.dev.set_fish(-4);
    EXPECT_EQ(f.dev.fish_index, -1);
    EXPECT_EQ(f.newest(), "[12:34:56] 下次抛竿鱼种：自然随机");
    f.dev.set_fish(5000);
    EXPECT_EQ(f.dev.fish_index, last);
    EXPECT_EQ(f.newest(), "[12:34:56] 下次抛竿鱼种：" +
                              std::string(game::FishCatalog::SPECIES[size_t(last)].title));
    struct ShinyCase {
        int in, out;
        const char* text;
    } looks[] = {{-3, -1, "自然概率"}, {0, 0, "普通"}, {1, 1, "炫彩"}, {9, 1, "炫彩"}};
    for (const auto& c : looks) {
        f.dev.set_shiny(c.in);
        EXPECT_EQ(f.dev.shiny_mode, c.out);
        EXPECT_EQ(f.newest(), std::string("[12:34:56] 下次抛竿外观：") + c.text);
    }
    // Hours wrap around the day instead of being clamped: 25.25 becomes 1.25 and -1 becomes 23. In
    // the last row the log rounds 09:59.6 to 10:00, while the stored time keeps the unrounded
    // fraction.
    struct HourCase {
        double hour;
        double fraction;
        const char* text;
    } hours[] = {{7.0, 7.0 / 24.0, "时间设为 07:00"},
                 {23.5, 23.5 / 24.0, "时间设为 23:30"},
                 {25.25, 1.25 / 24.0, "时间设为 01:15"},
                 {-1.0, 23.0 / 24.0, "时间设为 23:00"},
                 {9.0 + 59.6 / 60.0, (9.0 + 59.6 / 60.0) / 24.0, "时间设为 10:00"}};
    for (const auto& c : hours) {
        f.dev.set_hour(c.hour);
        EXPECT_NEAR(f.world.time, c.fraction, 1e-12) << c.hour;
        EXPECT_EQ(f.newest(), std::string("[12:34:56] ") + c.text);
    }
}

TEST(DeveloperMode, ClockRowRoundsToTheNearestMinuteEverywhere) {
    struct Case {
        double hours;  // time of day in hours
        int hour, minute;
    } cases[] = {{0.0, 0, 0},
                 {12.0, 12, 0},
                 {7.0 + 59.0 / 60.0 + 30.0 / 3600.0, 8, 0},   // 07:59:30 reads 08:00
                 {7.0 + 59.0 / 60.0 + 29.0 / 3600.0, 7, 59},  // 07:59:29 reads 07:59
                 {23.0 + 59.0 / 60.0 + 45.0 / 3600.0, 0, 0},  // rolls over to midnight
                 {18.0 + 0.5 / 60.0, 18, 1}};
    for (const auto& c : cases) {
        // Takes a fraction of a day. Rounding works on the whole minute count, so the carry
        // reaches the hour: 23:59:45 is 1439.75 minutes, rounds to 1440 and wraps to 0:00.
        const auto row = DeveloperMode::clock_row(c.hours / 24.0);
        EXPECT_EQ(row.hour, c.hour) << c.hours;
        EXPECT_EQ(row.minute, c.minute) << c.hours;
    }
}

TEST(DeveloperMode, ApplyCastHandsThePickOverWithAndWithoutTheUnlock) {
    // Locked: the world's pick goes through untouched, the session rolls its own look.
    Fixture locked;
    game::FishingSession s(7);
    // A leftover from an earlier cast; apply_cast must reset it to -1, or the old look would be
    // forced again.
    s.shiny_override = 1;
    // Written straight to the field, because set_fish would refuse while locked.
    locked.dev.fish_index = 4;  // a stray value without the unlock forces nothing
    locked.dev.shiny_mode = 1;
    locked.dev.apply_cast(s);
    // 7 is the fake world's own starting pick.
    EXPECT_EQ(s.species_override, 7);
    EXPECT_EQ(s.shiny_override, -1);
    EXPECT_EQ(locked.world.name, "picked");

    Fixture f(true);
    f.dev.set_fish(3);
    f.dev.set_shiny(1);
    const auto& row = game::FishCatalog::SPECIES[3];
    for (int cast = 0; cast < 3; ++cast) {
        // A fresh pick of 11, 12 and 13 in turn shows that the override is applied at each cast
        // and is not used up by the first.
        f.world.species = 11 + cast;  // each cast's own pick
        f.dev.apply_cast(s);
        EXPECT_EQ(s.species_override, 3);
        // The world's pick is rewritten together with its name and reward, so that all of them
        // agree with the session's species.
        EXPECT_EQ(f.world.species, 3);
        EXPECT_EQ(f.world.name, std::string(row.title));
        EXPECT_EQ(f.world.reward, row.reward);
        EXPECT_EQ(s.shiny_override, 1);
    }
    // The mode switched off keeps forcing; natural again only when set back.
    f.dev.set_flag("enabled", false);
    f.world.species = 20;
    f.dev.apply_cast(s);
    EXPECT_EQ(s.species_override, 3);
    f.dev.set_flag("enabled", true);
    f.dev.set_fish(-1);
    f.dev.set_shiny(-1);
    // With both overrides back at -1 the new pick must pass through with its name unchanged.
    f.world.species = 21;
    f.world.name = "natural";
    f.dev.apply_cast(s);
    EXPECT_EQ(s.species_override, 21);
    EXPECT_EQ(f.world.name, "natural");
    EXPECT_EQ(s.shiny_override, -1);
}

TEST(DeveloperMode, BoostMultiplier) {
    Fixture f;
    EXPECT_DOUBLE_EQ(f.dev.boost_multiplier(false), 1.0);
    EXPECT_DOUBLE_EQ(f.dev.boost_multiplier(true), 1.5);
    f.dev.infinite_boost = true;  // not unlocked: no effect
    EXPECT_DOUBLE_EQ(f.dev.boost_multiplier(true), 1.5);
    ASSERT_TRUE(f.dev.authenticate(KEY));
    // The unlimited boost replaces the normal 1.5 instead of multiplying it, and it still needs
    // the boost to be held: false gives 1.0.
    EXPECT_DOUBLE_EQ(f.dev.boost_multiplier(true), 4.0);
    EXPECT_DOUBLE_EQ(f.dev.boost_multiplier(false), 1.0);
}

TEST(DeveloperMode, LogKeepsTheNewestHundredNewestFirst) {
    Fixture f;
    EXPECT_EQ(f.dev.log_text(), "本次航行 · 最近 100 条操作（最新在前）\n\n尚无开发者操作。");
    // One entry more than the log holds, so "op 1" falls out and "op 2" becomes the oldest.
    for (int i = 1; i <= 101; ++i) f.dev.record("op " + std::to_string(i));
    ASSERT_EQ(f.dev.log_entries().size(), 100u);
    EXPECT_EQ(f.dev.log_entries().front(), "[12:34:56] op 101");
    EXPECT_EQ(f.dev.log_entries().back(), "[12:34:56] op 2");
    const std::string text = f.dev.log_text();
    // rfind with position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("本次航行 · 最近 100 条操作（最新在前）\n\n[12:34:56] op 101\n\n[12:34:56] op 100\n\n", 0), 0u);
    // The 17 bytes are two newlines, the 10 of the time in brackets, a space and the 4 of "op 2";
    // the text ends without a trailing separator.
    EXPECT_EQ(text.substr(text.size() - 17), "\n\n[12:34:56] op 2");
    // The newline matters: a plain "op 1" would also be found in "op 10" and "op 100".
    EXPECT_EQ(text.find("op 1\n"), std::string::npos);
}

TEST(DeveloperToolbar, LayoutFollowsTheWindowAndKeepsAMargin) {
    Fixture f(true, true);
    game::DeveloperToolbar* bar = f.dev.toolbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->button_count(), 17);
    // The panel is 420 wide in the two narrow windows and 660 in the wide ones. At 700 the margin
    // of 8 decides the position: 700 - 420 - 8 = 272.
    struct Case {
        float width;
        float panel, x;
    } cases[] = {{1280.0f, 660.0f, 410.0f}, {900.0f, 420.0f, 340.0f}, {700.0f, 420.0f, 272.0f},
                 {1920.0f, 660.0f, 1050.0f}};
    for (const auto& c : cases) {
        bar->viewport_override = eng::Vec2(c.width, 720.0f);
        bar->layout();
        // Runs after layout, which sets the size this limit depends on.
        bar->clamp_to_viewport();
        EXPECT_FLOAT_EQ(bar->size().x, c.panel) << c.width;
        EXPECT_FLOAT_EQ(bar->position().x, c.x) << c.width;
        EXPECT_FLOAT_EQ(bar->position().y, 104.0f) << c.width;
    }
    // Hidden until the mode is on and the shortcut expands it; "关" folds it and the mode away.
    bar->refresh();
    // The fixture has enabled the mode, but the panel is not expanded yet, and it needs both to
    // show.
    EXPECT_FALSE(bar->is_visible());
    bar->toggle_expanded();
    EXPECT_TRUE(bar->is_visible());
    f.dev.set_flag("free_bait", true);
    // Setting a flag on the mode also updates the matching button, so the two never have to be
    // synchronised by the caller.
    EXPECT_TRUE(bar->switches.at("free_bait")->is_pressed());
    f.dev.set_flag("enabled", false);
    EXPECT_FALSE(bar->expanded);
    EXPECT_FALSE(bar->is_visible());
    EXPECT_TRUE(f.dev.active("free_bait"));
}

TEST(DeveloperToolbar, DragStaysInsideTheWindow) {
    Fixture f(true, true);
    game::DeveloperToolbar* bar = f.dev.toolbar();
    bar->viewport_override = eng::Vec2(1280.0f, 720.0f);
    bar->layout();
    bar->toggle_expanded();
    // The press as the interface hands it over: in the panel's own coordinates.
    auto press = eng::InputEvent::mouse_button(1, true, {10.0f, 6.0f});
    // The press point (10, 6) becomes the grab offset. With the pointer at (300, 200) the panel
    // must then stand at (290, 194).
    bar->gui_input(press);
    EXPECT_TRUE(bar->dragging);
    EXPECT_TRUE(press.handled);
    // The grabbed point follows the pointer (window coordinates).
    auto near = eng::InputEvent::mouse_motion({300.0f, 200.0f}, {0.0f, 0.0f});
    bar->input(near);
    EXPECT_FLOAT_EQ(bar->position().x, 290.0f);
    EXPECT_FLOAT_EQ(bar->position().y, 194.0f);
    auto far = eng::InputEvent::mouse_motion({5000.0f, -300.0f}, {0.0f, 0.0f});
    bar->input(far);
    EXPECT_TRUE(bar->moved);
    // Both axes are limited on their own: x stops 8 short of the right edge while y stops 8 below
    // the top.
    EXPECT_FLOAT_EQ(bar->position().x, 1280.0f - bar->size().x - 8.0f);
    EXPECT_FLOAT_EQ(bar->position().y, 8.0f);
    auto release = eng::InputEvent::mouse_button(1, false, {5000.0f, -300.0f});
    // Releases arrive through input in window coordinates, so a drag also ends when the pointer is
    // far outside the panel.
    bar->input(release);
    EXPECT_FALSE(bar->dragging);
    // A dragged panel keeps its place through a resize, still inside the window.
    bar->viewport_override = eng::Vec2(900.0f, 600.0f);
    // The panel stood at 1280 - 660 - 8 = 612. In the narrower window it shrinks to 420, and the
    // limit pulls it to 900 - 420 - 8 = 472.
    bar->layout();
    bar->clamp_to_viewport();
    EXPECT_FLOAT_EQ(bar->position().x, 900.0f - bar->size().x - 8.0f);
    // Dragged into the bottom-right corner it stops above the version line there.
    bar->viewport_override = eng::Vec2(1280.0f, 720.0f);
    bar->layout();
    bar->gui_input(press);
    auto corner = eng::InputEvent::mouse_motion({5000.0f, 5000.0f}, {0.0f, 0.0f});
    bar->input(corner);
    // The lower limit uses the version clearance in place of the margin used at the other edges
    // tested here.
    EXPECT_FLOAT_EQ(bar->position().y + bar->size().y, 720.0f - game::DeveloperToolbar::VERSION_CLEARANCE);
    bar->input(release);
}

}  // namespace
