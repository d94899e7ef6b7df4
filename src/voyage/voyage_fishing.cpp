// Fishing from the boat: the hosted view under the boat, the refusals, the species of each cast,
// the bait, the landed fish into the hold and the save.
#include "voyage/voyage_fishing.h"

#include "photo/developer_mode.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "codex/voyage_log.h"
#include "data/fish_catalog.h"
#include "data/fishing_bait.h"
#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/physics/physics_nodes.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/control.h"
#include "fishing/fight_cues.h"
#include "fishing/fishing_equipment.h"
#include "fishing/fishing_hud.h"
#include "fishing/catch_showcase.h"
#include "fishing/fishing_studio.h"
#include "guidance/voyage_markers.h"
#include "quests/commission_controller.h"
#include "quests/commission_rules.h"
#include "data/fishing_tutorial.h"
#include "rig/boat_crew.h"
#include "rig/casting_rig.h"
#include "rig/rig_ports.h"
#include "save/game_save.h"
#include "shell/mobile_controls.h"
#include "trade/loot_search.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "story/island_story.h"
#include "volume_two/volume_two.h"
#include "voyage/voyage_world.h"
#include "world/boat_cabin.h"
#include "world/day_clock.h"
#include "world/world_curve.h"
#include "world/overlay_placement.h"

namespace game {

namespace {

constexpr std::array<const char*, 3> BAIT_SHORT = {"蚯蚓", "虾肉", "深海鱼块"};
constexpr std::array<const char*, 5> ANGLER_MESHES = {"fisher coat", "fisher hood", "hood shadow",
                                                      "fishing rod", "rod line"};

std::string mesh_key(std::string s) {
    for (char& c : s) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
        if (c == '_') c = ' ';
    }
    return s;
}

void hide_angler_meshes(eng::Node* n) {
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n)) {
        const std::string k = mesh_key(m->name());
        for (const char* w : ANGLER_MESHES)
            if (k == w) m->hide();
    }
    for (const auto& c : n->children()) hide_angler_meshes(c.get());
}

// The fishing view's panels as fixed HUD, and its fight cue as the first placed piece: the
// lesson's card, captions and halos step round them, and the cue itself steps off the panels.
void register_fishing_overlays(OverlayPlacement& overlays, FishingStudio& view) {
    using P = OverlayPlacement;
    for (size_t i = 0; i < FishingHud::FIXED_PIECES.size(); ++i)
        overlays.add_fixed(&view, FishingHud::FIXED_PIECES[i], [&view, i](std::vector<eng::Rect2>& out) {
            const std::vector<eng::Rect2> rects = view.hud.fixed_rects(i);
            out.insert(out.end(), rects.begin(), rects.end());
        });
    // The catch card's name and lines are a panel's text to the captions over its buttons.
    if (view.hud.showcase) view.hud.showcase->set_meta(P::PANEL_META, true);
    // A halo's frame stands this far round the cue.
    constexpr float FRAME = 6.0f;
    overlays.add(&view, "fight_cue", P::FIGHT_CUE,
                 [&view]() -> std::optional<P::Wish> {
                     const FightCues* cues = view.hud.fight_cues;
                     if (!cues || !cues->is_visible_in_tree()) return std::nullopt;
                     P::Wish w;
                     w.rect = cues->wanted_rect().grow(FRAME);
                     w.may = P::MOVE;
                     w.vertical_only = true;
                     return w;
                 },
                 [&view](const P::Placed& p) {
                     if (FightCues* cues = view.hud.fight_cues; cues && p.shown) cues->stand_at(p.rect.grow(-FRAME));
                 });
}

}  // namespace

// --- the host --------------------------------------------------------------------------

glm::vec3 BoatFishingHost::fishing_berth() const { return BoatCrew::BERTH; }

eng::Transform3D BoatFishingHost::deck_transform(const glm::vec3& point, float yaw) const {
    eng::Node3D* frame = w_.visual ? w_.visual : static_cast<eng::Node3D*>(w_.boat);
    if (!frame) return {eng::rotation_y(yaw), point};
    eng::Transform3D m = frame->global_transform();
    glm::mat3 b = eng::orthonormalized(m.basis);
    return {b * eng::rotation_y(yaw), m.origin + b * point};
}

