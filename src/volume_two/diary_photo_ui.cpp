/*
 * Shows a diary entry's group photo as a small clipped card on the page, or an invitation button
 * where there is no picture, and runs the overlay where the photo is enlarged, taken or retaken.
 * The host supplies the slots, the current entry's key and the world, and gets hooks back in
 * setup, which must run before anything else. Taking a photo spans several ticks: take freezes the
 * pose, process waits for a drawn frame, capture stores it, and after a flash finish_kept rebuilds
 * the page and pops the card in. The clocks and counters are idle at a negative value. Closing the
 * overlay bumps a generation number, which cancels a shot still waiting.
 */
#include "volume_two/diary_photo_ui.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "data/record_checks.h"
#include "engine/core/log.h"
#include "engine/render/gl.h"
#include "engine/ui/all.h"
#include "shell/sailing_ui_art.h"
#include "volume_two/diary_photo_stage.h"
#include "volume_two/diary_photos.h"
#include "world/world.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;
using MouseFilter = eng::Control::MouseFilter;

// Applied negated by layout, around the card's centre. The enlarged card in the overlay stays
// straight.
constexpr float CARD_TILT = 0.045f;

// The paper clip over the card's top-left corner.
class PaperClip : public eng::Control {
  public:
    // Ignores the mouse so that a click on the clip still reaches the button beneath it.
    PaperClip() : eng::Control("PaperClip") { set_mouse_filter(MouseFilter::IGNORE); }
    void draw(eng::Canvas& canvas) override {
        // In the card's own coordinates: the wire runs from 8 above the top edge down to 29 below
        // it, so it seems to grip the paper.
        static const std::vector<Vec2> PTS = {{31, 19}, {31, -4}, {28, -8}, {23, -8}, {20, -4},
                                              {20, 25}, {24, 29}, {30, 29}, {34, 25}, {34, 0}};
        canvas.draw_polyline(PTS, Color::hex("#72634f"), 2.2f);
    }
};

// Null when there is no image string, when it does not decode, or when the texture cannot be
// created. layout takes a null as "no picture" and offers the invitation instead.
eng::TextureRef picture_of(const nlohmann::json& data) {
    // The contains check must come first, since reading a missing key from a const json object is
    // undefined. The conditional yields a temporary, which this reference keeps alive until the
    // function returns.
    const nlohmann::json& image = data.is_object() && data.contains("image") ? data["image"] : nlohmann::json();
    if (!image.is_string()) return nullptr;
    eng::Image pixels;
    if (!DiaryPhotos::decode_image(image.get_ref<const std::string&>(), pixels)) return nullptr;
    auto tex = std::make_shared<eng::Texture>();
    if (!tex->create(pixels.width, pixels.height, pixels.pixels.data())) return nullptr;
    return tex;
}

// The overshooting ease-out of the card's pop-in.
float back_out(float t) {
    // With this constant the curve starts at 0, passes 1, peaks near 1.10 at about t = 0.58 and
    // settles at exactly 1. In the pop-in that takes the scale from 0.86 to roughly 1.014 and back
    // to 1.
    const float s = 1.70158f;
    const float u = t - 1.0f;
    return 1.0f + u * u * ((s + 1.0f) * u + s);
}

}  // namespace

DiaryPhotoUi::DiaryPhotoUi() : eng::Node("DiaryPhotoUi") { set_process_mode(ProcessMode::ALWAYS); }
DiaryPhotoUi::~DiaryPhotoUi() = default;

