/*
 * Drives the fishing markers through an accepted commission and prints what three overlays show:
 * the sailing one, the fishing view's and the objective's. The boat is placed by hand at each
 * stage and the camera turned so that the goal falls ahead, at the border or behind. The first
 * half runs inside the fishing view; at 11 s fishing ends, a fish is put aboard and the goal
 * becomes the issuer's mooring. report() calls describe() once per overlay, with a short pause
 * after each change so that the markers have caught up.
 */
#include "visits/fishing_markers_visit.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "data/trade_catalog.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/camera3d.h"
#include "fishing/fishing_input.h"
#include "fishing/fishing_studio.h"
#include "guidance/rest_activity.h"
#include "guidance/voyage_markers.h"
#include "quests/commission_controller.h"
#include "quests/commission_rules.h"
#include "voyage/voyage_world.h"

namespace game {

namespace {

// Indexes both the local fish of the commission and the shop whose mooring is sailed to, so the
// two belong to the same island.
constexpr int ISLAND = 1;

// Null without a fishing view, and also when its markers are of another type; describe() accepts
// that.
VoyageMarkers* fishing_overlay(VoyageWorld* w) {
    FishingStudio* view = w->component<FishingStudio>();
    return view ? dynamic_cast<VoyageMarkers*>(view->hud.fishing_markers) : nullptr;
}

VoyageMarkers* objective_overlay(VoyageWorld* w) { return VoyageMarkers::objective_overlay(*w); }

void describe(const char* who, const VoyageMarkers* m) {
    if (!m) {
        std::printf("  %s: no overlay\n", who);
        return;
    }
    const VoyageGoal g = m->navigation_target();
    // The goal is tested before its visibility so that the log can tell "no goal" from "goal
    // hidden". The cursor is worked out after this, when there is a goal to place it for.
    if (!g.present || !m->navigation_visible()) {
        std::printf("  %s: %s\n", who, g.present ? "goal hidden" : "no goal");
        return;
    }
    const CursorPlace at = m->cursor_of(g);
    std::printf("  %s: \"%s\" %s%s %.0f m radius %.0f, cursor (%.0f, %.0f) %s in %.0fx%.0f\n", who, g.title.c_str(),
                g.fish.empty() ? "" : (g.fish + " ").c_str(), g.arrived ? "arrived" : "on the way", g.distance,
                g.radius, at.at.x, at.at.y, at.edge ? "at the edge" : "over the goal", m->size().x, m->size().y);
}

void report(VoyageWorld* w, const char* what) {
    const FishingStudio* view = w->component<FishingStudio>();
    // A phase of -1 means there is no fishing view, which keeps it apart from a real phase 0.
    std::printf("fishing markers %s: fishing %d, view phase %d (%.1f of %.1f s), its HUD %s\n", what,
                int(w->fishing), view ? int(view->session.phase) : -1, view ? view->session.phase_time : 0.0,
                view ? view->session.intro_duration : 0.0,
                view && view->hud.ui && view->hud.ui->is_visible_in_tree() ? "shown" : "hidden");
    const RestActivity* rest = w->component<RestActivity>();
    describe("sailing", rest ? rest->markers : nullptr);
    describe("fishing view", fishing_overlay(w));
    describe("objective", objective_overlay(w));
    std::fflush(stdout);
}

void place_boat(VoyageWorld* w, const glm::vec3& at, double heading) {
    w->boat->set_position(at);
    // Stopped as well as moved, so that the boat does not drift off the distance the step has set
    // up.
    w->boat->velocity = glm::vec3(0.0f);
    w->set_boat_heading(heading);
    w->boat->sync_transform();
}

// The sailing camera behind the boat, looking toward `target` turned by `turn` radians.
void look_toward(VoyageWorld* w, const glm::vec3& target, double turn) {
    const glm::vec3 to = target - w->boat_position();
    // Yaw 0 looks along -z: a target at (0, 0, -10) gives 0, one at (-10, 0, 0) gives about 1.57.
    // `turn` then swings the view off it, and the 2.4 used at 12.8 s, being past a quarter turn,
    // leaves the target behind the camera.
    w->yaw = std::atan2(-to.x, -to.z) + turn;
    w->pitch = 0.32;
    w->distance = 24.0;
    w->update_camera(10.0);
}

nlohmann::json commission() {
    return {{"kind", "fish"},
            {"species", std::string(CommissionRules::LOCAL_FISH[ISLAND][0])},
            {"amount", 1},
            {"island", ISLAND},
            {"directed", true}};
}

}  // namespace

VisitSteps fishing_markers_visit(VoyageWorld* w) {
    // Worked out from a fresh commission(), so it stays the same after the voyage's own quest
    // changes. Without a spot it falls back to the world's origin.
    const auto water = [] {
        const auto s = CommissionRules::spot(commission());
        return s ? s->rule.center : glm::vec3(0.0f);
    };
    return {
        {0.3, [w, water] {
             // The commission taken at the issuer, its water marked (as accepting it does).
             w->voyage.island_quest = commission();
             w->voyage.bait_stock_counts = {6, 0, 0};
             // Needs the quest stored above, which it is given.
             if (auto* quests = w->component<CommissionController>()) quests->mark_fishing_spot(w->voyage.island_quest, false);
             // Cleared so that the visit starts without a waypoint; one is set at 11.4 s.
             w->voyage.has_waypoint = false;
             place_boat(w, water() + glm::vec3(0.0f, 0.0f, 46.0f), 0.0);
         }},
        {0.6, [w] { w->begin_fishing(); }},
        // Once the fishing camera has flown down from the sailing one.
        {8.0, [w, water] {
             // Move the boat so that the water lies ahead of the fishing view, 46 m out.
             FishingStudio* view = w->component<FishingStudio>();
             if (!view || !view->camera) return;
             // The view's forward direction laid flat, so the 46 units are measured along the
             // water. Facing -z, the boat ends up 46 units to the +z side of the water's centre.
             glm::vec3 f = -view->camera->global_transform().basis[2];
             f.y = 0.0f;
             // A camera looking straight down leaves nothing to normalize, so the boat stays where
             // it is.
             if (glm::length(f) < 1e-3f) return;
             place_boat(w, water() - glm::normalize(f) * 46.0f, w->boat_heading());
         }},
        {9.0, [w] { report(w, "the commission's water ahead"); }},
        {9.4, [w] {
             // Turned as far as the angler can look, to push the water out of view. It is set back
             // to 0 at 11 s, before fishing ends.
             if (FishingStudio* view = w->component<FishingStudio>()) view->controls.look_yaw = FishingInput::YAW_LIMIT;
         }},
        {10.6, [w] { report(w, "looking away"); }},
        {11.0, [w] {
             if (FishingStudio* view = w->component<FishingStudio>()) view->controls.look_yaw = 0.0;
             w->finish_fishing(true);
             // The fish aboard: the guidance leads back to the issuer's mooring.
             w->voyage.hold.push_back({{"species", w->voyage.island_quest.value("species", std::string())},
                                       {"weight", 1.0}});
             // Emptied so that the mark on the water no longer competes with the way back.
             w->voyage.habitat_marker = nlohmann::json::object();
             const glm::vec3 dock = TradeCatalog::SHOPS[ISLAND].approach;
             place_boat(w, dock + glm::vec3(60.0f, 0.0f, 70.0f), 0.0);
             // The turn sets the camera between the mooring and the waypoint to come: the mooring
             // lies at yaw 0.71, the camera looks along 1.16 and the waypoint of 11.4 s lies at
             // 1.71, so both are ahead.
             look_toward(w, dock, 0.45);
         }},
        {11.4, [w] {
             // A point of the player's own picked on the chart, away from the mooring.
             w->voyage.waypoint = w->boat_position() + glm::vec3(-70.0f, 0.0f, 10.0f);
             w->voyage.has_waypoint = true;
         }},
        {12.4, [w] { report(w, "the objective beside a waypoint"); }},
        {12.8, [w] { look_toward(w, TradeCatalog::SHOPS[ISLAND].approach, 2.4); }},
        {14.0, [w] { report(w, "the objective behind"); }},
        {14.4, [w] {
             const glm::vec3 dock = TradeCatalog::SHOPS[ISLAND].approach;
             // About 4.5 units from the mooring, near enough for the goal to count as arrived.
             place_boat(w, dock + glm::vec3(2.0f, 0.0f, 4.0f), 0.0);
             look_toward(w, dock, 0.0);
         }},
        {15.6, [w] { report(w, "arrived at the issuer"); }},
    };
}

}  // namespace game