float BoatFishingHost::sea_height(const glm::vec3& global_point) const {
    // The sea is drawn bent away from the boat; without the curved world it stays flat.
    if (!w_.component<WorldCurve>() || !w_.boat) return 0.0f;
    return WorldCurve::surface_height(global_point, w_.boat->global_position());
}

// The darkness of the light shown (it ramps through dusk), not the clock's night flag.
float BoatFishingHost::night_strength() const {
    return float(std::clamp(day_clock::sample(w_.voyage.daylight_time).night, 0.0, 1.0));
}

std::vector<int> BoatFishingHost::owned_line_reels() const {
    std::vector<int> out{0};
    const auto& owned = w_.ledger().line_reels.value("owned", nlohmann::json::array());
    for (const auto& v : owned)
        if (v.is_number_integer() && std::find(out.begin(), out.end(), v.get<int>()) == out.end())
            out.push_back(v.get<int>());
    std::sort(out.begin(), out.end());
    return out;
}

int BoatFishingHost::equipped_line_reel() const {
    const auto& e = w_.ledger().line_reels.value("equipped", nlohmann::json(0));
    return e.is_number_integer() ? e.get<int>() : 0;
}

bool BoatFishingHost::equip_line_reel(int level) { return w_.ledger().equip_line_reel(level); }

void BoatFishingHost::save_game() {
    if (std::string err = w_.save_now(); !err.empty()) w_.show_event(err);
}

bool BoatFishingHost::species_discovered(const std::string& species_id) const {
    return w_.ledger().discovered.count(species_id) > 0;
}

const CastAdviceWorld* BoatFishingHost::advice_world() const {
    return w_.component<CommissionController>() ? &advice_ : nullptr;
}

nlohmann::json CommissionCastAdvice::island_quest() const { return w_.voyage.island_quest; }

nlohmann::json CommissionCastAdvice::volume_two_marker() const {
    VolumeTwo* volume = w_.component<VolumeTwo>();
    return volume ? volume->marker() : nlohmann::json::object();
}

nlohmann::json CommissionCastAdvice::volume_two_request() const {
    VolumeTwo* volume = w_.component<VolumeTwo>();
    return volume ? volume->request() : nlohmann::json::object();
}

int CommissionCastAdvice::owned(const nlohmann::json& quest) const {
    const CommissionController* quests = w_.component<CommissionController>();
    return quests ? quests->owned(quest) : 0;
}

std::optional<CastAdviceWorld::Advice> CommissionCastAdvice::cast_advice(
    const nlohmann::json& order) const {
    const std::optional<CommissionRules::CastAdvice> a = CommissionRules::cast_advice(order);
    if (!a) return std::nullopt;
    return Advice{{a->distance.low, a->distance.high}, {a->depth.low, a->depth.high}};
}

std::string CommissionCastAdvice::cast_block_reason(const nlohmann::json& order,
                                                    const CastContext& context) const {
    return CommissionRules::cast_block_reason(order, context);
}

CastContext CommissionCastAdvice::fishing_cast_context() const { return w_.fishing_cast_context(); }

std::string CommissionCastAdvice::fishing_restriction(const glm::vec3& point) const {
    return w_.fishing_restriction_at(point);
}

// --- restrictions -----------------------------------------------------------------------

std::string VoyageWorld::cast_restriction(const glm::vec3& point) const {
    const glm::vec3 p = map_position(point);
    std::string r = fishing_restriction_at(p);
    if (!r.empty()) return r;
    const eng::PhysicsWorld* pw = eng::PhysicsSpace::world_of(this);
    if (!pw) return "";
    // The landing point as the view gives it, unwrapped, is where the scene's bodies are.
    eng::QueryFilter filter;
    if (boat) filter.exclude.push_back(boat->body());
    const glm::vec3 at(point.x, 0.0f, point.z);
    if (pw->intersect_ray(at + glm::vec3(0.0f, 40.0f, 0.0f), at + glm::vec3(0.0f, 0.06f, 0.0f),
                          filter))
        return NOT_WATER;
    return "";
}

CastContext VoyageWorld::fishing_cast_context() const {
    CastContext c;
    if (!component<FishingStudio>()) return c;
    const FishingSession& s = component<FishingStudio>()->session;
    const double b = s.predicted_bearing(), d = s.predicted_distance();
    glm::vec3 local = component<FishingStudio>()->rig_position() +
                      glm::vec3(float(std::sin(b)), 0.0f, float(-std::cos(b))) * float(d);
    c.point = map_position(component<FishingStudio>()->global_transform().xform(local));
    c.night = voyage.night;
    c.weather = voyage.weather;
    c.bait = s.bait;
    c.gear = s.gear;
    c.cast_distance = d;
    c.depth = s.depth;
    return c;
}