// Builds the corner card and the enlarged one alike. The button is the root, and its parts ignore
// the mouse so that it alone gets the clicks; with takes_input false it ignores them too, and the
// enlarged photo does nothing when clicked. Children are added from back to front: shadow, paper,
// clip.
DiaryPhotoUi::Card DiaryPhotoUi::make_card(eng::Control& parent, bool takes_input) {
    Card c;
    c.button = parent.add_child<eng::Button>("", "ClippedPhoto");
    c.button->set_flat(true);
    c.button->set_cursor_shape(eng::Control::CursorShape::POINTING_HAND);
    for (const char* state : {"normal", "hover", "pressed", "disabled", "focus"})
        c.button->add_theme_stylebox_override(state, std::make_shared<eng::StyleBoxEmpty>());
    c.button->set_mouse_filter(takes_input ? MouseFilter::STOP : MouseFilter::IGNORE);
    auto* shadow = c.button->add_child<eng::ColorRect>(Color::hex("#39291a44"), "Shadow");
    shadow->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    // Equal offsets on opposite sides move the shadow 4 right and 6 down without changing its
    // size.
    shadow->set_offset(eng::SIDE_LEFT, 4);
    shadow->set_offset(eng::SIDE_RIGHT, 4);
    shadow->set_offset(eng::SIDE_TOP, 6);
    shadow->set_offset(eng::SIDE_BOTTOM, 6);
    shadow->set_mouse_filter(MouseFilter::IGNORE);
    auto* paper = c.button->add_child<eng::PanelContainer>("Paper");
    paper->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    paper->set_mouse_filter(MouseFilter::IGNORE);
    auto style = std::make_shared<eng::StyleBoxFlat>();
    style->bg_color = Color::hex("#ecdfc5");
    style->set_content_margin_all(9);
    paper->add_theme_stylebox_override("panel", style);
    auto* rows = paper->add_child<eng::VBoxContainer>("Rows");
    rows->set_separation(4);
    rows->set_mouse_filter(MouseFilter::IGNORE);
    c.photo = rows->add_child<eng::TextureRect>(nullptr, "Photo");
    c.photo->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
    c.photo->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    c.photo->set_v_size_flags(eng::Control::SIZE_EXPAND_FILL);
    c.photo->set_self_modulate(Color::hex("#f6e5c9"));
    c.photo->set_mouse_filter(MouseFilter::IGNORE);
    c.caption = rows->add_child<eng::Label>("", "Caption");
    c.caption->set_font_size(12);
    c.caption->set_font_color(Color::hex("#685540"));
    c.caption->set_horizontal_alignment(eng::HAlign::CENTER);
    c.caption->set_ellipsis(true);
    c.caption->set_mouse_filter(MouseFilter::IGNORE);
    c.button->add_child<PaperClip>();
    return c;
}

// The enlarged card keeps its proportions and leaves 32 of the page's width free. On a page 360
// wide and 700 high, room is 328, so 660 x 420 shrinks to 328 x about 209. A width of 32 or less
// gives the full size rather than a zero or negative one.
Vec2 DiaryPhotoUi::enlarged_size(float logical_height, float page_width) {
    const Vec2 full = logical_height < 650.0f ? Vec2(600, 374) : Vec2(660, 420);
    const float room = page_width - 32.0f;
    if (!(room > 0.0f) || room >= full.x) return full;
    return full * (room / full.x);
}

// Slot height and card size for the page. An area 600 high and 300 wide gives a slot of 150 and a
// card of 174 x 116, the width being 1.5 times the height. The slot is at least 100 high, so only
// the width can rule a card out: at 36 or less the size is zero, which layout reads as "do not
// place it yet".
DiaryPhotoUi::Corner DiaryPhotoUi::corner(float area_height, float area_width) {
    Corner c;
    c.slot_height = std::clamp(area_height * 0.25f, 100.0f, 210.0f);
    const float h = c.slot_height - 24.0f, w = area_width - 24.0f;
    if (w > 12.0f && h > 10.0f) {
        const float card_h = h - 10.0f;
        c.card = Vec2(std::min(w - 12.0f, card_h * 1.5f), card_h);
    } else {
        c.card = Vec2(0.0f);
    }
    return c;
}

