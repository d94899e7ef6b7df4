/*
 * Builds and lays out the conversation box: portrait, heading, scrolled text, action buttons,
 * topic menu and lesson steps. The widgets of the frame are made once in build_frame(); rebuild()
 * then empties the text and action holders, runs dispatch() for the current page and lays
 * everything out again. The router and quests pointers decide which page and resident are shown,
 * and without either of them rebuild() does nothing. Button callbacks are tied to the page they
 * were made for by a serial number, and removed buttons are kept until the next process(), so a
 * button may safely trigger the rebuild that removes it.
 */
#include "quests/quest_panel.h"

#include <algorithm>

#include "data/fishing_tutorial.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/assets/asset_library.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/ui/svg.h"
#include "engine/ui/all.h"
#include "quests/commission_controller.h"
#include "shell/game_settings.h"
#include "shell/handbook_icons.h"
#include "shell/trade_art.h"
#include "quests/conversation_router.h"
#include "quests/conversation_stories.h"
#include "quests/dialogue_portrait.h"
#include "quests/talk_texts.h"
#include "trade/sea_trade.h"
#include "world/world.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;

Color hex(const char* c) { return Color::hex(c); }

// Only the vertical margin varies between callers; the sides are fixed at 8 so captions line up
// across button states.
eng::StyleBoxRef flat_box(const char* fill, float radius, float margin_v) {
    auto b = std::make_shared<eng::StyleBoxFlat>();
    b->bg_color = hex(fill);
    b->set_corner_radius_all(radius);
    b->set_content_margin(eng::SIDE_TOP, margin_v);
    b->set_content_margin(eng::SIDE_BOTTOM, margin_v);
    b->set_content_margin(eng::SIDE_LEFT, 8.0f);
    b->set_content_margin(eng::SIDE_RIGHT, 8.0f);
    return b;
}

// Code points of a UTF-8 text.
size_t length_of(const std::string& s) {
    // Continuation bytes have the form 10xxxxxx and are skipped, so "你好" is six bytes but counts
    // as 2. Page lengths are measured this way because a byte count would make Chinese pages three
    // times too short.
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The backdrop paints plain white; its shader gives it the look.
class SeaDialogueSkin : public eng::Control {
  public:
    // Ignores the mouse because it reaches 12 px past the box at the sides and 8 px above and
    // below; clicks on that rim go to what lies behind.
    SeaDialogueSkin() : eng::Control("SeaDialogueSkin") {
        set_mouse_filter(MouseFilter::IGNORE);
        if (auto m = eng::CanvasMaterial::from_file(QuestPanel::BACKDROP_SHADER)) set_material(m);
    }
    void draw(eng::Canvas& c) override { c.draw_rect(eng::Rect2(Vec2(0, 0), size()), Color::white()); }
};

// The advance arrow from its vector file; the plain "next" icon when it cannot be read.
eng::TextureRef next_arrow(const eng::Node* from) {
    // The file is drawn at 64x64 although the button shows it at 26 or less, hence the mipmaps for
    // a smooth reduction. A failure at any step, whether reading, rasterizing or creating the
    // texture, falls through to the log line and the stock icon.
    eng::AssetLibrary* lib = eng::AssetLibrary::of(from);
    std::string svg, err;
    eng::Image img;
    if (lib && lib->load_bytes(QuestPanel::NEXT_ICON, svg, &err) &&
        (err = eng::rasterize_svg(svg, 64, 64, img)).empty()) {
        auto tex = std::make_shared<eng::Texture>();
        eng::TextureOptions opt;
        opt.linear = true;
        opt.mipmaps = true;
        if (tex->create(img.width, img.height, img.pixels.data(), opt)) return tex;
    }
    eng::log_error("conversation: cannot draw %s: %s", QuestPanel::NEXT_ICON, err);
    return HandbookIcons::texture(from, "next");
}

}  // namespace

QuestPanel::QuestPanel() : eng::Control("QuestPanel") {
    set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    set_mouse_filter(MouseFilter::IGNORE);
}

QuestPanel::~QuestPanel() = default;

