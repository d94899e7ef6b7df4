/*
 * Builds, lays out and runs the diary: a directory on the left page, the chosen chapter, letter or
 * person on the right. The fixed controls are made once; after that, handlers change a few state
 * fields (section, reading page, open letter or dinner) and call rebuild(), which throws the old
 * rows away and writes new ones from the story's state, or turn_page(), which does the same under
 * a moving leaf. Work that must wait for the containers, such as sketches, scrolling to the
 * current entry and the picture for the opening cover, is counted down in process(). Positions are
 * kept in layout units of the book and scaled to pixels by one factor.
 */
#include "story/story_book.h"

#include <algorithm>
#include <cmath>

#include "data/record_checks.h"
#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/input/keys.h"
#include "engine/render/gl.h"
#include "engine/render/shader.h"
#include "engine/ui/all.h"
#include "shell/game_settings.h"
#include "shell/trade_art.h"
#include "story/island_story.h"
#include "story/story_book_layout.h"
#include "story/story_catalog.h"
#include "story/story_journal.h"
#include "story/story_moments.h"
#include "story/story_page_turn.h"
#include "world/world.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;
namespace J = StoryJournal;
namespace L = StoryBookLayout;

constexpr const char* PAPER_SHADER = "aged_diary_paper.glsl";
constexpr const char* SKETCH_SHADER = "diary_sketch.glsl";
// The most directory rows layout_sketches() hands to the sketch shader; its readable_rows array
// must hold at least this many.
constexpr int MAX_READABLE = 32;
// Below this the drawing would be too small to read; it then stands behind the rows.

std::shared_ptr<eng::StyleBoxFlat> box(const char* fill, const char* border, float radius = 4.0f) {
    auto b = TradeArt::swatch(Color::hex(fill), Color::hex(border), radius);
    return b;
}

// A button on the paper: cream, brown border, ink text.
void paper_button(eng::Button& b, bool selected = false) {
    // A selected button differs in its resting fill; hover, pressed and disabled look the same for
    // both kinds.
    b.add_theme_stylebox_override("normal", box(selected ? "#d9c69b" : "#efe0bd", "#b59b70"));
    b.add_theme_stylebox_override("hover", box("#f6e8c8", "#9b7f52"));
    b.add_theme_stylebox_override("pressed", box("#d9c69b", "#8a6f45"));
    b.add_theme_stylebox_override("disabled", box("#e6dcc4", "#c8b894"));
    b.add_theme_stylebox_override("focus", std::make_shared<eng::StyleBoxEmpty>());
    b.add_theme_color_override("font_color", Color::hex(StoryBook::INK));
    b.add_theme_color_override("font_focus_color", Color::hex(StoryBook::INK));
    b.add_theme_color_override("font_disabled_color", Color::hex(StoryBook::MUTED));
    b.add_theme_color_override("icon_color", Color::hex("#80603d"));
}

const std::vector<std::string>& diary_families() {
    static const std::vector<std::string> f = {"KaiTi", "STKaiti", "Noto Serif CJK SC"};
    return f;
}

// The leather edges, the stacked page edges and the paper under the book rectangle.
class BookFrame : public eng::Control {
  public:
    // The frame is mere decoration over the whole stage, so it takes no mouse input.
    BookFrame() : eng::Control("BookFrame") { set_mouse_filter(MouseFilter::IGNORE); }
    eng::TextureRef leather, paper;
    std::shared_ptr<eng::CanvasMaterial> paper_material;

    void draw(eng::Canvas& cv) override {
        const float w = size().x, h = size().y;
        // Only the rim of each shadow layer shows past the cover, so only the rim is drawn.
        for (int i = 0; i < 12; ++i) {
            // Twelve faint layers grow outwards, g running from 0.6 to 7.2, and are shifted by (1,
            // 4) so that the shadow falls down and right. Where the layers overlap their alpha of
            // 0.035 adds up to about 35 percent black; further out fewer layers reach, which gives
            // the soft edge.
            const float g = 0.6f * float(i + 1);
            const eng::Rect2 r(-8.0f - g + 1.0f, -8.0f - g + 4.0f, w + 16.0f + 2 * g, h + 16.0f + 2 * g);
            const float band = 16.0f;
            const Color c(0.0f, 0.0f, 0.0f, 0.035f);
            cv.draw_rect(eng::Rect2(r.position, Vec2(r.size.x, band)), c);
            cv.draw_rect(eng::Rect2(r.position.x, r.end().y - band, r.size.x, band), c);
            // The side strips are shortened by one band at both ends, so the corners are not
            // darkened twice within a layer.
            cv.draw_rect(eng::Rect2(r.position.x, r.position.y + band, band, r.size.y - 2 * band), c);
            cv.draw_rect(eng::Rect2(r.end().x - band, r.position.y + band, band, r.size.y - 2 * band), c);
        }
        // The cover: a little larger than the pages, dipping at the spine.
        const std::vector<Vec2> cover = {{-10, -8},         {w * 0.25f, -10}, {w * 0.5f - 6, -6}, {w * 0.5f, -2},
                                         {w * 0.5f + 6, -6}, {w * 0.75f, -10}, {w + 10, -8},       {w + 10, h + 10},
                                         {w * 0.5f + 6, h + 8}, {w * 0.5f, h + 4}, {w * 0.5f - 6, h + 8}, {-10, h + 10}};
        std::vector<Vec2> uv;
        // Maps the cover's extent, -10 to w + 10 and -10 to h + 10, onto 0 to 1 of the leather
        // picture.
        for (const Vec2& p : cover) uv.push_back(Vec2((p.x + 10) / (w + 20), (p.y + 10) / (h + 20)));
        // Without the leather picture no texture coordinates are passed and the cover is plain
        // brown.
        cv.draw_polygon(cover, {Color::hex("#5a3a26")}, leather ? uv : std::vector<Vec2>{}, leather);
        std::vector<Vec2> ring = cover;
        // A polyline is open, so the first point is repeated to close the outline.
        ring.push_back(cover.front());
        cv.draw_polyline(ring, Color::hex("#2a1c12"), 1.5f, true);
        // Page edges, curling up towards the middle of each half.
        for (int half = 0; half < 2; ++half) {
            for (int k = 0; k < 24; ++k) {
                // The inset shrinks from 7.0 to 0.56 over the 24 lines. On the top edge that puts
                // the ends of the lines at y from -1 to 5.44; whatever falls inside the page
                // rectangle is covered by the paper drawn afterwards.
                const float inset = 7.0f - float(k) * 0.28f;
                const float mix = float(k) / 23.0f;
                Color c = Color::hex("#a28d64").lerp(Color::hex("#ddd0aa"), mix);
                // One line in four is darkened to 82 percent, so the stack reads as separate
                // sheets.
                if (k % 4 == 3) c = Color(c.r * 0.82f, c.g * 0.82f, c.b * 0.82f, c.a);
                for (int edge = 0; edge < 2; ++edge) {
                    std::vector<Vec2> line;
                    for (int i = 0; i <= 40; ++i) {
                        const float f = float(i) / 40.0f;
                        const float x = half == 0 ? f * w * 0.5f : w * 0.5f + f * w * 0.5f;
                        // Half a sine wave: 0 at the outer edge and at the spine, 3 units in the
                        // middle of the half.
                        const float curl = std::sin(3.14159265f * f) * 3.0f;
                        const float y = edge == 0 ? -inset + 6.0f - curl : h + inset - 6.0f + curl;
                        line.push_back(Vec2(x, y));
                    }
                    cv.draw_polyline(line, c, 1.0f, false);
                }
            }
        }
        if (paper) {
            cv.set_material(paper_material, eng::Rect2(Vec2(0.0f), size()));
            cv.draw_texture_rect(paper, eng::Rect2(Vec2(0.0f), size()));
            // The material is taken off again, so what is drawn next on this canvas does not pass
            // through the paper shader.
            cv.set_material(nullptr, eng::Rect2());
        } else {
            cv.draw_rect(eng::Rect2(Vec2(0.0f), size()), Color::hex("#eadcb8"));
        }
    }
};