// Keeps a pointer to the host, which must therefore outlive its use here. The hooks capture a bare
// `this`, so the host may call them only while this node lives.
void DiaryPhotoUi::setup(PhotoHost& host) {
    host_ = &host;
    card = make_card(*host.photo_slot(), true);
    card.button->hide();
    card.button->pressed.connect(this, [this] {
        if (host_) open(host_->photo_key());
    });
    invitation = host.photo_actions()->add_child<eng::Button>("一起合照", "TakeDiaryPhoto");
    invitation->set_icon(SailingUiArt::icon("camera"));
    invitation->set_icon_max_width(22);
    invitation->set_font_size(14);
    invitation->set_custom_minimum_size(Vec2(142, 32));
    invitation->hide();
    invitation->pressed.connect(this, [this] {
        if (host_) open(host_->photo_key());
    });
    host.layout_photos = [this] { layout(); };
    host.photo_overlay_open = [this] { return overlay != nullptr; };
    host.photo_allowed = [this](const std::string& id) {
        World* world = host_ ? host_->photo_world() : nullptr;
        return world && DiaryPhotos::eligible(world->voyage.story, id);
    };
    host.open_photo_overlay = [this](const std::string& id) { open(id); };
    host.close_photo_overlay = [this] {
        // Read before close() clears the pointer, so the host learns whether there was an overlay
        // to close.
        const bool had = overlay != nullptr;
        close();
        return had;
    };
}

// Brings the corner in line with the story, and can be called at any time after setup. An eligible
// entry shows either the card or the invitation; any other entry shows neither, and both areas
// drop to zero minimum height so that they take no room.
void DiaryPhotoUi::layout() {
    if (!host_) return;
    World* world = host_->photo_world();
    // A named object, because `state` is a reference and needs something to refer to when there is
    // no world.
    const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json& state = world ? world->voyage.story : empty;
    const std::string key = host_->photo_key();
    const bool eligible = DiaryPhotos::eligible(state, key);
    const nlohmann::json data = DiaryPhotos::record(state, key);
    const std::string image = data.contains("image") && data["image"].is_string() ? data["image"].get<std::string>() : "";
    const size_t print = std::hash<std::string>{}(image);
    // Decoding a picture is the costly part, so it happens only when the entry or its image string
    // has changed; other calls reuse the texture and only place things.
    if (key != current_key || print != fingerprint_) {
        current_key = key;
        fingerprint_ = print;
        card.photo->set_texture(data.empty() ? nullptr : picture_of(data));
        card.caption->set_text(data.empty() ? std::string() : DiaryPhotos::caption(data));
    }
    const bool card_shows = eligible && card.photo->texture() != nullptr;
    // A kept photo that no longer decodes (the save's check reads only its header) would
    // leave the corner empty: the invitation stays, and a retake replaces it.
    const bool invite = eligible && !card_shows;
    eng::Control* slot = host_->photo_slot();
    eng::Control* actions = host_->photo_actions();
    slot->set_visible(card_shows);
    actions->set_visible(invite);
    card.button->set_visible(card_shows);
    invitation->set_visible(invite);
    // 32 high, or as high as the book's button style makes it, so it never hangs over the
    // row below.
    const float invite_h = std::max(32.0f, invitation->combined_minimum_size().y);
    actions->set_custom_minimum_size(Vec2(0, invite ? invite_h : 0.0f));
    eng::Control* layer = host_->photo_layer();
    const Vec2 area = layer ? layer->size() : Vec2(0.0f);
    // Before the page's containers have sized the slot it has no width: the card is placed
    // when the book lays out its decorations after that pass.
    const float w = slot->size().x;
    const Corner c = corner(area.y, w);
    // Set even while the width is still unknown, so the containers already reserve the height in
    // their next pass.
    slot->set_custom_minimum_size(Vec2(0, card_shows ? c.slot_height : 0.0f));
    if (card_shows && c.card.x > 0.0f) {
        card.button->set_size(c.card);
        // Centres the card. For a slot 300 wide and 150 high, a 174 x 116 card lands at (63, 17),
        // which leaves a margin for the tilt and the clip.
        card.button->set_position(Vec2((w - c.card.x) * 0.5f, (c.slot_height - c.card.y) * 0.5f));
        card.button->set_pivot_offset(c.card * 0.5f);
        card.button->set_rotation(-CARD_TILT);
        card.button->set_tooltip_text("放大合照 · " + card.caption->text());
    }
    // 142 is the button's width. If the row is narrower than that, the button starts at the left
    // edge instead of at a negative position.
    invitation->set_position(Vec2(std::max(0.0f, (actions->size().x - 142.0f) * 0.5f), 0.0f));
    invitation->set_size(Vec2(142, invite_h));
}

