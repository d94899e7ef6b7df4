/*
 * Computes where points of a turning page or cover lie, and how they are shaded, from a progress t
 * between 0 and 1. eased() turns elapsed time into that progress; the other functions take it as
 * given and keep no state, so a frame can be drawn again from the same numbers.
 */
#include "story/page_curl.h"

#include <algorithm>
#include <cmath>

namespace game::PageCurl {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr float PIF = float(PI);
// How far the leaf bulges outward in mid-turn, as a share of the book's width.
constexpr float BULGE = 0.018f;
// How much the leaf stretches up and down in mid-turn.
constexpr float STRETCH = 14.0f;
// How much taller the cover's free edge grows as it lifts.
constexpr float COVER_LIFT = 26.0f;

// Zero along both edges of the leaf and at both ends of the turn, 1 at its middle half-way
// through. The leaf therefore stays joined to the spine and lies flat at rest.
float bow(float u, float t) { return std::sin(PIF * u) * std::sin(PIF * t); }

}  // namespace

double eased(double elapsed, double duration) {
    // Written as a negation so that a NaN duration also counts as finished.
    if (!(duration > 0.0)) return 1.0;
    const double x = std::clamp(elapsed / duration, 0.0, 1.0);
    return 0.5 - 0.5 * std::cos(PI * x);
}

float top_inset(float u, bool backwards) {
    return 14.0f - 9.0f * std::sin(PIF * u) + u * (backwards ? 3.0f : -2.0f);
}

float bottom_inset(float u, bool backwards) {
    return 15.0f - 5.0f * std::sin(PIF * u) + u * (backwards ? 2.0f : -3.0f);
}

glm::vec2 leaf_point(float u, float v, float t, bool backwards, glm::vec2 size) {
    const float w = size.x, h = size.y;
    const float s = backwards ? -1.0f : 1.0f;
    // The radius is the distance from the spine. Going forward, u 1 moves from x = w through w/2
    // to 0; backwards, u 0 makes the mirrored trip from 0 to w.
    const float radius = (backwards ? 1.0f - u : u) * w * 0.5f;
    const float b = bow(u, t);
    const float x = w * 0.5f + s * (radius * std::cos(PIF * t) + b * BULGE * w);
    const float top = top_inset(u, backwards);
    const float bottom = bottom_inset(u, backwards);
    const float y = top + v * (h - bottom - top) + (v - 0.5f) * b * STRETCH;
    return {x, y};
}

// Uses the same insets as leaf_point(), so at t 0 the leaf lies exactly over the part of the
// picture it carries.
glm::vec2 leaf_picture(float u, float v, bool backwards, glm::vec2 size) {
    const float across = backwards ? u * 0.5f : 0.5f + u * 0.5f;
    const float top = top_inset(u, backwards) / size.y;
    const float bottom = 1.0f - bottom_inset(u, backwards) / size.y;
    return {across, top + v * (bottom - top)};
}

float leaf_shade(float b, float t) {
    const float strength = std::sin(PIF * t);
    return 1.0f - strength * (0.07f + 0.17f * b * b * b + 0.09f * std::sin(PIF * b));
}

bool leaf_front(float t) { return t < 0.5f; }

float free_edge(float t, bool backwards, float width) {
    const float s = backwards ? -1.0f : 1.0f;
    return width * 0.5f + s * width * 0.5f * std::cos(PIF * t);
}

glm::vec2 cover_point(float u, float v, float t, glm::vec2 size) {
    const float x = size.x * 0.5f + u * size.x * 0.5f * std::cos(PIF * t);
    const float y = v * size.y + (v - 0.5f) * std::sin(PIF * t) * u * COVER_LIFT;
    return {x, y};
}

float cover_light(float b, float t) { return 1.0f - std::sin(PIF * t) * (0.12f + 0.1f * b); }

float cover_opacity(float t, bool has_opened_picture) {
    if (t < 0.5f || has_opened_picture) return 1.0f;
    // A smoothstep over the last 0.22 of the turn: at t 0.89, x is 0.5 and so is the opacity.
    const float x = std::clamp((t - 0.78f) / 0.22f, 0.0f, 1.0f);
    return 1.0f - x * x * (3.0f - 2.0f * x);
}

// The limit is crossed at about t 0.47, shortly before the cover stands upright.
bool title_shown(float t) { return std::cos(PIF * t) > TITLE_COSINE; }

}  // namespace game::PageCurl