// --- the view under the boat --------------------------------------------------------------

void VoyageWorld::build_fishing_rig() {
    if (!boat) return;
    if (visual) hide_angler_meshes(visual);
    fishing_host_ = std::make_unique<BoatFishingHost>(*this);
    cast_bait_ = std::make_unique<FishingBait>();
    auto v = std::make_unique<FishingStudio>();
    v->set_name("BoatFishing");
    v->hosted = true;
    v->host = fishing_host_.get();
    v->host_bait_stock = &voyage.bait_stock_counts;
    use_angler_rig(*v, [this] { return voyage.weather; });
    v->upgrade_text = FishingTutorial::upgrade_text;
    // The view cannot reach the guidance above its folder: the world makes the overlay that
    // rings the water to fish, and the view puts it beneath its HUD.
    v->spot_markers_factory = [this](FishingStudio& view) -> std::unique_ptr<eng::Control> {
        auto markers = std::make_unique<VoyageMarkers>();
        hook_markers(*markers);
        markers->studio = &view;
        return markers;
    };
    FishingStudio* view = v.get();
    boat->add_child(std::move(v));
    components.add(*view);
    // Whoever starts, steps or ends fishing finds it here while the view lives.
    components.add_as<FishingAboard>(*this, *view);
    if (hud.overlays) register_fishing_overlays(*hud.overlays, *view);
    auto* port = dynamic_cast<AnglerRigPort*>(view->rig);
    if (port) components.add<FishingRig>(port->angler());
    // The view connected its own phase handler when it entered the tree; ours runs after it.
    view->exit_requested.connect([this] { finish_fishing(false); });
    view->cast_requested.connect([this] { prepare_boat_catch(); });
    view->catch_decided.connect([this](bool keep) { settle_boat_catch(keep); });
    view->session.phase_changed.connect([this] { on_boat_fishing_phase(); });
    view->cast_validator = [this](const glm::vec3& p) { return cast_restriction(p); };
    // The conditions line follows the daylight (the weather comes with it), and while the view
    // is open the shoal's countdown and the boat's place every step: the daylight is applied
    // only when it shows.
    phases.daylight.connect(view, [this, view](const DaylightChange&) {
        view->environment_text = fishing_environment_text();
    });
    phases.join_step(view, StepPoint::START, [this, view](double) {
        if (fishing) view->environment_text = fishing_environment_text();
    });
    // The merchant's cutter: no cast flies across it (the trade controller is built later).
    view->cast_path_validator = [this](const glm::vec3& from, const glm::vec3& to) {
        const SeaTrade* trade = component<SeaTrade>();
        return trade ? trade->cast_path_restriction(from, to) : std::string();
    };
    build_boat_crew(port);
}

void VoyageWorld::build_boat_crew(AnglerRigPort* port) {
    // Before the fleet is set up: it keeps the hatch and the rack on every hull.
    auto* crew = add_child<BoatCrew>();
    components.add(*crew);
    // The walk back runs first in every step, also while a panel holds the world.
    phases.join_step(crew, StepPoint::START, [crew](double delta) { crew->return_tick(float(delta)); });
    BoatCrewHost h;
    h.visual = visual;
    h.rig = port ? &port->angler() : nullptr;
    h.mount = port;
    h.gear_level = [this] { return voyage.gear; };
    h.fishing = [this] { return fishing; };
    // The trade controller comes later in the build; the rack makes way for a chest on deck.
    h.deck_chest_present = [this] {
        const SeaTrade* trade = component<SeaTrade>();
        return trade && trade->deck_chest_present();
    };
    h.session = [this]() -> const FishingSession* {
        return component<FishingStudio>() ? &component<FishingStudio>()->session : nullptr;
    };
    h.open_cabin = [](eng::Node3D& model) { boat_cabin::remodel(model); };
    crew->setup(h);
    // The crew follows the deck while the rig walks back, once the hull has its pose.
    boat_posed.connect(crew, [this, crew] {
        if (rig_returning()) crew->pose_body();
    });
}

bool VoyageWorld::angler_returning() const {
    const FishingRig* rig = component<FishingRig>();
    return rig && rig->returning;
}