// Opens the overlay for an entry: live with the stage when there is no record or a retake is asked
// for, otherwise the kept photo with a retake button. Does nothing during a shot, while a page
// turns, when the host is not shown or when the entry is not eligible.
void DiaryPhotoUi::open(const std::string& id, bool retake) {
    if (!host_ || busy || host_->photo_page_turning() || !host_->photo_host_shown()) return;
    World* world = host_->photo_world();
    if (!world || !DiaryPhotos::eligible(world->voyage.story, id)) return;
    // Must come before the fields below are filled, since close() clears expected_image and the
    // pose buttons. It also removes the still overlay when a retake opens over it.
    close();
    pending_key = id;
    people = DiaryPhotos::participants(world->voyage.story, id);
    const nlohmann::json data = DiaryPhotos::record(world->voyage.story, id);
    // The image on record at opening time; capture hands it to keep together with the new shot.
    expected_image = data.contains("image") && data["image"].is_string() ? data["image"].get<std::string>() : "";

    eng::Control* layer = host_->photo_layer();
    auto* shade = layer->add_child<eng::ColorRect>(Color(0x11 / 255.0f, 0x1b / 255.0f, 0x18 / 255.0f, 237 / 255.0f),
                                                   "DiaryPhotoOverlay");
    shade->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    // Stops clicks from reaching the diary page underneath.
    shade->set_mouse_filter(MouseFilter::STOP);
    overlay = shade;
    auto* centre = shade->add_child<eng::CenterContainer>("Centre");
    centre->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    centre->set_mouse_filter(MouseFilter::IGNORE);
    auto* column = centre->add_child<eng::VBoxContainer>("Column");
    column->set_separation(16);
    column->set_mouse_filter(MouseFilter::IGNORE);
    auto* holder = column->add_child<eng::Control>("CardHolder");
    holder->set_mouse_filter(MouseFilter::IGNORE);
    // A layer without a width yet counts as unlimited, which gives the full card and the widest
    // pose buttons.
    const float page_width = layer->size().x > 0.0f ? layer->size().x : 1e9f;
    holder->set_custom_minimum_size(enlarged_size(host_->photo_logical_height(), page_width));
    // Three pose buttons side by side, narrower on a narrow page.
    const float pose_width = std::clamp((page_width - 32.0f - 24.0f) / 3.0f, 96.0f, 146.0f);
    Card big = make_card(*holder, false);
    big.button->set_name("EnlargedPhoto");
    big.button->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);

    const bool live = data.empty() || retake;
    auto button_row = [column] {
        auto* row = column->add_child<eng::HBoxContainer>("PhotoButtons");
        row->set_separation(18);
        row->set_alignment(eng::BoxContainer::Alignment::CENTER);
        return row;
    };
    eng::HBoxContainer* buttons = nullptr;
    if (live) {
        // A child of the shade, so the stage is freed along with the overlay.
        view = shade->add_child<DiaryPhotoStage>();
        view->set_process_mode(ProcessMode::ALWAYS);
        view->setup(people, DiaryPhotos::context(world->voyage.story, id));
        big.photo->set_texture(view->texture());
        big.photo->flip_v = false;
        big.caption->set_text(DiaryPhotos::context(world->voyage.story, id).title);
        auto* poses = column->add_child<eng::HBoxContainer>("PhotoPoses");
        poses->set_separation(12);
        poses->set_alignment(eng::BoxContainer::Alignment::CENTER);
        const std::vector<std::string> names = view->pose_names();
        for (int i = 0; i < 3; ++i) {
            auto* b = poses->add_child<eng::Button>(std::to_string(i + 1) + " · " + names[size_t(i)],
                                                    "PhotoPose" + std::to_string(i));
            b->set_toggle_mode(true);
            b->set_custom_minimum_size(Vec2(pose_width, 36));
            b->set_font_size(14);
            b->pressed.connect(this, [this, i] { select_pose(i); });
            pose_buttons.push_back(b);
        }
        // Runs once the buttons exist, so that the right one is shown pressed. A retake starts
        // from the pose in the record.
        select_pose(int(RecordChecks::to_int(RecordChecks::at(data, "pose"), 0, 2, 0)));
        buttons = button_row();
        shutter = buttons->add_child<eng::Button>("拍下合照", "PhotoShutter");
        shutter->set_font_size(16);
        shutter->set_custom_minimum_size(Vec2(132, 40));
        shutter->pressed.connect(this, [this] { take(); });
    } else {
        big.photo->set_texture(picture_of(data));
        big.caption->set_text(DiaryPhotos::caption(data));
        buttons = button_row();
        auto* again = buttons->add_child<eng::Button>("重新合照", "RetakePhoto");
        again->set_tooltip_text("选好姿势再拍，拍下后替换这一张；取消保留原照");
        again->set_font_size(16);
        again->set_custom_minimum_size(Vec2(132, 40));
        // A copy, because `id` is a reference that may be gone by the time the button is pressed.
        const std::string key = id;
        again->pressed.connect(this, [this, key] { open(key, true); });
    }
    auto* back = buttons->add_child<eng::Button>("返回日记", "BackToDiary");
    back->set_font_size(16);
    back->set_custom_minimum_size(Vec2(132, 40));
    back->pressed.connect(this, [this] { close(); });
    // Added last so that it covers the card and buttons, and transparent until a shot is kept.
    flash = shade->add_child<eng::ColorRect>(Color(1.0f, 0.97f, 0.88f, 0.0f), "Flash");
    flash->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    flash->set_mouse_filter(MouseFilter::IGNORE);
}

