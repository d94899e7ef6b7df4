// The staged rescue and wreck films over the live world: their clocks and host contract, the
// staging a contact gives, the stand-in obstacles, and the copy of what was really struck.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/scene/camera3d.h"
#include "engine/ui/all.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/label.h"
#include "live_voyage.h"
#include "rescue/rescue_films.h"
#include "rescue/shipwreck_film.h"
#include "rig/fishing_rig.h"
#include "rescue/shipwreck_scenery.h"
#include "rescue/survival_rescue.h"
#include "rescue/wreck_obstacle_snapshot.h"
#include "world/world_curve.h"

namespace {

using game::ShipwreckFilm;
using game::StagedRescueFilm;

// Two seconds of silence: the test tree builds no sounds, and a player needs a stream to play.
std::shared_ptr<eng::AudioStream> hush() {
    auto pcm = std::make_shared<eng::PcmData>();
    pcm->samples.assign(96000, 0);
    return std::make_shared<eng::AudioStream>(pcm);
}

// Counts characters in UTF-8 text by skipping continuation bytes, whose top two bits are 10. The
// captions are Chinese, at three bytes a character, so size() would give about three times the
// length seen on screen: "海水" is 6 bytes but counts as 2.
size_t code_points(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Live world plus a layer for the films to hang from. The layer owns the films, so the raw
// pointers returned by make() are valid while the host lives. One counter serves all films made
// through make(), so a second film in the same test continues from the first one's count. The
// signal handler holds this host's address, so the host must stay where it was built.
struct FilmHost {
    live_voyage::LiveWorld lw;
    eng::CanvasLayer* layer = nullptr;
    int finished = 0;

    FilmHost() {
        layer = lw.world->add_child<eng::CanvasLayer>(95, "FilmLayer");
        lw.tree.advance(0.05);
    }
    // Builds a film in the order the films depend on: into the tree, then the contact, then
    // setup(), which chooses the staging from that contact. A contact set after setup() would come
    // too late to change the scenery.
    template <class F>
    F* make(const game::ImpactContact* contact = nullptr) {
        auto* f = layer->add_child<F>();
        // The assignment is compiled for ShipwreckFilm alone, so F may be a film type without a
        // contact member. For such a type a contact passed in is silently ignored.
        if constexpr (std::is_same_v<F, ShipwreckFilm>)
            if (contact) f->contact = *contact;
        f->setup(*lw.world);
        f->finished.connect(layer, [this] { ++finished; });
        return f;
    }
};

// Gives null both when the name is missing and when the node found is not a Node3D, so callers
// assert the result before using it.
eng::Node3D* find3d(eng::Node* root, const char* name) { return dynamic_cast<eng::Node3D*>(root->find_child(name)); }

// A negative step must not rewind the clock. After complete() the film is frozen: further steps
// move neither clock nor camera, and a second complete() does not signal again, so a host may call
// either one late without harm.
TEST(StagedRescueFilm, ClockAndFinishFollowTheHostContract) {
    FilmHost h;
    auto* film = h.make<StagedRescueFilm>();
    film->sound->set_stream(hush());
    film->sound->play();
    film->advance(-1.0);
    EXPECT_DOUBLE_EQ(film->elapsed, 0.0);
    film->advance(3.0);
    film->complete();
    EXPECT_EQ(h.finished, 1);
    EXPECT_FALSE(film->sound->is_playing());
    // Taken after complete(), so the comparison below shows that the later advance left the camera
    // where the finished film had put it.
    const eng::Transform3D cam = film->camera->transform();
    film->advance(1.0);
    film->complete();
    EXPECT_EQ(h.finished, 1);
    EXPECT_DOUBLE_EQ(film->elapsed, 3.0);
    EXPECT_EQ(film->camera->transform().origin, cam.origin);

    // A second film that runs out by itself. The counter already stands at 1 from the first film,
    // so still 1 means this one has not finished yet, and 2 means it has.
    auto* run = h.make<StagedRescueFilm>();
    run->advance(8.9);
    EXPECT_EQ(h.finished, 1);
    // The step would carry the clock to 9.4 s, but elapsed is held at DURATION, so the last pose
    // is sampled at the exact end with the screen fully black.
    run->advance(0.5);  // the frame that reaches the end finishes it
    EXPECT_DOUBLE_EQ(run->elapsed, StagedRescueFilm::DURATION);
    EXPECT_EQ(h.finished, 2);
    EXPECT_FLOAT_EQ(run->black->color.a, 1.0f);
}

TEST(StagedRescueFilm, EachCutBelongsToTheLaterShot) {
    FilmHost h;
    auto* film = h.make<StagedRescueFilm>();
    struct Case {
        double t;
        bool helper, rope, coast;
        int caption;
    };
    for (const Case& c : {Case{2.59, false, false, false, 0}, Case{2.6, true, true, false, 1},
                          Case{6.39, true, true, false, 1}, Case{6.4, true, false, true, 2}}) {
        // Setting elapsed and calling sample() poses the film at a chosen moment without running
        // the clock, so no finish can fire. This relies on the pose following from elapsed and not
        // from the steps taken to get there.
        film->elapsed = c.t;
        film->sample();
        EXPECT_EQ(film->helper->visible(), c.helper) << c.t;
        EXPECT_EQ(film->rope->visible(), c.rope) << c.t;
        EXPECT_EQ(film->coast->visible(), c.coast) << c.t;
        EXPECT_EQ(film->debris[0]->visible(), c.rope) << c.t;
        EXPECT_EQ(film->caption->text(), StagedRescueFilm::CAPTIONS[size_t(c.caption)]) << c.t;
    }
    // The bars meet at 2.5 s and open again after the cut.
    EXPECT_DOUBLE_EQ(StagedRescueFilm::lid_share(2.5), 0.5);
    // The bars cover half the height each at 2.5 s, which closes the picture just before the cut,
    // and the new shot starts with them at 0.075.
    EXPECT_DOUBLE_EQ(StagedRescueFilm::lid_share(2.6), 0.075);
    EXPECT_DOUBLE_EQ(StagedRescueFilm::black_alpha(0.0), 1.0);
    EXPECT_NEAR(StagedRescueFilm::black_alpha(4.0), 0.0, 1e-9);
}

TEST(StagedRescueFilm, OnlyHeadAndTorsoStraightenAtHome) {
    FilmHost h;
    auto* film = h.make<StagedRescueFilm>();
    eng::Node3D* head = find3d(film->traveler, "HeadPivot");
    eng::Node3D* arm = find3d(film->traveler, "ArmL");
    ASSERT_TRUE(head && arm);
    EXPECT_NE(film->torso_pivot->find_child("Torso", false), nullptr);
    film->elapsed = 5.0;
    film->sample();
    // The arm's angle has no expected number; it is remembered from the middle shot and compared
    // with the one near the end. The head goes from a pitch of 0.4 to 0 over the same span, which
    // shows that the pose did change in between.
    const glm::vec3 slumped_arm = arm->rotation();
    EXPECT_NEAR(head->rotation().x, 0.4f, 1e-4f);
    film->elapsed = 8.9;
    film->sample();
    EXPECT_NEAR(head->rotation().x, 0.0f, 1e-4f);
    EXPECT_NEAR(film->torso_pivot->rotation().x, 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(arm->rotation() - slumped_arm), 0.0f, 1e-4f);
}

// The two extra parts each fail one half of the filter: HiddenPart has a mesh but is not shown,
// EmptyPart is shown but has no mesh. The expected number is counted from the live boat with the
// same filter, so the test keeps working when the boat gains parts.
TEST(StagedRescueFilm, CopiesOnlyTheVisibleBoatPartsWithMeshes) {
    FilmHost h;
    game::VoyageWorld* w = h.lw.world;
    auto* hidden = w->visual->add_child<eng::MeshInstance3D>("HiddenPart");
    hidden->set_mesh(eng::primitives::make_mesh(eng::primitives::box()));
    hidden->hide();
    w->visual->add_child<eng::MeshInstance3D>("EmptyPart");
    size_t shown = 0;
    for (eng::Node* n : w->visual->find_children("*"))
        if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n); m && m->mesh() && m->is_visible_in_tree()) ++shown;
    auto* film = h.make<StagedRescueFilm>();
    size_t copies = 0;
    for (const auto& c : film->vessel->children()) copies += dynamic_cast<eng::MeshInstance3D*>(c.get()) != nullptr;
    // Without this, a boat with nothing to draw would let the equality below pass as 0 == 0.
    EXPECT_GT(shown, 0u);
    EXPECT_EQ(copies, shown);
    EXPECT_EQ(film->vessel->find_child("HiddenPart", false), nullptr);
    EXPECT_EQ(film->vessel->find_child("EmptyPart", false), nullptr);
}