float QuestPanel::scale_for(float width, float height) {
    // A window taller than wide stacks the portrait over the box, which then needs only a
    // narrow logical width: shrinking it to 960 there would leave the text at half size.
    if (portrait_window(width, height)) return std::max(0.05f, std::min(1.0f, width / NARROW_WIDTH));
    // Scales down but never up: 1280x720 gives 1, while 800x600 gives 800/960 = 0.83. The floor of
    // 0.05 keeps layout_panel(), which divides the window by this value, away from zero.
    return std::max(0.05f, std::min({1.0f, width / 960.0f, height / 540.0f}));
}

void QuestPanel::enter_tree() {
    eng::Control::enter_tree();
    // Entering the tree a second time must not build a second set of widgets or connect the resize
    // signal twice.
    if (built_) return;
    build_frame();
    if (eng::Ui* ui = eng::Ui::find(tree()))
        ui->viewport_resized.connect(this, [this](Vec2) { layout_panel(); });
}

void QuestPanel::apply_theme() {
    if (!theme_) {
        // Works on a duplicate, made once and kept, so that the button and menu styles set below
        // stay inside the conversation and do not reach other users of the trade theme.
        theme_ = TradeArt::theme()->duplicate();
        theme_->set_stylebox("normal", "Button", flat_box("#415a4740", 3, 5));
        theme_->set_stylebox("hover", "Button", flat_box("#68816b80", 3, 5));
        theme_->set_stylebox("pressed", "Button", flat_box("#68816b80", 3, 5));
        theme_->set_stylebox("disabled", "Button", flat_box("#41514740", 3, 5));
        theme_->set_stylebox("focus", "Button", std::make_shared<eng::StyleBoxEmpty>());
        for (const char* state : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color"})
            theme_->set_color(state, "Button", hex(INK));
        theme_->set_color("font_disabled_color", "Button", hex("#83978a"));
        theme_->set_constant("outline_size", "Button", 0);
        auto menu = std::make_shared<eng::StyleBoxFlat>();
        menu->bg_color = hex("#243c32f5");
        menu->border_color = hex("#82937a");
        menu->set_border_width_all(1);
        menu->set_corner_radius_all(4);
        menu->set_content_margin_all(6.0f);
        theme_->set_stylebox("panel", "PopupMenu", menu);
        theme_->set_stylebox("hover", "PopupMenu", flat_box("#46604b", 3, 2));
        theme_->set_color("font_color", "PopupMenu", hex(INK));
        theme_->set_color("font_hover_color", "PopupMenu", hex(INK));
        theme_->set_font_size("font_size", "PopupMenu", 14);
        theme_->set_constant("v_separation", "PopupMenu", 10);
    }
    set_theme(theme_);
}

void QuestPanel::build_frame() {
    apply_theme();
    // Everything visible hangs under this one control. layout_panel() scales it as a whole, so all
    // positions below it are in logical units rather than window pixels.
    stage = add_child<eng::Control>("Stage");
    stage->set_mouse_filter(MouseFilter::IGNORE);
    backdrop = stage->adopt(std::make_unique<SeaDialogueSkin>());
    portrait = stage->add_child<DialoguePortrait>();
    box = stage->add_child<eng::Control>("DialogueBox");
    // The box is the part that stops the mouse; the panel and the stage ignore it, so the screen
    // around the box stays clickable.
    box->set_mouse_filter(MouseFilter::STOP);
    box->set_clip_contents(true);

    heading = box->add_child<eng::Label>("", "Heading");
    heading->set_font_size(17);
    heading->set_font_color(hex(ACCENT));
    heading->set_clip_text(true);
    close_button = box->add_child<eng::Button>("", "CloseButton");
    close_button->set_icon(HandbookIcons::texture(this, "close"));
    close_button->set_icon_max_width(22);
    close_button->set_tooltip_text("结束交谈");
    close_button->set_custom_minimum_size(Vec2(34, 30));
    close_button->pressed.connect(this, [this] {
        if (router) router->close_panel();
    });
    subtitle = box->add_child<eng::Label>("", "Subtitle");
    subtitle->set_font_size(17);
    subtitle->set_font_color(hex(INK));
    subtitle->set_clip_text(true);
    // Labels of this line must notice the pointer for the tooltip with the full text to appear;
    // PASS allows that without swallowing the event.
    subtitle->set_mouse_filter(MouseFilter::PASS);
    more = box->add_child<eng::MenuButton>("其他", "More");
    more->set_icon(HandbookIcons::texture(this, "more"));
    more->set_icon_max_width(20);
    more->set_tooltip_text("更多话题与委托操作");
    more->set_font_size(14);
    for (const char* state : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color",
                              "font_disabled_color"})
        more->add_theme_color_override(state, hex(INK));
    // The popup reports an index, which choose_topic() looks up in more_commands_; both lists are
    // therefore filled and cleared together.
    more->get_popup()->index_pressed.connect(this, [this](int i) { choose_topic(i); });

    step_row = box->add_child<eng::HBoxContainer>("Steps");
    step_row->set_separation(2);
    for (size_t i = 0; i < steps.size(); ++i) {
        auto* b = step_row->add_child<eng::Button>("", eng::format("Step%d", int64_t(i)));
        b->set_icon_max_width(18);
        b->set_flat(true);
        b->set_custom_minimum_size(Vec2(26, 26));
        b->set_tooltip_text(eng::format("%d / 8 · %s", int64_t(i + 1), FishingTutorial::TITLES[i]));
        // Pages are counted from 0 here and from 1 in the tooltip. The index is copied into the
        // callback because the loop variable is gone by the time the button is pressed.
        const int page = int(i);
        b->pressed.connect(this, [this, page] {
            if (!router) return;
            router->tutorial_page = page;
            rebuild();
        });
        steps[i] = b;
    }

    scroll = box->add_child<eng::ScrollContainer>("Scroll");
    scroll->set_horizontal_scroll_mode(eng::ScrollContainer::ScrollMode::DISABLED);
    content = scroll->add_child<eng::VBoxContainer>("Content");
    content->set_h_size_flags(SIZE_EXPAND_FILL);
    content->set_separation(6);
    actions = box->add_child<eng::FlowContainer>("Actions");
    actions->add_theme_constant_override("h_separation", 8);
    actions->add_theme_constant_override("v_separation", 6);
    message = box->add_child<eng::Label>("", "Message");
    message->set_font_size(13);
    message->set_font_color(hex(MESSAGE));
    message->set_clip_text(true);
    advance = box->add_child<eng::Button>("", "Advance");
    advance->set_icon(next_arrow(this));
    advance->set_icon_max_width(26);
    advance->add_theme_color_override("icon_color", hex(ACCENT));
    advance->set_flat(true);
    advance->set_custom_minimum_size(Vec2(34, 30));
    advance->pressed.connect(this, [this] { advance_dialogue(); });

    // Must be set before layout_panel(), which returns at once while the frame is not built.
    built_ = true;
    layout_panel();
    hide();
}