void VoyageWorld::configure_fishing_equipment(bool preserve) {
    if (!component<FishingStudio>()) return;
    // The special rods: the frontier rod for the claimed bounty, the other two once unlocked.
    const GameSave& g = *save_;
    component<FishingStudio>()->configure_host_equipment(voyage.bait_stock_counts, voyage.gear, preserve,
                                           g.bounty_reward.claimed, g.henglan_unlocked,
                                           g.christmas_unlocked);
}

void VoyageWorld::begin_fishing() {
    if (fishing || trade_busy() || !component<FishingStudio>()) return;
    component<FishingStudio>()->dragon_trial = &save_->dragon_trial;
    const bool free_bait = developer_switch("free_bait");
    if (!free_bait &&
        voyage.bait_stock_counts[0] + voyage.bait_stock_counts[1] + voyage.bait_stock_counts[2] <= 0) {
        show_event(NO_BAIT_TEXT);
        return;
    }
    if (std::string r = fishing_restriction_at(boat_position()); !r.empty()) {
        show_event(r);
        return;
    }
    fishing = true;
    drive_reference_active = false;
    set_boat_velocity(glm::vec3(0.0f));
    dragging = false;
    set_chart_open(false);
    fishing_hud_was_visible = hud.root && hud.root->is_visible();
    if (hud.root) hud.root->hide();
    const std::string region = current_region();
    int zone = 1;
    if (region == "雾港") zone = 0;
    else if (region == "珊瑚灯岛" || region == "青岬渡口") zone = 2;
    component<FishingStudio>()->session.zone = zone;
    component<FishingStudio>()->session.gear = voyage.gear;
    component<FishingStudio>()->equipment.settings[FishingEquipment::ZONE].selected = zone;
    component<FishingStudio>()->bypass_bait = free_bait;
    if (auto* crew = component<BoatCrew>()) crew->prepare();
    if (!component<FishingStudio>()->set_host_active(true, camera)) {
        fishing = false;
        if (hud.root) hud.root->set_visible(fishing_hud_was_visible);
        show_event(FishingStudio::NO_ROOM);
        return;
    }
    if (auto* crew = component<BoatCrew>()) crew->begin();
    configure_fishing_equipment(false);
    for (eng::MeshInstance3D* m : hud.fish_markers) m->hide();
}

void VoyageWorld::finish_fishing(bool immediate) {
    // A landed fish waiting for its card is kept: leaving never loses it.
    if (component<FishingStudio>() && landed_fish_waiting() && !component<FishingStudio>()->session.stored)
        component<FishingStudio>()->finish_catch(true);
    // On a touch device the camera cuts back at once, and the angler with it.
    if (MobileControls::touch_mode(this)) immediate = true;
    resolve_cast_bait(false);
    save_->dragon_trial.finish_cast();
    const bool was = fishing;
    fishing = false;
    if (auto* view = component<FishingStudio>()) view->set_host_active(false);
    if (auto* crew = component<BoatCrew>()) crew->finish(immediate || !was);
    if (camera) {
        camera->make_current();
        if (immediate) update_camera(1.0);
    }
    if (was && hud.root) hud.root->set_visible(fishing_hud_was_visible);
    for (eng::MeshInstance3D* m : hud.fish_markers) m->show();
    if (visual) {
        glm::vec3 r = visual->rotation();
        visual->set_rotation({r.x, r.y, 0.0f});
    }
}

void VoyageWorld::update_fishing(double delta) {
    if (!fishing || !component<FishingStudio>()) return;
    if (auto* crew = component<BoatCrew>()) crew->enter_tick(float(delta));
    component<FishingStudio>()->physics_step(delta);
}

bool VoyageWorld::catch_waiting() const {
    return component<FishingStudio>() && component<FishingStudio>()->session.phase == Phase::RESULT &&
           component<FishingStudio>()->session.landed;
}

// --- per cast -------------------------------------------------------------------------------

