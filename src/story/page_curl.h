#pragma once
// The shapes of the diary's turning leaf and of its opening cover, in the book rectangle's own
// units (the spine at half the width). A point (u, v) of the leaf runs across from the spine
// (u 0 forward) or the left page's outer edge (u 0 backwards) and down from its top (v 0). The
// drawing takes strips of these points; everything here is plain arithmetic so each frame's
// geometry can be checked without a window.
#include <glm/vec2.hpp>

namespace game::PageCurl {

inline constexpr double PAGE_SECONDS = 0.48;
inline constexpr double COVER_SECONDS = 0.78;
inline constexpr int LEAF_STRIPS = 32;
inline constexpr int LEAF_SHADOWS = 12;
inline constexpr int COVER_STRIPS = 40;
inline constexpr int COVER_SHADOWS = 14;
// The cover's title shows while cos(pi t) stays above this.
inline constexpr float TITLE_COSINE = 0.08f;

// The eased progress after `elapsed` seconds of an animation lasting `duration`: a sine eased
// in and out, 0 at the start and 1 at the end.
double eased(double elapsed, double duration);

// Insets of the leaf's top and bottom edges, following the curl of the drawn page edges.
float top_inset(float u, bool backwards);
float bottom_inset(float u, bool backwards);
// Where the point (u, v) of the leaf lies at progress t.
glm::vec2 leaf_point(float u, float v, float t, bool backwards, glm::vec2 size);
// Which point of the picture of the old page the leaf's (u, v) carries (fractions).
glm::vec2 leaf_picture(float u, float v, bool backwards, glm::vec2 size);
// The grey level of the strip ending at b, darkest at the free edge and in mid-turn.
float leaf_shade(float b, float t);
// The leaf shows the old page's picture on its front, before it stands over the spine.
bool leaf_front(float t);
// The x of the leaf's free edge.
float free_edge(float t, bool backwards, float width);

glm::vec2 cover_point(float u, float v, float t, glm::vec2 size);
float cover_light(float b, float t);
// A plain paper back (no picture of the opened book) fades out over the last part.
float cover_opacity(float t, bool has_opened_picture);
bool title_shown(float t);

}  // namespace game::PageCurl