TEST(ShipwreckFilm, CausesServeTheRescueAndCaptionsFitTheBand) {
    for (const auto& c : ShipwreckFilm::CAUSES) EXPECT_EQ(game::RescueRules::contact_caption(c.kind), c.caption);
    EXPECT_EQ(game::RescueRules::contact_caption("lava"), "");
    game::ImpactContact odd;
    // Marked as a real contact, so it is the unknown kind, not a missing contact, that makes the
    // staging fall back to water.
    odd.empty = false;
    odd.kind = "lava";
    EXPECT_EQ(ShipwreckFilm::staged_kind(odd), "water");
    // Two lines at most of the 21 px caption in a 460 px wide portrait band.
    std::vector<std::string> lines(StagedRescueFilm::CAPTIONS.begin(), StagedRescueFilm::CAPTIONS.end());
    for (const auto& c : ShipwreckFilm::CAUSES) lines.push_back(ShipwreckFilm::close_caption(c.kind));
    lines.push_back("拖缆逐渐绷紧，救援船缓缓带着破船驶离。");
    lines.push_back("已拖回家园码头，船体完成应急修补。");
    // A full-width character is about as wide as the font size, so 460 / 21 gives 21 whole
    // characters a line, and two lines hold 42.
    for (const std::string& l : lines) EXPECT_LE(code_points(l), 42u) << l;
}