// --- the frame ---------------------------------------------------------------------------

void QuestPanel::open(const std::string& mode) {
    (void)mode;  // every conversation is a resident's
    // State left by the previous conversation is dropped before rebuild() reads it; a stale
    // dialogue_page, for example, would open the new text in the middle.
    help_topic.clear();
    status.clear();
    details = false;
    dialogue_key.clear();
    dialogue_page = 0;
    notebook_receipt = false;
    rebuild();
    show();
    layout_panel();
    scroll_to_top();
    // Starts fully transparent; process() raises the opacity from here.
    fade_ = 0.0;
    set_modulate(Color(1, 1, 1, 0));
}

void QuestPanel::scroll_to_top() {
    if (scroll) scroll->set_v_scroll(0.0f);
}

void QuestPanel::rebuild() {
    // Covers calls that arrive before the panel has entered the tree or been wired up, since the
    // steps below use the widgets and both pointers unchecked.
    if (!built_ || !router || !quests) return;
    frame_rebuild();
    dispatch();
    layout_panel();
    // Asks process() for one more layout on the next frame, after this one with the new content.
    layout_pending_ = true;
}

bool QuestPanel::tutorial_page() const { return router && router->tutorial_page >= 0; }

void QuestPanel::frame_rebuild() {
    // From here on every callback made by guarded() for an earlier page is dead, including those
    // of buttons still waiting in discarded_.
    ++serial_;
    set_theme(theme_);
    // Both point at buttons of the page being removed. Clearing them keeps unhandled_input() from
    // pressing a button that is no longer shown.
    primary = nullptr;
    lesson_start = nullptr;
    if (more && more->get_popup()) {
        more->get_popup()->hide();
        more->get_popup()->clear();
    }
    more_commands_.clear();
    // The removed nodes are parked, not destroyed, because a rebuild often starts inside the press
    // of one of them: the continue button calls rebuild() from its own signal, and freeing it
    // there would pull the object away under the running call. process() frees them later.
    for (eng::Node* holder : {static_cast<eng::Node*>(content), static_cast<eng::Node*>(actions)})
        while (holder->child_count() > 0)
            discarded_.push_back(holder->remove_child(holder->children().back().get()));
    page_kind_.clear();
    subtitle->set_text("");
    subtitle->set_tooltip_text("");
    message->set_text("");
    // story_segment() hides this line for a text of one page, so it has to be shown again for the
    // next page.
    message->show();
    const int person = quests->selected;
    if (portrait) portrait->set_page(router->tutorial_page, person);
    // The rod icons are drawn from the rods themselves: made when the lesson is first shown,
    // not while the world is built.
    if (router->tutorial_page >= 0 && !step_icons_) {
        static constexpr std::array<const char*, 8> STEP_ICONS = {"map", "gear_basic", "bait_basic", "fish",
                                                                  "gear_mid", "repair", "fish", "coin"};
        for (size_t i = 0; i < steps.size(); ++i) steps[i]->set_icon(TradeArt::texture(this, STEP_ICONS[i]));
        step_icons_ = true;
    }
    // The current step is lit and the others are dimmed; outside the lesson tutorial_page is
    // negative and matches none.
    for (size_t i = 0; i < steps.size(); ++i)
        steps[i]->set_self_modulate(hex(int(i) == router->tutorial_page ? "#f4d79b" : "#9ab2a6"));
    heading->set_text(TalkTexts::resident_name(person));
}

