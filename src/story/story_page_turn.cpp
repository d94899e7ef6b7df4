/*
 * Plays the diary's page turn or cover opening as a timed overlay. play() stores the pictures and
 * starts the clock, process() advances an eased progress, draw() paints the leaf or the cover for
 * that progress, and cancel() ends the turn whether it ran out or was interrupted. The shapes come
 * from PageCurl as points on a sheet; here the sheet is cut into vertical strips, each drawn as
 * one flat quad, which together read as a bend.
 */
#include "story/story_page_turn.h"

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "story/page_curl.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;
namespace C = PageCurl;
constexpr float PI = 3.14159265358979f;

Vec2 v2(glm::vec2 p) { return Vec2(p.x, p.y); }

}  // namespace

StoryPageTurn::StoryPageTurn() : eng::Control("StoryPageTurn") {
    set_mouse_filter(MouseFilter::STOP);
    hide();
}

void StoryPageTurn::play(bool cover, bool reverse, eng::TextureRef page, eng::Rect2 region) {
    // Ends a turn still in progress. cancel() also emits animation_finished and drops
    // opening_snapshot, so listeners hear the signal before the new turn starts, and an
    // opening_snapshot has to be set after play(). The page picture arrives by value and therefore
    // survives the reset.
    cancel();
    opening = cover;
    backwards = reverse;
    snapshot = std::move(page);
    snapshot_region = region;
    show();
    progress = 0.0;
    elapsed_ = 0.0;
    running_ = true;
    // Reports 0 at once, so listeners can take their starting position before the first frame.
    if (opening) opening_progress.emit(progress);
}

void StoryPageTurn::cancel() {
    running_ = false;
    snapshot.reset();
    opening_snapshot.reset();
    hide();
    animation_finished.emit();
}

void StoryPageTurn::process(double dt) {
    if (!running_) return;
    elapsed_ += dt;
    const double duration = opening ? C::COVER_SECONDS : C::PAGE_SECONDS;
    const double next = C::eased(elapsed_, duration);
    // Listeners are told of changes in progress, not of each frame.
    if (next != progress) {
        progress = next;
        if (opening) opening_progress.emit(progress);
    }
    // Comes after the last progress signal, so the finishing signal follows it.
    if (elapsed_ >= duration) cancel();
}

void StoryPageTurn::draw(eng::Canvas& canvas) {
    if (!running_) return;
    if (opening) draw_cover(canvas);
    else draw_leaf(canvas);
}

void StoryPageTurn::draw_leaf(eng::Canvas& canvas) {
    const glm::vec2 box(size().x, size().y);
    const float t = float(progress);
    // Rises from 0 to 1 at half time and falls back to 0, so the shadow is absent when the leaf
    // lies flat at either end.
    const float strength = std::sin(PI * t);
    const float e = C::free_edge(t, backwards, box.x);
    for (int i = 0; i < C::LEAF_SHADOWS; ++i) {
        // The shadow spreads away from the free edge: to the right going forwards, to the left
        // going backwards. The extra 3 is the width of a bar, which puts the first bar's right
        // side exactly on the edge.
        const float x = backwards ? e - 2.0f * float(i) - 3.0f : e + 2.0f * float(i);
        const float a = strength * 0.1f * (1.0f - float(i) / float(C::LEAF_SHADOWS));
        canvas.draw_rect(eng::Rect2(x, 4.0f, 3.0f, box.y), Color(0.12f, 0.1f, 0.06f, a));
    }
    // Without a snapshot the leaf shows paper on both sides.
    const bool front = C::leaf_front(t) && snapshot;
    const eng::TextureRef& tex = front ? snapshot : paper;
    for (int i = 0; i < C::LEAF_STRIPS; ++i) {
        const float a = float(i) / float(C::LEAF_STRIPS);
        const float b = float(i + 1) / float(C::LEAF_STRIPS);
        const Vec2 pts[4] = {v2(C::leaf_point(a, 0, t, backwards, box)), v2(C::leaf_point(b, 0, t, backwards, box)),
                             v2(C::leaf_point(b, 1, t, backwards, box)), v2(C::leaf_point(a, 1, t, backwards, box))};
        Vec2 uvs[4];
        const float corners[4][2] = {{a, 0}, {b, 0}, {b, 1}, {a, 1}};
        for (int k = 0; k < 4; ++k) {
            const glm::vec2 q = C::leaf_picture(corners[k][0], corners[k][1], backwards, box);
            if (front) {
                // The sheet's 0..1 picture position is scaled into the snapshot's region. With a
                // region starting at 0.5 and 0.5 wide, a position of 0.5 lands at 0.75.
                uvs[k] = Vec2(snapshot_region.position.x + q.x * snapshot_region.size.x,
                              snapshot_region.position.y + q.y * snapshot_region.size.y);
            } else {
                uvs[k] = Vec2(q.x, q.y);
            }
        }
        const float g = C::leaf_shade(b, t);
        // With no texture set, a plain paper colour with the same shading is used instead.
        if (tex) canvas.draw_quad(tex, pts, uvs, Color(g, g, g, 1.0f));
        else canvas.draw_polygon({pts[0], pts[1], pts[2], pts[3]}, {Color(0.93f * g, 0.88f * g, 0.76f * g)});
    }
    // The first corner is repeated to close the line.
    const std::vector<Vec2> outline = {v2(C::leaf_point(0, 0, t, backwards, box)),
                                       v2(C::leaf_point(1, 0, t, backwards, box)),
                                       v2(C::leaf_point(1, 1, t, backwards, box)),
                                       v2(C::leaf_point(0, 1, t, backwards, box)),
                                       v2(C::leaf_point(0, 0, t, backwards, box))};
    canvas.draw_polyline(outline, Color::hex("#b4a080"), 0.7f, true);
}