// The rows fit two clamped lines: speed is 0.6 v held to 1.5..4.5, and strength is 0.45 + 0.07 v
// held to 0.55..1.2. At v = 3.0 that gives 1.8 and 0.66. The limits are reached at different
// places, 2.5 and 7.5 for speed but about 1.43 and 10.71 for strength, which is why rows sit near
// all four.
TEST(ShipwreckFilm, NormalSpeedClampsAtItsBreakpoints) {
    struct Case {
        double v, speed, strength;
    };
    for (const Case& c : {Case{0.0, 1.5, 0.55}, Case{1.43, 1.5, 0.55}, Case{2.5, 1.5, 0.625}, Case{3.0, 1.8, 0.66},
                          Case{7.5, 4.5, 0.975}, Case{10.71, 4.5, 1.1997}, Case{20.0, 4.5, 1.2}}) {
        EXPECT_NEAR(ShipwreckFilm::impact_speed_for(c.v), c.speed, 1e-9) << c.v;
        // Looser than the speed check because the breakpoints are rounded: 0.45 + 0.07 * 1.43 is
        // 0.5501, not exactly 0.55.
        EXPECT_NEAR(ShipwreckFilm::strength_for(c.v), c.strength, 1e-3) << c.v;
    }
}

TEST(ShipwreckFilm, AnEmptyContactSinksInOpenWater) {
    FilmHost h;
    auto* film = h.make<ShipwreckFilm>();
    // With a stream in place, a player that is not playing after the hit means the film did not
    // start it, not that it had nothing to play.
    film->impact_sound->set_stream(hush());
    EXPECT_EQ(film->kind, "water");
    EXPECT_DOUBLE_EQ(film->heading, 0.0);
    // The same pair as the 3.0 row of the speed table: with no contact to measure, the film still
    // gets a moderate hit.
    EXPECT_NEAR(film->impact_speed, 1.8, 1e-9);
    EXPECT_NEAR(film->strength, 0.66, 1e-9);
    EXPECT_TRUE(film->obstacle->children().empty());
    EXPECT_TRUE(film->fragments.empty());
    // The moment of the hit passes and is marked as played, yet without an obstacle there is
    // neither a knock nor spray.
    film->advance(0.7);
    EXPECT_TRUE(film->hit_played);
    EXPECT_FALSE(film->impact_sound->is_playing());
    for (auto* d : film->splash) EXPECT_FALSE(d->visible());
    film->advance(2.25);  // 2.95 s, still in the close shot
    EXPECT_NEAR(film->last_sink, -0.42, 1e-6);
    EXPECT_NEAR(film->last_roll, 0.11, 1e-6);
    EXPECT_NEAR(film->vessel->position().y, -0.42f, 1e-5f);
    EXPECT_EQ(film->caption->text(), "船体破损进水……船身失去平衡，海水涌入破口。");
}