void QuestPanel::process(double dt) {
    // By now the signal that caused the last rebuild has returned, so the nodes taken out by
    // frame_rebuild() can be freed.
    discarded_.clear();
    if (fade_ < 1.0) {
        // The fade takes 0.18 seconds: a frame of 0.018 s adds a tenth of the opacity, and the cap
        // stops it exactly at 1.
        fade_ = std::min(1.0, fade_ + dt / 0.18);
        set_modulate(Color(1, 1, 1, float(fade_)));
    }
    if (layout_pending_) {
        layout_pending_ = false;
        layout_panel();
    }
    // The subtitle is one clipped line; its whole text shows on hover.
    if (subtitle && subtitle->tooltip_text() != subtitle->text()) subtitle->set_tooltip_text(subtitle->text());
}

void QuestPanel::unhandled_input(eng::InputEvent& ev) {
    if (!is_visible() || !ev.is_key_press() || !quests || !quests->world) return;
    const GameSettings* s = GameSettings::find(quests->world);
    if (!s || s->command_key(ev) != World::CMD_NEARBY) return;
    // Marked as handled even when there is no main action to press, so that the talk key does
    // nothing else while the conversation is open.
    ev.handled = true;
    if (primary && primary->is_visible_in_tree() && !primary->disabled()) primary->press();
    else eng::log_info("conversation: the talk key found no main action to press");
}

// Height wished for by the page kind, in logical units. The rules run from general to specific and
// a later one wins: with details open an ordinary page gets 360, but a notebook page is 310 either
// way. It reads area_, so layout_panel() must have updated that first, and the caller still caps
// the result to the area.
float QuestPanel::box_height() const {
    const std::string& k = page_kind_;
    const bool ordinary = k == "ordinary" || k == "receipt" || k == "fog" || k == "chapter" || k == "volume";
    float h = 300.0f;
    if (details) h = 360.0f;
    if (ordinary && !details) h = 270.0f;
    // An order with a delivery confirmation needs more room: 400, or less in a low area. With a
    // height of 420 it becomes 420 - 36 = 384.
    if (k == "ordinary" && quests && quests->has_order() && !quests->delivery_confirmation.empty())
        h = std::min(400.0f, area_.y - 36.0f);
    if (k == "notebook") h = 310.0f;
    if (k == "help") h = 320.0f;
    if (k == "friendship") h = std::min(430.0f, area_.y - 36.0f);
    // Lin's order paper is read whole, not through a slit.
    if (k == "volume" && content && content->find_child("PurchaseReceipt", false)) h = std::min(470.0f, area_.y - 36.0f);
    if (k == "tutorial" && router &&
        (router->tutorial_page == 3 || router->tutorial_page == 5 || router->tutorial_page == 6))
        h = 340.0f;
    return h;
}