void DiaryPhotoUi::select_pose(int index) {
    if (busy || !view) return;
    view->set_pose(index);
    // The pressed state is set from the stage's pose on all the buttons, so clicking the chosen
    // one again does not leave it switched off. The silent setter keeps this from calling
    // select_pose again.
    for (size_t i = 0; i < pose_buttons.size(); ++i) pose_buttons[i]->set_pressed_no_signal(int(i) == view->pose());
}

// The back button is left out on purpose of the lock: it stays usable during a shot, and close()
// then cancels the wait.
void DiaryPhotoUi::set_controls_enabled(bool on) {
    if (shutter) shutter->set_disabled(!on);
    for (eng::Button* b : pose_buttons) b->set_disabled(!on);
}

// Only starts the shot; process finishes it. `busy` blocks a second press, a pose change and a new
// overlay until the shot fails or the overlay closes.
void DiaryPhotoUi::take() {
    if (busy || !view || !host_ || !host_->photo_host_shown()) return;
    busy = true;
    set_controls_enabled(false);
    view->set_posing(false);
    // Wait for the frame being drawn now to be finished before reading it.
    waiting_ = true;
    wait_ticket_ = generation;
    // If 40 frames were drawn at the press, process waits for the count to pass 40.
    wait_frames_ = view->frames_drawn();
    wait_ticks_ = 0;
}

// Reads the finished frame and tries to keep it. The ticket ties the shot to the overlay it was
// pressed in, as any close() in between has raised `generation`.
void DiaryPhotoUi::capture(uint64_t ticket) {
    waiting_ = false;
    if (ticket != generation || !view || !host_) return;
    eng::Image shot = view->image();
    view->set_redraw(false);
    World* world = host_->photo_world();
    const DiaryPhotos::KeepResult r = world ? DiaryPhotos::keep(*world, pending_key, shot, people, view->pose(), expected_image)
                                            : DiaryPhotos::KeepResult{};
    // Nothing was kept: unlock the controls and set the stage moving again, so the player can have
    // another try in the same overlay.
    if (!r.kept) {
        busy = false;
        set_controls_enabled(true);
        view->set_posing(true);
        view->set_redraw(true);
        return;
    }
    ++kept_count;
    // A failed save keeps the photo in the running game; the page says it was not written.
    host_->set_photo_status(r.saved ? KEPT_STATUS : UNSAVED_STATUS);
    // The world marks its events while the voyage is unsaved; the save's own failure event
    // came first and this one replaces it.
    world->show_event(KEPT_EVENT);
    if (flash) flash->color = Color(1.0f, 0.97f, 0.88f, 0.92f);
    // Starts the flash clock. `busy` stays true, so the shutter cannot fire again before
    // finish_kept closes the overlay.
    kept_clock_ = 0.0;
}