// Makes a contact whose normal points from the obstacle towards the boat. The normal must have
// unit length: the velocity is then 6 units a second straight into the obstacle, and the point
// lies 3 units from the boat on the obstacle's side, nudged by 0.4 and 0.3 off the axis. No
// collider is set, so a test that wants the struck object copied must add one.
game::ImpactContact contact_of(const game::VoyageWorld* w, const char* kind, glm::vec3 normal) {
    game::ImpactContact c;
    c.empty = false;
    c.kind = kind;
    c.normal = normal;
    c.velocity = -6.0f * normal;
    c.point = w->boat->global_position() - normal * 3.0f + glm::vec3(0.4f, 0.3f, 0.0f);
    c.boat_pose = w->boat->global_transform();
    return c;
}

TEST(ShipwreckFilm, APointWithoutAColliderStagesScenery) {
    FilmHost h;
    game::VoyageWorld* w = h.lw.world;
    const glm::vec3 fwd = w->boat->global_transform().basis * glm::vec3(0, 0, 1);
    // The height is dropped and the length restored, so a boat pitched by the waves still gives a
    // level unit normal.
    const game::ImpactContact c = contact_of(w, "rock", glm::normalize(glm::vec3(fwd.x, 0, fwd.z)));
    auto* film = h.make<ShipwreckFilm>(&c);
    EXPECT_FALSE(film->actual_obstacle);
    EXPECT_FALSE(film->obstacle->children().empty());
    EXPECT_NEAR(film->surface_z, film->front_of_hull(eng::rotation_y(float(film->heading))), 1e-5);
    EXPECT_NEAR(film->contact_x, film->world_to_shot.xform(c.point).x, 1e-4);
    EXPECT_EQ(film->fragments.size(), 3u);
    EXPECT_EQ(film->impact_camera_offset, glm::vec3(14, 9, 6) * float(film->framing_scale));
}