// Stitches over the spine, ruled lines on the right page and the ribbon.
class PaperArt : public eng::Control {
  public:
    PaperArt() : eng::Control("PaperArt") { set_mouse_filter(MouseFilter::IGNORE); }
    void draw(eng::Canvas& cv) override {
        const float w = size().x, h = size().y, spine = w * 0.5f;
        cv.draw_rect(eng::Rect2(spine - 1.0f, 0.0f, 2.0f, h), Color::hex("#8a795b55"));
        for (float f : {0.24f, 0.43f, 0.62f, 0.81f}) {
            const float y = f * h;
            cv.draw_line(Vec2(spine - 7, y), Vec2(spine + 7, y), Color::hex("#7a664488"), 1.6f);
            cv.draw_line(Vec2(spine - 7, y + 3), Vec2(spine + 7, y - 3), Color::hex("#7a664455"), 1.0f);
        }
        // The rules stand 28 units apart and stop 75 above the bottom: a page 600 high gets 13 of
        // them, from 170 to 506.
        for (float y = 170.0f; y <= h - 75.0f; y += 28.0f)
            cv.draw_line(Vec2(spine + 34, y), Vec2(w - 40, y), Color::hex("#8a795b1c"), 1.0f);
        const float rx = spine - 37.0f;
        // The ribbon hangs 37 units left of the spine; its lower middle point at 70 lies above the
        // corners at 78, which cuts the notch.
        cv.draw_polygon({Vec2(rx - 6, -4), Vec2(rx + 6, -4), Vec2(rx + 6, 78), Vec2(rx, 70), Vec2(rx - 6, 78)},
                        {Color::hex("#8e2f2acc")});
    }
};

// Gives null when there is no asset library or the picture fails to load; an error text is logged.
// The drawing code has plain colours to fall back on for paper and leather.
eng::TextureRef load(const eng::Node* from, const char* path) {
    eng::AssetLibrary* lib = from ? eng::AssetLibrary::of(from) : nullptr;
    if (!lib) return nullptr;
    std::string err;
    eng::TextureRef t = lib->load_texture(path, &err);
    if (!t && !err.empty()) eng::log_error("story book: %s", err);
    return t;
}

// The book's own line icons (white, tinted where they are used); the coin and the book of the
// reward tiles are the trade pictures.
eng::TextureRef diary_icon(const eng::Node* from, const std::string& id) {
    // rfind from position 0 is a starts-with test, so an id that merely contains "fish_" further
    // in goes to the diary's own icons.
    if (id == "coin" || id.rfind("fish_", 0) == 0) return TradeArt::texture(from, id);
    return load(from, ("assets/ui/diary/icons/" + id + ".png").c_str());
}

}  // namespace

// The controls are built once and kept hidden; pictures and shaders wait for the first open().
StoryBook::StoryBook() : eng::Control("StoryBook") {
    set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    set_theme(TradeArt::theme());
    build();
    hide();
}

StoryBook::~StoryBook() = default;

// Children are drawn in the order they are added, so the order here is the layering: shade, book,
// then the turning leaf. rebuild() later empties chapter_list, content, actions and reward, so
// keep no lasting control in those four.
void StoryBook::build() {
    diary_font_ = eng::Font::from_families(diary_families());
    shade_ = add_child<eng::ColorRect>(Color::hex("#171d19dc"), "Shade");
    shade_->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    // The shade takes the clicks that miss the book, so they do not reach what lies behind it.
    shade_->set_mouse_filter(MouseFilter::STOP);
    clip_ = add_child<eng::Control>("BookClip");
    // apply_opening_clip() narrows this control to the right half while the cover opens; without
    // clipping the left page would show too early.
    clip_->set_clip_contents(true);
    clip_->set_mouse_filter(MouseFilter::IGNORE);
    stage = clip_->add_child<eng::Control>("BookStage");
    stage->set_mouse_filter(MouseFilter::IGNORE);
    // Within the stage the frame comes first, then stitches and ruled lines, the sketches, and
    // last the text, so the writing is on top.
    auto* frame = stage->add_child<BookFrame>();
    frame->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    auto* art = stage->add_child<PaperArt>();
    art->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    margin_sketch = stage->add_child<eng::TextureRect>(nullptr, "MarginSketch");
    water_sketch = stage->add_child<eng::TextureRect>(nullptr, "WaterSketch");
    for (eng::TextureRect* s : {margin_sketch, water_sketch}) {
        s->set_mouse_filter(MouseFilter::IGNORE);
        // The picture's own size must not count, since place_sketch() sets the size to fit the
        // free room.
        s->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
        s->hide();
    }

    auto* margin = stage->add_child<eng::MarginContainer>("BookMargin");
    margin->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    margin->set_margins(32, 20, 32, 20);
    margin->set_mouse_filter(MouseFilter::IGNORE);
    panel = margin;
    auto* column = margin->add_child<eng::VBoxContainer>("Column");
    column->set_separation(6);

    auto* top = column->add_child<eng::HBoxContainer>("TopRow");
    auto* title = top->add_child<eng::Label>("爷爷的日记", "Title");
    title->set_font_size(28);
    title->add_theme_font_override("font", diary_font_);
    title->set_font_color(Color::hex(INK));
    title->set_h_size_flags(SIZE_EXPAND_FILL);
    balance = top->add_child<eng::Label>("", "Balance");
    balance->set_font_size(14);
    balance->set_font_color(Color::hex(MUTED));
    balance->set_v_size_flags(SIZE_SHRINK_CENTER);
    close_button = top->add_child<eng::Button>("×", "CloseButton");
    close_button->set_font_size(24);
    close_button->set_custom_minimum_size(Vec2(40, 40));
    close_button->set_tooltip_text("合上日记 · Esc");
    close_button->set_focus_mode(FocusMode::NONE);
    for (const char* state : {"normal", "hover", "pressed", "focus"})
        close_button->add_theme_stylebox_override(state, std::make_shared<eng::StyleBoxEmpty>());
    close_button->add_theme_color_override("font_color", Color::hex("#6e2e22"));
    // The cross asks the story to close instead of hiding the book directly, so the story takes
    // part in the closing.
    close_button->pressed.connect(this, [this] {
        if (story) story->close();
    });
    auto* rule = column->add_child<eng::ColorRect>(Color::hex("#8a795b55"), "Rule");
    rule->set_custom_minimum_size(Vec2(0, 1));

    auto* pages = column->add_child<eng::HBoxContainer>("Pages");
    pages->set_v_size_flags(SIZE_EXPAND_FILL);
    pages->set_separation(16);
    auto* left = pages->add_child<eng::VBoxContainer>("LeftPage");
    left->set_separation(6);
    auto* marks = left->add_child<eng::HBoxContainer>("Bookmarks");
    marks->set_separation(8);
    // The position in these arrays is the section number: 0 for the main story, 1 for the people.
    const char* names[2] = {"MainBookmark", "PeopleBookmark"};
    const char* labels[2] = {"旧约", "故人"};
    const char* tips[2] = {"潮声里的旧约 · 主线与后续章节", "岛上故人 · 人物支线"};
    for (int i = 0; i < 2; ++i) {
        auto* b = marks->add_child<eng::Button>(labels[i], names[i]);
        b->set_font_size(14);
        b->set_custom_minimum_size(Vec2(88, 34));
        b->set_tooltip_text(tips[i]);
        b->set_icon_max_width(18);
        b->pressed.connect(this, [this, i] { switch_section(i); });
        section_buttons[i] = b;
    }
    directory = left->add_child<eng::ScrollContainer>("Directory");
    directory->set_horizontal_scroll_mode(eng::ScrollContainer::ScrollMode::DISABLED);
    directory->set_v_size_flags(SIZE_EXPAND_FILL);
    directory->set_custom_minimum_size(Vec2(230, 0));
    // Scrolling moves the rows the sketch has to stay clear of. The flag leaves the new placement
    // to process(), so several scroll steps in a frame cost one layout.
    directory->scrolled.connect(this, [this] { sketches_dirty_ = true; });
    chapter_list = directory->add_child<eng::VBoxContainer>("ChapterList");
    chapter_list->set_h_size_flags(SIZE_EXPAND_FILL);
    chapter_list->set_separation(4);

    auto* binding = pages->add_child<eng::Control>("Binding");
    binding->set_custom_minimum_size(Vec2(2, 0));
    binding->set_mouse_filter(MouseFilter::IGNORE);

    auto* right = pages->add_child<eng::VBoxContainer>("RightPage");
    right->set_h_size_flags(SIZE_EXPAND_FILL);
    right->set_separation(4);
    category_label = right->add_child<eng::Label>("", "Category");
    category_label->set_font_size(13);
    category_label->set_font_color(Color::hex(MUTED));
    heading = right->add_child<eng::Label>("", "Heading");
    heading->set_font_size(25);
    heading->add_theme_font_override("font", diary_font_);
    heading->set_font_color(Color::hex(INK));
    subtitle = right->add_child<eng::Label>("", "Subtitle");
    subtitle->set_font_size(16);
    subtitle->set_font_color(Color::hex(INK));
    subtitle->set_autowrap(true);
    // The small line above the scrolled text; despite its name, set_section_title() writes to the
    // heading instead.
    section_title = right->add_child<eng::Label>("", "SectionTitle");
    section_title->set_font_size(14);
    section_title->set_font_color(Color::hex("#80603d"));
    scroll = right->add_child<eng::ScrollContainer>("Scroll");
    scroll->set_horizontal_scroll_mode(eng::ScrollContainer::ScrollMode::DISABLED);
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    auto* body = scroll->add_child<eng::VBoxContainer>("Body");
    body->set_h_size_flags(SIZE_EXPAND_FILL);
    content = body->add_child<eng::VBoxContainer>("Content");
    content->set_h_size_flags(SIZE_EXPAND_FILL);
    content->set_separation(6);
    // The photo card and the invitation, always in view under the page's text.
    photo_slot_area = right->add_child<eng::Control>("RightPagePhoto");
    photo_slot_area->hide();
    photo_actions_area = right->add_child<eng::Control>("PhotoActions");
    photo_actions_area->hide();
    reward = right->add_child<eng::HBoxContainer>("Reward");
    reward->set_separation(10);
    actions = right->add_child<eng::VBoxContainer>("Actions");
    actions->set_separation(6);

    message = column->add_child<eng::Label>("", "Message");
    message->set_font_size(14);
    message->set_font_color(Color::hex("#80603d"));
    message->set_autowrap(true);

    // The sketches follow the page as soon as its containers have placed it, before it is drawn.
    for (eng::Container* placed : {static_cast<eng::Container*>(content), static_cast<eng::Container*>(chapter_list)})
        placed->sort_finished.connect(this, [this] {
            // Nothing is placed while the book is hidden; rebuild() has marked the sketches dirty,
            // so process() places them once it is shown.
            if (is_visible()) layout_sketches();
        });
    // The leaf is a child of the book itself and not of the clip, so it can move outside the
    // clipped area, and being added last it lies over the pages.
    page_turn = add_child<StoryPageTurn>();
    page_turn->font = diary_font_;
    page_turn->opening_progress.connect(this, [this](double p) { apply_opening_clip(p); });
    page_turn->animation_finished.connect(this, [this] {
        // Raising the generation makes the ticket of a pending capture stale, so no snapshot
        // arrives after the animation is over.
        ++capture_generation;
        capture_wait_ = -1;
        capture_target_.reset();
        // Progress 1.0 takes away the sideways shift and opens the clip to both pages.
        apply_opening_clip(1.0);
        // turn_page() switches the kept frame off while the leaf carries it; here it is switched
        // on again for the next turn, unless the book has been closed.
        if (eng::Ui* ui = eng::Ui::find(tree())) ui->set_keep_last_frame(is_visible());
    });
    visibility_changed.connect(this, [this] {
        // Closing in the middle of an animation ends it, so the leaf is not still under way at the
        // next opening.
        if (!is_visible() && page_turn && page_turn->running()) page_turn->cancel();
        if (eng::Ui* ui = eng::Ui::find(tree())) ui->set_keep_last_frame(is_visible());
    });
}