// The order matters: close() resets the pop-in clock and the card's scale, so the pop-in is
// started after it, and after layout has loaded the new picture and shown the card.
void DiaryPhotoUi::finish_kept() {
    kept_clock_ = -1.0;
    close();
    if (!host_) return;
    host_->rebuild_photo_page();
    layout();
    pop_clock_ = 0.0;
    card.button->set_scale(Vec2(0.86f));
    card.button->set_modulate(Color(1, 1, 1, 0));
}

// Runs the timed steps in the order they follow one another, so a step started in this tick
// already gets this tick's dt.
void DiaryPhotoUi::process(double dt) {
    if (host_ && overlay && !host_->photo_host_shown()) close();
    if (waiting_) {
        ++wait_ticks_;
        // Drawn since the press, or no drawing at all (headless, or a tree no window draws):
        // the frame is complete.
        const bool drawn = view && (view->frames_drawn() > wait_frames_ || !eng::gl_available() ||
                                    wait_ticks_ >= UNDRAWN_TICKS);
        // A wait whose stage or overlay has gone is dropped without a capture.
        if (!view || generation != wait_ticket_) waiting_ = false;
        else if (drawn && wait_ticks_ >= 1) capture(wait_ticket_);
    }
    if (kept_clock_ >= 0.0) {
        kept_clock_ += dt;
        // The flash fades from 0.92 to nothing in 0.25 s, for example 0.46 at 0.125 s; the picture
        // then stays in view until 0.6 s.
        if (flash) flash->color = Color(1.0f, 0.97f, 0.88f, float(0.92 * std::max(0.0, 1.0 - kept_clock_ / 0.25)));
        if (kept_clock_ >= 0.6) finish_kept();
    }
    if (pop_clock_ >= 0.0 && card.button) {
        pop_clock_ += dt;
        const float t = float(std::min(1.0, pop_clock_ / 0.3));
        card.button->set_scale(Vec2(0.86f + 0.14f * back_out(t)));
        card.button->set_modulate(Color(1, 1, 1, float(std::min(1.0, pop_clock_ / 0.2))));
        if (pop_clock_ >= 0.3) {
            pop_clock_ = -1.0;
            card.button->set_scale(Vec2(1.0f));
            card.button->set_modulate(Color(1, 1, 1, 1));
            reveal_frames_ = 2;
        }
    }
    // Set to 2 above, the counter falls to 1 in that same tick, to 0 in the next and to -1 in the
    // one after, when the card is laid out once more. From then on it stays idle.
    if (reveal_frames_ >= 0 && --reveal_frames_ < 0) {
        if (host_ && host_->photo_host_shown() && card.button->is_visible()) layout();
    }
}

// Ends whatever is going on, whether a wait, a flash or a pop-in, and may be called with no
// overlay open. A photo already kept stays kept.
void DiaryPhotoUi::close() {
    ++generation;
    waiting_ = false;
    kept_clock_ = -1.0;
    busy = false;
    if (overlay) {
        overlay->hide();
        // The nodes are freed later, since close() can be running inside the press of one of their
        // own buttons. Hiding the overlay and clearing the pointers makes it count as gone at
        // once.
        overlay->queue_free();
    }
    overlay = nullptr;
    view = nullptr;
    shutter = nullptr;
    flash = nullptr;
    pose_buttons.clear();
    expected_image.clear();
    if (card.button) {
        pop_clock_ = -1.0;
        card.button->set_scale(Vec2(1.0f));
        card.button->set_modulate(Color(1, 1, 1, 1));
    }
    if (host_ && host_->photo_host_shown() && tree()) {
        // The layout runs later, when this node may already have been destroyed; the weak
        // reference then yields null and the call does nothing.
        eng::WeakRef<DiaryPhotoUi> self(this);
        tree()->call_deferred([self] {
            if (DiaryPhotoUi* ui = self.get()) ui->layout();
        });
    }
}

}  // namespace game
