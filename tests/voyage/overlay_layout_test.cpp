// Everything that floats over the live world and its HUD, placed by the one overlay placement,
// in the states a new player meets (the berth, the way to Old Corn, his lesson page, the live
// lesson at the rig and in the fight, the catch card, the shop during the lesson, a marked
// water, the task hub, night) on the three window shapes the game is checked at: no two placed
// pieces overlap, none covers the fixed HUD or what it points at, every piece stays inside the
// window, and a piece drawn as a control stands where the placement put it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/fish_catalog.h"
#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "engine/ui/containers.h"
#include "engine/ui/label.h"
#include "engine/ui/ui.h"
#include "fishing/fight_cues.h"
#include "fishing/fishing_session.h"
#include "fishing/fishing_studio.h"
#include "guidance/lesson_machine.h"
#include "guidance/lesson_panel.h"
#include "guidance/voyage_guides.h"
#include "live_voyage.h"
#include "quests/conversation_router.h"
#include "quests/next_step_guide.h"
#include "quests/task_hub.h"
#include "trade/sea_trade.h"
#include "trade/trade_panel.h"
#include "world/overlay_placement.h"

namespace {

using game::OverlayPlacement;
using eng::Rect2;
using eng::Vec2;

std::string text(const OverlayPlacement::Placed& p) {
    const Rect2& r = p.rect;
    return p.name + "(" + std::to_string(int(r.position.x)) + "," + std::to_string(int(r.position.y)) + " " +
           std::to_string(int(r.size.x)) + "x" + std::to_string(int(r.size.y)) + ")";
}

// `inner` lies within `outer`, give or take `slack` px (a halo's frame grows past its control).
bool within(const Rect2& outer, const Rect2& inner, float slack = 0.5f) {
    return inner.position.x >= outer.position.x - slack && inner.position.y >= outer.position.y - slack &&
           inner.end().x <= outer.end().x + slack && inner.end().y <= outer.end().y + slack;
}

constexpr glm::vec3 OPEN_SEA{120.0f, 0.0f, 150.0f};

void frames(live_voyage::LiveWorld& live, int n) {
    for (int i = 0; i < n; ++i) {
        live.tree.advance(1.0 / 60.0);
        eng::Ui::of(&live.tree)->layout();
    }
}

void fish_at_sea(live_voyage::LiveWorld& live) {
    live.place_boat(OPEN_SEA);
    live.world->update_camera(0.0);
    live.world->begin_fishing();
}

void hook_a_fish(game::FishingStudio& view) {
    using game::Phase;
    view.session.change(Phase::CAST);
    view.session.change(Phase::WAIT);
    view.session.change(Phase::HOOK);
    view.session.change(Phase::FIGHT);
}

struct State {
    const char* name;
    std::function<void(live_voyage::LiveWorld&)> enter;
    // What must show in it (placed pieces' names).
    std::vector<const char*> shown = {};
};

TEST(OverlayLayout, NothingFloatingOverlapsInTheStatesANewPlayerMeets) {
    const std::vector<State> states = {
        {"new voyage at the berth", [](live_voyage::LiveWorld&) {}, {"tutorial_entry"}},
        {"sailing to Old Corn",
         [](live_voyage::LiveWorld& l) {
             const glm::vec3 corn = l.world->resident(0)->global_position();
             l.place_boat(corn + glm::vec3(55.0f, 0.0f, 60.0f));
             l.world->update_camera(0.0);
         }},
        {"the lesson page",
         [](live_voyage::LiveWorld& l) {
             auto* talk = l.world->component<game::ConversationRouter>();
             ASSERT_NE(talk, nullptr);
             talk->open_panel(0);
             talk->open_tutorial();
         }},
        {"the live lesson at the rig",
         [](live_voyage::LiveWorld& l) {
             l.world->component<game::LiveLesson>()->machine->start();
             fish_at_sea(l);
         },
         {"lesson_card", "lesson_pointer"}},
        {"the live lesson in the fight",
         [](live_voyage::LiveWorld& l) {
             l.world->component<game::LiveLesson>()->machine->start();
             fish_at_sea(l);
             if (auto* view = l.world->component<game::FishingStudio>()) hook_a_fish(*view);
         },
         {"fight_cue", "lesson_card", "lesson_pointer", "lesson_caption"}},
        {"the catch card",
         [](live_voyage::LiveWorld& l) {
             fish_at_sea(l);
             auto* view = l.world->component<game::FishingStudio>();
             ASSERT_NE(view, nullptr);
             l.world->prepare_boat_catch();
             hook_a_fish(*view);
             view->session.species = 0;
             view->session.weight = 1.25;
             view->session.fish_length = 40.0;
             view->session.landed = true;
             view->session.change(game::Phase::RESULT);
         }},
        {"the shop with the lesson",
         [](live_voyage::LiveWorld& l) {
             auto* lesson = l.world->component<game::LiveLesson>();
             lesson->machine->start();
             lesson->machine->set_step(game::LessonMachine::SALE_STEP);
             l.world->voyage.hold = nlohmann::json::array({game::FishCatalog::make_catch(0, 30, 1)});
             l.place_boat(game::TradeCatalog::shop("harbor").position);
             l.world->component<game::SeaTrade>()->open_shop("harbor");
         },
         {"lesson_card", "lesson_caption"}},
        {"a marked water ahead, the lesson done",
         [](live_voyage::LiveWorld& l) {
             l.world->voyage.story["fishing_tutorial_seen"] = true;
             l.place_boat(OPEN_SEA);
             l.world->update_camera(0.0);
             l.world->voyage.has_waypoint = true;
             l.world->voyage.waypoint = OPEN_SEA + glm::vec3(0.0f, 0.0f, 45.0f);
         },
         {"sailing_cursor", "guide_tip"}},
        {"the task hub open", [](live_voyage::LiveWorld& l) { l.world->component<game::TaskHub>()->open(); }},
        {"night with the beam, under way",
         [](live_voyage::LiveWorld& l) {
             l.world->voyage.world_time = 22.0 / 24.0;
             l.world->voyage.daylight_time = l.world->voyage.world_time;
             l.place_boat(OPEN_SEA);
             l.world->update_camera(0.0);
         }},
    };
    const Vec2 windows[] = {{1280, 720}, {540, 960}, {1920, 1080}};
    for (const Vec2 view : windows)
        for (const State& s : states) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(int(view.x)) + "x" + std::to_string(int(view.y)));
            live_voyage::LiveWorld live;
            eng::Ui::of(&live.tree)->set_viewport_size(view);
            frames(live, 2);
            s.enter(live);
            if (HasFatalFailure()) return;
            frames(live, 20);
            OverlayPlacement* placement = OverlayPlacement::of(*live.world);
            ASSERT_NE(placement, nullptr);
            std::vector<const OverlayPlacement::Placed*> shown;
            for (const OverlayPlacement::Placed& p : placement->placed())
                if (p.shown) shown.push_back(&p);
            for (const char* name : s.shown) {
                const OverlayPlacement::Placed* p = placement->find(name);
                EXPECT_TRUE(p && p->shown) << name << " does not show";
            }
            // The version line in the corner prints over everything, so it counts as fixed HUD.
            const OverlayPlacement::Placed* version = placement->find("version line");
            EXPECT_TRUE(version && version->shown && version->fixed) << "the version line is not kept clear";
            if (std::getenv("OVERLAY_LAYOUT_LIST")) {
                std::printf("%s at %dx%d\n", s.name, int(view.x), int(view.y));
                for (const OverlayPlacement::Placed& p : placement->placed())
                    std::printf("  %s%s %s\n", p.shown ? "" : "(waits) ", p.fixed ? "[hud]" : "", text(p).c_str());
            }
            const Rect2 window(Vec2(0.0f), view);
            for (const OverlayPlacement::Placed* p : shown) {
                if (p->fixed) continue;
                EXPECT_TRUE(within(window, p->rect)) << text(*p) << " leaves the window";
                if (p->target) {
                    EXPECT_FALSE(p->rect.intersects(*p->target)) << text(*p) << " covers its target";
                }
                // A glyph a card carries on its corner goes with the card.
                const OverlayPlacement::Placed* whole = p->carried_by.empty() ? p : placement->find(p->carried_by);
                ASSERT_NE(whole, nullptr) << p->carried_by;
                for (const OverlayPlacement::Placed* q : shown) {
                    if (q == p || (!q->fixed && q < p)) continue;
                    if (p->carried_by == q->name || q->carried_by == p->name) continue;
                    EXPECT_FALSE(p->rect.intersects(q->rect)) << text(*p) << " over " << text(*q);
                    // The control a halo frames (or a card holding it) is what its caption
                    // points at, not in its way.
                    const bool pointed_at = q->target && (within(*q->target, whole->rect, 8.0f) || within(whole->rect, *q->target, 8.0f));
                    if (q->target && !q->fixed && !pointed_at) {
                        EXPECT_FALSE(p->rect.intersects(*q->target)) << text(*p) << " over what " << q->name << " points at";
                    }
                }
            }
            // The fishing view's panels keep clear of each other (the depth readout may sit in
            // the gear column), and a halo's frame runs over no panel it does not frame.
            for (const OverlayPlacement::Placed* p : shown) {
                if (!p->fixed || p->name.rfind("fishing ", 0) != 0) continue;
                for (const OverlayPlacement::Placed* q : shown)
                    if (q > p && q->fixed && q->name.rfind("fishing ", 0) == 0 && !within(p->rect, q->rect) &&
                        !within(q->rect, p->rect)) {
                        EXPECT_FALSE(p->rect.intersects(q->rect)) << text(*p) << " over " << text(*q);
                    }
            }
            std::vector<const eng::Control*> halos;
            if (auto* lesson = live.world->component<game::LiveLesson>()) halos.push_back(lesson->highlight);
            if (auto* tasks = live.world->component<game::TaskGuidance>())
                halos.insert(halos.end(), tasks->halos.begin(), tasks->halos.end());
            for (const eng::Control* halo : halos) {
                if (!halo || !halo->is_visible_in_tree()) continue;
                const Rect2 frame = halo->global_rect();
                for (const OverlayPlacement::Placed* q : shown) {
                    if (!q->fixed || within(frame, q->rect, 8.0f) || within(q->rect, frame, 8.0f)) continue;
                    EXPECT_FALSE(frame.intersects(q->rect)) << halo->name() << " frame over " << text(*q);
                }
            }
            // The lesson's caption keeps off the shop's other tabs (its own is its target).
            const OverlayPlacement::Placed* caption = placement->find("lesson_caption");
            const auto* trade = live.world->component<game::SeaTrade>();
            if (caption && caption->shown && trade && trade->panel && trade->panel->tabs &&
                trade->panel->tabs->is_visible_in_tree()) {
                const eng::TabBar* tabs = trade->panel->tabs;
                for (int i = 0; i < tabs->tab_count(); ++i) {
                    const Rect2 tab = tabs->global_transform().xform_rect(tabs->tab_rect(i));
                    if (!tab.has_area() || (caption->target && caption->target->has_point(tab.center()))) continue;
                    EXPECT_FALSE(caption->rect.intersects(tab)) << text(*caption) << " over the tab " << tabs->tab(i).title;
                }
            }
            // The fight cue draws where it was put.
            if (const OverlayPlacement::Placed* p = placement->find("fight_cue"); p && p->shown) {
                auto* view = live.world->component<game::FishingStudio>();
                ASSERT_NE(view, nullptr);
                EXPECT_TRUE(within(p->rect, view->hud.fight_cues->guidance_rect(), 0.5f)) << text(*p);
            }
            // The pieces drawn as controls stand where they were put.
            auto* guides = live.world->component<game::VoyageGuides>();
            auto* tasks = live.world->component<game::TaskGuidance>();
            const std::pair<const char*, const eng::Control*> controls[] = {
                {"guide_tip", guides ? static_cast<const eng::Control*>(guides->tip) : nullptr},
                {"novice_target", guides ? static_cast<const eng::Control*>(guides->novice_target) : nullptr},
                {"tutorial_entry", guides ? static_cast<const eng::Control*>(guides->tutorial_entry) : nullptr},
                {"next_card", tasks ? static_cast<const eng::Control*>(tasks->next_card) : nullptr},
            };
            for (const auto& [name, control] : controls) {
                const OverlayPlacement::Placed* p = placement->find(name);
                if (!control || !p) continue;
                EXPECT_EQ(control->is_visible_in_tree(), p->shown) << name;
                if (!p->shown) continue;
                const Rect2 r = control->global_rect();
                EXPECT_NEAR(r.position.x, p->rect.position.x, 1.0f) << name;
                EXPECT_NEAR(r.position.y, p->rect.position.y, 1.0f) << name;
            }
            // One way in to Old Corn: his gold target, his lesson book or his marker, never two.
            int to_corn = 0;
            for (const char* name : {"novice_target", "tutorial_entry", "resident_marker_0", "sailing_cursor", "objective_cursor"}) {
                const OverlayPlacement::Placed* p = placement->find(name);
                if (!p || !p->shown) continue;
                if (std::string(name).find("cursor") != std::string::npos &&
                    !(guides && guides->first_arrival()))
                    continue;
                ++to_corn;
            }
            EXPECT_LE(to_corn, 1) << "two ways to Old Corn at once";
        }
}