// Converts layout units to pixels: an origin of (100, 50) with a factor of 1.5 and no shift puts
// the corner at (150, 75).
eng::Rect2 StoryBook::book_screen_rect() const {
    return eng::Rect2((origin_ + Vec2(shift_, 0.0f)) * factor_, book_ * factor_);
}

// Goes by the leaf being visible, for the opening cover as well as for a turned page. The page's
// handlers test this and ignore presses meanwhile.
bool StoryBook::turning() const { return page_turn && page_turn->is_visible(); }

// Opens on the main section without letter, status or last exchange. The folded directory, the
// volume page and the dinner flag stay as they were left.
void StoryBook::open() {
    section = 0;
    side_pages.reading = false;
    letter_open = false;
    status.clear();
    if (story) story->last_exchange.clear();
    // Loaded at the first opening; if the paper picture fails, paper_ stays null and the next
    // opening tries again. Without a GL context the materials stay null, and the places that set
    // uniforms test for that.
    if (!paper_) {
        paper_ = load(this, PAPER);
        leather_ = load(this, LEATHER);
        if (eng::gl_available()) {
            paper_material_ = eng::CanvasMaterial::from_file(PAPER_SHADER);
            margin_material_ = eng::CanvasMaterial::from_file(SKETCH_SHADER);
            water_material_ = eng::CanvasMaterial::from_file(SKETCH_SHADER);
        }
        auto* frame = static_cast<BookFrame*>(stage->find_child("BookFrame", false));
        frame->leather = leather_;
        frame->paper = paper_;
        frame->paper_material = paper_material_;
        if (paper_material_) {
            paper_material_->set_uniform("spine", 0.5f);
        }
        margin_sketch->set_material(margin_material_);
        water_sketch->set_material(water_material_);
        const char* marks[2] = {"book", "heart"};
        for (int i = 0; i < 2; ++i) section_buttons[i]->set_icon(diary_icon(this, marks[i]));
        page_turn->paper = paper_;
        page_turn->leather = leather_;
    }
    // The order counts: rows must exist before they are laid out, and layout_panel() must know the
    // book size before the cover moves. The capture starts last, because layout_panel() outside an
    // opening raises capture_generation and would void a ticket taken earlier.
    rebuild();
    show();
    layout_panel();
    scroll_to_top();
    reveal_current();
    page_turn->play(true, false);
    start_opening_capture();
    if (eng::Ui* ui = eng::Ui::find(tree()); ui && ui->focus_owner() == close_button) ui->set_focus(nullptr);
}

void StoryBook::scroll_to_top() {
    if (scroll) scroll->set_v_scroll(0.0f);
}