TEST(ShipwreckFilm, ShoreRidesUpWithoutSprayAndJumpsPlayTheHitOnce) {
    FilmHost h;
    game::VoyageWorld* w = h.lw.world;
    const glm::vec3 right = w->boat->global_transform().basis * glm::vec3(1, 0, 0);
    const game::ImpactContact shore = contact_of(w, "shore", -glm::normalize(glm::vec3(right.x, 0, right.z)));
    auto* film = h.make<ShipwreckFilm>(&shore);
    film->impact_sound->set_stream(hush());
    EXPECT_DOUBLE_EQ(film->turn, -1.0);  // pushed from the right: lists the other way
    EXPECT_TRUE(film->fragments.empty());
    EXPECT_FALSE(film->hit_played);
    // The hit lies inside this step, so it has to be noticed by passing its time, not by landing
    // on it.
    film->advance(2.0);  // one frame straight past the hit
    EXPECT_TRUE(film->hit_played);
    EXPECT_TRUE(film->impact_sound->is_playing());
    // Silenced by hand, so that sound after the next step could come only from a second play.
    film->impact_sound->stop();
    film->advance(0.1);
    EXPECT_FALSE(film->impact_sound->is_playing());
    // Positive, where open water ends at -0.42: the beach lifts the hull instead of letting it
    // sink.
    EXPECT_NEAR(film->last_sink, 0.07, 1e-3);
    for (auto* d : film->splash) EXPECT_FALSE(d->visible());
    EXPECT_FALSE(film->ripple->visible());
    film->elapsed = 2.6;
    film->sample();
    const double settled = film->vessel->position().z;
    film->elapsed = 2.95;
    film->sample();
    EXPECT_NEAR(film->vessel->position().z, settled, 1e-4);  // no bounce back
    film->complete();
    EXPECT_FALSE(film->impact_sound->is_playing());

    const glm::vec3 fwd = w->boat->global_transform().basis * glm::vec3(0, 0, 1);
    const game::ImpactContact dock = contact_of(w, "dock", glm::normalize(glm::vec3(fwd.x, 0, fwd.z)));
    auto* docked = h.make<ShipwreckFilm>(&dock);
    // A push along the boat's own axis has no sideways part, and the list then takes the positive
    // side.
    EXPECT_DOUBLE_EQ(docked->turn, 1.0);
    ASSERT_NE(docked->fender, nullptr);
    EXPECT_EQ(docked->fragments.size(), 7u);
}

TEST(TowFilm, ARockIsHeardAgainAndTheFigureOnTheBowWearsThePlayersCoat) {
    FilmHost h;
    game::VoyageWorld* w = h.lw.world;
    const glm::vec3 fwd = w->boat->global_transform().basis * glm::vec3(0, 0, 1);
    // Built by hand because wreck and contact must both be set before setup(), which decides from
    // them whether the collision is replayed. The host's finished counter is not connected to this
    // film.
    auto* film = h.layer->add_child<game::LiveRescueFilm>();
    film->wreck = true;
    film->contact = contact_of(w, "rock", glm::normalize(glm::vec3(fwd.x, 0, fwd.z)));
    film->contact.material = "stone";
    film->setup(*w);
    ASSERT_TRUE(film->intro);
    ASSERT_NE(film->impact_sound, nullptr);
    film->impact_sound->set_stream(hush());
    // The angler's coat on the figure's jacket and sleeves.
    const auto* rig = w->component<game::FishingRig>();
    ASSERT_NE(rig, nullptr);
    ASSERT_TRUE(rig->parts.count("CoatBody"));
    const eng::MaterialRef coat = rig->parts.at("CoatBody")->active_material(0);
    ASSERT_NE(film->traveler, nullptr);
    int dressed = 0;
    for (eng::Node* n : film->traveler->find_children("*"))
        if (auto* mi = dynamic_cast<eng::MeshInstance3D*>(n);
            mi && (mi->name().find("Jacket") != std::string::npos || mi->name().find("sleeve") != std::string::npos)) {
            // Compares the material objects themselves, so the figure must share the coat's
            // material; a copy with equal colours would fail.
            EXPECT_EQ(mi->material_override, coat) << mi->name();
            ++dressed;
        }
    // Guards against renamed parts: the name search is case-sensitive, and with no match the loop
    // would check nothing.
    EXPECT_GT(dressed, 0);
    // The knock sounds once, as the boat meets the rock.
    film->advance(0.3);
    EXPECT_FALSE(film->hit_played);
    film->advance(0.3);
    EXPECT_TRUE(film->hit_played);
    EXPECT_TRUE(film->impact_sound->is_playing());
    film->impact_sound->stop();
    film->advance(0.3);
    EXPECT_FALSE(film->impact_sound->is_playing()) << "once only";
    film->complete();

    // No replay without something solid: nothing to hear.
    auto* calm = h.layer->add_child<game::LiveRescueFilm>();
    calm->wreck = false;
    calm->setup(*w);
    EXPECT_FALSE(calm->intro);
    // The player does not exist at all without the replay, so code that uses impact_sound must
    // allow for null.
    EXPECT_EQ(calm->impact_sound, nullptr);
    calm->complete();
}