void VoyageWorld::prepare_boat_catch() {
    if (!component<FishingStudio>()) return;
    daily_hook_recorded = false;
    daily_catch_settled = false;
    if (auto* volume = component<VolumeTwo>()) volume->begin_cast();
    resolve_cast_bait(false);
    FishingSession& s = component<FishingStudio>()->session;
    int level = std::clamp(s.bait, 0, 2);
    const bool free_bait = developer_switch("free_bait");
    // With free bait the chosen bait stays even at a stock of 0.
    if (!free_bait && voyage.bait_stock_counts[size_t(level)] <= 0) {
        level = 2;
        for (int i = 0; i < 3; ++i)
            if (voyage.bait_stock_counts[size_t(i)] > 0) {
                level = i;
                break;
            }
    }
    s.bait = level;
    cast_bait_->begin(level);
    cast_bait_->free_cast = free_bait;
    select_hooked_fish();
    // The pick reaches the session through the developer mode on every cast, forced or not.
    if (DeveloperMode* dev = developer()) dev->apply_cast(s);
    else s.species_override = hooked_species;
    fishing_log.push_back("cast " + std::to_string(hooked_species));
}

int VoyageWorld::volume_two_target(const CastContext& context) {
    VolumeTwo* volume = component<VolumeTwo>();
    if (!volume || volume->marker().empty()) return -1;
    const nlohmann::json& order = volume->request();
    if (!CommissionRules::cast_matches(order, context)) return -1;
    if (context.point && !fishing_restriction_at(*context.point).empty()) return -1;
    FishingSession& s = component<FishingStudio>()->session;
    const FishCatalog::WeightList weights =
        FishCatalog::catch_weights(current_region(), voyage.night, s.bait, voyage.weather, false, context);
    return CommissionRules::pick_target(CommissionRules::species_index(order), weights, [&s] { return s.rng.randd(); });
}

void VoyageWorld::select_hooked_fish() {
    FishingSession& s = component<FishingStudio>()->session;
    s.weather = voyage.weather;
    const CastContext context = fishing_cast_context();
    // A cast that matches the commission hooks its fish 30 % of the time, else an ordinary fish
    // of the place other than it (the shoal plays no part then).
    int species = -1;
    if (const CommissionController* quests = component<CommissionController>()) {
        const int target = quests->target_at(context);
        if (target >= 0) {
            const FishCatalog::WeightList weights = FishCatalog::catch_weights(
                current_region(), voyage.night, s.bait, voyage.weather, false, context);
            species = CommissionRules::pick_target(target, weights, [&s] { return s.rng.randd(); });
        }
    }
    // Lin's order water works like a commission's when no commission aims at the cast.
    if (species < 0) species = volume_two_target(context);
    if (species < 0)
        species = FishCatalog::pick(current_region(), voyage.night, s.bait, voyage.weather,
                                    boat_in_shoal(), &s.rng, context);
    hooked_species = species;
    if (species >= 0 && species < FishCatalog::SPECIES_COUNT) {
        const auto& row = FishCatalog::SPECIES[size_t(species)];
        hooked_name = std::string(row.title);
        hooked_reward = row.reward;
    } else {
        // No species: the cast keeps the plain title and reward.
        hooked_name = "普通鱼";
        hooked_reward = 1;
    }
}

void VoyageWorld::resolve_cast_bait(bool hooked) {
    if (!cast_bait_) return;
    const int level = cast_bait_->resolve(hooked);
    if (level < 0 || level > 2) return;
    int& count = voyage.bait_stock_counts[size_t(level)];
    count = std::max(0, count - 1);
    show_event(std::string(hooked ? "中鱼消耗" : "收回时损耗") +
               std::string(TradeCatalog::BAITS[size_t(level)].title));
    if (component<FishingStudio>()) {
        auto& menu = component<FishingStudio>()->equipment.settings[FishingEquipment::BAIT];
        if (size_t(level) < menu.items.size())
            menu.items[size_t(level)].text =
                std::string(BAIT_SHORT[size_t(level)]) + " ×" + std::to_string(count);
    }
    fishing_log.push_back(std::string(hooked ? "bait hooked " : "bait lost ") +
                          std::to_string(level));
}