// A toast whose spot a standing card covers waits, unseen and with its clock stopped, and
// once the card goes it shows for its whole time.
TEST(OverlayLayout, AToastUnderAStandingCardWaitsItsTurnAndKeepsItsTime) {
    bool covering = false;
    Rect2 spot;
    live_voyage::LiveWorld live;
    eng::Ui::of(&live.tree)->set_viewport_size(Vec2(1280, 720));
    live.place_boat(OPEN_SEA);
    live.world->update_camera(0.0);
    frames(live, 2);
    OverlayPlacement* placement = OverlayPlacement::of(*live.world);
    ASSERT_NE(placement, nullptr);
    placement->add(live.world, "standing_card", OverlayPlacement::LESSON_CARD,
                   [&]() -> std::optional<OverlayPlacement::Wish> {
                       if (!covering) return std::nullopt;
                       OverlayPlacement::Wish w;
                       w.rect = spot;
                       return w;
                   });
    const eng::Label* line = live.world->hud.event_label;
    ASSERT_NE(line, nullptr);
    live.world->show_event("收到一条消息");
    frames(live, 2);
    const OverlayPlacement::Placed* toast = placement->find("event_line");
    ASSERT_TRUE(toast && toast->shown);
    spot = toast->rect;
    covering = true;
    frames(live, 600);
    toast = placement->find("event_line");
    ASSERT_NE(toast, nullptr);
    EXPECT_FALSE(toast->shown) << "the toast drew under the card";
    EXPECT_EQ(line->modulate().a, 0.0f);
    EXPECT_EQ(line->text(), "收到一条消息");
    EXPECT_GT(live.world->toasts.remaining(), game::World::EVENT_SECONDS - 0.2) << "its clock ran while it waited";
    covering = false;
    frames(live, int(game::World::EVENT_SECONDS * 60.0) - 20);
    EXPECT_TRUE(placement->find("event_line")->shown);
    EXPECT_EQ(line->modulate().a, 1.0f);
    EXPECT_TRUE(line->is_visible_in_tree());
    frames(live, 30);
    EXPECT_FALSE(line->is_visible()) << "its whole time is over";
}

}  // namespace
