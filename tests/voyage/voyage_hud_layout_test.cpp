// The sailing HUD of the live world, and the touch controls over it, on the window shapes the
// game runs in: the pieces of the top row, the minimap, the quest tracker, the footer and every
// touch control a layout can show at once keep clear of each other, the HUD inside the window
// and the touch controls inside their safe margin, with the longest speed line and every
// shortcut the world gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/label.h"
#include "engine/ui/ui.h"
#include "live_voyage.h"
#include "quests/commission_controller.h"
#include "sea/sailing_hud.h"
#include "sea/sea_chart.h"
#include "shell/mobile_controls.h"

namespace {

// A rectangle, or a round control (a circle of `radius` about the rectangle's centre).
struct Piece {
    std::string name;
    eng::Rect2 box;
    float radius = 0.0f;
};

std::string text(const Piece& p) {
    const eng::Rect2& r = p.box;
    return p.name + "(" + std::to_string(int(r.position.x)) + "," + std::to_string(int(r.position.y)) +
           " " + std::to_string(int(r.size.x)) + "x" + std::to_string(int(r.size.y)) + ")";
}

bool overlap(const Piece& a, const Piece& b) {
    const eng::Rect2 &ra = a.box, &rb = b.box;
    if (a.radius > 0.0f && b.radius > 0.0f) {
        const eng::Vec2 d = (ra.position + ra.size * 0.5f) - (rb.position + rb.size * 0.5f);
        return std::hypot(d.x, d.y) < a.radius + b.radius;
    }
    if (a.radius > 0.0f || b.radius > 0.0f) {
        const Piece& c = a.radius > 0.0f ? a : b;
        const eng::Rect2& r = a.radius > 0.0f ? rb : ra;
        const eng::Vec2 o = c.box.position + c.box.size * 0.5f;
        const float nx = std::clamp(o.x, r.position.x, r.position.x + r.size.x);
        const float ny = std::clamp(o.y, r.position.y, r.position.y + r.size.y);
        return std::hypot(o.x - nx, o.y - ny) < c.radius;
    }
    return ra.position.x < rb.position.x + rb.size.x && rb.position.x < ra.position.x + ra.size.x &&
           ra.position.y < rb.position.y + rb.size.y && rb.position.y < ra.position.y + ra.size.y;
}

void expect_inside(const Piece& p, eng::Vec2 view, eng::Vec2 margin) {
    const eng::Rect2& r = p.box;
    EXPECT_GE(r.position.x, margin.x - 0.5f) << text(p);
    EXPECT_GE(r.position.y, margin.y - 0.5f) << text(p);
    EXPECT_LE(r.position.x + r.size.x, view.x - margin.x + 0.5f) << text(p);
    EXPECT_LE(r.position.y + r.size.y, view.y - margin.y + 0.5f) << text(p);
}

void expect_apart(const std::vector<Piece>& pieces) {
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = i + 1; j < pieces.size(); ++j)
            EXPECT_FALSE(overlap(pieces[i], pieces[j])) << text(pieces[i]) << " and " << text(pieces[j]);
}