// Takes the factor, origin and book size for the window and applies them. The stage and the leaf
// keep their size in layout units and are scaled as a whole, so the code that fills the pages need
// not know the window size.
void StoryBook::layout_panel() {
    eng::Ui* ui = eng::Ui::find(tree());
    const Vec2 view = ui ? ui->viewport_size() : size();
    if (view.x != viewport_.x || view.y != viewport_.y) {
        // A new window size ends a turn at once.
        if (turning() && viewport_.x > 0.0f) page_turn->cancel();
        viewport_ = view;
    }
    const L::Placement p = L::place(glm::vec2(view.x, view.y));
    factor_ = p.factor;
    origin_ = Vec2(p.origin.x, p.origin.y);
    book_ = Vec2(p.book.x, p.book.y);
    stage->set_size(book_);
    stage->set_scale(Vec2(factor_, factor_));
    page_turn->set_size(book_);
    page_turn->set_scale(Vec2(factor_, factor_));
    // The 98 units are the two side margins of 32, the two gaps of 16 around the binding and the
    // binding's own 2. For a book 1000 wide each page gets 451, the left one runs from 32 to 483
    // and the binding lies at 499 to 501, right on the spine. Changing any of those sizes means
    // changing this sum.
    if (auto* left = stage->find_child("LeftPage", true); auto* c = dynamic_cast<eng::Control*>(left))
        c->set_custom_minimum_size(Vec2((book_.x - 98.0f) * 0.5f, 0.0f));
    if (paper_material_) paper_material_->set_uniform("paper_size", book_);
    // An opening under way keeps its progress through the new layout; otherwise the book counts as
    // fully open.
    apply_opening_clip(turning() && page_turn->opening ? page_turn->progress : 1.0);
    // Outside an opening a new layout makes a pending capture worthless, so its ticket is voided.
    if (!turning() || !page_turn->opening) ++capture_generation;
    sketches_dirty_ = true;
}

// Sets the clip, the stage and the leaf for one moment of the opening; 1.0, or no opening at all,
// gives the resting position.
void StoryBook::apply_opening_clip(double progress) {
    const bool closing_cover = turning() && page_turn->opening && progress < 1.0;
    // A closed book shows its right half alone, so it starts a quarter of the width to the left:
    // with a width of 1000 the shift is -250 and that half spans 250 to 750, centred in the book's
    // place. The shift fades to 0 as the cover opens.
    shift_ = closing_cover ? -(book_.x / 4.0f) * float(1.0 - progress) : 0.0f;
    // Clip in layout units around the book, then into pixels.
    Vec2 from, to;
    if (closing_cover) {
        // While the cover opens, the clip begins at the spine and hides the left page. The extra
        // units outside the book leave room for the cover's rim.
        from = Vec2(book_.x * 0.5f, -12.0f);
        to = Vec2(book_.x + 11.0f, book_.y + 14.0f);
    } else {
        from = Vec2(-9.0f, -12.0f);
        to = Vec2(book_.x + 11.0f, book_.y + 14.0f);
    }
    const Vec2 book_pos = origin_ + Vec2(shift_, 0.0f);
    const Vec2 clip_pos = (book_pos + from) * factor_;
    clip_->set_position(clip_pos);
    clip_->set_size((to - from) * factor_);
    // The stage is a child of the clip, so the clip's position is subtracted to keep the book
    // still on screen. With the book at (100, 50), factor 2 and a clip starting at (-9, -12), the
    // clip goes to (182, 76) and the stage to (18, 24) within it. The leaf is not inside the clip
    // and gets the full position.
    stage->set_position(book_pos * factor_ - clip_pos);
    page_turn->set_position(book_pos * factor_);
}

// Prepares a picture of the open book for the cover animation. The ticket remembers the current
// generation; step_opening_capture() gives up as soon as the two differ.
void StoryBook::start_opening_capture() {
    if (!eng::gl_available()) return;
    ++capture_generation;
    capture_ticket_ = capture_generation;
    capture_wait_ = 0;
    capture_target_.reset();
}

void StoryBook::step_opening_capture() {
    // -1 means no capture is under way, 0 that one has been asked for, 1 that the book has been
    // drawn and waits to be read.
    if (capture_wait_ < 0) return;
    // A finished animation or a closed book drops the capture together with its render target.
    if (capture_ticket_ != capture_generation || !is_visible()) {
        capture_wait_ = -1;
        capture_target_.reset();
        return;
    }
    ++capture_wait_;
    eng::Ui* ui = eng::Ui::find(tree());
    if (capture_wait_ == 1) {
        // The sketches are placed first, so that the snapshot shows them as the open book will.
        layout_sketches();
        capture_target_ = std::make_unique<eng::RenderTarget>();
        eng::RenderTargetFormat f;
        f.depth = false;
        // The target has the book's size in pixels: 1000 by 700 units at a factor of 1.25 make
        // 1250 by 875.
        const int w = int(std::lround(book_.x * factor_)), h = int(std::lround(book_.y * factor_));
        // If there is no interface, or the target or the drawing fails, the capture ends here and
        // the cover opens without a snapshot.
        if (!ui || !capture_target_->resize(w, h, f) || !ui->render_subtree(stage, *capture_target_)) {
            capture_wait_ = -1;
            capture_target_.reset();
        }
        return;
    }
    // The picture is read one step after it was drawn; if the opening has ended in between, it is
    // thrown away.
    if (page_turn->running() && page_turn->opening) {
        // A drawn target's copy survives the target: the cover keeps its own texture.
        eng::Image img = capture_target_->read();
        if (!img.empty()) {
            auto tex = std::make_shared<eng::Texture>();
            if (tex->create(img.width, img.height, img.pixels.data())) page_turn->opening_snapshot = tex;
        }
    }
    capture_wait_ = -1;
    capture_target_.reset();
}

void StoryBook::cancel_page_turn() {
    if (turning()) page_turn->cancel();
}

// Shows the new page under a leaf that carries the old one. The last rendered frame serves as the
// picture of the old page; without it the turn still plays, with no picture.
void StoryBook::turn_page(bool backwards) {
    eng::Ui* ui = eng::Ui::find(tree());
    eng::TextureRef picture;
    eng::Rect2 region(0, 0, 1, 1);
    if (ui && eng::gl_available() && ui->last_frame() && ui->last_frame()->valid()) {
        const Vec2 view = ui->viewport_size();
        eng::Rect2 r = book_screen_rect();
        // Cut to the rendered picture; an empty region gives no picture.
        const float x0 = std::max(0.0f, r.position.x), y0 = std::max(0.0f, r.position.y);
        const float x1 = std::min(view.x, r.end().x), y1 = std::min(view.y, r.end().y);
        if (x1 > x0 && y1 > y0 && view.x > 0 && view.y > 0) {
            picture = ui->last_frame();
            // The book's place as a share of the window: in a window 1280 wide, a book from 160
            // with a width of 960 gives a start of 0.125 and a width of 0.75.
            region = eng::Rect2(r.position.x / view.x, r.position.y / view.y, r.size.x / view.x, r.size.y / view.y);
            // Keep the picture still while the leaf carries it.
            ui->set_keep_last_frame(false);
        }
    }
    // The old page's picture is already held, so the rows can be replaced now; the leaf then
    // uncovers the finished new page.
    rebuild();
    scroll_to_top();
    reveal_current();
    page_turn->play(false, backwards, picture, region);
}

// Goes to a chapter from the directory. Chapters run from 0 to 7 and none beyond the current one
// can be opened; when the story stands at 8, the limit is 7.
void StoryBook::browse_page(int index) {
    if (!story || turning()) return;
    const int stage_now = story->current_chapter();
    if (index < 0 || index > std::min(7, stage_now)) return;
    // The direction is worked out before the fields below are overwritten. Coming from the people
    // or from the volume page counts as turning back.
    const bool back = index < story->reading || section != 0 || volume_page;
    // Choosing the page already in view does nothing, but if an exchange or a letter lies over it,
    // the choice goes on and brings the chapter page back.
    if (index == story->reading && section == 0 && story->last_exchange.empty() && !letter_open && !volume_page)
        return;
    // The list is unfolded, since step_reveal() cannot scroll to an entry that was not made.
    main_collapsed = false;
    section = 0;
    volume_page = false;
    story->reading = index;
    story->last_exchange.clear();
    letter_open = false;
    status.clear();
    turn_page(back);
}

void StoryBook::switch_section(int index) {
    if (turning() || index == section || index < 0 || index > 1) return;
    section = index;
    side_pages.reading = false;
    // The main story is the first bookmark, so going to it turns backwards and going to the people
    // turns forwards.
    turn_page(index == 0);
}

// Leaves the record of a meeting for the page in story->reading, rewriting it in place without a
// turning leaf.
void StoryBook::continue_exchange() {
    if (turning() || !story) return;
    story->last_exchange.clear();
    status.clear();
    letter_open = false;
    rebuild();
    scroll_to_top();
}