void VoyageWorld::on_boat_fishing_phase() {
    if (!component<FishingStudio>()) return;
    FishingSession& s = component<FishingStudio>()->session;
    DragonRodTrial& trial = save_->dragon_trial;
    if (s.phase == Phase::CAST && trial.begin_cast(s.gear, voyage.gear)) {
        if (auto* trade = component<SeaTrade>()) trade->save_in_background();
        else save_game_now();
        show_event(eng::format("屠龙鱼竿体验 · 剩余 %d 次", trial.remaining));
    }
    if (s.phase == Phase::READY) trial.finish_cast();
    if (s.phase == Phase::CAST)
        if (auto* story = component<IslandStory>()) story->corn.record("casts");
    switch (s.phase) {
        case Phase::WAIT:
            if (cast_bait_) cast_bait_->wet = true;
            break;
        case Phase::HOOK:
            resolve_cast_bait(true);
            // The first hook of a cast is one practice for the day's tasks.
            if (!daily_hook_recorded) {
                daily_hook_recorded = true;
                events.emit(FishHooked{hooked_species});
                if (auto* trade = component<SeaTrade>()) trade->save_in_background();
                else save_game_now();
            }
            break;
        case Phase::RECALL: resolve_cast_bait(false); break;
        case Phase::RESULT: resolve_cast_bait(false); break;
        case Phase::READY:
            if (fishing) configure_fishing_equipment(true);
            break;
        default: break;
    }
    if (s.phase == Phase::RESULT && s.landed && s.species >= 0 &&
        s.species < FishCatalog::SPECIES_COUNT) {
        const std::string id(FishCatalog::SPECIES[size_t(s.species)].id);
        // Read before the ledger learns of it: the card speaks of this fish.
        first_discovery = ledger().discovered.count(id) == 0;
        ledger().discover(id, s.shiny);
        events.emit(FishLanded{id, first_discovery, s.shiny, s.gear});
        fishing_log.push_back(std::string("landed ") + id + (first_discovery ? " new" : ""));
    }
    if (auto* volume = component<VolumeTwo>()) volume->phase_changed();
}

void VoyageWorld::settle_boat_catch(bool keep) {
    if (daily_catch_settled || !component<FishingStudio>()) return;
    daily_catch_settled = true;
    const FishingSession& s = component<FishingStudio>()->session;
    FishSettled settled{FishCatalog::make_catch(s.species, s.fish_length, s.weight, s.shiny), false};
    if (!keep) {
        show_event("渔获已放流 · 图鉴发现记录已保留");
        fishing_log.push_back("released");
    } else if (voyage.hold.size() >= HOLD_LIMIT) {
        show_event("鱼舱已满，渔获已放流");
        fishing_log.push_back("hold full");
    } else {
        const nlohmann::json& record = settled.record;
        voyage.hold.push_back(record);
        show_event(eng::format("%s入舱 · %.2f kg · 估价 %d 银币", FishCatalog::catch_title(record),
                               record.value("weight", s.weight),
                               FishCatalog::sale_price(record)));
        fishing_log.push_back("kept " + std::to_string(s.species));
        settled.kept = true;
    }
    const bool kept = settled.kept;
    events.emit(std::move(settled));
    if (kept) roll_catch_find();
    configure_fishing_equipment(true);
    if (std::string err = save_now(); !err.empty()) show_event(err);
}

void VoyageWorld::roll_catch_find() {
    const double r = catch_rng.randd();
    if (r < CACHE_CHANCE) {
        stow_caught_cache();
    } else if (r < CACHE_CHANCE + MAP_CHANCE) {
        const std::string id = ledger().fish_up_map(catch_rng);
        if (id.empty()) return;  // every treasure is held or opened
        show_event(eng::format("钓到藏宝图：%s", ledger().treasure(id).title));
        fishing_log.push_back("map " + id);
    }
}

void VoyageWorld::stow_caught_cache() {
    using namespace std::chrono;
    static const steady_clock::time_point started = steady_clock::now();
    const auto unix_s = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    const auto micros = duration_cast<microseconds>(steady_clock::now() - started).count();
    const std::string key = "caught_" + std::to_string(unix_s) + "_" + std::to_string(micros);
    const nlohmann::json record = {{"title", CAUGHT_CACHE_TITLE},
                                   {"items", LootSearch::roll_items(nlohmann::json::object(), catch_rng)},
                                   {"next", 0}};
    if (!save_->loot_records.is_object()) save_->loot_records = nlohmann::json::object();
    if (!LootSearch::store(save_->loot_records, key, record)) {
        // The warehouse is full of caches not yet searched: the chest cannot be kept.
        eng::log_error("fishing: no room for a caught cache among the loot records");
        show_event("仓库里未搜索的宝箱太多，这只漂流宝箱没能收下");
        return;
    }
    show_event(CAUGHT_CACHE_TEXT);
    fishing_log.push_back("cache " + key);
}

}  // namespace game
