/*
 * Connects the sea chart, the sailing HUD and the sea encounters to the running world. Each of
 * them gets this object in its setup and asks it for state or hands it actions, which it passes on
 * to the world, the ledger or whichever component is present; a missing component mostly yields a
 * neutral answer such as false, 0 or an empty text. The chart has to be built before the sailing
 * HUD, which takes the chart pointer during its own setup. Chart changes all end in
 * chart_state_changed, and an encounter hides the HUD through stop_boat until restore_hud puts it
 * back. The world's own hooks at the end put their questions to the encounters component.
 */
#include "voyage/voyage_sea.h"

#include "codex/fish_handbook.h"
#include "guidance/interface_guide.h"
#include "photo/developer_mode.h"
#include "photo/developer_toolbar.h"

#include "quests/commission_controller.h"
#include "story/island_story.h"

#include "sea/sea_event_panel.h"

#include <algorithm>
#include <cmath>

#include "data/fish_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "engine/core/format.h"
#include "engine/core/scene_tree.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/ui.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"
#include "shell/trade_art.h"
#include "trade/sea_merchant.h"
#include "trade/chest_lock.h"
#include "trade/loot_search.h"
#include "trade/boat_storage.h"
#include "trade/sea_trade.h"
#include "guidance/rest_activity.h"
#include "guidance/voyage_markers.h"
#include "trade/trade_ledger.h"
#include "voyage/voyage_save_layer.h"
#include "voyage/voyage_world.h"
#include "world/day_clock.h"
#include "world/overlay_placement.h"

namespace game {

namespace {

// Keeps the HUD layer at the window's content scale, as the sailing screen is drawn for.
class HudScale : public eng::Node {
  public:
    // Adopted into the world by build_sailing_hud. The scale is worked out again every frame, so a
    // resized window is followed without listening for a resize.
    explicit HudScale(eng::CanvasLayer* layer) : eng::Node("HudScale"), layer_(layer) {}
    void process(double) override {
        eng::Ui* ui = eng::Ui::find(tree());
        if (!ui || !layer_) return;
        const float s = TradeArt::content_scale(ui->viewport_size());
        layer_->scale = eng::Vec2(s, s);
    }

