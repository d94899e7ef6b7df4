/*
 * Stages a scripted trip in which the player's boat sails a fixed course and Corn's helmsman has
 * to follow it. The first step writes the trip record, restores the helmsman from it, checks the
 * course for land and adds a CornCourse node to the world. From then on that node moves the
 * player's boat every frame, while the later steps only print where both boats are. Without a
 * second volume or its helmsman the list of steps comes back empty.
 */
#include "visits/corn_boat_visit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/log.h"
#include "engine/physics/physics_nodes.h"
#include "quests/commission_rules.h"
#include "sea/sea_events.h"
#include "volume_two/corn_helmsman.h"
#include "volume_two/volume_two.h"
#include "volume_two/volume_two_state.h"
#include "voyage/voyage_world.h"

namespace game {

namespace {

using json = nlohmann::json;

// The player's course, sailed at a steady speed; it ends in the order water.
constexpr glm::vec3 COURSE[] = {
    {-78.0f, 0.0f, 52.0f},   {-100.0f, 0.0f, 200.0f}, {-120.0f, 0.0f, 370.0f}, {-130.0f, 0.0f, 430.0f},
    {-205.0f, 0.0f, 460.0f}, {-330.0f, 0.0f, 520.0f}, {-345.0f, 0.0f, 595.0f}, {-310.0f, 0.0f, 680.0f},
};
// The legs of COURSE add up to about 770 units, so they take some 64 seconds at this speed; the
// later reports fall on the last leg and the berthing.
constexpr float COURSE_SPEED = 12.0f;

}  // namespace

// The start is the first point itself, so the first processed frame puts the boat there, wherever
// it was before.
CornCourse::CornCourse(VoyageWorld* w, std::vector<glm::vec3> points, float speed)
    : eng::Node("CornBoatCourse"), world_(w), points_(std::move(points)), speed_(speed) {
    if (!points_.empty()) here_ = points_.front();
}

void CornCourse::process(double dt) {
    if (!world_ || !world_->boat || points_.empty()) return;
    // No chance meetings at sea cover the view of the two boats.
    if (auto* events = world_->component<SeaEvents>()) events->cooldown = std::max(events->cooldown, 30.0);
    glm::vec3 p = here_;
    float left = float(dt) * speed_;
    glm::vec3 dir{0.0f};
    // Spends the frame's distance across as many legs as it reaches. With 6 units to go and 4 left
    // on the leg, the boat takes the corner and sails 2 along the next. A leg of zero length is
    // stepped over here, before the division by `len`.
    while (left > 0.0f && leg_ + 1 < points_.size()) {
        const glm::vec3 d = points_[leg_ + 1] - p;
        const float len = glm::length(d);
        if (len <= left) {
            p = points_[leg_ + 1];
            left -= len;
            ++leg_;
            continue;
        }
        dir = d / len;
        p += dir * left;
        left = 0.0f;
    }
    // here_ stays in the course's own unwrapped coordinates, and only the boat gets the map
    // position. Measuring the next leg from a wrapped position would send the boat back across the
    // map.
    here_ = p;
    // `dir` is either a unit vector or zero, so 0.5 merely separates the two. It is zero once the
    // last point is reached, and the boat then keeps its heading and stands still.
    const bool moving = glm::length(dir) > 0.5f;
    world_->boat->set_position(World::map_position(p));
    // Heading 0 faces -z, hence both signs: a course along +x gives minus a quarter turn.
    if (moving) world_->set_boat_heading(std::atan2(-dir.x, -dir.z));
    world_->boat->velocity = moving ? dir * speed_ : glm::vec3(0.0f);
    world_->speed = moving ? speed_ : 0.0;
    world_->boat->sync_transform();
    // Corn's figure aboard steps his helmsman; without it the course does.
    auto* volume = world_->component<VolumeTwo>();
    // Ticking the helmsman here while a companion exists would step him twice in a frame.
    if (volume && volume->helm && !volume->companion) volume->helm->tick(dt);
}

std::vector<glm::vec3> corn_course_out(VoyageWorld* w) {
    std::vector<glm::vec3> out(std::begin(COURSE), std::end(COURSE));
    auto* volume = w ? w->component<VolumeTwo>() : nullptr;
    // Without a known order water the last course point is repeated, which CornCourse passes as an
    // empty leg.
    const auto water = volume ? CommissionRules::spot(volume->request()) : std::nullopt;
    // The order water's copy past the seam, so the course crosses it.
    out.push_back(water ? water->rule.center + glm::vec3(0.0f, 0.0f, 760.0f) : COURSE[std::size(COURSE) - 1]);
    return out;
}

namespace {

void report(VoyageWorld* w, const char* what) {
    auto* volume = w->component<VolumeTwo>();
    CornHelmsman* helm = volume ? volume->helm.get() : nullptr;
    if (!helm || !helm->boat) return;
    const glm::vec3 p = w->boat_position(), c = helm->boat->position();
    // The boats may lie on either side of the seam, so the gap is not a plain difference of
    // positions. Height is left out of the printed distance.
    const glm::vec3 gap = World::navigation_offset(p, c);
    std::printf("corn boat %s: player (%.1f, %.1f) corn (%.1f, %.1f) gap %.1f m speed %.1f | route %d %s%s%s | pose %s\n",
                what, p.x, p.z, c.x, c.z, std::sqrt(gap.x * gap.x + gap.z * gap.z), glm::length(helm->boat->velocity),
                int(helm->route.size()), helm->settled ? "settled " : "", helm->berth_locked ? "berth " : "",
                helm->parked ? "parked" : "", volume->state().value("corn_boat", json()).dump().c_str());
    std::fflush(stdout);
}

}  // namespace

VisitSteps corn_boat_visit(VoyageWorld* w) {
    VisitSteps out;
    auto* volume = w ? w->component<VolumeTwo>() : nullptr;
    if (!volume || !volume->helm) {
        eng::log_error("corn boat visit: no second volume in this world");
        return out;
    }
    out.push_back({1.0, [w, volume] {
                       // A trip with Corn aboard, as the trip's start writes it.
                       json& s = volume->state();
                       s["order"] = "pending";
                       s["voyage"] = "active";
                       s["companion"] = true;
                       volume->request();
                       s["corn_boat"] = VolumeTwoState::boat_pose(CornHelmsman::BERTH.x, CornHelmsman::BERTH.z, 3.14159265358979);
                       if (!VolumeTwoState::valid(s)) eng::log_error("corn boat visit: the trip record is refused");
                       volume->helm->restore();
                       const std::vector<glm::vec3> course = corn_course_out(w);
                       // Only the start of a leg is mapped; its end is that start plus the raw
                       // difference. Mapping both ends would turn a leg over the seam into a line
                       // across the whole map. A leg that meets land is printed, and the visit
                       // goes on.
                       for (size_t k = 0; k + 1 < course.size(); ++k)
                           if (!volume->helm->clear_segment(World::map_position(course[k]), World::map_position(course[k]) + (course[k + 1] - course[k])))
                               std::printf("corn boat visit: the course's leg %d meets land\n", int(k));
                       w->add_child(std::make_unique<CornCourse>(w, course, COURSE_SPEED));
                       report(w, "at his berth");
                   }});
    const struct {
        double at;
        const char* what;
    } shots[] = {{6.0, "following"},      {18.0, "under way"}, {27.0, "past the seam"}, {34.0, "on the far side"},
                 {44.0, "by the island"}, {52.0, "round it"},  {62.0, "at the water"},  {80.0, "closing in"}, {100.0, "berthing"},
                 {118.0, "berthed"}};
    // `what` is copied into the step because `s` is gone when the step runs; the text it points to
    // is a literal and lasts.
    for (const auto& s : shots) out.push_back({s.at, [w, what = s.what] { report(w, what); }});
    return out;
}

}  // namespace game