TEST(ShipwreckFilm, NightDimsTheSea) {
    FilmHost h;
    // Set before the film is made, because the daylight value is read back straight after setup,
    // with no frame in between.
    h.lw.world->voyage.night = true;
    auto* film = h.make<ShipwreckFilm>();
    const eng::UniformValue* d = film->water->param("daylight");
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(std::get<float>(*d), 0.0f);
}

TEST(ShipwreckScenery, RocksStepBackFromTheFaceAndWaterBuildsNothing) {
    FilmHost h;
    auto* film = h.make<ShipwreckFilm>();
    // A parent of its own keeps the probes out of the film's obstacle, whose child count is
    // compared below.
    auto* parent = film->stage->add_child<eng::Node3D>("Probe");
    for (int i : {0, 1, -2}) {
        eng::Node3D* r = game::ShipwreckScenery::rock(*film, parent, i);
        // The bounds are carried into the parent's space first, since a rock's scale and rotation
        // decide how far forward it reaches. Its front is at z = 0 for index 0, -0.8 for 1 and
        // -1.6 for -2: the sign of the index does not matter to the depth.
        const eng::Aabb box = r->transform().xform(static_cast<eng::MeshInstance3D*>(r)->aabb());
        EXPECT_NEAR(box.end().z, -0.8f * float(std::abs(i)), 1e-4f) << i;
    }
    eng::Node3D* slope = game::ShipwreckScenery::terrain(*film, parent, true);
    EXPECT_EQ(slope->name(), "SlopingCoast");
    EXPECT_EQ(parent->find_children("Pebble*", false).size(), 5u);
    const size_t before = film->obstacle->children().size();
    game::ShipwreckScenery::build(*film, *h.lw.world);  // kind "water"
    EXPECT_EQ(film->obstacle->children().size(), before);
}

