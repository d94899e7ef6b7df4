// The world HUD's tree, looks and fit on the two window shapes the game runs in.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "engine/input/keys.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/range.h"
#include "engine/ui/ui.h"
#include "world_fixture.h"

namespace {

using game::World;
using world_test::Rig;

void visit(eng::Node* n, const std::function<void(eng::Node*)>& f) {
    f(n);
    for (const auto& c : n->children()) visit(c.get(), f);
}

TEST(WorldHud, EveryPieceFitsTheWindow) {
    for (eng::Vec2 view : {eng::Vec2(1280, 720), eng::Vec2(540, 960)}) {
        SCOPED_TRACE(std::to_string(int(view.x)) + "x" + std::to_string(int(view.y)));
        Rig rig("menu", true);
        World& w = *rig.world;
        // The longest readings the HUD shows.
        w.voyage.hold = nlohmann::json::array();
        w.voyage.hull_max = 135.0;
        w.voyage.hull = 135.0;
        w.voyage.scrap = 999;
        w.speed = 99.9;
        w.voyage.has_waypoint = true;
        w.voyage.waypoint = w.boat_position() + glm::vec3(300, 0, 0);
        w.show_event("船体破损，船舱开始渗水");
        eng::Ui* ui = eng::Ui::of(&rig.tree);
        ui->set_viewport_size(view);
        rig.steps(1);
        w.hud.status_label->set_text("99.9 节 · 刹车中 · [Shift] 刹车");
        rig.tree.advance(1.0 / 60.0);
        ui->layout();
        int checked = 0;
        visit(w.hud.root, [&](eng::Node* n) {
            auto* c = dynamic_cast<eng::Control*>(n);
            if (!c || !c->is_visible_in_tree() || c->size().x <= 0.0f) return;
            const eng::Rect2 r = c->global_rect();
            EXPECT_GE(r.position.x, -0.5f) << c->name();
            EXPECT_GE(r.position.y, -0.5f) << c->name();
            EXPECT_LE(r.position.x + r.size.x, view.x + 0.5f) << c->name();
            EXPECT_LE(r.position.y + r.size.y, view.y + 0.5f) << c->name();
            if (auto* l = dynamic_cast<eng::Label*>(c)) {
                EXPECT_LE(l->get_minimum_size().x, l->size().x + 0.5f) << l->text();
            }
            ++checked;
        });
        EXPECT_GT(checked, 15);
    }
}

TEST(WorldHud, PiecesAndTheirFirstLooks) {
    Rig rig("menu", true);
    World& w = *rig.world;
    ASSERT_EQ(w.hud.resource_bars.size(), 4u);
    const char* names[4] = {"燃料", "饥饿", "饮水", "船体"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(w.hud.resource_bars[i].first, names[i]);
        EXPECT_EQ(w.hud.resource_bars[i].second->max_value(), 100.0);
        EXPECT_FALSE(w.hud.resource_bars[i].second->show_percentage);
    }
    EXPECT_FALSE(w.hud.event_label->is_visible());
    EXPECT_FALSE(w.hud.fishing_hint->is_visible());
    EXPECT_FALSE(w.hud.fishing_bar->is_visible());
    EXPECT_EQ(w.hud.region_label->text(), "雾港  /  rado");
    // The first daylight of the build has written the live weather over the authored text.
    EXPECT_EQ(w.hud.weather_label->text(), "晴朗  /  07:40");
    EXPECT_EQ(w.hud.fish_button->text(), "垂钓");
    EXPECT_EQ(w.hud.settings_button->tooltip_text(), "暂停 / 设置 / 读取存档");
    // The save button keeps inner margins of 2 above and below in all five states.
    for (const char* state : {"normal", "hover", "pressed", "disabled", "focus"}) {
        eng::StyleBoxRef box = w.hud.save_button->get_theme_stylebox(state);
        ASSERT_TRUE(box) << state;
        EXPECT_EQ(box->content_margin(eng::SIDE_TOP), 2.0f) << state;
        EXPECT_EQ(box->content_margin(eng::SIDE_BOTTOM), 2.0f) << state;
    }
    // After a step the main loop's lines are written.
    rig.steps(1);
    EXPECT_EQ(w.hud.region_label->text(), "外海航道  /  rado");
    EXPECT_EQ(w.hud.catch_label->text(), "渔获 00  /  可垂钓水域");
    EXPECT_EQ(w.hud.status_label->text(), "00.0 节 · 停泊 · [C] 刹车");
    // Until the sea chart exists, the chart key opens nothing and shows no bare close button.
    auto* close = dynamic_cast<eng::Button*>(w.hud.root->find_child("CloseChart", false));
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->is_visible());
    eng::InputEvent m = eng::InputEvent::key('M', true);
    w.handle_input(m);
    EXPECT_FALSE(close->is_visible());
    eng::InputEvent esc = eng::InputEvent::key(eng::key::ESCAPE, true);
    w.handle_input(esc);
    EXPECT_FALSE(close->is_visible());
}