TEST(SailingHudLayout, NothingOverlapsOnEitherWindowShape) {
    struct Case {
        eng::Vec2 window;
        bool touch;
    };
    const Case cases[] = {
        {{1280, 720}, false}, {{540, 960}, false},  {{540, 800}, false},  {{1024, 768}, false},
        {{720, 1280}, false}, {{1920, 1080}, false}, {{540, 960}, true},  {{720, 1280}, true},
        {{1280, 720}, true},  {{1920, 1080}, true},
    };
    for (const Case& c : cases) {
        const eng::Vec2 view = c.window;  // the pieces' rectangles are in window pixels
        SCOPED_TRACE(std::to_string(int(view.x)) + "x" + std::to_string(int(view.y)) +
                     (c.touch ? " touch" : ""));
        live_voyage::LiveWorld live(false, c.touch);
        game::World& w = *live.world;
        ASSERT_NE(w.component<game::SailingHud>(), nullptr);
        eng::Ui* ui = eng::Ui::of(&live.tree);
        ui->set_viewport_size(view);
        live.tree.advance(1.0 / 60.0);
        // The longest speed line the drive writes.
        w.hud.status_label->set_text("99.9 节 · 加速 · [Shift] 刹车");
        for (int i = 0; i < 3; ++i) {
            live.tree.advance(1.0 / 60.0);
            ui->layout();
        }
        game::SailingHud& hud = *w.component<game::SailingHud>();
        auto* speed = dynamic_cast<eng::Control*>(hud.find_child("SpeedBox", false));
        ASSERT_NE(speed, nullptr);
        std::vector<Piece> pieces = {
            {"badge", hud.badge->global_rect()},
            {"clock", hud.time_label->global_rect()},
            {"speed", speed->global_rect()},
            {"shortcuts", hud.shortcuts->global_rect()},
            {"compass", hud.compass->global_rect()},
            {"minimap", w.component<game::SeaChart>()->global_rect()},
            {"footer", hud.footer->global_rect()},
        };
        if (auto* notices = dynamic_cast<eng::Control*>(hud.find_child("Notices", false)))
            pieces.push_back({"notices", notices->global_rect()});
        if (w.hud.fish_button->parent() != hud.footer && w.hud.fish_button->is_visible_in_tree())
            pieces.push_back({"fishing button", w.hud.fish_button->global_rect()});
        // A new game starts with a commission under way: its tracker shows.
        auto* quests = w.component<game::CommissionController>();
        ASSERT_TRUE(quests && quests->tracker && quests->tracker->is_visible_in_tree());
        pieces.push_back({"quest tracker", quests->tracker->global_rect()});
        for (const Piece& p : pieces) expect_inside(p, view, eng::Vec2(0.0f));
        expect_apart(pieces);
        // The speed line is never cut.
        EXPECT_LE(w.hud.status_label->get_minimum_size().x, w.hud.status_label->size().x + 0.5f);
        if (!c.touch) continue;

        // Every control a layout can show at once, in both steering styles; the sailing ones
        // also against the HUD, which hides while fishing.
        game::MobileControls* touch = game::MobileControls::of(&w);
        ASSERT_NE(touch, nullptr);
        ASSERT_TRUE(touch->enabled());
        touch->layout();
        const eng::Vec2 margin(float(touch->safe_inset.x), float(touch->safe_inset.y));
        for (const char* kind : {"sail", "fish"})
            for (int style : {0, 1}) {
                SCOPED_TRACE(std::string(kind) + (style ? " wheel" : " stick"));
                std::vector<Piece> shown = std::string(kind) == "sail" ? pieces : std::vector<Piece>{};
                for (const std::string& id : touch->layout_items(kind, style)) {
                    const game::TouchLayout::Placement p = touch->placement(kind, id);
                    const float r = float(game::TouchLayout::radius(id) * p.scale);
                    const eng::Vec2 at(float(p.position.x), float(p.position.y));
                    Piece control{id, eng::Rect2(at - eng::Vec2(r), eng::Vec2(2.0f * r)), r};
                    expect_inside(control, view, margin);
                    shown.push_back(control);
                }
                expect_apart(shown);
            }
    }
}

}  // namespace

TEST(SailingHudLayout, TheOpenChartHidesTheHudAndClosingBringsItBack) {
    live_voyage::LiveWorld live(false, false);
    game::World& w = *live.world;
    game::SailingHud* hud = w.component<game::SailingHud>();
    ASSERT_NE(hud, nullptr);
    live.tree.advance(1.0 / 60.0);
    ASSERT_TRUE(hud->is_visible_in_tree());
    w.component<game::SeaChart>()->set_expanded(true);
    EXPECT_FALSE(hud->is_visible_in_tree()) << "the frame the chart opens on";
    for (int i = 0; i < 3; ++i) live.tree.advance(1.0 / 60.0);
    EXPECT_FALSE(hud->is_visible_in_tree()) << "the HUD's title and buttons stand over the chart";
    w.component<game::SeaChart>()->set_expanded(false);
    EXPECT_TRUE(hud->is_visible_in_tree());
}
