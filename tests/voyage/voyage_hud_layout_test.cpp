// The sailing HUD of the live world on the window shapes the game runs in: the pieces of the
// top row, the minimap and the footer keep clear of each other and inside the window, with
// the longest speed line and every shortcut the world gives it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/label.h"
#include "engine/ui/ui.h"
#include "live_voyage.h"
#include "sea/sailing_hud.h"
#include "sea/sea_chart.h"

namespace {

bool overlap(const eng::Rect2& a, const eng::Rect2& b) {
    return a.position.x < b.position.x + b.size.x && b.position.x < a.position.x + a.size.x &&
           a.position.y < b.position.y + b.size.y && b.position.y < a.position.y + a.size.y;
}

std::string text(const eng::Rect2& r) {
    return "(" + std::to_string(int(r.position.x)) + "," + std::to_string(int(r.position.y)) +
           " " + std::to_string(int(r.size.x)) + "x" + std::to_string(int(r.size.y)) + ")";
}

TEST(SailingHudLayout, NothingOverlapsOnEitherWindowShape) {
    for (eng::Vec2 window : {eng::Vec2(1280, 720), eng::Vec2(540, 960), eng::Vec2(540, 800),
                             eng::Vec2(1024, 768)}) {
        SCOPED_TRACE(std::to_string(int(window.x)) + "x" + std::to_string(int(window.y)));
        live_voyage::LiveWorld live;
        game::World& w = *live.world;
        ASSERT_NE(w.component<game::SailingHud>(), nullptr);
        eng::Ui* ui = eng::Ui::of(&live.tree);
        ui->set_viewport_size(window);
        live.tree.advance(1.0 / 60.0);
        // The longest speed line the drive writes.
        w.hud.status_label->set_text("99.9 节 · 加速 · [Shift] 刹车");
        for (int i = 0; i < 3; ++i) {
            live.tree.advance(1.0 / 60.0);
            ui->layout();
        }
        game::SailingHud& hud = *w.component<game::SailingHud>();
        const eng::Vec2 view = window;  // the pieces' rectangles are in window pixels
        auto* speed = dynamic_cast<eng::Control*>(hud.find_child("SpeedBox", false));
        ASSERT_NE(speed, nullptr);
        std::vector<std::pair<std::string, eng::Rect2>> pieces = {
            {"badge", hud.badge->global_rect()},
            {"clock", hud.time_label->global_rect()},
            {"speed", speed->global_rect()},
            {"shortcuts", hud.shortcuts->global_rect()},
            {"compass", hud.compass->global_rect()},
            {"minimap", w.component<game::SeaChart>()->global_rect()},
            {"footer", hud.footer->global_rect()},
        };
        if (auto* notices = dynamic_cast<eng::Control*>(hud.find_child("Notices", false)))
            pieces.emplace_back("notices", notices->global_rect());
        if (w.hud.fish_button->parent() != hud.footer)
            pieces.emplace_back("fishing button", w.hud.fish_button->global_rect());
        for (size_t i = 0; i < pieces.size(); ++i) {
            const auto& [name, r] = pieces[i];
            EXPECT_GE(r.position.x, -0.5f) << name << text(r);
            EXPECT_GE(r.position.y, -0.5f) << name << text(r);
            EXPECT_LE(r.position.x + r.size.x, view.x + 0.5f) << name << text(r);
            EXPECT_LE(r.position.y + r.size.y, view.y + 0.5f) << name << text(r);
            for (size_t j = i + 1; j < pieces.size(); ++j)
                EXPECT_FALSE(overlap(r, pieces[j].second))
                    << name << text(r) << " and " << pieces[j].first << text(pieces[j].second);
        }
        // The speed line is never cut.
        EXPECT_LE(w.hud.status_label->get_minimum_size().x, w.hud.status_label->size().x + 0.5f);
    }
}

}  // namespace
