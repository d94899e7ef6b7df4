// The clock step, its weather clock and daylight easing, the weather chooser and the clock
// texts, from the rules' edge cases; then the world's own clock step and its save record.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include "engine/scene/light3d.h"
#include "engine/ui/label.h"
#include "world/clock_state.h"
#include "world/day_clock.h"
#include "world/regional_weather.h"
#include "world/weather_particles.h"
#include "world_fixture.h"

namespace {

namespace dc = game::day_clock;
using game::RegionalWeather;

int never_called(int) {
    ADD_FAILURE() << "no weather change was due";
    return 0;
}

TEST(DayClock, AFullDayComesBackToTheSameTimeOneDayLater) {
    dc::Clock c;  // day 1, 07:40
    int days = 0;
    for (int i = 0; i < 1440 * 60; ++i)
        days += dc::step(c, 1.0 / 60.0, false, -1, [](int w) { return (w + 1) % 4; }).days_passed;
    EXPECT_EQ(days, 1) << "exactly one midnight";
    EXPECT_EQ(c.day_number, 2);
    EXPECT_NEAR(c.world_time, 0.32, 1e-6);
    EXPECT_LT(c.weather_clock, dc::WEATHER_SECONDS);
}

TEST(DayClock, StepEdgeCases) {
    struct Case {
        const char* what;
        dc::Clock before;
        double delta;
        bool frozen;
        int forced;
        int expect_day;
        double expect_time, expect_daylight;
        int expect_weather;
        double expect_weather_clock;
    };
    const Case cases[] = {
        // A negative step turns nothing back; the daylight already equal stays.
        {"negative delta", {3, 0.5, 0.5, 1, 10.0}, -5.0, false, -1, 3, 0.5, 0.5, 1, 10.0},
        // Frozen: the day stands, the weather clock runs and the change still comes.
        {"frozen", {3, 0.5, 0.5, 1, 179.5}, 1.0, true, -1, 3, 0.5, 0.5, 2, 0.5},
        // Within 0.001 day the daylight snaps to the clock.
        {"snap", {1, 0.5, 0.4995, 1, 0.0}, 0.0, false, -1, 1, 0.5, 0.5, 1, 0.0},
        // A forced weather holds at every step and wraps the clock without a draw.
        {"forced", {1, 0.5, 0.5, 1, 179.0}, 2.0, true, 3, 1, 0.5, 0.5, 3, 1.0},
        // Crossing midnight in one step carries the day.
        {"midnight", {7, 0.9995, 0.9995, 0, 0.0}, 1.44, false, -1, 8, 0.0005, 0.0005, 0, 1.44},
    };
    for (const Case& k : cases) {
        dc::Clock c = k.before;
        dc::step(c, k.delta, k.frozen, k.forced, [](int w) { return w == 1 ? 2 : 1; });
        EXPECT_EQ(c.day_number, k.expect_day) << k.what;
        EXPECT_NEAR(c.world_time, k.expect_time, 1e-9) << k.what;
        EXPECT_NEAR(c.daylight_time, k.expect_daylight, 1e-6) << k.what;
        EXPECT_EQ(c.weather, k.expect_weather) << k.what;
        EXPECT_NEAR(c.weather_clock, k.expect_weather_clock, 1e-9) << k.what;
    }
}

TEST(DayClock, DaylightEasesTheShortWayAcrossMidnight) {
    // The clock jumped from 0.99 to 0.01: the light moves forward by +0.02, not back.
    const double d = dc::ease_daylight(0.01, 0.99, 1.0 / 60.0);
    const double moved = d < 0.5 ? d + 1.0 - 0.99 : d - 0.99;
    EXPECT_GT(moved, 0.0);
    EXPECT_NEAR(moved, 0.02 * (1.0 - std::exp(-1.2 / 60.0)), 1e-9);
    // And backward jumps ease backward.
    EXPECT_LT(dc::ease_daylight(0.4, 0.5, 0.1), 0.5);
    // The easing goes on while the clock is frozen.
    dc::Clock c{1, 0.8, 0.5, 1, 0.0};
    dc::step(c, 0.5, true, -1, never_called);
    EXPECT_GT(c.daylight_time, 0.5);
    EXPECT_EQ(c.world_time, 0.8);
}

TEST(DayClock, NightPhasesAndTexts) {
    struct Case {
        double time;
        bool night;
        const char* phase;
        const char* weather_line;
    };
    const Case cases[] = {
        {5.0 / 24.0, false, "早晨", "晴朗  /  05:00"},
        {(19.0 * 60 + 59) / 1440.0, false, "傍晚", "晴朗  /  19:59"},
        {20.0 / 24.0, true, "夜晚", "晴朗  /  20:00"},
        {0.9999, true, "深夜", "晴朗  /  23:59"},
        {0.5, false, "中午", "晴朗  /  12:00"},
        {4.99 / 24.0, true, "深夜", "晴朗  /  04:59"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dc::is_night(c.time), c.night) << c.time;
        EXPECT_STREQ(dc::phase_name(c.time), c.phase) << c.time;
        EXPECT_EQ(dc::weather_line(1, c.time), c.weather_line);
    }
    EXPECT_EQ(dc::day_line(3, 0.5), "第 03 天  /  中午");
    EXPECT_EQ(dc::weather_line(2, 0.25), "骤雨  /  06:00");
    // The world's word for clear weather, not the catalog's.
    EXPECT_EQ(dc::weather_line(1, 0.0).find("晴天"), std::string::npos);
    const std::string tip = dc::favored_tooltip(1);
    EXPECT_EQ(tip.rfind("活跃鱼种：", 0), 0u);
    int commas = 0;
    for (size_t p = tip.find("、"); p != std::string::npos; p = tip.find("、", p + 1)) ++commas;
    EXPECT_EQ(commas, 2) << "three titles: " << tip;
}

TEST(DayClock, TheLightDarkensAtNightAndTheSunIsUpByDay) {
    EXPECT_LT(dc::sample(0.5).night, 0.05);
    EXPECT_GT(dc::sample(0.0).night, 0.9);
    EXPECT_GT(dc::sample(0.5).sun, dc::sample(0.9).sun);
    EXPECT_GT(dc::orbit(0.5).y, 0.8f);
    EXPECT_LT(dc::orbit(0.0).y, -0.8f);
    EXPECT_NEAR(dc::orbit(0.25).y, 0.0f, 1e-5f);
    // Continuous across the key hours and midnight.
    for (double t = 0.0; t < 1.0; t += 0.001) {
        EXPECT_NEAR(dc::sample(t).night, dc::sample(t + 0.0005).night, 0.02) << t;
        EXPECT_NEAR(dc::sample(t).sun, dc::sample(t + 0.0005).sun, 0.02) << t;
    }
}

// Dawn and dusk count half night in the table, but the sea and the sky still hold the glow;
// the deep night and the full day show the table as it is.
TEST(DayClock, TheAfterglowLightsDawnAndDuskButNotTheNight) {
    auto luma = [](const glm::vec3& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
    for (double hour : {6.0, 18.5}) {
        const dc::LightSample table = dc::sample(hour / 24.0);
        const dc::LightSample seen = table.in_afterglow();
        EXPECT_GT(table.night, 0.4) << hour;
        EXPECT_LT(seen.night, 0.25) << hour;
        EXPECT_GT(luma(seen.top), luma(table.top) * 1.3f) << hour;
        EXPECT_GT(luma(seen.fog), luma(table.fog)) << hour;
    }
    for (double hour : {0.0, 12.0, 21.0, 22.0, 3.0}) {
        const dc::LightSample table = dc::sample(hour / 24.0);
        const dc::LightSample seen = table.in_afterglow();
        EXPECT_NEAR(seen.night, table.night, 1e-3) << hour;
        EXPECT_NEAR(luma(seen.top), luma(table.top), 2e-3f) << hour;
    }
    // It eases in and out with the sun's height: no jump from one minute to the next.
    for (double t = 0.0; t < 1.0; t += 0.0007)
        EXPECT_NEAR(dc::sample(t).in_afterglow().night, dc::sample(t + 0.0007).in_afterglow().night, 0.03) << t;
}

TEST(RegionalWeather, EachChangeBringsAnotherWeatherByTheAreasWeights) {
    RegionalWeather rw(7);
    for (const char* area : {"家", "雾港", "外海航道"})
        for (int current = 0; current < 4; ++current)
            for (int i = 0; i < 200; ++i) {
                const int next = rw.pick_next(area, current);
                ASSERT_NE(next, current) << area;
                ASSERT_GE(next, 0);
                ASSERT_LE(next, 3);
            }
    // The draw walks the weights of the other three in order.
    struct Case {
        const char* area;
        int current;
        double roll;
        int next;
    };
    const Case cases[] = {
        {"家", 0, 0.0, 1},  {"家", 0, 0.99, 3}, {"家", 1, 0.3, 0}, {"家", 1, 0.5, 2},
        {"雾港", 0, 0.5, 3}, {"雾港", 3, 0.1, 0}, {"铁锚港", 2, 0.5, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegionalWeather::pick_with(c.area, c.current, c.roll), c.next)
            << c.area << " " << c.current << " " << c.roll;
}

TEST(RegionalWeather, ASampleWalksTheAreasWeightsInOrder) {
    struct Case {
        const char* area;
        double roll;
        int weather;
    };
    const Case cases[] = {
        {"家", 0.0, 0},      {"雾港", 0.0, 0},   {"外海航道", 0.0, 0}, {"家", 0.039, 0},
        {"家", 0.04, 1},     {"家", 0.93, 1},    {"家", 0.95, 2},       {"家", 0.995, 3},
        {"雾港", 0.48, 1},   {"雾港", 0.70, 2},  {"雾港", 0.75, 3},     {"铁锚港", 0.5, 1},
        {"无名水域", 0.92, 2}, {"家", 1.0, 3},    {"雾港", 1.0, 3},      {"外海航道", 1.5, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegionalWeather::sample(c.area, c.roll), c.weather) << c.area << " " << c.roll;
}

TEST(RegionalWeather, APickFollowsTheWeightsAndMayRepeatTheWeather) {
    RegionalWeather rw(11);
    std::array<int, 4> home{}, harbour{};
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        ++home[size_t(rw.pick("家"))];
        ++harbour[size_t(rw.pick("雾港"))];
    }
    const std::array<double, 4> home_w = RegionalWeather::weights("家");
    const std::array<double, 4> harbour_w = RegionalWeather::weights("雾港");
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(double(home[i]) / n, home_w[i], 0.015) << i;
        EXPECT_NEAR(double(harbour[i]) / n, harbour_w[i], 0.015) << i;
    }
    EXPECT_GT(home[1], 0) << "clear comes again while clear is in force";
}

TEST(RegionalWeather, ThreeSecondsOfMainLoopStepsCountOnTheStepThatReachesThem) {
    RegionalWeather rw(3);
    EXPECT_FALSE(rw.crossed("家", 1.0 / 60.0));
    int reported_at = 0;
    for (int step = 1; step <= 200 && reported_at == 0; ++step)
        if (rw.crossed("雾港", 1.0 / 60.0)) reported_at = step;
    EXPECT_EQ(reported_at, 180);
    EXPECT_EQ(rw.area(), "雾港");
    // 2.9 s away and one step back home starts the count afresh.
    for (int step = 0; step < 174; ++step) ASSERT_FALSE(rw.crossed("家", 1.0 / 60.0));
    EXPECT_FALSE(rw.crossed("雾港", 1.0 / 60.0));
    EXPECT_FALSE(rw.crossed("雾港", -5.0)) << "a negative step counts as nothing";
    int again = 0;
    for (int step = 1; step <= 200 && again == 0; ++step)
        if (rw.crossed("家", 1.0 / 60.0)) again = step;
    EXPECT_EQ(again, 180);
}

TEST(RegionalWeather, ACrossingCountsAfterThreeSecondsInTheNewArea) {
    RegionalWeather rw;
    EXPECT_FALSE(rw.crossed("家", 0.1));
    EXPECT_FALSE(rw.crossed("雾港", 2.0));
    EXPECT_FALSE(rw.crossed("家", 0.5)) << "back home: the pending area is forgotten";
    EXPECT_FALSE(rw.crossed("雾港", 2.9));
    EXPECT_TRUE(rw.crossed("雾港", 0.2));
    EXPECT_EQ(rw.area(), "雾港");
    EXPECT_FALSE(rw.crossed("雾港", 10.0));
}

// The world's own clock step.
class ClockWorld : public world_test::LoggedWorld {
  public:
    using World::update_time_and_weather;
};

// A clock world on the small scene, made the tree's scene.
ClockWorld* clock_world(eng::SceneTree& tree) {
    auto owned = std::make_unique<ClockWorld>();
    owned->adopt_scene(world_test::small_scene());
    ClockWorld* w = owned.get();
    tree.set_scene_now(std::move(owned));
    return w;
}

TEST(WorldClock, StepsTheClockRainAndTextsAndAsksForOneMidnightSave) {
    eng::SceneTree tree{true};
    ClockWorld* w = clock_world(tree);
    ASSERT_NE(w->component<game::WeatherParticles>(), nullptr);
    ASSERT_NE(w->region_warning_light, nullptr);
    EXPECT_NEAR(w->region_warning_light->position().x, -239.8f, 1e-4f);
    EXPECT_EQ(w->voyage.weather, 1);
    EXPECT_EQ(w->hud.weather_label->text(), "晴朗  /  07:40");
    EXPECT_EQ(w->hud.day_label->text(), "第 01 天  /  早晨");

    w->voyage.world_time = 0.999;
    w->voyage.daylight_time = 0.999;
    for (int i = 0; i < 600; ++i) w->update_time_and_weather(0.5);
    EXPECT_EQ(w->midnight_saves, 1);
    EXPECT_EQ(w->voyage.day_number, 2);

    // Rain: the rain falls; the next change waits for the weather clock.
    w->voyage.weather = 2;
    w->voyage.weather_clock = 0.0;
    w->update_time_and_weather(0.1);
    EXPECT_EQ(w->voyage.weather, 2);
    EXPECT_TRUE(w->component<game::WeatherParticles>()->emitting);
    EXPECT_EQ(w->hud.weather_label->text().rfind("骤雨", 0), 0u);
    w->voyage.weather_clock = 10.0;
    w->update_time_and_weather(1.0);
    EXPECT_EQ(w->voyage.weather, 2);
    w->update_rain_view(w->camera);
    EXPECT_TRUE(w->component<game::WeatherParticles>()->visible());
    w->voyage.weather_clock = 179.9;
    w->update_time_and_weather(0.2);
    EXPECT_NE(w->voyage.weather, 2);
    EXPECT_FALSE(w->component<game::WeatherParticles>()->emitting);
    w->update_rain_view(w->camera);
    EXPECT_FALSE(w->component<game::WeatherParticles>()->visible());

    w->capture_mode = true;
    const double wc = w->voyage.weather_clock;
    w->update_time_and_weather(30.0);
    EXPECT_EQ(w->voyage.weather_clock, wc) << "capture mode stops the whole step";
}

// The clock step lights the world again only when it would show: yet after every step the
// labels read the clock's own minute and weather, and the light is never more than half a
// game minute behind the hour, through a plain minute, an eased jump and a change of weather.
TEST(WorldClock, TheShownLightAndLabelsFollowTheClockAtEveryStep) {
    eng::SceneTree tree{true};
    ClockWorld* w = clock_world(tree);
    double lit_hour = -1.0;
    int lit_weather = -1, applications = 0;
    w->phases.daylight.connect(w, [&](const game::DaylightChange&) {
        lit_hour = w->voyage.daylight_time;
        lit_weather = w->voyage.weather;
        ++applications;
    });
    w->voyage.world_time = w->voyage.daylight_time = 0.42;
    w->apply_daylight();
    auto follows = [&](const char* what) {
        EXPECT_LT(std::abs(lit_hour - w->voyage.daylight_time), 0.5 / 1440.0 + 1e-12) << what;
        EXPECT_EQ(lit_weather, w->voyage.weather) << what;
        EXPECT_EQ(w->hud.weather_label->text(),
                  game::day_clock::weather_line(w->voyage.weather, w->voyage.world_time))
            << what;
        EXPECT_EQ(w->hud.day_label->text(),
                  game::day_clock::day_line(w->voyage.day_number, w->voyage.world_time))
            << what;
    };
    const int before = applications;
    for (int i = 0; i < 180; ++i) {
        w->update_time_and_weather(1.0 / 60.0);
        follows("three seconds of play");
    }
    EXPECT_LT(applications - before, 20) << "not every step";
    // A jump of the hour eases the light over a few steps: it follows each of them.
    w->voyage.world_time += 0.2;
    for (int i = 0; i < 90; ++i) {
        w->update_time_and_weather(1.0 / 60.0);
        follows("an eased jump");
    }
    // A new weather shows on the very next step.
    w->voyage.weather = 3;
    w->voyage.weather_clock = 0.0;
    w->update_time_and_weather(1.0 / 60.0);
    follows("a new weather");
}

// The atmosphere switch is read once per change of the settings, however it is changed: the
// next step shows the sea and sky lit with or without it.
TEST(WorldClock, TheAtmosphereSwitchShowsOnTheNextStep) {
    world_test::Harness h;
    ClockWorld* w = clock_world(h.tree);
    int applications = 0;
    w->phases.daylight.connect(w, [&](const game::DaylightChange&) { ++applications; });
    w->apply_daylight();
    ASSERT_TRUE(w->light_shown.atmosphere);
    const struct {
        const char* how;
        bool on;
        bool through_the_file;
    } turns[] = {{"off in memory", false, false}, {"on in memory", true, false},
                 {"off through the settings", false, true}, {"on through the settings", true, true}};
    for (const auto& t : turns) {
        if (t.through_the_file) h.settings->set_value("atmosphere", t.on);
        else h.settings->values.set("atmosphere", t.on);
        const int before = applications;
        w->update_time_and_weather(1.0 / 60.0);
        EXPECT_EQ(w->light_shown.atmosphere, t.on) << t.how;
        EXPECT_EQ(applications, before + 1) << t.how << ": lit again at once";
        w->update_time_and_weather(1.0 / 60.0);
        EXPECT_EQ(w->light_shown.atmosphere, t.on) << t.how << ", a step later";
    }
}

TEST(WorldClock, TheClockRecordRoundTripsThroughTheSaveHooks) {
    eng::SceneTree tree{true};
    auto a = std::make_unique<ClockWorld>();
    a->adopt_scene(world_test::small_scene());
    ClockWorld* w = a.get();
    tree.set_scene_now(std::move(a));
    w->voyage.day_number = 12;
    w->voyage.world_time = 0.7431;
    w->voyage.weather = 3;
    w->voyage.weather_clock = 99.5;
    w->voyage.night_event_day = 90;
    const nlohmann::json saved = nlohmann::json::parse(w->clock_state().dump());
    ASSERT_TRUE(game::ClockState::valid(saved)) << saved.dump();

    eng::SceneTree tree2{true};
    auto b = std::make_unique<ClockWorld>();
    b->adopt_scene(world_test::small_scene());
    ClockWorld* r = b.get();
    tree2.set_scene_now(std::move(b));
    r->restore_clock(saved);
    EXPECT_EQ(r->voyage.day_number, 12);
    EXPECT_DOUBLE_EQ(r->voyage.world_time, 0.7431);
    EXPECT_DOUBLE_EQ(r->voyage.daylight_time, 0.7431) << "the restored light shows at once";
    EXPECT_EQ(r->voyage.weather, 3);
    EXPECT_DOUBLE_EQ(r->voyage.weather_clock, 99.5);
    EXPECT_EQ(r->voyage.night_event_day, 90);
    EXPECT_EQ(r->clock_state(), saved);
}

TEST(WorldClock, SetNightAndToggleNight) {
    world_test::Rig rig("menu", true);
    game::World* w = rig.world;
    w->set_night(true);
    EXPECT_DOUBLE_EQ(w->voyage.world_time, 0.92);
    EXPECT_DOUBLE_EQ(w->voyage.daylight_time, 0.92);
    EXPECT_TRUE(w->voyage.night);
    w->set_night(false);
    EXPECT_DOUBLE_EQ(w->voyage.world_time, 0.5);
    EXPECT_FALSE(w->voyage.night);
    w->toggle_night(true);
    EXPECT_DOUBLE_EQ(w->voyage.world_time, 0.875);
    EXPECT_DOUBLE_EQ(w->voyage.daylight_time, 0.5) << "the light eases toward it";
}

}  // namespace