void QuestPanel::layout_panel() {
    if (!built_) return;
    // The viewport size is preferred over the control's own size. A size below one pixel, as
    // before the first real layout, is replaced by 960x540 so that nothing is computed from zero.
    Vec2 window = size();
    if (eng::Ui* ui = eng::Ui::find(tree())) window = ui->viewport_size();
    if (window.x < 1.0f || window.y < 1.0f) window = Vec2(960, 540);
    scale_ = scale_for(window.x, window.y);
    // The window measured in logical units: 800x600 at scale 0.83 becomes 960x720. Multiplied by
    // the stage's scale it fills the window again.
    area_ = Vec2(window.x / scale_, window.y / scale_);
    stage->set_position(Vec2(0, 0));
    stage->set_size(area_);
    stage->set_scale(Vec2(scale_, scale_));

    // The lesson uses a smaller portrait and a slightly different box width, and shows the step
    // row in place of the topic menu.
    const bool tutorial = page_kind_ == "tutorial";
    const bool stacked = portrait_window(window.x, window.y);
    const float h = std::min(box_height(), area_.y - 36.0f);
    float w, left, pw, ph, gap;
    if (stacked) {
        w = area_.x - 24.0f;
        left = 12.0f;
        pw = tutorial ? 200.0f : 250.0f;
        ph = tutorial ? 260.0f : 320.0f;
        gap = 0.0f;
    } else if (tutorial) {
        // In a 960-wide area the lesson box is min(720, 690) = 690 wide and starts at (960 - 690 +
        // 210) / 2 = 240, which puts the 200-wide portrait at x = 24.
        w = std::min(720.0f, area_.x - 270.0f);
        left = (area_.x - w + 210.0f) * 0.5f;
        pw = 200.0f, ph = 260.0f, gap = 16.0f;
    } else {
        // In a 960-wide area this gives a width of 680 and a left edge of (960 - 680 + 240) / 2 =
        // 260. The added 240 pushes the box right of centre to leave room for the portrait, which
        // lands at 260 - 8 - 250 = 2.
        w = std::min(740.0f, area_.x - 280.0f);
        left = (area_.x - w + 240.0f) * 0.5f;
        pw = 250.0f, ph = 320.0f, gap = 8.0f;
    }
    w = std::max(w, 200.0f);
    // The box hangs from the bottom with an 18 px gap, so a taller page grows upwards.
    const float top = area_.y - 18.0f - h;
    box->set_position(Vec2(left, top));
    box->set_size(Vec2(w, h));
    if (portrait) {
        // Stacked, the resident stands on the box's top edge, a little behind it.
        const Vec2 at = stacked ? Vec2(left + 8.0f, top - ph + 24.0f)
                                : Vec2(std::max(0.0f, left - gap - pw), area_.y - 18.0f - ph);
        portrait->set_position(at);
        portrait->set_size(Vec2(pw, ph));
    }
    backdrop->set_position(Vec2(left - 12.0f, top - 8.0f));
    backdrop->set_size(Vec2(w + 24.0f, h + 16.0f));

    // Inside the box (content margin 12).
    const float m = 12.0f, inner = w - 2.0f * m;
    const float close_w = 34.0f;
    heading->set_position(Vec2(m, m));
    // The heading gives up 340 px for the step buttons and the close button in the lesson, and 220
    // px for the menu and the close button otherwise.
    heading->set_size(Vec2(std::max(40.0f, inner - (tutorial ? 340.0f : 220.0f)), 24.0f));
    close_button->set_position(Vec2(w - m - close_w, m - 4.0f));
    close_button->set_size(Vec2(close_w, 30.0f));
    step_row->set_visible(tutorial);
    const Vec2 steps_size = step_row->combined_minimum_size();
    step_row->set_position(Vec2(w - m - close_w - 6.0f - steps_size.x, m - 2.0f));
    step_row->set_size(steps_size);
    // The menu appears only when the page added topics, and never on the lesson or gear pages,
    // where an empty or unrelated popup would open.
    const bool menu_shown = !tutorial && page_kind_ != "gear" && !more_commands_.empty();
    more->set_visible(menu_shown);
    const Vec2 more_size = more->combined_minimum_size();
    more->set_position(Vec2(w - m - close_w - 6.0f - more_size.x, m - 4.0f));
    more->set_size(Vec2(more_size.x, 30.0f));
    subtitle->set_position(Vec2(m, m + 28.0f));
    subtitle->set_size(Vec2(inner, 26.0f));

    const bool advance_shown = tutorial || page_kind_ == "gear";
    advance->set_visible(advance_shown);
    advance->set_tooltip_text(tutorial ? "下一步" : page_kind_ == "gear" ? "返回委托" : "结束交谈");
    const float action_w = inner - (advance_shown ? 40.0f : 0.0f);
    // The width has to be set before the minimum size is read: the buttons wrap into rows, and the
    // number of rows, and with it the height, depends on the width.
    actions->set_size(Vec2(action_w, actions->size().y));
    const float action_h = actions->child_count() > 0 ? actions->combined_minimum_size().y : 0.0f;
    const float action_bottom = h - 40.0f;
    actions->set_position(Vec2(m, action_bottom - action_h));
    actions->set_size(Vec2(action_w, action_h));
    advance->set_position(Vec2(w - m - 34.0f, action_bottom - 30.0f));
    advance->set_size(Vec2(34.0f, 30.0f));
    message->set_position(Vec2(m, h - 28.0f));
    message->set_size(Vec2(inner, 20.0f));
    const float body_top = 78.0f;
    // The text gets what the buttons leave. In a box 270 high with one row of 44, the buttons span
    // 186 to 230 and the text ends at 180, so 102 px remain below body_top. With no buttons the 6
    // px gap is dropped as well.
    const float body_bottom = action_bottom - action_h - (action_h > 0.0f ? 6.0f : 0.0f);
    scroll->set_position(Vec2(m, body_top));
    // The text area keeps at least 48 px even when several rows of buttons use up the space;
    // longer text scrolls.
    scroll->set_size(Vec2(inner, std::max(48.0f, body_bottom - body_top)));
}