// The button hands over the chapter it was built for. If the story has moved on, another page is
// open or an exchange is showing, the press is dropped, so a second press on an old button cannot
// claim the next chapter.
void StoryBook::claim_page(int expected, int reply) {
    if (!story || section != 0 || !story->last_exchange.empty()) return;
    if (story->current_chapter() != expected || story->reading != expected) return;
    story->claim(reply);
}

// Two steps are waited for, because new rows have no position until the containers have placed
// them.
void StoryBook::reveal_current() { reveal_frames_ = 2; }

// The result must equal the node name given to the entry when the directory is built, such as
// "Chapter_3"; if the two drift apart, the directory no longer scrolls to the page.
std::string StoryBook::current_entry() const {
    if (section == 1) return "Person_" + side_pages.selected;
    const int volume = volume_page_shown ? volume_page_shown(*this) : -1;
    if (volume >= 0) return "VolumeChapter_" + std::to_string(volume);
    return "Chapter_" + std::to_string(story ? story->reading : 0);
}

void StoryBook::step_reveal() {
    // With the counter at 2 the first call lowers it to 1 and returns; the second reaches 0 and
    // scrolls. -1 means nothing is waiting.
    if (reveal_frames_ < 0 || --reveal_frames_ > 0) return;
    reveal_frames_ = -1;
    // With the main group folded the entry does not exist, and the directory stays where it is.
    auto* entry = dynamic_cast<eng::Control*>(chapter_list->find_child(current_entry(), true));
    if (entry && entry->is_visible_in_tree()) directory->ensure_control_visible(entry);
}

void StoryBook::process(double) {
    // Rows taken off the page are destroyed here, once the handler that removed them has returned.
    // A button may thus rebuild the page it stands on.
    discarded_.clear();
    if (!is_visible()) {
        // A book closed in between owes no scroll.
        reveal_frames_ = -1;
        return;
    }
    step_reveal();
    // Laid out again only for a new window size; the cover's clip follows its own progress.
    eng::Ui* ui = eng::Ui::find(tree());
    const Vec2 view = ui ? ui->viewport_size() : size();
    if (view.x != viewport_.x || view.y != viewport_.y) layout_panel();
    step_opening_capture();
    // The containers place a new page at the end of the frame: the sketches follow the frame
    // after, and once more when the page has settled.
    if (sketches_dirty_) {
        sketches_dirty_ = false;
        sketch_frames_ = 2;
    }
    // A dirty flag gives two layouts: one in this call, which lowers the counter to 1, and one in
    // the next.
    if (sketch_frames_ > 0) {
        --sketch_frames_;
        layout_sketches();
    }
}

// Lets the nearby-command key press the page's primary button. It does nothing while the photo
// overlay is open, during a turn or when that button is disabled.
void StoryBook::unhandled_input(eng::InputEvent& ev) {
    if (!is_visible() || !story || !ev.is_key_press()) return;
    if (photo_overlay_open && photo_overlay_open()) return;
    const GameSettings* s = story->world ? GameSettings::find(story->world) : nullptr;
    if (s && s->command_key(ev) == World::CMD_NEARBY && primary && !primary->disabled() && !turning()) {
        ev.handled = true;
        primary->press();
    }
}

void StoryBook::paper(eng::Button& b, bool selected) { paper_button(b, selected); }

eng::TextureRef StoryBook::icon(const std::string& id) const { return diary_icon(this, id); }

// Adds a wrapped line to the right page. The label belongs to content and goes with the next
// rebuild, so callers should not keep the pointer.
eng::Label* StoryBook::text(const std::string& t, int size, const char* color) {
    auto* l = content->add_child<eng::Label>(t);
    l->set_font_size(size);
    l->set_font_color(Color::hex(color));
    l->set_autowrap(true);
    return l;
}

eng::Button* StoryBook::action(const std::string& t, const std::string& icon, std::function<void()> press) {
    auto* b = actions->add_child<eng::Button>(t);
    b->set_font_size(16);
    b->set_custom_minimum_size(Vec2(0, 40));
    paper_button(*b);
    if (!icon.empty()) {
        b->set_icon(diary_icon(this, icon));
        b->set_icon_max_width(20);
    }
    b->pressed.connect(this, std::move(press));
    // The first action made after a rebuild becomes the primary one, so the order of the calls
    // decides what the shortcut key does.
    if (!primary) primary = b;
    return b;
}

void StoryBook::reward_tile(const std::string& icon, const std::string& caption, const std::string& hint) {
    auto* tile = reward->add_child<eng::PanelContainer>("RewardTile");
    tile->add_theme_stylebox_override("panel", box("#e8d8b4aa", "#bda78088"));
    tile->set_tooltip_text(hint);
    auto* row = tile->add_child<eng::HBoxContainer>("Row");
    row->set_separation(6);
    auto* pic = row->add_child<eng::TextureRect>(diary_icon(this, icon), "Icon");
    pic->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    pic->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
    pic->set_custom_minimum_size(Vec2(34, 34));
    // The picture lets the mouse through, so the hint of the tile also shows over it.
    pic->set_mouse_filter(MouseFilter::IGNORE);
    // The book icon is a white line drawing and needs the ink colour; the coin keeps its own
    // colours.
    if (icon == "book") pic->set_self_modulate(Color::hex(INK));
    auto* l = row->add_child<eng::Label>(caption, "Caption");
    l->set_font_size(14);
    l->set_font_color(Color::hex(INK));
    l->set_v_size_flags(SIZE_SHRINK_CENTER);
}

// Takes the children off from the last to the first and keeps them in discarded_ until process()
// runs, since one of them may be the button whose handler is running.
void StoryBook::clear(eng::Node* holder) {
    while (holder->child_count() > 0) discarded_.push_back(holder->remove_child(holder->children().back().get()));
}

// Writes both pages anew from the current state. Nothing is carried over from the old rows, so
// whatever must survive has to be in a field or in the story.
void StoryBook::rebuild() {
    if (!story || !story->world) return;
    const int chapter = story->current_chapter();
    // Keeps the index inside the chapter table: with the story at chapter 3 the limit is 3, with a
    // finished story at 8 it is 7.
    story->reading = std::clamp(story->reading, 0, std::min(7, chapter));
    sketches_dirty_ = true;
    // The old primary button is about to be removed, so the pointer must be cleared first;
    // action() sets it again.
    primary = nullptr;
    for (eng::Node* holder : {static_cast<eng::Node*>(chapter_list), static_cast<eng::Node*>(content),
                              static_cast<eng::Node*>(actions), static_cast<eng::Node*>(reward)})
        clear(holder);
    for (int i = 0; i < 2; ++i) paper_button(*section_buttons[i], i == section);
    if (section == 1) {
        // The people's section writes both pages itself. Like the other two paths, it ends by
        // placing the photos, which need the finished page.
        side_pages.render(*this);
        if (layout_photos) layout_photos();
        return;
    }
    render_directory();
    // Without a volume_render hook the flag has no effect and the normal chapter page is written.
    if (volume_page && volume_render) {
        page_kind = PageKind::CHAPTER;
        volume_render(*this);
        if (layout_photos) layout_photos();
        return;
    }
    page_chapter(story->reading);
    if (layout_photos) layout_photos();
}

void StoryBook::paper_style(eng::Button& button, bool selected) { paper_button(button, selected); }

// Names the page a photo belongs to: the selected person, the second volume, or "main_" and the
// chapter index.
std::string StoryBook::photo_key() const {
    if (!story || !story->world) return {};
    if (section == 1) return side_pages.selected;
    if (volume_page) return "volume_two";
    const int written = int(RecordChecks::to_int(RecordChecks::at(story->world->voyage.story, "chapter"), 0, 8, 0));
    // While an exchange is showing, the page is about the chapter just finished, not the one in
    // reading: with 4 chapters written the key is "main_3". max() covers a story with none
    // written.
    const int chapter = story->last_exchange.empty() ? story->reading : std::max(0, written - 1);
    return "main_" + std::to_string(chapter);
}

