/*
 * Puts Old Corn on his own boat during a shared trip, with a seat, a rod and a wheel, and poses
 * him by time. Each frame he is either seated or steering, fishing in a repeating loop beside the
 * player, or playing a short film of one cast with its own camera and caption. The loop and the
 * film both go through pose_cast, and the trip's record in the volume decides whether he is
 * aboard. setup() must have succeeded first; until then the frame and the lifecycle calls do
 * nothing. Opening the film stops the loop, and closing it gives the camera and HUD back.
 */
#include "volume_two/corn_companion.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/input/keys.h"
#include "engine/input/sdl_events.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/label3d.h"
#include "engine/scene/math3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/all.h"
#include "fishing/fishing_studio.h"
#include "sea/sea_chart.h"
#include "shell/game_settings.h"
#include "shell/handbook_icons.h"
#include "shell/trade_art.h"
#include "story/island_story.h"
#include "trade/ledger_world.h"
#include "trade/sea_trade.h"
#include "volume_two/corn_helmsman.h"
#include "volume_two/rescue_watch.h"
#include "volume_two/volume_two.h"
#include "world/world.h"
#include "world/world_residents.h"

namespace game {

namespace {

constexpr float PI = 3.14159265358979f;
// The figure's jointed pieces, in the order of their node names.
enum Joint { ARM_L, ARM_R, LEG_L, LEG_R, HEAD, JOINT_COUNT };
// Same order as the enum above, since its values index these names as well as the parts and their
// rest poses.
constexpr const char* PART_NAMES[JOINT_COUNT] = {"ArmL", "ArmR", "LegL", "LegR", "HeadPivot"};

// Eases from 0 to 1 between a and b and holds the end values outside them. S(2, 3, 2.25) gives
// about 0.16 and S(2, 3, 2.5) gives 0.5. With a equal to b one of the first two tests catches t,
// so nothing is divided by zero.
double S(double a, double b, double t) {
    if (t <= a) return 0.0;
    if (t >= b) return 1.0;
    const double u = (t - a) / (b - a);
    return u * u * (3.0 - 2.0 * u);
}

eng::MaterialRef flat(const glm::vec4& color) {
    auto m = std::make_shared<eng::StandardMaterial>();
    m->albedo = color;
    return m;
}

eng::MeshInstance3D* box(eng::Node3D& parent, const char* name, const glm::vec3& size, const glm::vec4& color) {
    auto* m = parent.add_child<eng::MeshInstance3D>(name);
    m->set_mesh(eng::primitives::make_mesh(eng::primitives::box(size), flat(color)));
    return m;
}

eng::MeshInstance3D* rod_piece(eng::Node3D& parent, const char* name, float radius, float length,
                               const glm::vec4& color) {
    auto* m = parent.add_child<eng::MeshInstance3D>(name);
    m->set_mesh(eng::primitives::make_mesh(eng::primitives::cylinder(radius, radius, length, 8), flat(color)));
    return m;
}

// A unit-height piece (along y) stretched and turned so it spans a to b.
void span(eng::Node3D& piece, const glm::vec3& a, const glm::vec3& b) {
    // When no transform can be made from the two points, the piece keeps the one it had.
    if (const auto t = eng::span_transform(a, b)) piece.set_global_transform(*t);
}

glm::vec3 unit(const glm::vec3& v, const glm::vec3& fallback) {
    const float l = glm::length(v);
    return l > 1e-6f ? v / l : fallback;
}

}  // namespace

namespace corn_texts {

std::string film_caption(double t, bool last) {
    // The changes at 5 and 11 seconds match pose_cast: the float is down at 5 and the reeling
    // starts at 11. `last` alters just Corn's closing words.
    if (t < 5.0) return "老玉米把自己的船停稳，慢慢走到船头。\n他用自己的竿和饵试下一竿。";
    if (t < 11.0) return "老玉米盯着浮漂，水面一直没有动静。\n等待可以略过，钓组照样会收回来。";
    return std::string("老玉米收回空钩，把竿放回自己船上。\n") +
           (last ? "老玉米：走吧，我跟着你的船回家。" : "老玉米：这一竿没上鱼。你那边怎么样？");
}

}  // namespace corn_texts

CornCompanion::CornCompanion() { set_name("CornCompanion"); }
CornCompanion::~CornCompanion() = default;

// --- building ------------------------------------------------------------------------------

void CornCompanion::setup(VolumeTwo& v) {
    // Built once: a second setup only puts Corn back as the record says.
    if (ready_) {
        restore();
        return;
    }
    volume = &v;
    world = v.world;
    // Leaves ready_ false, so a later setup() can try again once the helm is there.
    if (!world || !volume->helm) return;
    build_deck();
    build_overlay();
    // Set before the calls below, because restore() returns at once while this is false.
    ready_ = true;
    attach_deck();
    layout();
    restore();
}

void CornCompanion::build_deck() {
    // The deck starts out owned here, since the boat's visual may not exist yet. deck_ points at
    // the same node and stays good when attach_deck() hands the ownership over.
    loose_deck_ = std::make_unique<eng::Node3D>("CornAboardOwnBoat");
    deck_ = loose_deck_.get();
    deck_->hide();

    eng::AssetLibrary* library = eng::AssetLibrary::of(world);
    std::string err = "no asset library";
    std::unique_ptr<eng::Node3D> model =
        library ? library->instantiate("assets/models/islander_0.glb", &err) : nullptr;
    // An empty node takes the place of a figure that failed to load. figure_ is then still valid
    // for the speech, the rod and the poses, and the joints are simply not found.
    if (!model) {
        eng::log_error("corn companion: cannot load Old Corn's figure (%s)", err);
        model = std::make_unique<eng::Node3D>();
    }
    model->set_name("CornActor");
    model->set_scale({0.66f, 0.7f, 0.66f});
    figure_ = deck_->adopt(std::move(model));
    for (int i = 0; i < JOINT_COUNT; ++i) {
        parts_[size_t(i)] = dynamic_cast<eng::Node3D*>(figure_->find_child(PART_NAMES[i], true));
        // The model's own joint transforms are kept as the rest pose; set_part() turns from them
        // and reset_pose() goes back to them.
        if (parts_[size_t(i)]) rest_[size_t(i)] = parts_[size_t(i)]->transform();
    }

    speech_ = figure_->add_child<eng::Label3D>("CornResponse");
    speech_->set_font_size(32);
    speech_->set_outline_size(8);
    speech_->pixel_size = 0.006f;
    speech_->billboard = true;
    speech_->min_view_height = 0.021f;
    speech_->max_view_height = 0.03f;
    speech_->set_position({0.0f, 2.1f, 0.0f});
    speech_->hide();

    const glm::vec4 wood{0.55f, 0.38f, 0.22f, 1.0f}, dark{0.16f, 0.14f, 0.12f, 1.0f};
    seat_ = box(*deck_, "PassengerSeat", {0.45f, 0.1f, 0.42f}, wood);
    bait_box_ = box(*deck_, "TiedBaitBox", {0.3f, 0.2f, 0.22f}, {0.25f, 0.45f, 0.5f, 1.0f});
    box(*bait_box_, "FixedStrap", {0.035f, 0.22f, 0.24f}, dark);

    // The rod hangs on the figure, so it follows him to the bow, while the seat and the bait box
    // belong to the deck and stay put.
    rod_ = figure_->add_child<eng::Node3D>("OwnRod");
    rod_piece(*rod_, "Blank", 0.016f, 2.2f, {0.3f, 0.22f, 0.14f, 1.0f})->set_position({0.0f, 1.0f, 0.0f});
    rod_piece(*rod_, "Grip", 0.035f, 0.32f, dark)->set_position({0.0f, 0.03f, 0.0f});
    reel_ = box(*rod_, "OwnReel", {0.1f, 0.1f, 0.08f}, {0.7f, 0.7f, 0.66f, 1.0f});
    reel_->set_position({0.0f, 0.1f, -0.07f});
    // Marks the blank's upper end: its middle is at 1.0 and half its length is 1.1. The fishing
    // line starts here.
    tip_ = rod_->add_child<eng::Node3D>("OwnRodTip");
    tip_->set_position({0.0f, 2.1f, 0.0f});

    wheel_ = deck_->add_child<eng::Node3D>("CornHelmWheel");
    wheel_->set_position({0.0f, 1.38f, -1.28f});
    // The ring lies flat as made; a quarter turn about x stands it up facing the helmsman.
    auto* ring = wheel_->add_child<eng::MeshInstance3D>("Ring");
    ring->set_mesh(eng::primitives::make_mesh(eng::primitives::torus(0.15f, 0.19f, 24, 8), flat(wood)));
    ring->set_rotation({PI * 0.5f, 0.0f, 0.0f});
    // Each bar runs through the hub from rim to rim, so three of them at 0, 120 and 240 degrees
    // look like six spokes.
    for (int i = 0; i < 3; ++i) {
        auto* spoke = box(*wheel_, "Spoke", {0.026f, 0.32f, 0.025f}, wood);
        spoke->set_rotation({0.0f, 0.0f, float(i) * 2.0f * PI / 3.0f});
    }
    wheel_->hide();

    // The line and float belong to the world, not the deck, because they run from the moving rod
    // to the water and are placed in world coordinates. The line is one unit long so that span()
    // can stretch it.
    line_ = world->add_child<eng::MeshInstance3D>("RetrievedLine");
    line_->set_mesh(eng::primitives::make_mesh(eng::primitives::cylinder(0.005f, 0.005f, 1.0f, 4),
                                               flat({0.92f, 0.92f, 0.86f, 1.0f})));
    line_->set_meta("curve_managed", true);
    line_->hide();
    float_ = box(*world, "OwnFloat", {0.06f, 0.18f, 0.06f}, {0.95f, 0.32f, 0.12f, 1.0f});
    float_->set_meta("curve_managed", true);
    float_->hide();

    camera_ = world->add_child<eng::Camera3D>("CornFilmCamera");
    camera_->fov = 53.0f;
    camera_->near = 0.08f;
}

void CornCompanion::build_overlay() {
    layer_ = add_child<eng::CanvasLayer>(21, "CornCompanionLayer");
    auto* root = layer_->add_child<eng::Control>("CornCompanionRoot");
    root->set_theme(TradeArt::theme());
    // The root lets the mouse through, leaving the sea and the HUD beneath it usable.
    root->set_mouse_filter(eng::Control::MouseFilter::IGNORE);

    caption_panel_ = root->add_child<eng::PanelContainer>("CornCaptionPanel");
    caption_panel_->add_theme_stylebox_override(
        "panel", TradeArt::swatch(eng::Color(0.06f, 0.08f, 0.09f, 0.86f), eng::Color::hex("#63756b"), 8.0f));
    auto* column = caption_panel_->add_child<eng::VBoxContainer>("Column");
    column->set_separation(8);
    caption_ = column->add_child<eng::Label>("", "CornCaption");
    caption_->set_autowrap(true);
    caption_->set_font_size(17);
    caption_->set_font_color(eng::Color::hex("#f4efdc"));
    caption_->set_v_size_flags(eng::Control::SIZE_EXPAND_FILL);
    skip_ = column->add_child<eng::Button>(corn_texts::SKIP, "CornSkipButton");
    skip_->pressed.connect(this, [this] { skip_wait(); });
    caption_panel_->hide();

    entry_ = root->add_child<eng::Button>(corn_texts::ENTRY, "CornEntryButton");
    entry_->set_icon(HandbookIcons::texture(this, "heart"));
    entry_->set_icon_max_width(22);
    entry_->pressed.connect(this, [this] { open_entry(); });
    entry_->hide();
}

void CornCompanion::attach_deck() {
    // Runs each frame from process() until the helm has a visual. After the move loose_deck_ is
    // empty and further calls return here.
    if (!loose_deck_ || !volume || !volume->helm || !volume->helm->visual) return;
    volume->helm->visual->add_child(std::move(loose_deck_));
}

void CornCompanion::layout() {
    if (!layer_) return;
    eng::Ui* ui = eng::Ui::find(tree());
    const eng::Vec2 view = ui ? ui->viewport_size() : eng::Vec2(1280.0f, 720.0f);
    // Remembered so that process() lays the overlay out again when the window's size changes.
    laid_out_ = view;
    const float scale = std::max(1.0f, TradeArt::content_scale(view));
    layer_->scale = eng::Vec2(scale, scale);
    // Positions below are in the layer's scaled units. At scale 1 a view of 1280 by 720 puts the
    // caption at 425, 582; one 400 wide gives it a 16 margin and a width of 368.
    const float w = view.x / scale, h = view.y / scale;
    caption_panel_->set_position({std::max(16.0f, (w - 430.0f) / 2.0f), h - 138.0f});
    caption_panel_->set_size({std::min(430.0f, w - 32.0f), 116.0f});
    // On a narrow screen the sailing HUD's fishing button sits under this corner: stand above it.
    entry_->set_position({w - 220.0f, h - (w < 720.0f ? 160.0f : 112.0f)});
    entry_->set_size({204.0f, 40.0f});
}

// --- lifecycle -----------------------------------------------------------------------------

void CornCompanion::restore() {
    if (!ready_) return;
    // The helm goes back first, as seated() reads its state. A running film is closed before mode
    // is cleared, because finish_view() does nothing once he is no longer busy, and the camera and
    // HUD would stay with the film.
    volume->helm->restore();
    stop_shared();
    if (busy()) finish_view();
    mode.clear();
    elapsed = 0.0;
    last_cast = false;
    speech_time = 0.0;
    speech_->hide();
    const bool aboard = volume->aboard();
    deck_->set_visible(aboard);
    caption_panel_->hide();
    show_line(false);
    seated();
    sync_shore();
    // A last cast the player had agreed to wait for was cut by the save: the trip heads home.
    nlohmann::json& s = volume->state();
    if (aboard && s.value("voyage", "") == "active" && s.value("last_choice", "") == "wait")
        s["voyage"] = "returning";
}

void CornCompanion::board() {
    if (!ready_) return;
    volume->helm->restore();
    volume->helm->start();
    attach_deck();
    deck_->show();
    sync_shore();
    seated();
    world->show_event(corn_texts::BOARD_EVENT);
}

void CornCompanion::disembark() {
    if (!ready_) return;
    volume->helm->stop();
    // The trip is finished before sync_shore(), which asks the volume whether Corn is still aboard
    // and brings his shore figure back if he is not.
    volume->finish_trip();
    volume->helm->set_visible(false);
    deck_->hide();
    sync_shore();
    world->show_event(corn_texts::DISEMBARK_EVENT);
}

void CornCompanion::say(const std::string& copy) {
    if (!ready_) return;
    // Sets just the words and the time left; process() shows the label, and keeps it hidden during
    // a film or a trade even as the time runs down.
    speech_->set_text(copy);
    speech_time = SPEECH_TIME;
}

// --- the frame -----------------------------------------------------------------------------

bool CornCompanion::trade_busy() const { return volume && volume->trade && volume->trade->is_busy(); }

bool CornCompanion::player_fishing() const { return world && world->fishing; }

bool CornCompanion::rescue_active() const { return world && rescue_under_way(world->components); }

void CornCompanion::process(double delta) {
    if (!ready_) return;
    attach_deck();
    if (eng::Ui* ui = eng::Ui::find(tree()); ui && ui->viewport_size() != laid_out_) layout();
    // Under the menu the helm, the speech, the loop and the film all stand still, and resume from
    // the same moment.
    if (world->voyage.menu_active) {
        entry_->hide();
        return;
    }
    // The helm moves before any pose is made, so the line and the camera are worked out from the
    // boat's place in this frame.
    volume->helm->tick(delta);
    speech_time = std::max(0.0, speech_time - delta);
    speech_->set_visible(speech_time > 0.0 && !busy() && !trade_busy());
    sync_shore();
    const bool aboard = volume->aboard();
    deck_->set_visible(aboard && !rescue_active());
    const SeaChart* chart = world->component<SeaChart>();
    // The open diary covers the sea: its entry button waits under the book, not on it.
    const bool diary = volume->story && volume->story->book_visible();
    entry_->set_visible(aboard && !busy() && !player_fishing() && !trade_busy() && !(chart && chart->expanded) && !diary);
    if (!busy()) {
        if (may_share() && !trade_busy()) {
            update_shared(delta);
        } else {
            // Whatever ends the sharing, be it the trip, the player's fishing or a trade, resets
            // the loop, so the next one starts with his walk from the seat.
            if (shared_active) stop_shared();
            if (aboard) seated();
        }
        return;
    }
    elapsed += delta;
    // The last frame may run past the end; the clamp keeps the pose inside the film before
    // end_film() closes it.
    pose_cast(std::min(elapsed, FILM_LENGTH));
    update_camera();
    if (elapsed >= FILM_LENGTH) end_film();
}

void CornCompanion::input(eng::InputEvent& ev) {
    if (!busy() || !ev.is_key_press()) return;
    const GameSettings* s = GameSettings::find(this);
    // With settings present the key is translated to its command, so a rebound fishing key skips
    // too. Without them the raw key is used, and space is accepted as well.
    const int command = s ? s->command_key(ev) : ev.keycode;
    const bool skip_key = command == eng::key::ESCAPE || command == World::CMD_FISH ||
                          (!s && ev.keycode == eng::key::SPACE);
    if (!skip_key) return;
    skip_wait();
    // Marked as handled so the same press does not go on to act in the world.
    ev.handled = true;
}

void CornCompanion::sync_shore() {
    eng::Node3D* shore = world ? world->resident(VolumeTwo::CORN) : nullptr;
    if (!shore) return;
    // Corn has one figure on shore and one on the boat. The shore figure is hidden and its physics
    // stopped while he is aboard, so he is not seen twice.
    const bool aboard = volume->aboard();
    shore->set_visible(!aboard);
    shore->set_physics_process(!aboard);
    // His walk and greeting run in the behaviour the figure carries.
    if (eng::Node* behaviour = world->dock_resident(VolumeTwo::CORN)) behaviour->set_physics_process(!aboard);
}

// --- poses ---------------------------------------------------------------------------------

void CornCompanion::set_part(int index, const glm::vec3& euler, const glm::vec3& lift) {
    eng::Node3D* p = parts_[size_t(index)];
    if (!p) return;
    const eng::Transform3D& rest = rest_[size_t(index)];
    // The turn is applied after the rest basis, so it is about the joint's own axes, while the
    // lift is added in the parent's. A joint missing from the model has already been passed over.
    p->set_transform(eng::Transform3D(rest.basis * eng::basis_from_euler(euler), rest.origin + lift));
}

void CornCompanion::reset_pose() {
    for (size_t i = 0; i < parts_.size(); ++i)
        if (parts_[i]) parts_[i]->set_transform(rest_[i]);
}

void CornCompanion::seated() {
    // Starts from the rest pose, so nothing of an earlier cast, such as a raised arm or turned
    // head, is left in the joints.
    reset_pose();
    seat_->set_position(SEAT_POINT + glm::vec3(0.0f, 0.29f, 0.0f));
    bait_box_->set_position(SEAT_POINT + glm::vec3(-0.06f, 0.12f, 0.4f));
    figure_->set_position(SEAT_POINT + glm::vec3(0.0f, -0.27f, 0.0f));
    figure_->set_rotation({0.0f, PI, 0.0f});
    const glm::vec3 lift(0.0f, 0.12f, 0.0f);
    // The thighs swing by 0.85 radians, about 49 degrees, to bend him on to the seat.
    set_part(LEG_L, {-0.85f, 0.0f, 0.0f}, lift);
    set_part(LEG_R, {-0.85f, 0.0f, 0.0f}, lift);
    rod_->show();
    rod_->set_position({0.35f, 0.85f, -0.06f});
    rod_->set_rotation({0.12f, 0.0f, 0.1f});
    const CornHelmsman& helm = *volume->helm;
    // He steers while the helm is active and the boat has not settled. The seated pose above is
    // then overwritten: he stands behind the wheel with straight legs and both arms forward, and
    // the rod is put out of sight.
    const bool steering = helm.active && !helm.settled;
    wheel_->set_visible(steering);
    if (!steering) return;
    figure_->set_position({0.0f, 0.65f, -0.9f});
    rod_->hide();
    set_part(LEG_L, glm::vec3(0.0f), lift);
    set_part(LEG_R, glm::vec3(0.0f), lift);
    set_part(ARM_L, {-1.2f, 0.0f, 0.0f});
    set_part(ARM_R, {-1.2f, 0.0f, 0.0f});
    wheel_->set_rotation({0.0f, 0.0f, float(0.12 * std::sin(world->clock))});
}

void CornCompanion::pose_cast(double t) {
    rod_->show();
    wheel_->hide();
    reset_pose();
    // Share of the way from seat to bow: 0 to 1 over the first two seconds, back to 0 from 14 to
    // 16. At 15 he is halfway home.
    const double w = S(0.0, 2.0, t) * (1.0 - S(14.0, 16.0, t));
    figure_->set_position(glm::mix(SEAT_POINT, SHARED_STATION, float(w)));
    figure_->set_rotation({0.0f, PI, 0.0f});
    // The legs swing half a cycle apart, and just during the two walks.
    if (t < 2.0 || t > 14.0) {
        set_part(LEG_L, {float(0.24 * std::sin(8.0 * t)), 0.0f, 0.0f});
        set_part(LEG_R, {float(0.24 * std::sin(8.0 * t + PI)), 0.0f, 0.0f});
    }
    // The rod swings back from 0.6 to -0.45 by 3 seconds, is thrown forward to 1.05 by 4, holds
    // until 11 and sinks to 0.25 by 14. Each stretch starts at the value the one before ended on,
    // so the rod does not jump; at 3.5 it stands at 0.3.
    double angle;
    if (t < 3.0)
        angle = 0.6 + (-0.45 - 0.6) * S(2.0, 3.0, t);
    else if (t <= 11.0)
        angle = -0.45 + (1.05 + 0.45) * S(3.0, 4.0, t);
    else
        angle = 1.05 + (0.25 - 1.05) * S(11.0, 14.0, t);
    rod_->set_position({0.23f, 1.08f, 0.35f});
    rod_->set_rotation({float(angle), 0.0f, 0.0f});
    const bool reeling = t > 11.0 && t < 14.0;
    // Two and a half turns a second for three seconds, seven and a half turns in all.
    reel_->set_rotation({reeling ? float((t - 11.0) * 2.5 * 2.0 * PI) : 0.0f, 0.0f, 0.0f});
    set_part(ARM_L, {float(-0.9 + (reeling ? 0.12 * std::sin(13.0 * t) : 0.0)), 0.0f, 0.0f});
    set_part(ARM_R, {-0.9f, 0.0f, 0.0f});
    bait_box_->set_position(SEAT_POINT + glm::vec3(-0.06f, 0.12f, 0.4f));
    // Comes after the figure and rod are posed, since the line starts at the rod's tip in world
    // space. The shared loop calls it again with its own end point.
    place_tackle(t, cast_end(true));
    if (busy()) {
        // For the first five seconds the text set by begin_view() stands. The shared loop skips
        // this block, as it has no caption.
        if (t >= 5.0) caption_->set_text(corn_texts::film_caption(t, last_cast));
        skip_->set_disabled(t >= SKIP_TO);
    }
}

void CornCompanion::place_tackle(double t, const glm::vec3& end) {
    const bool shown = t >= 3.7 && t < 13.8;
    show_line(shown);
    if (!shown) return;
    // How far out the float is: 0 at the rod's tip, 1 at the cast's end. It flies out from 3.7 to
    // 5.0 and comes back from 11.0 to 13.8, the moment at which the line is hidden.
    const double f = S(3.7, 5.0, t) * (1.0 - S(11.0, 13.8, t));
    const glm::vec3 tip = rod_tip();
    // Lifts the float into an arc on its way out, 1.3 units at the halfway point at 4.35 seconds.
    // The last factor is 0 from 6 seconds on, so the float comes back in a straight pull.
    const float rise = float(1.3 * std::sin(PI * f) * (1.0 - S(5.0, 6.0, t)));
    float_->set_global_position(glm::mix(tip, end, float(f)) + glm::vec3(0.0f, rise, 0.0f));
    span(*line_, tip, float_->global_position());
}

void CornCompanion::show_line(bool on) {
    line_->set_visible(on);
    float_->set_visible(on);
}

glm::vec3 CornCompanion::rod_tip() const { return tip_ ? tip_->global_position() : glm::vec3(0.0f); }

glm::vec3 CornCompanion::float_position() const { return float_ ? float_->global_position() : glm::vec3(0.0f); }

glm::vec3 CornCompanion::cast_end(bool film) const {
    if (!deck_) return glm::vec3(0.0f);
    glm::vec3 p = deck_->global_transform().xform(film ? FILM_CAST_END : SHARED_CAST_END);
    // The height is fixed after the transform, so a rolling or pitching boat does not raise the
    // float off its level or push it under.
    p.y = CAST_END_HEIGHT;
    return p;
}

// --- the shared loop -----------------------------------------------------------------------

bool CornCompanion::may_share() const {
    // His helm must be parked and the trip active, not merely watched, with the player fishing
    // too. The fishing view's intro also holds him back; a world without that view does not.
    if (!volume->aboard() || !volume->helm->parked) return false;
    const nlohmann::json& s = volume->state();
    if (s.value("voyage", "") != "active" || s.value("observing", false) || !player_fishing()) return false;
    const FishingStudio* studio = world->component<FishingStudio>();
    return !studio || studio->session.phase != Phase::INTRO;
}

bool CornCompanion::water_allowed() const {
    // Measured from the boat as drawn when it has a visual, otherwise from the boat itself.
    const eng::Node3D* hull = volume->helm->visual ? volume->helm->visual
                                                   : static_cast<const eng::Node3D*>(volume->helm->boat);
    const glm::vec3 end = cast_end(false);
    const glm::vec3 origin = deck_->global_transform().xform(SHARED_CAST_ORIGIN);
    const LedgerWorld* view = volume->trade ? volume->trade->ledger_world : nullptr;
    const FishingWaters* sea = view ? view->peer<FishingWaters>() : nullptr;
    // Three places are tested: the water under his boat, the water where the float lands and the
    // path between. A test whose waters or trade component is absent is passed over.
    if (sea && hull && !sea->cast_refusal(hull->global_position()).empty()) return false;
    if (sea && !sea->cast_refusal(end).empty()) return false;
    return !(volume->trade && !volume->trade->cast_path_restriction(origin, end).empty());
}

void CornCompanion::update_shared(double delta) {
    // The water is tested at intervals and the answer kept between them. stop_shared() sets this
    // countdown to zero, so a new loop tests in its first frame.
    shared_checked -= delta;
    if (shared_checked <= 0.0) {
        shared_checked = WATER_TEST;
        shared_allowed = water_allowed();
    }
    if (!shared_allowed) {
        if (shared_active) stop_shared();
        seated();
        return;
    }
    shared_active = true;
    const double before = shared_time;
    shared_time += delta;
    const double t = std::fmod(shared_time, SHARED_CYCLE);
    // Poses the full cast, walks included; the lines after it replace the parts that should not
    // repeat, namely the walk, the leg swing and the film's end point for the line.
    pose_cast(t);
    // He walks to the bow once and stays there for every later cycle.
    figure_->set_position(glm::mix(SEAT_POINT, SHARED_STATION, float(S(0.0, 2.0, shared_time))));
    figure_->set_rotation({0.0f, PI, 0.0f});
    if (shared_time >= 2.0) {
        set_part(LEG_L, glm::vec3(0.0f));
        set_part(LEG_R, glm::vec3(0.0f));
    }
    set_part(HEAD, {0.0f, -0.25f, 0.0f});
    place_tackle(t, cast_end(false));
    // True in the frame that crosses the end of a cycle: going from 0.99 to 1.01 cycles moves the
    // floor from 0 to 1.
    if (std::floor(shared_time / SHARED_CYCLE) > std::floor(before / SHARED_CYCLE)) {
        nlohmann::json& s = volume->state();
        const int casts = s.value("npc_casts", 0) + 1;
        s["npc_casts"] = casts;
        // The film adds to the same count in end_film(), so this note is left out if a film came
        // first.
        if (casts == 1) volume->note(corn_texts::SHARED_NOTE);
        volume->save();
    }
}

void CornCompanion::stop_shared() {
    shared_active = false;
    shared_time = 0.0;
    shared_checked = 0.0;
    shared_allowed = false;
    if (line_) show_line(false);
}

// --- the film ------------------------------------------------------------------------------

void CornCompanion::cast_line(bool last) {
    if (!ready_ || busy()) return;
    last_cast = last;
    begin_view("cast");
}

void CornCompanion::begin_view(const std::string& kind) {
    stop_shared();
    // Read before anything below hides the HUD, so that finish_view() can put it back as it was,
    // shown or hidden.
    restored_hud = world->hud.root ? world->hud.root->is_visible() : true;
    if (volume->trade) {
        volume->trade->stop_boat();
    } else {
        world->speed = 0.0;
        world->set_boat_velocity(glm::vec3(0.0f));
        if (world->hud.root) world->hud.root->hide();
    }
    mode = kind;
    elapsed = 0.0;
    // The film's camera stands beside his boat: its name would fill the view.
    if (volume->helm->nameplate) volume->helm->nameplate->hide();
    caption_panel_->show();
    entry_->hide();
    camera_->make_current();
    // The pointer has to be visible for the skip button to be clicked.
    if (eng::mouse_mode() != eng::MouseMode::VISIBLE) eng::set_mouse_mode(eng::MouseMode::VISIBLE);
    attach_deck();
    deck_->show();
    sync_shore();
    skip_->show();
    skip_->set_disabled(false);
    caption_->set_text(corn_texts::film_caption(0.0, last_cast));
    // Posed before the camera is set, because the camera aims at the figure's position.
    pose_cast(0.0);
    update_camera();
}

void CornCompanion::update_camera() {
    const glm::vec3 focus = figure_->global_position() + glm::vec3(0.0f, 1.0f, 0.0f);
    // The deck's axes give the directions, brought to unit length so that a scaled boat does not
    // change the distance: 5 to the right, 3 up and 5 ahead, about 7.7 units from him. The view's
    // own up is the world's, which keeps the horizon level as the boat rolls.
    const glm::mat3 b = deck_->global_transform().basis;
    const glm::vec3 right = unit(b[0], {1, 0, 0}), up = unit(b[1], {0, 1, 0}), bow = -unit(b[2], {0, 0, 1});
    camera_->look_at_from_position(focus + right * 5.0f + up * 3.0f + bow * 5.0f, focus, {0.0f, 1.0f, 0.0f});
}

void CornCompanion::skip_wait() {
    // Moves the clock forward and leaves the next frame to pose it, so the part after SKIP_TO
    // still plays. Past that time a press changes nothing.
    if (busy() && elapsed < SKIP_TO) elapsed = SKIP_TO;
}

void CornCompanion::end_film() {
    // The view is given back first, so the return trip or the event below starts with the voyage's
    // own camera and HUD.
    finish_view();
    nlohmann::json& s = volume->state();
    s["npc_casts"] = s.value("npc_casts", 0) + 1;
    volume->note(corn_texts::FILM_NOTE);
    // The count and the note are saved before the trip may turn for home.
    volume->save();
    if (last_cast)
        volume->return_now();
    else
        world->show_event(corn_texts::FILM_DONE_EVENT);
}

void CornCompanion::finish_view() {
    if (!busy()) return;
    mode.clear();
    caption_panel_->hide();
    if (volume->helm->nameplate) volume->helm->nameplate->show();
    show_line(false);
    if (world->camera) world->camera->make_current();
    if (world->hud.root) world->hud.root->set_visible(restored_hud);
    // The boat is left at rest, so it does not start moving by itself when the voyage's view comes
    // back.
    world->speed = 0.0;
    world->set_boat_velocity(glm::vec3(0.0f));
    seated();
}

// --- the entry button ----------------------------------------------------------------------

void CornCompanion::open_entry() {
    if (!volume) return;
    // Opens at page 2 once the trip has a cast on record, and at page 1 before that.
    volume->pages.selected = volume->state().value("casts", 0) > 0 ? 2 : 1;
    volume->open_journal();
}

}  // namespace game