void QuestPanel::advance_dialogue() {
    if (!router) return;
    if (router->tutorial_page >= 0) {
        // Page 7 is the last of the eight, so advancing from it ends the lesson instead of turning
        // the page.
        if (router->tutorial_page >= 7) router->finish_tutorial();
        else router->turn_tutorial(1);
    } else if (router->gear_upgrade) {
        router->close_gear_upgrade();
    } else {
        router->close_panel();
    }
}

void QuestPanel::open_help(const std::string& topic) {
    if (!router) return;
    // Help replaces whatever page was up, so the lesson page and the gear page are switched off as
    // well; either flag left set would also change what the advance button does.
    router->reset_dialogue("help");
    help_topic = topic;
    router->tutorial_page = -1;
    router->gear_upgrade = false;
    if (router->stories) {
        // The pause depends on the story still being active, so this check has to come before the
        // line that makes it inactive.
        if (router->stories->corn_active()) router->stories->set_corn_paused(true);
        router->stories->set_corn_active(false);
        router->stories->deactivate_sides();
    }
    rebuild();
    scroll_to_top();
}

// --- the toolkit ---------------------------------------------------------------------------

// A button made for one page acts only while that page is up: a press that arrives after a
// rebuild (a queued click, a second press in the same frame) would act on a page already gone.
std::function<void()> QuestPanel::guarded(std::function<void()> callback, const std::string& what) {
    // The serial is captured when the button is made. A button made at serial 5 stops working as
    // soon as a rebuild raises it to 6, even if its press is already on the way.
    const uint64_t made = serial_;
    return [this, made, what, cb = std::move(callback)] {
        if (made != serial_) {
            eng::log_info("conversation: ignored a press of \"%s\" from an earlier page", what);
            return;
        }
        if (cb) cb();
    };
}

