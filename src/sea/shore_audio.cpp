/*
 * Plays three looping sounds and steers their levels once a frame. setup() keeps the host, turns
 * the coastlines into edges and creates the three players; until then step() does nothing. step()
 * moves the gains toward their targets at a limited rate, multiplies them by the effects volume
 * and converts the results to decibels. The coast search runs on a timer, so the surf's place and
 * shore_distance hold between searches while the gains keep moving.
 */
#include "sea/shore_audio.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_library.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/sound_library.h"
#include "engine/core/log.h"
#include "shell/game_settings.h"
#include "world/world.h"

namespace game {

namespace {

double smoothstep(double e0, double e1, double x) {
    const double u = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return u * u * (3.0 - 2.0 * u);
}
// Moves x toward y by at most d and stops at y instead of passing it. d must not be negative,
// because std::clamp needs its low bound below its high one.
double toward(double x, double y, double d) { return x + std::clamp(y - x, -d, d); }
float level_db(double base, double volume) {
    // log10 has no finite value at zero, so 0.001 and below go straight to -80 dB. With base -11
    // and volume 0.5 the result is about -17 dB.
    return volume <= 0.001 ? -80.0f : float(base + 20.0 * std::log10(volume));
}

std::shared_ptr<eng::AudioStream> looped(eng::AssetLibrary* library, const char* path) {
    std::string err = "no asset library";
    std::shared_ptr<eng::AudioStream> s = library ? eng::sounds::load(*library, path, &err) : nullptr;
    if (!s) {
        eng::log_error("shore sound: %s; it stays silent", err);
        return nullptr;
    }
    // The loop range is set on a copy, so it does not alter the stream the library handed out.
    auto copy = s->copy();
    // The file's own frame count, whatever its rate against the mix rate.
    copy->set_loop(eng::AudioStream::Loop::FORWARD, 0, copy->frames());
    return copy;
}

}  // namespace

ShoreAudio::ShoreAudio() : eng::Node3D("ShoreAudio") {}
ShoreAudio::~ShoreAudio() = default;

std::shared_ptr<eng::AudioStream> ShoreAudio::loop_stream(eng::AssetLibrary* library) {
    return looped(library, SHORE_SOUND);
}

std::vector<ShoreAudio::Edge> ShoreAudio::edges_of(const std::vector<std::vector<glm::vec2>>& lines) {
    std::vector<Edge> out;
    for (const auto& line : lines)
        for (size_t i = 0; i < line.size(); ++i) {
            // The modulo joins the last point to the first. A line that repeats its first point at
            // the end gives a zero-length closing edge, which is dropped below; nearest_shore()
            // relies on that when it divides by the squared length.
            const glm::vec2 a = line[i], b = line[(i + 1) % line.size()];
            const glm::vec2 d = b - a;
            if (glm::dot(d, d) > 0.001f) out.push_back({a, b});
        }
    return out;
}

double ShoreAudio::surf_target(double distance) {
    // Full up to 5 units, halfway at 30 and silent from 55; the infinite distance of a world
    // without edges also gives 0.
    return 1.0 - smoothstep(5.0, AUDIBLE_DISTANCE, distance);
}

void ShoreAudio::setup(World& host, const std::vector<std::vector<glm::vec2>>& coastlines) {
    host_ = &host;
    set_name("ShoreAudio");
    edges = edges_of(coastlines);
    surf = add_child<eng::AudioPlayer3D>("RockyShoreWaves");
    surf->set_attenuation(eng::AudioPlayer3D::Attenuation::DISABLED);
    surf->set_max_db(0.0f);
    surf->set_volume_db(-80.0f);
    surf->set_stream(loop_stream(eng::AssetLibrary::of(this)));
    if (surf->stream()) surf->play();
    bed = add_child<eng::AudioPlayer>("OpenSeaWaves");
    bed->set_pitch(0.88f);
    bed->set_volume_db(-80.0f);
    bed->set_stream(surf->stream() ? surf->stream()->copy() : nullptr);
    if (bed->stream()) bed->play(3.0);
    rain = add_child<eng::AudioPlayer>("SoftRain");
    rain->set_volume_db(-80.0f);
    rain->set_stream(looped(eng::AssetLibrary::of(this), RAIN_SOUND));
}

glm::vec3 ShoreAudio::nearest_shore(const glm::vec3& point) {
    const glm::vec2 p{point.x, point.z};
    double best = std::numeric_limits<double>::infinity();
    glm::vec2 winner = p;
    for (const Edge& e : edges) {
        const glm::vec2 mid = (e.a + e.b) * 0.5f;
        const glm::vec3 off = World::navigation_offset(point, {mid.x, 0.0f, mid.y});
        // Moves the whole edge so that its midpoint lies at p plus the navigation offset. If that
        // offset is simply mid - p, the shift is zero; otherwise the edge is measured at the place
        // the offset points to.
        const glm::vec2 shift = p + glm::vec2(off.x, off.z) - mid;
        const glm::vec2 a = e.a + shift, b = e.b + shift;
        const glm::vec2 ab = b - a;
        const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        const glm::vec2 q = a + ab * t;
        const double d2 = double(glm::dot(q - p, q - p));
        if (d2 < best) {
            best = d2;
            winner = q;
        }
    }
    shore_distance = std::sqrt(best);
    return {winner.x, 0.3f, winner.y};
}

double ShoreAudio::sfx_volume() const {
    GameSettings* s = host_ ? host_->settings() : nullptr;
    return s ? s->values.get_real("sfx_volume") : 0.85;
}

void ShoreAudio::step(double delta) {
    if (!host_) return;
    const double volume = std::max(0.0, sfx_volume());
    const bool menu = host_->voyage.menu_active;
    const bool raining = host_->voyage.weather == 2;
    const double rain_target = raining && (!menu || host_->voyage.photo_active) ? 1.0 : 0.0;
    // From silence to full takes about 2.2 s (1 / 0.45); the surf and bed ramps below take about
    // 1.7 s.
    rain_gain = toward(rain_gain, rain_target, 0.45 * delta);
    const double rain_volume = rain_gain * volume;
    if (rain) {
        rain->set_volume_db(level_db(-10.0, rain_volume));
        if (rain_volume <= 0.001) {
            if (rain->is_playing()) rain->stop();
        } else if (!rain->is_playing() && rain->stream()) {
            rain->play();
        }
    }
    scan_timer -= delta;
    if (scan_timer <= 0.0) {
        scan_timer = SCAN_SECONDS;
        const glm::vec3 at = nearest_shore(host_->boat_position());
        if (surf) surf->set_position(at);
    }
    double surf_t = surf_target(shore_distance), bed_t = 1.0;
    if (trade_busy()) {
        surf_t *= 0.65;
        bed_t = 0.65;
    }
    if (menu) surf_t = bed_t = 0.0;
    if (host_->fishing) surf_t *= 0.45;
    surf_gain = toward(surf_gain, surf_t, 0.6 * delta);
    bed_gain = toward(bed_gain, bed_t, 0.6 * delta);
    if (surf) surf->set_volume_db(level_db(-11.0, surf_gain * volume));
    if (bed) bed->set_volume_db(level_db(-23.0, bed_gain * volume));
}

}  // namespace game