TEST(WreckObstacleSnapshot, CopiesTheStruckObjectAndItsNearNeighbours) {
    FilmHost h;
    game::VoyageWorld* w = h.lw.world;
    auto* site = w->add_child<eng::Node3D>("WreckSite");
    const glm::vec3 boat = w->boat->global_position();
    // Puts one box under the site. The offsets are distances from the hit, because the contact
    // point is later set to the boat's position.
    auto piece = [&](const char* name, glm::vec3 at, bool visible, bool batched) {
        auto* m = site->add_child<eng::MeshInstance3D>(name);
        m->set_mesh(eng::primitives::make_mesh(eng::primitives::box()));
        m->set_position(at);
        m->set_visible(visible);
        if (batched) m->set_meta("batched_scenery", true);
        return m;
    };
    // Farther away than Far, yet it must be copied: the struck object is exempt from the distance
    // limit, which lies somewhere between 20 and 200 units.
    eng::MeshInstance3D* struck = piece("Struck", boat + glm::vec3(300, 0, 0), true, false);
    piece("Near", boat + glm::vec3(20, 0, 0), true, false);
    piece("Far", boat + glm::vec3(200, 0, 0), true, false);
    // Hidden, but marked as drawn through a batch, so it counts as visible scenery and is copied.
    // The batch mesh below is left out in turn, otherwise the same scenery could appear twice.
    piece("HiddenBatched", boat + glm::vec3(10, 0, 0), false, true);
    piece("Hidden", boat + glm::vec3(10, 0, 0), false, false);
    piece("StaticIslandBatch0", boat + glm::vec3(5, 0, 0), true, false);
    // Starting from the struck node, the search for things to copy widens to the site that holds
    // it, which is how its neighbours are found.
    EXPECT_EQ(game::WreckObstacleSnapshot::source_root(*w, struck), site);

    game::ImpactContact c = contact_of(w, "rock", glm::vec3(0, 0, 1));
    c.point = boat;
    c.has_collider = true;
    c.collider.reset(struck);
    auto* film = h.make<ShipwreckFilm>(&c);
    EXPECT_TRUE(film->actual_obstacle);
    EXPECT_NE(film->obstacle->find_child("Struck", false), nullptr);
    EXPECT_NE(film->obstacle->find_child("Near", false), nullptr);
    EXPECT_NE(film->obstacle->find_child("HiddenBatched", false), nullptr);
    EXPECT_EQ(film->obstacle->find_child("Far", false), nullptr);
    EXPECT_EQ(film->obstacle->find_child("Hidden", false), nullptr);
    EXPECT_EQ(film->obstacle->find_child("StaticIslandBatch0", false), nullptr);
    EXPECT_EQ(film->fender, nullptr);
    // The copy stands where the source stood, seen from the boat at the hit.
    auto* copy = static_cast<eng::Node3D*>(film->obstacle->find_child("Struck", false));
    // Joins the obstacle's transform with the copy's own position before comparing, so an error in
    // either one shows up.
    const glm::vec3 staged = film->obstacle->transform().xform(copy->position());
    EXPECT_NEAR(glm::length(staged - film->world_to_shot.xform(struck->global_position())), 0.0f, 1e-3f);
    EXPECT_EQ(copy->get_meta_as<std::string>("source_path"), struck->path());

    // A struck body with nothing drawn: its box shapes stand in, posed as they stood.
    auto* bare_site = w->add_child<eng::Node3D>("BareSite");
    auto* wall = bare_site->add_child<eng::CollisionBody3D>("BareWall");
    wall->add_shape(eng::ConvexShape::box({1.0f, 2.0f, 0.5f}));
    wall->set_position(boat + glm::vec3(0, 0, -6));
    game::ImpactContact bare = c;
    bare.collider.reset(wall);
    auto* boxed = h.make<ShipwreckFilm>(&bare);
    EXPECT_TRUE(boxed->actual_obstacle);
    auto* stand_in = dynamic_cast<eng::MeshInstance3D*>(boxed->obstacle->find_child("StruckShape", false));
    ASSERT_NE(stand_in, nullptr);
    EXPECT_NEAR(glm::length(boxed->obstacle->transform().xform(stand_in->position()) -
                            boxed->world_to_shot.xform(wall->global_position())), 0.0f, 1e-3f);
    w->remove_child(bare_site);

    // Gone before the film: nothing copied, the kind's scenery instead.
    site->remove_child(struck);
    // The contact still refers to the removed node. The film has to notice that it is gone and
    // must not touch it.
    auto* later = h.make<ShipwreckFilm>(&c);
    EXPECT_FALSE(later->actual_obstacle);
    EXPECT_FALSE(later->obstacle->children().empty());
}

// Films draw in their own flat space, so a material that bends with the world would distort the
// copies. The curve's table maps each flat material to its bent version, and the lookup here runs
// backwards, from the bent one to one that does not bend.
TEST(WreckObstacleSnapshot, CopiesDrawFlatWhateverTheWorldCurved) {
    FilmHost h;
    game::VoyageWorld* w = h.lw.world;
    game::WorldCurve* curve = w->component<game::WorldCurve>();
    ASSERT_NE(curve, nullptr);
    auto flat = std::make_shared<eng::StandardMaterial>();
    auto curved = std::static_pointer_cast<eng::StandardMaterial>(flat->duplicate());
    curved->curved = true;
    // Enters the pair by hand, as if the world had converted the material itself.
    curve->converted[flat.get()] = curved;
    const eng::MaterialRef copy = game::WreckObstacleSnapshot::flat_material(*w, curved);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), curved.get());
    EXPECT_FALSE(static_cast<eng::StandardMaterial*>(copy.get())->curved);
    // One the renderer did not make passes through as it is, bent or not.
    auto own = std::make_shared<eng::StandardMaterial>();
    own->curved = true;
    EXPECT_EQ(game::WreckObstacleSnapshot::flat_material(*w, own), own);
    // Here the material is a key of the table, not a converted result, so there is nothing to
    // undo.
    EXPECT_EQ(game::WreckObstacleSnapshot::flat_material(*w, flat), flat);
    // The key is a raw pointer to a material owned by this test. Left in place, it would dangle
    // once the test ends, while the world is still being torn down.
    curve->converted.erase(flat.get());
}

}  // namespace