World* StoryBook::photo_world() const { return story ? story->world : nullptr; }

float StoryBook::photo_logical_height() const { return panel ? panel->size().y : size().y; }

// The text is also kept in status, because a rebuild fills the message line from there.
void StoryBook::set_photo_status(const std::string& t) {
    status = t;
    if (message) {
        message->set_text(status);
        message->set_visible(!status.empty());
    }
}

void StoryBook::set_subtitle(const std::string& t) {
    subtitle->set_text(t);
    subtitle->set_visible(!t.empty());
}

void StoryBook::set_section_title(const std::string& t) { heading->set_text(t); }

eng::Label* StoryBook::label(const std::string& t, int size) { return text(t, size, INK); }

// The row keeps the tick it was made with, and a press reports the opposite value. The mark itself
// does not change until the page is written again, so toggled has to store the value and see to a
// rebuild.
eng::Button* StoryBook::check(const std::string& t, bool checked, std::function<void(bool)> toggled) {
    // A row of the page: its mark shows whether it is ticked, a press flips it.
    auto* b = content->add_child<eng::Button>(std::string(checked ? "● " : "○ ") + t);
    b->set_font_size(15);
    b->alignment = eng::HAlign::LEFT;
    b->set_custom_minimum_size(Vec2(0, 34));
    paper_button(*b, checked);
    b->pressed.connect(this, [toggled = std::move(toggled), checked] { toggled(!checked); });
    return b;
}

eng::Button* StoryBook::command(const std::string& t, std::function<void()> pressed) {
    return action(t, "", std::move(pressed));
}

void StoryBook::page_dinner() {
    page_kind = PageKind::CHAPTER;
    section_title->set_text("");
    story->dinner.render(*this);
    // Added after the dinner has written its part, so "back" becomes the primary action only if
    // the dinner made no action of its own.
    action("回到本章目标", "back", [this] {
        dinner_open = false;
        status.clear();
        rebuild();
        scroll_to_top();
    })->set_name("DinnerBack");
    message->set_text(status);
    message->set_visible(!status.empty());
}

void StoryBook::render_directory() {
    render_main_directory();
    if (volume_directory) volume_directory(*this);
}

// Lists the chapters up to the current one; titles of later chapters are not given away.
void StoryBook::render_main_directory() {
    const int chapter = story->current_chapter();
    auto* title = chapter_list->add_child<eng::Label>("目录 · 主线", "DirectoryTitle");
    title->set_font_size(14);
    title->set_font_color(Color::hex(MUTED));
    auto* group = chapter_list->add_child<eng::Button>(std::string(main_collapsed ? "▸ " : "▾ ") + MAIN_TITLE,
                                                       "MainStoryGroupTitle");
    paper_button(*group);
    group->set_font_size(15);
    group->alignment = eng::HAlign::LEFT;
    group->set_tooltip_text("展开 / 收起 · 已写下 " + std::to_string(std::min(8, chapter)) + " / 8 篇");
    group->pressed.connect(this, [this] {
        // A press during a turn is ignored, because a rebuild would change the page under the
        // moving leaf.
        if (turning()) return;
        main_collapsed = !main_collapsed;
        rebuild();
    });
    // The group's title is already in place, so a folded list can be opened again.
    if (main_collapsed) return;
    // At chapter 3 there are four rows, 0 to 2 written and 3 current; at chapter 8 there are
    // eight, all written.
    for (int i = 0; i <= std::min(7, chapter); ++i) {
        const bool written = i < chapter;
        auto* b = chapter_list->add_child<eng::Button>(
            std::to_string(i + 1) + "  " + std::string(StoryCatalog::CHAPTERS[size_t(i)].title),
            "Chapter_" + std::to_string(i));
        b->set_custom_minimum_size(Vec2(248, 34));
        b->set_font_size(13);
        b->alignment = eng::HAlign::LEFT;
        b->set_icon(diary_icon(this, written ? "check" : "target"));
        b->set_icon_max_width(18);
        b->set_tooltip_text(written ? "已完成 · 可回顾" : "当前章节");
        for (const char* state : {"normal", "hover", "pressed", "focus"})
            b->add_theme_stylebox_override(state, std::make_shared<eng::StyleBoxEmpty>());
        b->add_theme_color_override("font_color", Color::hex(INK));
        b->add_theme_color_override("icon_color", Color::hex(written ? "#687b49" : "#80603d"));
        // Set after the empty boxes above, which it replaces for the page being read. On a volume
        // page no main chapter is marked.
        if (i == story->reading && !volume_page) {
            b->add_theme_stylebox_override("normal", box("#8a795b26", "#8a795b65"));
            b->add_theme_color_override("font_color", Color::hex("#594a31"));
        }
        b->pressed.connect(this, [this, i] { browse_page(i); });
        // A finished story stands at 8, which matches no row, so no status line is shown then.
        if (i == chapter) {
            // Being ready to complete is tested first, since an accepted chapter can be ready as
            // well.
            const char* line = story->can_complete() ? "  可领取" : story->accepted() ? "  正在进行" : "  可接取";
            auto* l = chapter_list->add_child<eng::Label>(line, "ChapterStatus");
            l->set_font_size(12);
            l->set_font_color(Color::hex("#80603d"));
        }
    }
}

// The first step not yet done counts as the current one and gets the tinted card. With done, open,
// open, the icons are a check, an arrow to go on and a clock.
void StoryBook::show_steps(int index) {
    const std::vector<J::JournalStep> rows = J::steps(story->facts(), index);
    bool current_found = false;
    for (const J::JournalStep& step : rows) {
        const bool done = step.done;
        const bool current = !done && !current_found;
        if (current) current_found = true;
        auto* card = content->add_child<eng::PanelContainer>("Step");
        if (current) card->add_theme_stylebox_override("panel", box("#d9c69b99", "#b49c6e77"));
        else card->add_theme_stylebox_override("panel", std::make_shared<eng::StyleBoxEmpty>());
        auto* row = card->add_child<eng::HBoxContainer>("Row");
        row->set_separation(8);
        auto* icon = row->add_child<eng::TextureRect>(diary_icon(this, done ? "check" : current ? "next" : "clock"),
                                                      "Icon");
        icon->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
        icon->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
        icon->set_custom_minimum_size(Vec2(20, 20));
        icon->set_self_modulate(Color::hex(done ? "#687b49" : "#80603d"));
        icon->set_v_size_flags(SIZE_SHRINK_CENTER);
        auto* label = row->add_child<eng::Label>(step.label, "Label");
        label->set_font_size(15);
        label->set_font_color(Color::hex(done ? "#6c714e" : current ? INK : MUTED));
        label->set_autowrap(true);
        label->set_h_size_flags(SIZE_EXPAND_FILL);
        if (!step.counter.empty()) {
            auto* counter = row->add_child<eng::Label>(step.counter, "Counter");
            counter->set_font_size(16);
            counter->set_font_color(Color::hex(MUTED));
        }
    }
}