// The step formats the speed and waypoint lines only when a figure they show moved: after every
// step of a run-up, a turn to the brake and a waypoint drawing near they read the live values.
TEST(WorldHud, TheSpeedAndWaypointLinesFollowTheirFiguresAtEveryStep) {
    Rig rig("menu", true);
    World& w = *rig.world;
    w.destination_selected(w.boat_position() + glm::vec3(0, 0, -60));
    auto follows = [&](const char* what, int step) {
        EXPECT_EQ(w.hud.status_label->text(), w.status_text()) << what << " " << step;
        EXPECT_EQ(w.hud.navigation_label->text(), w.navigation_text()) << what << " " << step;
        EXPECT_EQ(w.hud.status_label->get_theme_color("font_color"),
                  w.braking ? eng::Color::hex("#f3d493") : eng::Color(1.0f, 1.0f, 1.0f, 1.0f))
            << what << " " << step;
    };
    rig.steps(1);
    const std::string moored = w.hud.status_label->text();
    rig.hold(World::CMD_FORWARD, true);
    for (int i = 0; i < 240; ++i) {
        rig.steps(1);
        follows("under way", i);
    }
    EXPECT_NE(w.hud.status_label->text(), moored);
    EXPECT_NE(w.hud.navigation_label->text().find("航点"), std::string::npos);
    rig.hold(World::CMD_FORWARD, false);
    rig.hold(World::CMD_BRAKE, true);
    for (int i = 0; i < 240; ++i) {
        rig.steps(1);
        follows("braking", i);
    }
    rig.hold(World::CMD_BRAKE, false);
    // Rebound, the brake key is named anew on the line.
    ASSERT_NE(w.settings(), nullptr);
    const std::string old_name = w.settings()->key_name(World::CMD_BRAKE);
    ASSERT_EQ(w.settings()->bind_key(World::CMD_BRAKE, 0, eng::key::HOME), "");
    ASSERT_NE(w.settings()->key_name(World::CMD_BRAKE), old_name);
    rig.steps(1);
    follows("rebound", 0);
    EXPECT_NE(w.hud.status_label->text().find("[" + w.settings()->key_name(World::CMD_BRAKE) + "]"),
              std::string::npos);
    w.voyage.waypoint = w.boat_position();
    rig.steps(1);
    follows("at the waypoint", 0);
    EXPECT_EQ(w.hud.navigation_label->text(), "航点  已到达");
}

// The region line and the fishing button are written only when the water under the boat
// changes: moved into a harbour, out to open sea and back, they read the water of the moment.
TEST(WorldHud, TheRegionAndTheFishingButtonFollowTheWaterUnderTheBoat) {
    Rig rig("menu", true);
    World& w = *rig.world;
    const struct {
        const char* what;
        glm::vec3 at;
    } places[] = {{"open sea", {0, 0, 300}}, {"a harbour", World::REGIONS[2].center + glm::vec3(0, 0, 60)},
                  {"open sea again", {0, 0, 300}}, {"another harbour", World::REGIONS[1].center + glm::vec3(0, 0, 60)}};
    for (const auto& p : places) {
        w.boat->set_position(p.at);
        w.boat->sync_transform();
        rig.steps(1);
        EXPECT_EQ(w.hud.region_label->text(), w.current_region() + "  /  rado") << p.what;
        const std::string r = w.fishing_restriction(w.boat_position());
        EXPECT_EQ(w.hud.fish_button->disabled(), !r.empty()) << p.what;
        EXPECT_EQ(w.hud.fish_button->tooltip_text(), r.empty() ? "垂钓" : r) << p.what;
    }
}

TEST(WorldHud, ClearingTheDestination) {
    Rig rig("menu", true);
    World& w = *rig.world;
    w.destination_selected({40, 0, 50});
    w.voyage.habitat_marker = {{"species", "anthias"}};
    rig.steps(1);
    EXPECT_FALSE(w.hud.navigation_label->text().empty());
    w.destination_cleared();
    EXPECT_FALSE(w.voyage.has_waypoint);
    EXPECT_EQ(w.voyage.waypoint, glm::vec3(0.0f));
    EXPECT_TRUE(w.voyage.habitat_marker.empty());
    EXPECT_EQ(w.hud.navigation_label->text(), "");
}

}  // namespace

namespace {

std::string tenths(double knots) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04.1f", knots);
    return buf;
}

// The speed line skips printing while the figure cannot have changed: wherever that check says
// "the same", the printed figures agree, across rounding edges, ties, zero and reversing.
TEST(WorldHud, SameTenthsNeverHidesAChangedFigure) {
    const double starts[] = {0.0, 1e-9, 0.04, 0.049999, 0.05, 0.25, 1.25, 1.2499999, 9.95, 12.3456};
    const double deltas[] = {0.0, 1e-12, 1e-7, 1e-4, 0.003, 0.01, 0.049, 0.05, 0.1, -1e-7, -0.003, -0.2};
    int same = 0;
    for (double a : starts) {
        for (double d : deltas) {
            for (double base : {a, -a}) {
                const double b = base + d;
                if (!World::same_tenths(base, b)) continue;
                ++same;
                EXPECT_EQ(tenths(base), tenths(b)) << base << " -> " << b;
            }
        }
    }
    EXPECT_GT(same, 20) << "the check must still spare most steps their printing";
    // A walk in small steps over many edges, as a boat gathering way: compared with the last
    // printed speed, the shown figure always matches a fresh print.
    double printed_at = -1.0;
    std::string shown;
    for (double v = 0.0; v < 30.0; v += 0.0007) {
        if (!World::same_tenths(v, printed_at)) {
            shown = tenths(v);
            printed_at = v;
        }
        ASSERT_EQ(shown, tenths(v)) << v;
    }
}

}  // namespace