  private:
    // Not owned: this node only writes the layer's scale.
    eng::CanvasLayer* layer_;
};

}  // namespace

// The radius is cut to a whole number to match the %d, so the text follows the constant if that
// changes.
std::string VoyageSea::island_shore_refusal() {
    return eng::format("岛屿岸线 %d 米内禁止垂钓", int(World::ISLAND_NO_FISH_RADIUS));
}

// Does nothing without a HUD root or when a chart already exists. The chart is registered before
// its setup, so lookups through the world already find it while it sets itself up.
void VoyageSea::build_chart() {
    if (!w_.hud.root || w_.component<SeaChart>()) return;
    auto* chart = w_.hud.root->add_child<SeaChart>();
    w_.components.add(*chart);
    chart->setup(*this);
    chart->destination_selected.connect(chart, [this](glm::vec3 p) {
        // The chart may hand a point beyond the seam: the waypoint lives inside the square.
        w_.destination_selected(World::map_position({p.x, 0.0f, p.z}));
    });
    chart->destination_cleared.connect(chart, [this] { w_.destination_cleared(); });
    // A click on the minimap or Esc changes the chart by itself: the close button follows.
    chart->expansion_changed.connect(chart, [this](bool on) { chart_state_changed(on); });
    // The close button sits in the chart's corner, above the chart.
    if (eng::Node* close = w_.hud.root->find_child("CloseChart", false))
        chart->add_child(w_.hud.root->remove_child(close));
}

// Gathers the widgets that other components have already made. Storage, rest, commissions, story
// and the chart must therefore be built first: one that comes later is not in `parts`, and nothing
// here adds it afterwards.
void VoyageSea::build_sailing_hud() {
    if (!w_.hud.root || w_.component<SailingHud>()) return;
    // The sailing HUD shows its own title, clock and resources: the old header and footer stay
    // as text sources only.
    if (w_.hud.header) w_.hud.header->hide();
    if (w_.hud.footer) w_.hud.footer->hide();
    // The fields are filled only where the component exists, so the sailing HUD has to cope with
    // gaps.
    HudWidgets parts;
    parts.settings = w_.hud.settings_button;
    if (auto* storage = w_.component<BoatStorage>()) parts.storage = storage->button;
    if (auto* activities = w_.component<RestActivity>()) parts.rest = activities->sleep_button;
    parts.save = w_.hud.save_button;
    parts.fish = w_.hud.fish_button;
    parts.speed = w_.hud.status_label;
    parts.event_line = w_.hud.event_label;
    parts.fishing_hint = w_.hud.fishing_hint;
    if (auto* quests = w_.component<CommissionController>()) parts.quest_tracker = quests->tracker;
    if (auto* story = w_.component<IslandStory>()) parts.journal = story->button;
    auto* hud = w_.hud.root->add_child<SailingHud>();
    w_.components.add(*hud);
    hud->setup(*this, w_.component<SeaChart>(), parts);
    if (OverlayPlacement* overlays = OverlayPlacement::of(w_)) hud->register_fixed(*overlays);
    // The slot notice sits under the HUD's top row.
    if (w_.save_layer) w_.save_layer->place_notice(112.0f, 145.0f);
    // The world owns the scaler. The cast guards against a HUD layer of another node type, which
    // then keeps its own scale.
    if (auto* layer = dynamic_cast<eng::CanvasLayer*>(w_.hud.layer))
        w_.adopt(std::make_unique<HudScale>(layer));
}

// Builds the modal layer, then the events component, and only then hooks up its panel and its
// tick. The panel is read after setup, and without one the modal registration is skipped.
void VoyageSea::build_sea_events() {
    if (w_.component<SeaEvents>()) return;
    // The encounter panel's modal layer, over the HUD and under the alerts.
    auto* layer = w_.add_child<eng::CanvasLayer>(12, "EncounterLayer");
    modal = layer->add_child<eng::Control>("Canvas");
    modal->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    // The canvas covers the whole screen, so it must let the mouse through or it would block the
    // sea and the HUD even while no encounter is open.
    modal->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    modal->set_theme(TradeArt::theme());
    auto* events = w_.add_child<SeaEvents>();
    w_.components.add(*events);
    events->setup(*this);
    // A card over the sea, which goes on moving around it.
    if (events->panel) w_.hud.modals.follow(events->panel, false, [events] { events->close(); });
    // The encounters advance inside the world's step at the AFTER_MOVE point, so their tick sees
    // the boat where this step has put it.
    w_.phases.join_step(events, StepPoint::AFTER_MOVE, [events](double delta) { events->tick(delta); });
}

// Gives the reason why casting is refused at a point, or an empty string where it is allowed. The
// point is first brought into the map square, so one past the seam is judged by the shore it
// really lies at. The home shore is tested first and its text wins where both zones apply; without
// a chart the other islands' shores are not tested.
std::string VoyageSea::restriction(const glm::vec3& point) const {
    const glm::vec3 p = World::map_position(point);
    if (home_island::near_shore(p)) return HOME_SHORE_REFUSAL;
    if (w_.component<SeaChart>() && w_.component<SeaChart>()->is_nearshore({p.x, p.z})) return island_shore_refusal();
    return "";
}

// Refuses when there is no panel, when the id is unknown (the lookup then gives an encounter with
// an empty id) or while other business holds the player. Nothing is changed before these tests
// pass, so a false return leaves the boat and any earlier encounter state alone.
bool VoyageSea::open_encounter(const std::string& id) {
    SeaEvents* ev = w_.component<SeaEvents>();
    if (!ev || !ev->panel || SeaEvents::encounter(id).id.empty() || w_.trade_busy()) return false;
    // The encounter's state is set before the panel opens, so the panel never opens on the
    // previous encounter's id, outcome or status text.
    ev->pending = id;
    ev->last_event = id;
    ev->resolved = false;
    ev->panel->status.clear();
    // Also folds the chart and hides the HUD, so the card comes up over a clear sea.
    stop_boat();
    ev->panel->open("encounter");
    return true;
}

// --- chart -----------------------------------------------------------------------------

glm::vec3 VoyageSea::boat_position() const { return w_.boat_position(); }
float VoyageSea::boat_yaw() const { return float(w_.boat_heading()); }
bool VoyageSea::has_waypoint() const { return w_.voyage.has_waypoint; }
glm::vec3 VoyageSea::waypoint() const { return w_.voyage.waypoint; }

// Turns the loosely typed marker record into the chart's struct. Without a center of at least two
// numbers the default struct is returned and `present` is not set here; the other fields are
// optional and fall back to zero, empty or false.
ChartHabitat VoyageSea::habitat_marker() const {
    ChartHabitat h;
    const World::json& m = w_.voyage.habitat_marker;
    if (!m.is_object() || !m.contains("center") || !m["center"].is_array() ||
        m["center"].size() < 2 || !m["center"][0].is_number() || !m["center"][1].is_number())
        return h;
    h.present = true;
    // The record holds a flat pair: the first number is the map's x and the second its z.
    h.center = {m["center"][0].get<float>(), m["center"][1].get<float>()};
    h.radius = float(m.value("radius", 0.0));
    h.area = m.value("area", std::string());
    h.route_details = m.value("route_details", std::string());
    h.route_title = m.value("route_title", std::string());
    h.route_cast = m.value("route_cast", std::string());
    h.bounty_route = m.value("bounty_route", false);
    return h;
}

// The chart is flat, so only x and z of each region's center are passed on.
std::vector<ChartRegion> VoyageSea::regions() const {
    std::vector<ChartRegion> out;
    for (const Region& r : World::REGIONS) out.push_back({r.title, {r.center.x, r.center.z}});
    return out;
}

std::vector<ChartMarker> VoyageSea::chart_markers() const {
    std::vector<ChartMarker> out;
    // The trade controller's markers: the shops, the chests of held maps and the merchant.
    if (const SeaTrade* trade = w_.component<SeaTrade>()) {
        // With a trade controller its list is the whole answer, even when it is empty; the fixed
        // shops below are not added to it.
        for (const SeaTrade::ChartMarker& m : trade->chart_markers()) out.push_back({m.kind, m.title, m.position});
        return out;
    }
    // Without the trade controller the shops still appear, each marked at the point where a boat
    // approaches it.
    for (const auto& s : TradeCatalog::SHOPS)
        out.push_back({"shop", std::string(s.title), s.approach});
    return out;
}

bool VoyageSea::menu_active() const { return w_.voyage.menu_active; }
bool VoyageSea::trade_busy() const { return w_.trade_busy(); }
bool VoyageSea::codex_shown() const {
    const FishHandbook* book = w_.component<FishHandbook>();
    return book && book->codex_visible();
}
const eng::Node* VoyageSea::scene_root() const { return &w_; }

// --- compass and badge -----------------------------------------------------------------

glm::vec3 VoyageSea::camera_forward() const {
    // Without a camera the answer is the direction an unrotated camera looks in, so the compass
    // still gets a unit vector.
    if (!w_.camera) return {0.0f, 0.0f, -1.0f};
    // The third basis column is the camera's backward axis, hence the minus sign.
    return -w_.camera->global_transform().basis[2];
}

bool VoyageSea::chart_expanded() const { return SeaChart::expanded_in(w_); }

void VoyageSea::fold_chart() { set_chart_open(false); }

void VoyageSea::unfold_chart() { set_chart_open(true); }

void VoyageSea::redraw_chart() {
    if (SeaChart* chart = w_.component<SeaChart>()) chart->queue_redraw();
}

bool VoyageSea::chart_open() const { return chart_expanded(); }

// Both branches run chart_state_changed once. A real change gets there through the chart's
// expansion_changed signal, so calling it here as well would run it twice. When the chart is
// absent or already in the wanted state no change is asked of it, and the direct call brings the
// close button and the HUD back in line.
void VoyageSea::set_chart_open(bool on) {
    SeaChart* chart = w_.component<SeaChart>();
    if (chart && chart->expanded != on) chart->set_expanded(on);  // reaches chart_state_changed
    else chart_state_changed(on);
}

// Shows the close button and hides the sailing HUD only if the chart is open and really exists; a
// request to open without a chart therefore leaves the HUD in view.
void VoyageSea::chart_state_changed(bool expanded) {
    SeaChart* chart = w_.component<SeaChart>();
    // Without the sea chart there is nothing to open (and no bare close button to show).
    if (w_.hud.close_chart) w_.hud.close_chart->set_visible(expanded && chart);
    // At once, not at the HUD's next refresh: the frame the chart opens on shows no HUD over it.
    if (auto* sailing = w_.component<SailingHud>()) sailing->set_visible(!(expanded && chart));
    // Closing asks for a redraw at once, which brings the compass back.
    if (chart && !expanded) chart->queue_redraw();
}

// The merchant's hull is tested before the shore, so its refusal is the one shown where both
// apply. The radius itself still counts as too close. An empty result means the cast is allowed.
std::string VoyageSea::cast_refusal(const glm::vec3& point) const {
    if (const SeaTrade* trade = w_.component<SeaTrade>();
        trade && trade->merchant_hull_distance(point) <= SeaMerchant::NO_FISH_RADIUS)
        return SeaMerchant::FISH_REFUSAL;
    return restriction(point);
}

// Asks the chart alone, so unlike restriction() it does not test the home shore separately, and
// without a chart it is false everywhere.
bool VoyageSea::in_near_shore_zone(const glm::vec3& point) const {
    const glm::vec3 m = World::map_position(point);
    const SeaChart* chart = w_.component<SeaChart>();
    return chart && chart->is_nearshore({m.x, m.z});
}

// When the guidance markers exist their goal decides, and the player's waypoint is only read
// without them.
NavigationTarget VoyageSea::navigation_target() const {
    // The compass shows the goal the markers ring.
    if (const RestActivity* activities = w_.component<RestActivity>(); activities && activities->markers) {
        const VoyageGoal g = activities->markers->navigation_target();
        // No goal means no target. Falling through to the waypoint here would let the compass
        // point at something the markers do not show.
        if (!g.present) return {};
        return {true, {g.center.x, g.center.z}, g.arrived, g.title, g.distance};
    }
    if (!w_.voyage.has_waypoint) return {};
    // The offset comes from the world rather than from a plain subtraction, since the map wraps at
    // its seam and the two positions may be near each other across it.
    const glm::vec3 off = World::navigation_offset(w_.boat_position(), w_.voyage.waypoint);
    // Height is left out: an offset of 3 in x and 4 in z gives 5, whatever y is.
    const float d = glm::length(glm::vec2(off.x, off.z));
    return {true, {w_.voyage.waypoint.x, w_.voyage.waypoint.z}, d <= World::WAYPOINT_REACHED, "标记点", d};
}

bool VoyageSea::touch() const { return MobileControls::touch_mode(&w_); }

int VoyageSea::weather() const { return w_.voyage.weather; }
bool VoyageSea::night() const { return w_.voyage.night; }
std::string VoyageSea::weather_region() const { return w_.weather_region(); }

std::string VoyageSea::favoured_fish_line() const {
    std::string line = "活跃鱼种：";
    // The clamp keeps an odd weather number inside the table: -1 reads row 0 and 7 reads row 3.
    const size_t i = size_t(std::clamp(w_.voyage.weather, 0, 3));
    bool first = true;
    for (std::string_view id : FishCatalog::WEATHER_FAVORED[i]) {
        // The separator goes before every name but the first, so none is left at the end of the
        // line.
        if (!first) line += "、";
        line += std::string(FishCatalog::species_by_id(id).title);
        first = false;
    }
    return line;
}

// --- sailing HUD -----------------------------------------------------------------------

double VoyageSea::world_time() const { return w_.voyage.world_time; }
int VoyageSea::day_number() const { return w_.voyage.day_number; }

// The text is read back from the world's own label, which stays the source while the sailing HUD
// does the showing.
std::string VoyageSea::weather_label_text() const {
    return w_.hud.weather_label ? w_.hud.weather_label->text() : std::string();
}

std::string VoyageSea::current_region() const { return w_.current_region(); }
double VoyageSea::supply(const std::string& id) const { return w_.supply(id); }
double VoyageSea::hull_max() const { return w_.voyage.hull_max; }
std::string VoyageSea::hull_status_tooltip() const { return w_.hull_status_tooltip(); }
bool VoyageSea::infinite_money() const { return w_.ledger().infinite_money; }
long long VoyageSea::coins() const { return w_.ledger().coins(); }
int VoyageSea::treasure_maps() const { return int(w_.ledger().maps.size()); }
int VoyageSea::scrap() const { return w_.voyage.scrap; }
int VoyageSea::fish_count() const { return w_.voyage.fish_count(); }

std::string VoyageSea::catch_line() const {
    return w_.hud.catch_label ? w_.hud.catch_label->text() : std::string();
}

bool VoyageSea::developer_enabled() const {
    return w_.developer() && w_.developer()->enabled;
}

// While the mode is on the shortcut folds the toolbar out and in; otherwise it opens the page.
void VoyageSea::developer_shortcut() {
    // The toolbar is only toggled while the mode is on and a toolbar exists; in any other case the
    // call falls through to the settings page.
    DeveloperMode* dev = w_.developer();
    if (dev && dev->enabled && dev->toolbar()) {
        dev->toolbar()->toggle_expanded();
        return;
    }
    open_settings_tab(4);
}

void VoyageSea::open_interface_guide() {
    if (InterfaceGuide* guide = w_.component<InterfaceGuide>()) guide->open();
}

void VoyageSea::note(const std::string& text) {
    if (auto* notes = w_.component<TripNotes>()) notes->note(text);
}

void VoyageSea::toggle_codex() {
    if (auto* book = w_.component<FishHandbook>()) book->toggle_codex();
}

void VoyageSea::open_settings_tab(int tab) {
    if (GameSettings* s = w_.settings()) s->open_menu(tab);
}

// --- encounters ------------------------------------------------------------------------

bool VoyageSea::fishing() const { return w_.fishing; }
double VoyageSea::speed() const { return w_.speed; }
int VoyageSea::nearby_resident() const { return w_.nearby_resident(); }
double VoyageSea::fuel() const { return w_.voyage.fuel; }
void VoyageSea::set_fuel(double v) { w_.set_supply("fuel", v); }
void VoyageSea::set_scrap(int v) { w_.set_supply("scrap", v); }

// Adds up all kinds of bait: counts of 4, 0 and 7 give 11.
int VoyageSea::bait_total() const {
    int n = 0;
    for (int c : w_.voyage.bait_stock_counts) n += c;
    return n;
}

void VoyageSea::add_coins(int64_t amount) { w_.ledger().add_coins(amount); }

bool VoyageSea::has_upgrade(const std::string& id) const {
    return w_.ledger().upgrades.count(id) > 0;
}

int64_t VoyageSea::shop_price(const std::string& shop, int64_t base) const {
    return w_.ledger().discounted(shop, base);
}

// Halts the boat for an encounter. Velocity, shown speed and the drag are all cleared, so neither
// leftover motion nor a held drag carries on beneath the panel.
void VoyageSea::stop_boat() {
    w_.set_boat_velocity(glm::vec3(0.0f));
    w_.speed = 0.0;
    w_.dragging = false;
    set_chart_open(false);
    // Read before the HUD is hidden, so restore_hud can return it to how it was; a HUD that was
    // already hidden stays hidden.
    hud_was_visible = w_.hud.root && w_.hud.root->is_visible();
    if (w_.hud.root) w_.hud.root->hide();
}

void VoyageSea::restore_hud() {
    if (w_.hud.root) w_.hud.root->set_visible(hud_was_visible);
}

void VoyageSea::update_camera() { w_.update_camera(1.0); }

// Does nothing without persistence. save_now reports trouble as text and success as an empty
// string, so the player only sees a message when the save failed.
void VoyageSea::save() {
    if (!w_.persistence) return;
    const std::string err = w_.save_now();
    if (!err.empty()) w_.show_event(err);
}

// The first branch uses SeaTrade without a check because cargo_salvage_running is only true when
// that component exists.
void VoyageSea::close_panel() {
    // During the crate's salvage the trade controller's router ends it (and the encounter).
    if (cargo_salvage_running()) w_.component<SeaTrade>()->close_panel();
    else if (auto* events = w_.component<SeaEvents>()) events->close();
}

void VoyageSea::begin_cargo_salvage() {
    if (SeaTrade* trade = w_.component<SeaTrade>()) trade->begin_cargo_salvage();
}

// The trade controller's salvage id tells the drifting crate apart from any other salvage, so one
// of those does not count here.
bool VoyageSea::cargo_salvage_running() const {
    const SeaTrade* trade = w_.component<SeaTrade>();
    return trade && trade->salvage_id == SeaTrade::CARGO_SALVAGE;
}

// Stage 0 also stands for having no trade controller or no lock panel.
int VoyageSea::lock_stage() const {
    const SeaTrade* trade = w_.component<SeaTrade>();
    return trade && trade->lock_ui ? trade->lock_ui->stage : 0;
}

// The reward is passed as named amounts. Without a trade controller or its search panel nothing
// opens and nothing is granted here.
void VoyageSea::open_cache(const std::string& id, const std::string& title, int coins, int scrap) {
    SeaTrade* trade = w_.component<SeaTrade>();
    if (trade && trade->loot_search)
        trade->loot_search->open_cache(id, title, {{"coins", coins}, {"scrap", scrap}});
}

// Stops at the first shop with this id. An unknown id leaves the current destination as it is and
// shows no message.
void VoyageSea::navigate_shop(const std::string& id) {
    for (const auto& s : TradeCatalog::SHOPS) {
        if (s.id != id) continue;
        w_.destination_selected(World::map_position(s.approach));
        w_.show_event("已标记：" + std::string(s.title));
        return;
    }
}

void VoyageSea::begin_fishing() {
    if (auto* angling = w_.component<FishingAboard>()) angling->begin_fishing();
}

// Puts the chest model on the crate, or a plain box if it cannot be had, so the crate is visible
// either way. Only the loaded chest gets the caption.
void VoyageSea::dress_crate(eng::Node3D* crate) {
    if (!crate) return;
    std::string err;
    eng::AssetLibrary* lib = eng::AssetLibrary::of(crate);
    // A missing asset library counts as a failed load; `err` is then still empty in the log line.
    if (std::unique_ptr<eng::Node3D> chest = lib ? lib->instantiate(SeaTrade::CACHE_MODEL, &err) : nullptr) {
        chest->set_name("CargoChest");
        TradeArt::apply_model(lib, chest.get());
        // The model is named and styled before this line because the move hands it to the crate
        // and leaves `chest` empty.
        crate->adopt(std::move(chest));
        SeaTrade::add_caption(crate, "漂流补给箱", {0.0f, 2.0f, 0.0f});
        return;
    }
    eng::log_error("sea encounter: cannot load %s: %s; a plain box stands in", SeaTrade::CACHE_MODEL, err);
    auto mat = std::make_shared<eng::StandardMaterial>();
    mat->albedo = glm::vec4(0.55f, 0.38f, 0.2f, 1.0f);
    auto* box = crate->add_child<eng::MeshInstance3D>("CrateBox");
    box->set_mesh(eng::primitives::make_mesh(eng::primitives::box({2.0f, 1.4f, 1.4f}), mat));
}

}  // namespace game

namespace game {

// --- the world's hooks -----------------------------------------------------------------

bool VoyageWorld::boat_in_shoal() const {
    // Needs both the encounters component and a boat, since the question is about the boat's
    // position; false if either is missing.
    const SeaEvents* events = component<SeaEvents>();
    return events && boat && events->in_shoal(boat_position());
}

// The weather's line always comes first; the shoal note is added only when there are encounters
// and a boat to ask about.
std::string VoyageWorld::fishing_environment_text() const {
    std::string line = day_clock::fishing_conditions(voyage.weather);
    if (const SeaEvents* events = component<SeaEvents>(); events && boat)
        line += events->shoal_note(boat_position());
    return line;
}

// Goes by the panel being visible, not by the pending id, so an encounter whose panel is hidden
// counts as closed.
bool VoyageWorld::sea_encounter_open() const {
    const SeaEvents* events = component<SeaEvents>();
    return events && events->panel && events->panel->is_visible();
}

// The test above also proves that the component exists, which is why it is used here without
// another check. Calling this with no encounter open does nothing.
void VoyageWorld::close_sea_encounter() {
    if (sea_encounter_open()) component<SeaEvents>()->close();
}

}  // namespace game