// Adds a wrapping text line to the scrolled content. A null colour selects the secondary one. The
// label belongs to the page and goes with the next frame_rebuild(), so callers must not keep the
// pointer.
eng::Label* QuestPanel::label(const std::string& text, int font_size, const char* color) {
    auto* l = content->add_child<eng::Label>(text);
    l->set_font_size(font_size);
    l->set_font_color(hex(color ? color : SECONDARY));
    l->set_autowrap(true);
    l->set_h_size_flags(SIZE_EXPAND_FILL);
    l->set_shadow(hex("#10231dc0"), Vec2(0, 1));
    l->set_outline(0, Color(0, 0, 0, 0));
    return l;
}

// The base of every action button here: icon_command(), named_command() and reply() all go through
// it and so get the guard against presses from an earlier page. The text doubles as the name in
// the log.
eng::Button* QuestPanel::command(const std::string& text, std::function<void()> callback) {
    auto* b = actions->add_child<eng::Button>(text);
    b->set_font_size(13);
    b->set_custom_minimum_size(Vec2(0, 28));
    b->pressed.connect(this, guarded(std::move(callback), text));
    return b;
}

void QuestPanel::style_icon(eng::Button* b) {
    if (!b) return;
    for (const char* state : {"normal", "hover", "pressed", "disabled"}) {
        eng::StyleBoxRef base = get_theme_stylebox(state, "Button");
        // Cloned before the margins change, because the box from the theme is shared by the other
        // buttons. A state without a box gets a fresh flat one.
        auto copy = base ? base->clone() : std::make_shared<eng::StyleBoxFlat>();
        copy->set_content_margin_all(4.0f);
        b->add_theme_stylebox_override(state, copy);
    }
}

eng::Button* QuestPanel::icon_command(const std::string& id, const std::string& hint,
                                      std::function<void()> callback, const std::string& value) {
    eng::Button* b = command(value, std::move(callback));
    b->set_icon(HandbookIcons::texture(b, id));
    b->set_icon_max_width(30);
    // Without a caption the button is a 44 px square; a caption widens it to at least 84.
    b->set_custom_minimum_size(Vec2(value.empty() ? 44.0f : 84.0f, 44.0f));
    b->set_tooltip_text(hint);
    b->set_name(id + "Action");
    style_icon(b);
    return b;
}

eng::Button* QuestPanel::named_command(const std::string& id, const std::string& title,
                                       std::function<void()> callback, const std::string& hint) {
    // The title becomes the caption and also the tooltip when no hint is given. The sizes set by
    // icon_command() are then overridden, so these lines must follow the call.
    eng::Button* b = icon_command(id, hint.empty() ? title : hint, std::move(callback), title);
    b->set_custom_minimum_size(Vec2(112.0f, 44.0f));
    b->set_icon_max_width(24);
    b->set_font_size(16);
    return b;
}

eng::Button* QuestPanel::reply(const std::string& title, std::function<void()> callback) {
    eng::Button* b = command(title, std::move(callback));
    b->set_custom_minimum_size(Vec2(120.0f, 42.0f));
    b->set_font_size(16);
    return b;
}