void StoryPageTurn::draw_cover(eng::Canvas& canvas) {
    const glm::vec2 box(size().x, size().y);
    const float w = box.x, h = box.y;
    const float t = float(progress);
    const bool front = t < 0.5f;
    const float cosine = std::cos(PI * t);
    const float strength = std::sin(PI * t);
    const float opacity = C::cover_opacity(t, bool(opening_snapshot));
    // The cover's free edge travels from w at the start, through w / 2 at half time, to 0 at the
    // end.
    const float edge = w * 0.5f + w * 0.5f * cosine;
    for (int i = 0; i < C::COVER_SHADOWS; ++i) {
        // In the second half the shadow stays at the middle line instead of following the edge.
        const float x = (front ? edge : w * 0.5f) + 2.0f * float(i);
        const float a = strength * 0.07f * (1.0f - float(i) / float(C::COVER_SHADOWS));
        canvas.draw_rect(eng::Rect2(x, 8.0f, 3.0f, h - 12.0f), Color(0.1f, 0.08f, 0.05f, a));
    }
    const eng::TextureRef& tex = front ? leather : (opening_snapshot ? opening_snapshot : paper);
    for (int i = 0; i < C::COVER_STRIPS; ++i) {
        const float a = float(i) / float(C::COVER_STRIPS);
        const float b = float(i + 1) / float(C::COVER_STRIPS);
        const Vec2 pts[4] = {v2(C::cover_point(a, 0, t, box)), v2(C::cover_point(b, 0, t, box)),
                             v2(C::cover_point(b, 1, t, box)), v2(C::cover_point(a, 1, t, box))};
        // The outside uses the full width of its texture. The inside uses the left half mirrored:
        // u runs from 0.5 at the middle line to 0 at the free edge, so the picture reads the right
        // way round once the cover has turned over.
        const float ua = front ? a : 0.5f - a * 0.5f;
        const float ub = front ? b : 0.5f - b * 0.5f;
        const Vec2 uvs[4] = {Vec2(ua, 0), Vec2(ub, 0), Vec2(ub, 1), Vec2(ua, 1)};
        const float g = C::cover_light(b, t);
        const Color tint(g, g, g, opacity);
        if (tex) canvas.draw_quad(tex, pts, uvs, tint);
        else canvas.draw_polygon({pts[0], pts[1], pts[2], pts[3]}, {Color(0.36f * g, 0.22f * g, 0.14f * g, opacity)});
    }
    // What follows is decoration on the outside, which is out of sight from half time on.
    if (!front) return;
    // Places marks through the same cover_point() as the strips, so they move with the cover as it
    // turns.
    auto at = [&](float u, float v) { return v2(C::cover_point(u, v, t, box)); };
    for (float v : {0.12f, 0.29f, 0.73f, 0.9f}) {
        canvas.draw_line(at(0.008f, v), at(0.095f, v), Color::hex("#1d191680"), 4.0f);
        canvas.draw_line(at(0.008f, v - 0.004f), at(0.095f, v - 0.004f), Color::hex("#aa917744"), 1.0f);
    }
    for (int i = 0; i < 72; ++i) {
        // 72 short dashes spaced 0.94 / 72, about 0.013, apart. The first starts at 0.03 and the
        // last ends near 0.963.
        const float v = 0.03f + float(i) * 0.94f / 72.0f;
        canvas.draw_line(at(0.055f, v), at(0.055f, v + 0.006f), Color::hex("#b29b7666"), 1.0f);
    }
    if (C::title_shown(t) && font) {
        constexpr const char* TITLE = "爷爷的日记";
        constexpr int SIZE = 26;
        const float width = font->measure(TITLE, SIZE);
        // Moves the origin to the middle line and narrows the text by the cosine, so the title
        // shrinks towards that line with the cover. At progress 0 it is centred at 0.75 w. The
        // cosine stays positive here because t is below 0.5.
        canvas.draw_set_transform(Vec2(w * 0.5f, 0.0f), 0.0f, Vec2(cosine, 1.0f));
        const Vec2 pos(w * 0.25f - width * 0.5f, 0.38f * h);
        // A dark copy one unit lower goes first, so the light title stands out against the
        // leather.
        canvas.draw_string(*font, pos + Vec2(0, 1), TITLE, SIZE, Color::hex("#1d1915"));
        canvas.draw_string(*font, pos, TITLE, SIZE, Color::hex("#b6a584"));
        // Without the reset, later drawing on this canvas would keep the shift and the narrowing.
        canvas.draw_reset_transform();
    }
}

}  // namespace game
