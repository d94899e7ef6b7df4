/*
 * Plays a timed script of Corn's casting scenes and prints the state of the scene at each stage.
 * The first step writes a trip record, places both boats at a fishing spot and creates or restores
 * the companion. Later steps start a cast, let it play out, start a second one and skip it, then
 * let the player fish so that the shared loop runs. Some steps switch to a camera beside Corn's
 * boat, and each of these is followed by one that switches back.
 */
#include "visits/corn_cast_visit.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/label3d.h"
#include "engine/scene/math3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/camera3d.h"
#include "engine/ui/all.h"
#include "fishing/fishing_studio.h"
#include "trade/sea_trade.h"
#include "volume_two/corn_companion.h"
#include "volume_two/corn_helmsman.h"
#include "volume_two/volume_two.h"
#include "volume_two/volume_two_state.h"
#include "voyage/voyage_world.h"

namespace game {

namespace {

// Null both without a second volume and before set_out has made the companion, so callers test the
// result.
CornCompanion* companion_of(VoyageWorld* w) {
    VolumeTwo* v = w->component<VolumeTwo>();
    return v ? v->companion : nullptr;
}

// Prints two lines: the player's side first, then the companion's. Hidden event and caption labels
// are reported as empty and "-", so old text left in a hidden label is not mistaken for something
// on screen. A phase of -1 means there is no fishing studio.
void report(VoyageWorld* w, const char* what) {
    VolumeTwo* v = w->component<VolumeTwo>();
    CornCompanion* c = companion_of(w);
    if (!v || !c) {
        std::printf("corn cast: %s: no companion\n", what);
        std::fflush(stdout);
        return;
    }
    const CornCompanionView view(*c);
    const std::string event = w->hud.event_label && w->hud.event_label->is_visible() ? w->hud.event_label->text() : "";
    const std::string caption = view.caption_panel() && view.caption_panel()->is_visible() ? view.caption()->text() : "-";
    const glm::vec3 f = view.figure() ? view.figure()->position() : glm::vec3(0.0f);
    const FishingStudio* studio = w->component<FishingStudio>();
    SeaTrade* trade = w->component<SeaTrade>();
    std::printf("corn cast %s: fishing %d phase %d trade busy %d parked %d\n", what, int(w->fishing),
                studio ? int(studio->session.phase) : -1, int(trade && trade->is_busy()), int(v->helm->parked));
    std::printf("corn cast %s: voyage %s mode '%s' t %.2f loop %d (%.2f) npc_casts %d line %d "
                "skip %s entry %d figure (%.2f, %.2f, %.2f) hud %d | caption \"%s\" | event \"%s\"\n",
                what, v->state().value("voyage", "?").c_str(), c->mode.c_str(), c->elapsed, int(c->shared_active),
                c->shared_time, v->state().value("npc_casts", 0), int(view.line() && view.line()->visible()),
                view.skip_button() && view.skip_button()->is_visible_in_tree()
                    ? (view.skip_button()->disabled() ? "disabled" : "on")
                    : "off",
                int(view.entry_button() && view.entry_button()->is_visible()), f.x, f.y, f.z,
                int(w->hud.root && w->hud.root->is_visible()), caption.c_str(), event.c_str());
    std::fflush(stdout);
}

// The trip with Corn as the record holds it, his boat beside the player's at a fishing spot.
void set_out(VoyageWorld* w) {
    // The order matters: the record is filled and checked first, then the player's boat is placed,
    // and Corn's pose is worked out from that place before his companion is set up or restored.
    VolumeTwo* v = w->component<VolumeTwo>();
    if (!v) return;
    w->voyage.story["chapter"] = VolumeTwo::UNLOCK_CHAPTER;
    nlohmann::json& s = v->state();
    s["order"] = "pending";
    s["request"] = v->request();
    s["voyage"] = "active";
    s["companion"] = true;
    s["departed"] = true;
    if (!VolumeTwoState::valid(s)) eng::log_error("corn cast visit: the trip's record is refused");

    const glm::vec3 spot = World::REGIONS[1].fish;
    // Facing away from the spot's island: both boats cast onto open water.
    const float heading = 3.14159265f;
    w->boat->set_position(spot);
    w->boat->velocity = glm::vec3(0.0f);
    w->set_boat_heading(heading);
    w->boat->sync_transform();
    w->yaw = heading - 0.9;
    w->drive_yaw = heading;
    w->distance = 30.0;
    w->update_camera(10.0);

    // His boat 14 m to the left, as a load puts it back from the record.
    const glm::vec3 left(-std::cos(heading), 0.0f, std::sin(heading));
    // At this heading the cosine is -1 and the sine about 0, so `left` is +x and his boat lies 14
    // units along +x from the spot, with the same heading.
    const glm::vec3 beside = spot + left * 14.0f;
    s["corn_boat"] = VolumeTwoState::boat_pose(beside.x, beside.z, heading);
    // The first run has to create the companion and set it up; one that already exists is only
    // restored, so there are never two. adopt() takes the unique_ptr, and `companion` keeps the
    // plain pointer it returns.
    if (!v->companion) {
        v->companion = v->adopt(std::make_unique<CornCompanion>());
        v->companion->setup(*v);
    } else {
        v->companion->restore();
    }
}

// A close look at Corn's deck from beside his boat, for the pictures the player's own view
// cannot take (the first-person fishing view faces away from him).
struct CloseLook {
    // `camera` is made at the first close look and used again for later ones. `previous` is set
    // only between a close look and its look_back.
    eng::Camera3D* camera = nullptr;
    eng::Camera3D* previous = nullptr;
};

void look_at_corn(VoyageWorld* w, CloseLook& look) {
    CornCompanion* c = companion_of(w);
    if (!c || !CornCompanionView(*c).figure()) return;
    const CornCompanionView view(*c);
    if (!look.camera) {
        look.camera = w->add_child<eng::Camera3D>("CornVisitCamera");
        look.camera->fov = 50.0f;
        look.camera->near = 0.08f;
    }
    // Must be read before make_current() below, or the close camera would be noted as its own
    // predecessor. For the same reason a look_back belongs between two close looks.
    look.previous = eng::Camera3D::find_current(w);
    const glm::mat3 b = view.deck()->global_transform().basis;
    // The deck's axes are normalized so that a scaled deck does not stretch the camera distances;
    // the bow is its -z side.
    const glm::vec3 right = glm::normalize(b[0]), bow = -glm::normalize(b[2]);
    const glm::vec3 focus = view.figure()->global_position() + glm::vec3(0.0f, 0.8f, 0.0f);
    // The camera stands 3.6 to the left of Corn, 2.4 towards the bow and 2 above the focus, which
    // itself is 0.8 above his origin. Being tied to the deck, the view is the same at any heading.
    look.camera->look_at_from_position(focus - right * 3.6f + bow * 2.4f + glm::vec3(0.0f, 2.0f, 0.0f), focus);
    look.camera->make_current();
}

// Does nothing when no close look took place, for example because there was no figure to look at.
void look_back(CloseLook& look) {
    if (look.previous) look.previous->make_current();
    look.previous = nullptr;
}

}  // namespace

VisitSteps corn_cast_visit(VoyageWorld* w) {
    // cast, look, near and back each return a step to be run later, so the table below reads as a
    // timetable. They capture by value, since the steps run after this function has returned.
    auto cast = [w](bool last) {
        return [w, last] {
            if (CornCompanion* c = companion_of(w)) c->cast_line(last);
            report(w, "film begins");
        };
    };
    auto look = [w](const char* what) { return [w, what] { report(w, what); }; };
    // Shared by all near and back steps: they need the same camera and the same remembered
    // predecessor, and the last step holding it frees it.
    auto close = std::make_shared<CloseLook>();
    auto near = [w, close](const char* what) {
        return [w, close, what] {
            look_at_corn(w, *close);
            report(w, what);
        };
    };
    auto back = [close] { return [close] { look_back(*close); }; };
    // Times rise down the table. The first cast at 2.0 is left to play until the report at 18.5;
    // the second starts at 19.0 and is skipped at 21.0. Each back() comes 0.3 s after its near(),
    // which leaves the close view up for a picture.
    return {
        {0.5, [w] { set_out(w); report(w, "aboard"); }},
        {1.0, near("seated, close")},
        {1.3, back()},
        {1.5, look("seated, the entry button")},
        {2.0, cast(false)},
        {5.0, look("the float flies out")},
        {8.0, look("waiting on the float")},
        {12.5, look("reeling in")},
        {15.0, look("walking back")},
        {18.5, look("film over")},
        {19.0, cast(false)},
        {21.0,
         [w] {
             // Presses the button itself, so the skip takes the same path as a player's click.
             if (CornCompanion* c = companion_of(w)) CornCompanionView(*c).skip_button()->press();
             report(w, "skipped at 2 s");
         }},
        {21.2, look("after the skip")},
        {27.0, look("skipped film over")},
        {27.5,
         [w] {
             // He takes a berth beside the fishing player and parks there on his own.
             w->begin_fishing();
             // Printed in the same step as begin_fishing(), so it shows the state before Corn has
             // had time to berth; the steps from 37.0 on show the shared loop.
             report(w, "the player fishes beside Corn");
         }},
        {33.0, look("the player's own view")},
        {37.0, near("shared loop, walking to the bow")},
        {37.3, back()},
        {44.0, near("shared loop, line out")},
        {44.3, back()},
        {53.5, look("shared loop, a cycle counted")},
    };
}

}  // namespace game