// Changes only the look. A caller that wants the talk key to press the button must also store it
// in primary, as story_segment() does.
void QuestPanel::style_primary(eng::Button* b) {
    if (!b) return;
    auto make = [](const char* fill) {
        auto box = std::make_shared<eng::StyleBoxFlat>();
        box->bg_color = hex(fill);
        box->set_corner_radius_all(3);
        box->set_content_margin(eng::SIDE_LEFT, 8.0f);
        box->set_content_margin(eng::SIDE_RIGHT, 8.0f);
        box->set_content_margin(eng::SIDE_TOP, 5.0f);
        box->set_content_margin(eng::SIDE_BOTTOM, 5.0f);
        return box;
    };
    b->add_theme_stylebox_override("normal", make("#c8c099"));
    b->add_theme_stylebox_override("hover", make("#e1d4a8"));
    b->add_theme_stylebox_override("pressed", make("#e1d4a8"));
    for (const char* state : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color"})
        b->add_theme_color_override(state, hex("#263b31"));
    b->add_theme_color_override("icon_color", hex("#344b3f"));
}

void QuestPanel::add_topic(const std::string& title, std::function<void()> callback) {
    // Titles identify topics, so a repeated title is ignored and the first callback stays.
    if (has_topic(title)) return;
    // The list and the popup grow by one entry each, in the same order, which keeps a popup index
    // valid as an index into the list.
    more_commands_.emplace_back(title, guarded(std::move(callback), title));
    if (more && more->get_popup()) more->get_popup()->add_item(title);
}

bool QuestPanel::has_topic(const std::string& title) const {
    return std::any_of(more_commands_.begin(), more_commands_.end(),
                       [&](const auto& e) { return e.first == title; });
}

std::vector<std::string> QuestPanel::topic_titles() const {
    std::vector<std::string> out;
    for (const auto& e : more_commands_) out.push_back(e.first);
    return out;
}

bool QuestPanel::choose_topic(int index) {
    // Returns false only for an index outside the list; a topic whose callback ignores the press
    // still counts as chosen.
    if (index < 0 || size_t(index) >= more_commands_.size()) return false;
    // The callback may rebuild the page, which clears the list it sits in.
    std::function<void()> cb = more_commands_[size_t(index)].second;
    if (cb) cb();
    return true;
}

// Splits a text into pages at sentence ends and line breaks. Sentences are joined until the next
// one would push the page past PAGE_CHARS code points; a single sentence longer than that stays
// whole on its own page.
std::vector<std::string> QuestPanel::segment_pages(const std::string& text) {
    std::string broken;
    for (size_t i = 0; i < text.size(); ++i) {
        broken += text[i];
        // The full stop takes three bytes in UTF-8. The first is already copied, so the other two
        // are added and skipped, and the break goes after the whole character: "你好。再见。" becomes
        // two lines.
        if (text.compare(i, 3, "。") == 0) {
            broken += text.substr(i + 1, 2);
            i += 2;
            broken += '\n';
        }
    }
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= broken.size()) {
        size_t end = broken.find('\n', start);
        if (end == std::string::npos) end = broken.size();
        std::string line = broken.substr(start, end - start);
        // Empty lines vanish here, such as the one after a closing full stop or between two line
        // breaks.
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    std::vector<std::string> pages;
    std::string page;
    for (const std::string& line : lines) {
        if (!page.empty() && length_of(page) + length_of(line) > PAGE_CHARS) {
            pages.push_back(page);
            page = line;
        } else {
            page = page.empty() ? line : page + "\n" + line;
        }
    }
    if (!page.empty()) pages.push_back(page);
    // The result is never empty, which story_segment() relies on when it clamps and indexes the
    // page number.
    if (pages.empty()) pages.push_back("……");
    return pages;
}

// Shows one page of a longer text and returns true on the last page, when no continue button was
// added and the caller can offer its own actions. On earlier pages it returns false and makes the
// continue button the main action.
bool QuestPanel::story_segment(const std::string& key, const std::string& text) {
    const std::vector<std::string> pages = segment_pages(text);
    // The key includes the details state, so switching details on or off starts again at the first
    // page, while a rebuild with the same key keeps the player's place.
    const std::string paging = key + (details ? "true" : "false");
    if (paging != dialogue_key) {
        dialogue_key = paging;
        dialogue_page = 0;
    }
    // The text under an unchanged key may have become shorter: page index 4 of a text that now has
    // 3 pages falls back to index 2.
    dialogue_page = std::clamp(dialogue_page, 0, int(pages.size()) - 1);
    eng::Label* l = label(pages[size_t(dialogue_page)], 19, INK);
    l->set_name("DialogueSegment");
    if (pages.size() > 1) {
        message->set_text(eng::format("%d / %d", int64_t(dialogue_page + 1), int64_t(pages.size())));
        message->show();
    } else {
        message->set_text("");
        message->hide();
    }
    if (dialogue_page + 1 >= int(pages.size())) return true;
    eng::Button* next = named_command("next", "继续", [this] {
        // Only the counter moves; the rebuild draws the next page through the same key, and the
        // scroll position returns to the top so the page is read from its start.
        ++dialogue_page;
        rebuild();
        scroll_to_top();
    });
    next->set_name("ContinueSegment");
    style_primary(next);
    primary = next;
    return false;
}

}  // namespace game
