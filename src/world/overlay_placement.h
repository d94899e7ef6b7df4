#pragma once
// Where the pieces that float over the world and the HUD stand this frame. Each piece (a guide
// marker, a caption, a card, a strip, a note, a prompt, a cursor) registers once: its name, its
// rank, and two calls — one that says where it would stand (its rectangle on screen, what it
// points at, whether it may move, shrink or wait) and one that puts it where the pass decides.
// The fixed HUD (compass, minimap, top row, status row, touch controls) registers what it
// covers. One pass a frame, after every piece has worked out its wish and before the layout
// draws, places them from the highest rank down: nothing overlaps another piece, the fixed HUD
// or anything a piece points at, everything stays inside the window, and a piece with no room
// waits. Pieces never look at each other.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/ui/geometry.h"

namespace eng {
class Control;
class Label;
}

namespace game {

class World;

class OverlayPlacement : public eng::Node {
  public:
    // After the pieces (guides 100, markers 110, task guidance 160) have set their wishes.
    static constexpr int PRIORITY = 900;
    static constexpr float GAP = 6.0f;     // between two placed pieces
    static constexpr float MARGIN = 4.0f;  // from the window's edge

    // What may happen to a piece that has no room where it wants to stand.
    enum May : unsigned { STAY = 0, MOVE = 1, SHRINK = 2, WAIT = 4 };

    // The ranks, highest placed first: the fishing view's fight cue, the lesson's card, what
    // leads to a person, the prompt, the cards and notes, the onboarding strip, the captions of
    // what to press, the help text, then chatter.
    enum Rank : int {
        FIGHT_CUE = 95,
        LESSON_CARD = 90,
        LEAD_MARKER = 80,
        PROMPT = 70,
        NEXT_CARD = 60,
        ARRIVAL_NOTE = 55,
        CURSOR = 50,
        TIP = 45,
        // After what it may frame (a marker, the card), so it sees where that now stands.
        CAPTION = 40,
        HELP_CARD = 35,
        RESIDENT_MARKER = 30,
        TOAST = 20,
    };

    struct Wish {
        eng::Rect2 rect;                   // on screen, window pixels
        std::optional<eng::Rect2> target;  // what it points at: it never covers it
        unsigned may = STAY;
        float reach = 1e9f;       // the farthest it may move from its wish
        float min_scale = 0.7f;   // the smallest it may shrink to
        bool vertical_only = false;  // moves up or down only (a strip centred on the screen)
        bool down_only = false;      // never moves above its wish
        // Text beside the target that it must not cover either (the other lines of the panel
        // its target sits in); only this piece keeps off them.
        std::vector<eng::Rect2> keep_clear;
        // What it carries past its own rect (a glyph on its corner): goes wherever it goes,
        // keeps clear and inside the window as it does, and is placed as a piece of its own.
        struct Carried {
            std::string name;
            eng::Rect2 rect;
            bool operator==(const Carried&) const = default;
        };
        std::vector<Carried> carried;
        bool operator==(const Wish&) const = default;
    };

    struct Placed {
        std::string name;
        int rank = 0;
        bool fixed = false;
        bool shown = false;       // false: it waits this frame
        eng::Rect2 rect;          // where it stands (its wish while it waits)
        float scale = 1.0f;       // of its wish's size
        std::optional<eng::Rect2> target;
        std::string carried_by;   // the piece it goes with, if it is carried
    };

    using Want = std::function<std::optional<Wish>()>;
    using Put = std::function<void(const Placed&)>;

    OverlayPlacement();

    // The world's placement (built with the HUD), or null.
    static OverlayPlacement* of(const World& world);

    // A floating piece. `owner` ends its registration when it leaves; `want` is asked in rank
    // order, after every higher piece has been put, so a piece that follows another (a halo's
    // caption round a marker) sees where that one now stands. `put` may be empty.
    void add(const eng::Node* owner, std::string name, int rank, Want want, Put put = {});
    // What the fixed HUD covers: its rects on screen, appended to the pass's list (none while
    // it is hidden).
    using Cover = std::function<void(std::vector<eng::Rect2>&)>;
    void add_fixed(const eng::Node* owner, std::string name, Cover cover);

    // One pass over every piece for a window of `view`.
    void place(eng::Vec2 view);
    // Which pass runs (or ran last): a piece asked twice in one pass may keep what it worked
    // out the first time. Never 0 once a pass has run, and unique among placements.
    uint64_t pass() const { return pass_; }
    // The last pass: every fixed rect and every piece, placed or waiting.
    const std::vector<Placed>& placed() const { return placed_; }
    const Placed* find(const std::string& name) const;

    // The nearest free spot for `want` inside `window` (rect lists are screen rects), or none.
    static std::optional<eng::Rect2> find_room(const eng::Rect2& want, const std::vector<eng::Rect2>& taken,
                                               const eng::Rect2& window, const Wish& how);
    // Whether `r` keeps GAP clear of every rect in `taken`.
    static bool clear_of(const eng::Rect2& r, const std::vector<eng::Rect2>& taken, float gap = GAP);

    // A control's wish from its on-screen rect, and its move to a placed rect through its
    // parent's transform (hidden while it waits). With `base_scale` its scale becomes that
    // times the placed scale; without, it keeps its own.
    static eng::Rect2 screen_rect(const eng::Control& c);
    // The text of the panel `framed` sits in (its outermost panel box), as seen on screen:
    // every shown label and button but `framed`, its own children and what holds it, and every
    // tab of its tab strips but the one under `aim`. Empty when it sits in no panel. A card
    // drawn without a panel box (the catch card) counts as one when it carries PANEL_META.
    static constexpr const char* PANEL_META = "overlay_panel";
    // The part of a label's box its text takes, as seen on screen.
    static eng::Rect2 label_text(const eng::Label& label);
    static std::vector<eng::Rect2> panel_text(const eng::Control& framed, const std::optional<eng::Rect2>& aim = {});
    static void move_to(eng::Control& c, const Placed& p, float base_scale = 0.0f);

    void process(double dt) override;

  private:
    struct Entry {
        std::weak_ptr<void> life;
        std::string name;
        int rank = 0;
        bool fixed = false;
        Want want;
        Put put;
        Cover cover;
        size_t order = 0;
    };
    // Where `e` stands for `wish` with `taken` already covered: it first, then what it carries.
    std::vector<Placed> place_one(const Entry& e, const Wish& wish, const std::vector<eng::Rect2>& taken,
                                  const eng::Rect2& window);
    // Writes the pass's `placed_` over last pass's, so its names keep their storage.
    void record(const Placed& p);
    // What one piece asked last pass and what it was given (the piece and what it carries).
    struct Memo {
        size_t order = 0;
        std::optional<Wish> wish;
        std::vector<Placed> given;
    };
    std::vector<Entry> entries_;
    std::vector<Placed> placed_;
    uint64_t pass_ = 0;
    size_t next_order_ = 0;
    // The pieces in placing order, sorted again only when one comes or goes.
    std::vector<const Entry*> pieces_;
    bool pieces_stale_ = true;
    // Last pass's window, fixed rects and pieces: a piece whose wish, and every wish and fixed
    // rect before it, is as it was stands where it stood, without searching for room again.
    eng::Vec2 memo_view_{-1.0f};
    std::vector<eng::Rect2> memo_fixed_;
    std::vector<Memo> memo_;
    // This pass's covered rects and a piece's blocked ones, kept for their storage.
    std::vector<eng::Rect2> taken_;
    std::vector<eng::Rect2> blocked_;
    // How much of `placed_` this pass has written (what stands after it is last pass's).
    size_t recorded_ = 0;
};

}  // namespace game
