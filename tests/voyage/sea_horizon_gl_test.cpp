// The bent sea under the game's own daylight and weather, seen from every camera the game
// uses: the water thickens into the haze toward its rim and the sky below the horizon is that
// haze, so from the near sea up into the sky the picture changes gradually, with no hard rim
// and no band between. The world's scenery is hidden so only the sea meets the sky.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"
#include "gl_voyage.h"
#include "sea/atmosphere.h"
#include "world/world_curve.h"

namespace {

constexpr int W = 1280, H = 720;

double luma(const eng::Image& img, int x, int y) {
    const uint8_t* p = img.at(x, y);
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
}

struct Daylight {
    const char* name;
    double hour;
    int weather;  // 0 mist, 1 clear, 2 squall, 3 dense fog
};
const Daylight DAYLIGHTS[] = {
    {"dawn", 6.0, 1}, {"noon", 12.0, 1}, {"dusk", 18.5, 1}, {"night", 22.0, 1},
    {"mist", 9.0, 0}, {"fog", 14.0, 3},  {"squall", 12.0, 2},
};

// Eye and target relative to the boat, and the lens.
struct Pose {
    const char* name;
    glm::vec3 eye, target;
    float fov;
};
// The sailing camera's orbit (pitch, distance) round the boat's focus 1.3 m up.
Pose orbit(const char* name, double pitch, double distance, float fov) {
    const glm::vec3 focus(0.0f, 1.3f, 0.0f);
    const glm::vec3 dir(0.0f, float(std::sin(pitch)), float(std::cos(pitch)));
    return {name, focus + dir * float(distance), focus, fov};
}

// The row of the picture where the bent sea's rim stands straight ahead, and the row below it
// where the haze band (RIM_HAZE_ANGLE in the sea's program, 0.08 rad) is mostly thinned out and
// the near sea's own waves take over: the least dip of the bent surface along the eye's bearing,
// as the sea's program finds it.
std::pair<int, int> rim_rows(const eng::Camera3D& cam, const glm::vec3& origin) {
    const glm::vec3 eye = cam.global_position();
    glm::vec3 fwd = -cam.global_transform().basis[2];
    fwd.y = 0.0f;
    fwd = glm::normalize(fwd);
    double best = 1e9;
    for (double s = 5.0; s < 2000.0; s *= 1.01) {
        const glm::vec3 p = eye + fwd * float(s);
        best = std::min(best, (double(eye.y) - double(game::WorldCurve::surface_height(p, origin))) / s);
    }
    auto row = [&](double angle) {
        const glm::vec3 at = eye + fwd * 100.0f - glm::vec3(0.0f, float(100.0 * std::tan(angle)), 0.0f);
        return int(std::lround(cam.unproject_position(at).y));
    };
    const double rim = std::atan(best);
    return {row(rim), row(rim + 0.05)};
}

class SeaHorizonTest : public gl_voyage::HarbourGlTest {};

TEST_F(SeaHorizonTest, TheBentSeaFadesIntoTheHazeWithoutARim) {
    open_world("sea_horizon.cfg", W, H);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NE(world->camera, nullptr);
    const float lens = world->camera->fov;
    const Pose poses[] = {
        orbit("start", 0.56, 54.0, lens),
        orbit("under way, low", game::World::MIN_PITCH, 54.0, lens),
        orbit("under way, far", 0.56, game::World::MAX_DISTANCE, lens),
        orbit("title", 0.62, 100.0, lens),
        // The rest's orbit 90 m out and 46 m up round a focus 5.5 m over the boat, and its
        // look at the sky from a few metres over the water.
        {"rest orbit", {0.0f, 46.0f, 90.0f}, {0.0f, 5.5f, 0.0f}, lens},
        {"rest sky", {0.0f, 8.0f, 20.0f}, {0.0f, 8.2f, 10.0f}, lens},
        // The fuel film's camera in along a line through the boat, with the launch coming from
        // +x, and the tow film's lowest spot of its ring 15 m out.
        {"fuel rescue", {21.9f, 9.0f, 12.05f}, {4.38f, 1.0f, 2.41f}, 58.0f},
        {"tow rescue", {12.5f, 7.2f, -8.3f}, {0.0f, 1.2f, 0.0f}, 55.0f},
        // Fishing: the angler's eye a little over the deck.
        {"fishing", {0.0f, 2.8f, 0.0f}, {0.0f, 1.6f, -30.0f}, lens},
    };
    // Only the sea under the sky: the scenery, the boat and the clouds would stand across it.
    for (const auto& c : world->children())
        if (auto* n = dynamic_cast<eng::Node3D*>(c.get()); n && n->name() != "Ocean" && n != world->camera)
            n->set_visible(false);
    auto* air = world->component<game::Atmosphere>();
    eng::Renderer& r = eng::Renderer::install(app->tree());
    r.time = 40.0;
    for (const Daylight& day : DAYLIGHTS) {
        world->voyage.world_time = day.hour / 24.0;
        world->voyage.daylight_time = world->voyage.world_time;
        world->voyage.weather = day.weather;
        world->voyage.weather_clock = 0.0;
        world->apply_daylight();
        // The atmosphere eases its fog and sky toward the weather's: let it get there.
        for (int i = 0; i < 8 && air; ++i) air->update_effects(1.0);
        for (const Pose& pose : poses) {
            const glm::vec3 boat = world->boat_position();
            world->camera->fov = pose.fov;
            world->camera->look_at_from_position(boat + pose.eye, boat + pose.target);
            world->camera->make_current();
            picture.draw(*world, W, H);
            const eng::Image img = r.capture_window(W, H);
            // Down the middle from the top to the near sea, averaged over a few columns to
            // leave the waves' own detail out.
            std::vector<double> column;
            for (int y = 0; y < H; ++y) {
                double sum = 0.0;
                for (int x = W / 2 - 24; x <= W / 2 + 24; ++x) sum += luma(img, x, y);
                column.push_back(sum / 49.0);
            }
            // Across the rim: from the top through the haze band below it, where the near
            // sea's own waves begin.
            world->camera->set_viewport_size({W, H});
            const auto [rim, band_end] = rim_rows(*world->camera, boat);
            double step = 0.0;
            int at = 0;
            for (int y = 1; y < std::min(band_end, H); ++y)
                if (std::abs(column[y] - column[y - 1]) > step) {
                    step = std::abs(column[y] - column[y - 1]);
                    at = y;
                }
            SCOPED_TRACE(testing::Message() << day.name << " from " << pose.name << ": largest step "
                                            << step << " at row " << at << ", rim at row " << rim << ", top " << column[2]
                                            << ", bottom " << column[H - 3]);
            EXPECT_LT(step, 6.0);
        }
    }
    world->camera->fov = lens;
}

}  // namespace