// Writes one of five kinds of page, tested in this order: the exchange just recorded, the letter,
// the memory of a finished chapter, the dinner, and the current chapter with its tasks. The first
// four return early, so a line added below them shows on the current chapter alone.
void StoryBook::page_chapter(int reading) {
    IslandStory* s = story;
    const int stage_now = s->current_chapter();
    // rebuild() has held reading within 0 to 7, which this index and the ones below rely on.
    const StoryCatalog::ChapterRecord& row = StoryCatalog::CHAPTERS[size_t(reading)];
    const bool archived = reading < stage_now;
    const bool ready = !archived && s->can_complete();
    const J::StoryFacts f = s->facts();
    balance->set_text(stage_now >= 8 ? "已写完 8 篇" : "已写下 " + std::to_string(stage_now) + " / 8 篇");
    category_label->set_text(std::string(archived ? "回忆" : "当前章节") + " · " + std::string(J::PLACES[size_t(reading)]));
    heading->set_text(std::string(row.title));
    subtitle->set_text(std::string(J::INVITATIONS[size_t(reading)]));
    subtitle->set_visible(!ready);
    section_title->set_text("");
    message->set_text(status);
    message->set_visible(!status.empty());
    // Hidden for a start; the current chapter's page shows the row again if the chapter pays
    // coins.
    reward->hide();
    bool letter_button = false;

    if (!s->last_exchange.empty()) {
        page_kind = PageKind::EXCHANGE;
        category_label->set_text("相遇记录 · 奖励已到账");
        // By now the story has moved on to the next chapter, so the title of the meeting is that
        // of stage_now - 1, while row stands for the page that "continue" leads to.
        heading->set_text(std::string(StoryCatalog::CHAPTERS[size_t(std::max(0, stage_now - 1))].title));
        subtitle->set_text("刚刚写下的相遇");
        subtitle->show();
        text(s->last_exchange, 17, INK)->set_name("Exchange");
        action("继续 · " + std::string(row.title), "next", [this] { continue_exchange(); })->set_name("Continue");
        return;
    }
    // Serves finished and current chapters alike; just the wording of the way back differs.
    if (letter_open) {
        page_kind = PageKind::LETTER;
        section_title->set_text("原信 · " + std::string(row.from));
        subtitle->set_text("");
        subtitle->hide();
        text(std::string(row.letter), 17, INK)->set_name("StoryConversation");
        action(archived ? "返回本章回忆" : "返回本章目标", "back", [this] {
            letter_open = false;
            rebuild();
            scroll_to_top();
        })->set_name("BackToPage");
        return;
    }
    if (archived) {
        page_kind = PageKind::ARCHIVED;
        text(s->chapter_memory(reading), 17, INK)->set_name("Memory");
        if (reading == 0) {
            const int wish = int(RecordChecks::to_int(RecordChecks::at(*f.state, "intention"), 0, 2, 0));
            text("出发时的心愿：" + std::string(StoryCatalog::INTENTIONS[size_t(wish)]), 15, INK)->set_name("Wish");
        }
        text("原信 · " + std::string(row.from), 14, MUTED);
        text(std::string(row.letter), 17, INK)->set_name("ArchivedLetter");
        // The last chapter's memory closes with how the dinner ended.
        if (reading == 7) text(s->dinner.ending(), 17, INK)->set_name("DinnerRecord");
        return;
    }
    if (reading == 7 && dinner_open) {
        page_dinner();
        return;
    }
    page_kind = PageKind::CHAPTER;
    const bool accepted = s->accepted();
    section_title->set_text(ready && reading > 0 ? "✦ 选择回应" : "这一页要做的事");
    // A chapter ready for its reply shows the memory instead of the steps. Chapter 0 keeps its
    // steps even when ready, with the list of wishes below.
    if (ready && reading > 0) text(s->chapter_memory(reading), 17, INK)->set_name("Memory");
    else show_steps(reading);
    if (reading == 0) {
        const int wish = int(RecordChecks::to_int(RecordChecks::at(*f.state, "intention"), 0, 2, 0));
        auto* list = content->add_child<eng::OptionButton>("DepartureWish");
        for (size_t i = 0; i < StoryCatalog::INTENTIONS.size(); ++i)
            list->add_item(std::string(StoryCatalog::INTENTIONS[i]), int(i));
        // The saved wish is selected before the handler is connected, so filling the list cannot
        // store anything.
        list->select(wish);
        list->set_custom_minimum_size(Vec2(0, 46));
        list->set_font_size(15);
        list->add_theme_stylebox_override("normal", box("#f6e8c8", "#b59b70"));
        for (const char* state : {"hover", "pressed", "focus", "disabled"})
            list->add_theme_stylebox_override(state, box("#ffefca", "#b59b70"));
        list->add_theme_color_override("font_color", Color::hex(INK));
        list->add_theme_color_override("font_focus_color", Color::hex(INK));
        list->add_theme_color_override("font_disabled_color", Color::hex(MUTED));
        list->add_theme_color_override("icon_color", Color::hex(INK));
        if (eng::PopupMenu* pop = list->get_popup()) {
            pop->add_theme_stylebox_override("panel", box("#fff0ce", "#b59b70"));
            pop->add_theme_stylebox_override("hover", box("#e4c997", "#e4c997"));
            pop->add_theme_color_override("font_color", Color::hex(INK));
            pop->add_theme_constant_override("v_separation", 16);
        }
        list->item_selected.connect(this, [this](int index) { story->set_intention(index); });
    }
    if (row.coins > 0) {
        reward->show();
        auto* cap = reward->add_child<eng::Label>("这一页的收获", "RewardCaption");
        cap->set_font_size(13);
        cap->set_font_color(Color::hex(MUTED));
        cap->set_v_size_flags(SIZE_SHRINK_CENTER);
        reward_tile("coin", "+" + std::to_string(row.coins) + " 银币", "");
        reward_tile("book", "章节回忆", std::string(J::KEEPSAKES[size_t(reading)]));
    }
    if (reading > 0 && !accepted) {
        // Chapter 0 needs no accepting. The further cases go by priority: choosing a reply, the
        // dinner, a plain claim, and finally the way to the goal.
        action("接取本章任务", "accept", [s] { s->accept_chapter(); })->set_name("Accept");
    } else if (ready && StoryMoments::has_replies(reading)) {
        // Both replies claim the same chapter; the index i tells the story which one was chosen.
        // The first is made first and so answers to the shortcut key.
        for (int i = 0; i < 2; ++i)
            action(std::string(StoryMoments::reply(reading, i)->label), "accept",
                   [this, reading, i] { claim_page(reading, i); })
                ->set_name(i == 0 ? "Reply0" : "Reply1");
    } else if (reading == 7 && s->home()) {
        // This case stands before the plain claim, so at home chapter 7 leads to the dinner table.
        action("家宴 · 入席", "home", [this] {
            if (turning()) return;
            dinner_open = true;
            status.clear();
            rebuild();
            scroll_to_top();
        })->set_name("Dinner");
        letter_button = true;
    } else if (ready) {
        // reading is captured as the expected chapter, which claim_page() compares with the story
        // when the button is pressed.
        action(J::action_title(f), "accept", [this, reading] { claim_page(reading); })->set_name("Claim");
    } else {
        action(J::action_title(f), "route", [s] { s->navigate(); })->set_name("Goal");
    }
    letter_button = true;
    if (letter_button) {
        // Made without action(), so reading the letter cannot become the primary button.
        auto* b = actions->add_child<eng::Button>("阅读原信", "ReadLetter");
        b->set_font_size(13);
        b->set_custom_minimum_size(Vec2(116, 30));
        b->set_h_size_flags(SIZE_SHRINK_END);
        b->set_icon(diary_icon(this, "book"));
        b->set_icon_max_width(16);
        b->add_theme_stylebox_override("normal", box("#e0d0ad", "#bda780"));
        b->add_theme_stylebox_override("hover", box("#ead9b6", "#a88f62"));
        b->add_theme_stylebox_override("pressed", box("#d6c39c", "#a88f62"));
        b->add_theme_stylebox_override("focus", std::make_shared<eng::StyleBoxEmpty>());
        b->add_theme_color_override("font_color", Color::hex(INK));
        b->add_theme_color_override("font_focus_color", Color::hex(INK));
        b->pressed.connect(this, [this] {
            if (turning()) return;
            letter_open = true;
            rebuild();
            scroll_to_top();
        });
    }
}

// Fits a sketch into the given area in stage units, or hides it when it has no picture or fit()
// finds no place for it.
void StoryBook::place_sketch(eng::TextureRect* sketch, int index, Vec2 position, Vec2 area, float max_height) {
    const L::Sketch& row = L::SKETCHES[size_t(index)];
    // The water drawing uses a crop of its own, whatever its row in the table says.
    const glm::vec4 crop = sketch == water_sketch ? L::WATER_CROP : row.crop;
    const eng::TextureRef& tex = sketch->texture();
    if (!tex || tex->width() <= 0) {
        sketch->hide();
        return;
    }
    const auto fit = L::fit(glm::vec2(float(tex->width()), float(tex->height())), crop, glm::vec2(position.x, position.y),
                            glm::vec2(area.x, area.y), max_height);
    if (!fit) {
        sketch->hide();
        return;
    }
    sketch->set_position(Vec2(fit->position.x, fit->position.y));
    sketch->set_size(Vec2(fit->size.x, fit->size.y));
    sketch->show();
}

eng::TextureRef StoryBook::load_sketch(std::string_view path) {
    // A sketch that cannot be drawn (no GL context) is asked for once, not at every layout.
    if (undrawn_sketches_.count(path)) return nullptr;
    eng::TextureRef t = load(this, std::string(path).c_str());
    // A failed path is remembered, so the frequent layouts do not load it and log the error over
    // and over.
    if (!t) undrawn_sketches_.emplace(path);
    return t;
}

// Places both sketches in the room the text has left free. It relies on the containers having
// placed the rows, which is why it runs after their sorting and again from process().
void StoryBook::layout_sketches() {
    if (!story) return;
    // The photo corner is placed in the slot the containers have just sized.
    if (layout_photos) layout_photos();
    // The margin sketch: the chapter's picture at the bottom of the directory.
    const int index = section == 1 ? L::people_sketch(side_pages.selected) : L::PAGE_SKETCHES[size_t(std::clamp(story->reading, 0, 7))];
    // The picture and its shader values change together, and only when the page calls for another
    // drawing; the position is worked out at each call.
    if (index != margin_index_) {
        margin_index_ = index;
        const L::Sketch& row = L::SKETCHES[size_t(index)];
        // This may set no picture at all; place_sketch() then hides the control.
        margin_sketch->set_texture(load_sketch(row.path));
        if (margin_material_) {
            margin_material_->set_uniform("crop", Color(row.crop.x, row.crop.y, row.crop.z, row.crop.w));
            margin_material_->set_uniform("paper_level", row.paper_level);
            margin_material_->set_uniform("density", L::SKETCH_DENSITY);
            margin_material_->set_uniform("fine_engraving", row.fine_engraving ? 1.0f : 0.0f);
        }
    }
    const eng::Rect2 dir = directory->global_rect();
    // Rectangles come in global coordinates, while the sketches are children of the scaled stage,
    // so each one is brought back into layout units.
    const eng::Transform2D to_stage = stage->global_transform().inverse();
    const eng::Rect2 dir_local = to_stage.xform_rect(dir);
    // At most 280 units or 78 percent of the directory: a height of 300 allows 234, a height of
    // 500 reaches the limit of 280.
    float tall = std::min(280.0f, 0.78f * dir_local.size.y);
    // The drawing stands under the last row, never behind the rows, where the opaque rows
    // would cut it off (the people's heads, the chapter's harbour): a full directory with no
    // room left below shows none.
    float rows_end = dir_local.position.y;
    // Finds the lowest edge among the visible rows; an empty directory leaves it at the top.
    for (const auto& child : chapter_list->children()) {
        auto* c = dynamic_cast<eng::Control*>(child.get());
        if (c && c->is_visible()) rows_end = std::max(rows_end, to_stage.xform_rect(c->global_rect()).end().y);
    }
    // Eight units are kept free under the last row: with rows ending at 450 and the directory at
    // 600, the drawing may be 142 high. A negative rest becomes 0 in the next line.
    const float below_rows = dir_local.end().y - rows_end - 8.0f;
    tall = std::min(tall, std::max(0.0f, below_rows));
    // The area is measured up from the bottom of the directory, so the drawing stands on its lower
    // edge.
    const Vec2 area_pos(dir_local.position.x, dir_local.end().y - tall);
    place_sketch(margin_sketch, index, area_pos, Vec2(dir_local.size.x, tall), 280.0f);
    if (margin_material_ && margin_sketch->is_visible()) {
        // Directory rows over the drawing keep their text readable.
        const eng::Rect2 drawn(margin_sketch->position(), margin_sketch->size());
        int count = 0;
        for (const auto& child : chapter_list->children()) {
            auto* c = dynamic_cast<eng::Control*>(child.get());
            if (!c || !c->is_visible() || count >= MAX_READABLE) continue;
            eng::Rect2 r = to_stage.xform_rect(c->global_rect());
            // A row counts with the part that lies both on the drawing and inside the visible
            // directory; parts scrolled out of view are cut off.
            const float x0 = std::max(r.position.x, std::max(drawn.position.x, dir_local.position.x));
            const float y0 = std::max(r.position.y, std::max(drawn.position.y, dir_local.position.y));
            const float x1 = std::min(r.end().x, std::min(drawn.end().x, dir_local.end().x));
            const float y1 = std::min(r.end().y, std::min(drawn.end().y, dir_local.end().y));
            if (x1 <= x0 || y1 <= y0) continue;
            // The overlap is given as left, top, right and bottom in shares of the drawing. For a
            // drawing 200 by 200 at (40, 400), a row over its full width from 400 to 430 becomes
            // (0, 0, 1, 0.15).
            margin_material_->set_uniform(
                "readable_rows[" + std::to_string(count) + "]",
                Color((x0 - drawn.position.x) / drawn.size.x, (y0 - drawn.position.y) / drawn.size.y,
                      (x1 - drawn.position.x) / drawn.size.x, (y1 - drawn.position.y) / drawn.size.y));
            ++count;
        }
        // Entries from an earlier layout may remain in the array; the count tells the shader how
        // many belong to this one.
        margin_material_->set_uniform("readable_count", float(count));
    }
    // The water sketch: under an unfinished current chapter's steps.
    const int chapter = story->current_chapter();
    // The water belongs to the current chapter while there is still something to do; letters,
    // exchanges, memories and the people's pages go without it.
    const bool water = section == 0 && page_kind == PageKind::CHAPTER && story->reading == chapter &&
                       !story->can_complete();
    if (!water) {
        water_sketch->hide();
        return;
    }
    // This picture does not depend on the chapter, so it and its shader values are set once.
    if (!water_sketch->texture()) {
        water_sketch->set_texture(load_sketch(L::SKETCHES[1].path));
        if (water_material_) {
            const glm::vec4 c = L::WATER_CROP;
            water_material_->set_uniform("crop", Color(c.x, c.y, c.z, c.w));
            water_material_->set_uniform("paper_level", 0.87f);
            water_material_->set_uniform("density", L::SKETCH_DENSITY);
            water_material_->set_uniform("fine_engraving", 0.0f);
            water_material_->set_uniform("readable_count", 0.0f);
        }
    }
    const eng::Rect2 body = to_stage.xform_rect(content->global_rect());
    // The row below the free space is the reward if it is shown, otherwise the buttons.
    const eng::Rect2 rewards = to_stage.xform_rect((reward->is_visible() ? static_cast<eng::Control*>(reward)
                                                                          : static_cast<eng::Control*>(actions))
                                                       ->global_rect());
    const eng::Rect2 view = to_stage.xform_rect(scroll->global_rect());
    // Long text runs on beyond the scroll area, so the higher of the two ends counts: text ending
    // at 420 in a view ending at 500 gives 436, text ending at 700 gives 516.
    const float top = std::min(body.end().y, view.end().y) + 16.0f;
    const float bottom = rewards.position.y - 14.0f;
    // The right page without its margins: in a book 1000 wide the drawing may use 542 to 954.
    const float left = book_.x * 0.5f + 42.0f, right = book_.x - 46.0f;
    place_sketch(water_sketch, 1, Vec2(left, top), Vec2(right - left, bottom - top), 200.0f);
}

}  // namespace game
