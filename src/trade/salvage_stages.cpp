// The salvage side of the trade controller: the restock clock, the chest nodes in the world,
// the salvage stage machine (lift, lock, lid), the chest sounds, and the sea merchant's part in
// the controller's questions.

#include <algorithm>
#include <cmath>

#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/audio/audio_player.h"
#include "engine/core/clock.h"
#include "engine/core/format.h"
#include "engine/core/input_event.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/scene/label3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/control.h"
#include "fishing/fishing_rig_port.h"
#include "fishing/fishing_studio.h"
#include "rig/boat_crew.h"
#include "sea/sea_chart.h"
#include "sea/sea_event_panel.h"
#include "sea/sea_events.h"
#include "shell/game_settings.h"
#include "shell/reward_ads.h"
#include "shell/trade_art.h"
#include "trade/chest_lock.h"
#include "trade/crane_salvage.h"
#include "trade/loot_search.h"
#include "trade/salvage_camera.h"
#include "trade/sea_merchant.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "trade/trade_panel.h"
#include "world/boat_fleet.h"
#include "world/world.h"

namespace game {

namespace cat = TradeCatalog;

namespace {

// How long one key, button or touch event keeps the player counted as active: 45 seconds.
constexpr uint64_t ACTIVITY_MS = 45000;
constexpr double LID_SECONDS = 1.4;

// Tells whether the phase has a line out. Landing and recall are left to the caller: the
// merchant's line_out leaves them out, the restock clock counts them in.
bool line_phase(Phase p, bool with_landing) {
    switch (p) {
        case Phase::CAST:
        case Phase::WAIT:
        case Phase::NIBBLE:
        case Phase::BITE:
        case Phase::HOOK:
        case Phase::FIGHT: return true;
        case Phase::LAND:
        case Phase::RECALL: return with_landing;
        default: return false;
    }
}

void drop_node(eng::Node3D* node) {
    if (node && node->parent()) node->parent()->remove_child(node);
}

}  // namespace

// Any one blocker stops the clock; after that a single sign of play is enough. A boat at speed
// -0.3 counts because of the abs, one at 0.1 does not. An open reading page counts only with
// recent input, so a page left open stops counting after 45 seconds.
bool SeaTrade::play_counts(const PlayClock& c) {
    if (!c.focus || c.paused || c.menu || c.opening || c.sleeping || c.advert) return false;
    return std::abs(c.speed) > 0.25 || c.line_out || (c.reading && c.recent_input) || c.salvage;
}

// Builds the merchant, lock, loot search, crane, sound players and rope, then fills in the chest
// nodes. Without a canvas the lock and the loot search stay null, which is why their uses
// elsewhere are guarded.
void SeaTrade::build_salvage() {
    random.randomize();
    auto* m = add_child<SeaMerchant>();
    SeaMerchant::Host mh;
    mh.map_stock = [this] { return ledger ? ledger->map_stock : std::vector<std::string>{}; };
    mh.nearshore = [this](const glm::vec3& p) { return nearshore(p); };
    // rig and bob are written only when the answer is true. A view without a rig falls back to the
    // boat's position.
    mh.line_out = [this](glm::vec3& rig, glm::vec3& bob) {
        const FishingStudio* view = world ? world->component<FishingStudio>() : nullptr;
        if (!world || !world->fishing || !view || !line_phase(view->session.phase, false)) return false;
        if (!view->float_root) return false;
        rig = view->rig ? view->rig->global_position() : world->boat_position();
        bob = view->float_root->global_position();
        return true;
    };
    mh.dress_model = [this](eng::Node3D* model) {
        eng::AssetLibrary* lib = eng::AssetLibrary::of(this);
        TradeArt::apply_model(lib, model);
        TradeArt::add_sign(lib, model, "map", {0.0f, 2.65f, 4.95f}, 0.004f);
    };
    m->setup(world, std::move(mh));
    merchant = m;

    if (canvas) {
        lock_ui = canvas->add_child<ChestLock>();
        lock_ui->set_theme(TradeArt::theme());
        // The opening stage times the lid and the glow by salvage_time, so it has to restart from
        // zero here.
        lock_ui->unlocked.connect(this, [this] {
            salvage_stage = "opening";
            salvage_time = 0.0;
            play_chest_sound("open");
        });
        lock_ui->cancelled.connect(this, [this] { close_panel(); });
        lock_ui->sound_requested.connect(this, [this](const std::string& kind) { play_chest_sound(kind); });
        loot_search = canvas->add_child<LootSearch>();
        loot_search->trade = this;
    }
    crane = add_child<CraneSalvage>();
    crane->world = world;
    crane->deck_pose = [this] { return chest_deck_transform(); };
    crane->attach_to_deck = [this](eng::Node3D* chest) { attach_chest_to_deck(chest); };
    crane->play_sound = [this](const std::string& kind) { play_chest_sound(kind); };
    // Reads the live stage and time. When a full lift ends the time has reached DURATION and the
    // answer is false; when end_salvage_gear() runs in mid-lift the stage is still set and the
    // answer is true.
    crane->interrupted = [this] {
        return salvage_stage == "lifting" && salvage_time < CraneSalvage::DURATION;
    };
    chest_sound = add_child<eng::AudioPlayer>("ChestSound");
    chest_water_sound = add_child<eng::AudioPlayer>("ChestWaterSound");
    auto rope_mat = std::make_shared<eng::StandardMaterial>();
    rope_mat->albedo = glm::vec4(0.62f, 0.52f, 0.36f, 1.0f);
    salvage_rope = add_child<eng::MeshInstance3D>("SalvageRope");
    // The cylinder is one unit long, so update_rope() can use the rope's length directly as its y
    // scale.
    salvage_rope->set_mesh(
        eng::primitives::make_mesh(eng::primitives::cylinder(0.018f, 0.018f, 1.0f, 6), rope_mat));
    salvage_rope->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
    salvage_rope->hide();
    refresh_treasures();
}

// --- the sea merchant's part ----------------------------------------------------------------

bool SeaTrade::merchant_absent() const { return !merchant || merchant->absent(); }
bool SeaTrade::merchant_anchored() const { return merchant && merchant->anchored(); }
glm::vec3 SeaTrade::merchant_anchor() const { return merchant ? merchant->anchor : glm::vec3(0.0f); }

std::vector<std::string> SeaTrade::merchant_stock() const {
    return merchant ? merchant->stock : std::vector<std::string>{};
}

float SeaTrade::merchant_hull_distance(const glm::vec3& point) const {
    return merchant ? merchant->hull_distance(point) : SeaMerchant::INF;
}

std::string SeaTrade::cast_path_restriction(const glm::vec3& origin, const glm::vec3& destination) const {
    return merchant ? merchant->cast_path_restriction(origin, destination) : std::string();
}

// --- restock clock ----------------------------------------------------------------------------

void SeaTrade::input(eng::InputEvent& ev) {
    using T = eng::InputEvent::Type;
    // Focus and pause notices switch economy_focus, other notices leave it as it is, and no app
    // event counts as player activity.
    if (ev.type == T::APP) {
        if (ev.notice == eng::InputEvent::Notice::FOCUS_LOST || ev.notice == eng::InputEvent::Notice::PAUSED)
            economy_focus = false;
        else if (ev.notice == eng::InputEvent::Notice::FOCUS_GAINED ||
                 ev.notice == eng::InputEvent::Notice::RESUMED)
            economy_focus = true;
        return;
    }
    if (ev.type == T::KEY || ev.type == T::MOUSE_BUTTON || ev.type == T::TOUCH || ev.type == T::DRAG)
        economy_activity_until = eng::ticks_msec() + ACTIVITY_MS;
}

// Takes a fresh snapshot of what the player is doing and passes delta to the ledger either whole
// or not at all. Missing services leave their flags at the defaults of PlayClock.
void SeaTrade::tick_economy(double delta) {
    if (!ledger || !world) return;
    PlayClock c;
    c.focus = economy_focus;
    c.paused = tree() && tree()->paused;
    c.menu = world->voyage.menu_active;
    c.speed = world->speed;
    if (const FishingStudio* view = world->component<FishingStudio>(); view && world->fishing)
        c.line_out = line_phase(view->session.phase, true);
    c.opening = world->opening != nullptr;
    const AboardWork* work = peer<AboardWork>();
    c.sleeping = work && work->activity_sleeping();
    if (const RewardAds* ads = kept_service(reward_ads_, &RewardAds::of)) c.advert = ads->busy();
    c.reading = std::any_of(reading_shown.begin(), reading_shown.end(),
                            [](const std::function<bool()>& shown) { return shown && shown(); });
    c.recent_input = eng::ticks_msec() < economy_activity_until;
    c.salvage = !salvage_id.empty();
    if (play_counts(c)) ledger->advance_play_clock(delta);
}

void SeaTrade::restock() {
    if (!ledger) return;
    // A spot is refused if either shore test claims it, the controller's own or the home island's.
    auto allowed = [this](const glm::vec3& p) {
        if (nearshore(p)) return false;
        return !home_island::near_shore(p);
    };
    // When the ledger reports no new maps nothing else is touched or saved. Otherwise the
    // merchant's own copy of the stock and the chest nodes are brought into line before saving.
    if (!ledger->refresh_maps(random, allowed)) return;
    if (merchant) merchant->stock = ledger->map_stock;
    refresh_treasures();
    save();
}

// --- chest nodes --------------------------------------------------------------------------------

void SeaTrade::refresh_treasures() {
    // Brings treasure_nodes into line with the ledger in two passes: first remove, then add.
    // Running it again without a ledger change creates no second node for an id, so callers can
    // use it freely to make sure a chest exists.
    if (!ledger) return;
    for (auto it = treasure_nodes.begin(); it != treasure_nodes.end();) {
        if (ledger->opened.count(it->first) || !ledger->maps.count(it->first)) {
            // The crane holds a plain pointer to the chest, so it is cleared before the node
            // leaves the tree.
            if (crane && crane->cache == it->second) crane->cache = nullptr;
            drop_node(it->second);
            it = treasure_nodes.erase(it);
        } else {
            ++it;
        }
    }
    for (const TreasureSpot& t : ledger->visible_treasures()) {
        // An existing node is kept as it is, which also leaves a chest that is being lifted in its
        // current place and pose.
        if (treasure_nodes.count(t.id)) continue;
        std::string err;
        eng::AssetLibrary* lib = eng::AssetLibrary::of(this);
        std::unique_ptr<eng::Node3D> chest = lib ? lib->instantiate(CACHE_MODEL, &err) : nullptr;
        // A model that fails to load is replaced by a bare node. The treasure then still has an
        // entry in treasure_nodes and can be salvaged, though without the model's meshes.
        if (!chest) {
            eng::log_error("trade: cannot load %s: %s", CACHE_MODEL, err);
            chest = std::make_unique<eng::Node3D>();
        }
        chest->set_name("Treasure_" + t.id);
        chest->set_basis(glm::mat3(0.36f));
        chest->set_position({t.position.x, CHEST_DEPTH, t.position.z});
        TradeArt::apply_model(lib, chest.get());
        if (eng::Label3D* cap = add_caption(chest.get(), "沉箱 · " + t.title, {0.0f, 2.0f, 0.0f})) cap->hide();
        // The light starts dark; update_salvage() raises its energy while the lid opens and
        // end_salvage_gear() sets it back to zero. Both find it by this name.
        auto* glow = chest->add_child<eng::OmniLight3D>("RewardGlow");
        glow->color = glm::vec3(1.0f, 0.78f, 0.36f);
        glow->range = 5.0f;
        glow->energy = 0.0f;
        glow->set_position({0.0f, 0.2f, 0.75f});
        // Chests on the sea floor stay hidden until begin_salvage() shows the chosen one.
        chest->hide();
        treasure_nodes[t.id] = adopt(std::move(chest));
    }
    if (SeaChart* chart = world ? world->component<SeaChart>() : nullptr) chart->queue_redraw();
}

// Finds the node of the running salvage from salvage_id alone, so it returns null once the id is
// cleared. Drifting cargo has no entry in treasure_nodes; its node is the sea event's marker.
eng::Node3D* SeaTrade::salvage_chest() const {
    if (salvage_id.empty()) return nullptr;
    if (salvage_id == CARGO_SALVAGE) {
        const SeaEvents* events = world ? world->component<SeaEvents>() : nullptr;
        return events ? events->marker : nullptr;
    }
    auto it = treasure_nodes.find(salvage_id);
    return it == treasure_nodes.end() ? nullptr : it->second;
}

// The pose is in the frame of the boat's visual, whose bow points along -z. With the default bow
// of 3.5 the chest sits at z = -2.88, which is 0.62 behind the tip. Its scale is 0.3 here against
// 0.36 in the sea.
eng::Transform3D SeaTrade::chest_deck_transform() const {
    float bow = 3.5f;
    if (world && world->has<BoatFleet>()) bow = float(world->component<BoatFleet>()->record().bow);
    eng::Transform3D xf;
    xf.basis = eng::rotation_y(float(M_PI)) * glm::mat3(0.3f);
    xf.origin = {0.0f, 0.66f, -bow + 0.62f};
    return xf;
}

// For a chest already in the tree. If the boat has no visual the chest comes back unmoved. The
// local pose is overwritten after the change of parent, so its old place does not matter.
eng::Node3D* SeaTrade::attach_chest_to_deck(eng::Node3D* chest) {
    if (!chest || !world || !world->visual) return chest;
    if (chest->parent() != world->visual) chest->reparent(world->visual, false);
    chest->set_transform(chest_deck_transform());
    return chest;
}

// Takes ownership. Without a visual to hold it the chest is destroyed on return and the result is
// null, unlike the overload for a chest already in the tree.
eng::Node3D* SeaTrade::attach_chest_to_deck(std::unique_ptr<eng::Node3D> chest) {
    if (!chest || !world || !world->visual) return nullptr;
    eng::Node3D* c = world->visual->adopt(std::move(chest));
    c->set_transform(chest_deck_transform());
    return c;
}

// The loot search is asked as well because salvage_id is already cleared when the search opens.
bool SeaTrade::deck_chest_present() const {
    return !salvage_id.empty() || (loot_search && loot_search->is_visible());
}

// The rack gives way to a chest on deck. The answer depends on salvage_id, so call this after
// setting or clearing the id.
void SeaTrade::update_deck_equipment() {
    BoatCrew* crew = world ? world->component<BoatCrew>() : nullptr;
    if (crew && crew->rack) crew->rack->set_visible(!deck_chest_present());
}

void SeaTrade::frame_salvage(eng::Node3D* chest) {
    if (!world) return;
    // A negative top means no panel. The lock takes precedence when both panels are visible.
    float top = -1.0f;
    if (lock_ui && lock_ui->is_visible()) top = lock_ui->global_position().y;
    else if (loot_search && loot_search->is_visible()) top = loot_search->global_position().y;
    SalvageCamera::frame(*world, chest, top);
}

// --- the salvage --------------------------------------------------------------------------------

void SeaTrade::begin_salvage(const std::string& id) {
    // Starts the lift of a treasure. Refusals are silent except for the missing crane, which tells
    // the player where to buy it and at what price. No salvage state changes before the checks
    // have passed.
    if (!ledger || !world || is_busy() || world->fishing) return;
    if (cat::treasure(id).id.empty() || !ledger->maps.count(id) || ledger->opened.count(id)) return;
    if (!ledger->upgrades.count("salvage_crane")) {
        const cat::ShopRecord& shop = cat::shop("industry");
        world->show_event(eng::format("打捞需要「%s」 · 请到%s安装（%d 银币）",
                                      std::string(cat::upgrade("salvage_crane").title), std::string(shop.title),
                                      ledger->discounted("industry", cat::upgrade("salvage_crane").price)));
        if (TradeGuide* guide = peer<TradeGuide>()) guide->crane_missing();
        return;
    }
    const TreasureSpot t = ledger->treasure(id);
    const glm::vec3 boat = world->boat_position();
    // The same range is tested on later updates, so a boat that drifts beyond it loses the
    // salvage.
    if (glm::length(World::navigation_offset(boat, t.position)) > TREASURE_RANGE) return;
    // Makes sure the treasure has its node before the lookup below.
    refresh_treasures();
    eng::Node3D* chest = treasure_nodes.count(id) ? treasure_nodes[id] : nullptr;
    if (!chest) return;
    salvage_id = id;
    const glm::vec3 off = World::navigation_offset(boat, chest->global_position());
    // Turns the chest about the vertical by the bearing of the offset: x = 3, z = 3 gives 45
    // degrees. An offset of almost zero has no usable direction, so the angle stays 0.
    const float angle = std::hypot(off.x, off.z) > 1e-4f ? std::atan2(off.x, off.z) : 0.0f;
    // Setting the basis replaces rotation and scale together, so the 0.36 has to be given again.
    chest->set_basis(eng::rotation_y(angle) * glm::mat3(0.36f));
    chest->show();
    if (crane) crane->begin(chest);
    salvage_time = 0.0;
    salvage_stage = "lifting";
    stop_boat();
    if (panel) panel->hide();
    if (lock_ui) lock_ui->start(t.title);
    update_deck_equipment();
    frame_salvage(chest);
    play_chest_sound("lift");
}

void SeaTrade::begin_cargo_salvage() {
    SeaEvents* events = world ? world->component<SeaEvents>() : nullptr;
    // Only an unresolved cargo event with a marker qualifies, and not while another salvage is
    // running.
    if (!salvage_id.empty() || !events || events->pending != "cargo" || events->resolved || !events->marker)
        return;
    // Here the missing crane is reported in the event's own panel, which has to be rebuilt to show
    // the new status.
    if (!ledger || !ledger->upgrades.count("salvage_crane")) {
        if (events->panel) {
            events->panel->status = "需先到铁锚船具行安装打捞吊机";
            events->panel->rebuild();
        }
        return;
    }
    salvage_id = CARGO_SALVAGE;
    salvage_time = 0.0;
    salvage_stage = "lifting";
    eng::Node3D* box = events->marker;
    const glm::vec3 off = World::navigation_offset(world->boat_position(), box->global_position());
    const float angle = std::hypot(off.x, off.z) > 1e-4f ? std::atan2(off.x, off.z) : 0.0f;
    // The marker's scale is read back from its basis, taking x for all three axes, instead of the
    // fixed 0.36 of the treasures.
    box->set_basis(eng::rotation_y(angle) * glm::mat3(eng::basis_scale(box->basis()).x));
    if (events->panel) events->panel->hide();
    if (crane) crane->begin(box);
    if (lock_ui) lock_ui->start("漂流补给箱");
    update_deck_equipment();
    frame_salvage(box);
    play_chest_sound("lift");
}

// Ends a salvage at any stage. The chest is looked up first, and the id is cleared last because
// the steps between still need it. An unopened treasure goes back to the sea so that it can be
// lifted again; a cargo marker is not moved here.
void SeaTrade::end_salvage_gear() {
    const bool treasure = !salvage_id.empty() && salvage_id != CARGO_SALVAGE;
    eng::Node3D* chest = salvage_chest();
    if (crane) crane->finish();
    if (lock_ui) lock_ui->stop();
    if (salvage_rope) salvage_rope->hide();
    if (treasure && chest && ledger && !ledger->opened.count(salvage_id)) {
        // Back to the sea floor where its treasure lies, under the controller again.
        if (chest->parent() != this) chest->reparent(this, false);
        const TreasureSpot t = ledger->treasure(salvage_id);
        chest->set_basis(glm::mat3(0.36f));
        chest->set_position({t.position.x, CHEST_DEPTH, t.position.z});
        // Undoes a partly played opening, so the next attempt starts with a closed lid and no
        // glow.
        if (auto* lid = dynamic_cast<eng::Node3D*>(chest->find_child("LidPivot"))) lid->set_basis(glm::mat3(1.0f));
        if (auto* glow = dynamic_cast<eng::OmniLight3D*>(chest->find_child("RewardGlow"))) glow->energy = 0.0f;
        chest->hide();
    }
    salvage_id.clear();
    salvage_stage.clear();
    salvage_time = 0.0;
    update_deck_equipment();
}

void SeaTrade::update_rope() {
    if (!salvage_rope) return;
    eng::Node3D* chest = salvage_chest();
    if (salvage_stage != "lifting" || !chest || !crane) {
        salvage_rope->hide();
        return;
    }
    const glm::vec3 a = crane->rope_origin();
    // Without an active crane the rope ends 0.95 above the chest's origin, measured in the chest's
    // own scaled frame.
    const glm::vec3 b = crane->active ? crane->hook_position() : chest->global_transform().xform({0.0f, 0.95f, 0.0f});
    const glm::vec3 d = b - a;
    // Ends closer than about 0.03 units give no reliable direction, and dividing by a length of
    // zero would spoil the basis.
    if (glm::dot(d, d) <= 0.001f) {
        salvage_rope->hide();
        return;
    }
    const float len = glm::length(d);
    const glm::vec3 y = d / len;
    glm::vec3 x = glm::cross(y, glm::vec3(0.0f, 0.0f, 1.0f));
    // A rope running along z makes the first cross product vanish, so the x axis serves as the
    // reference instead.
    if (glm::length(x) < 1e-3f) x = glm::cross(y, glm::vec3(1.0f, 0.0f, 0.0f));
    x = glm::normalize(x);
    const glm::vec3 z = glm::cross(x, y);
    eng::Transform3D xf;
    // The y column carries the length and the origin is the midpoint. A rope hanging from height 4
    // to height 0 gets a y scale of 4 and its centre at height 2.
    xf.basis = glm::mat3(x, y * len, z);
    xf.origin = (a + b) * 0.5f;
    salvage_rope->set_global_transform(xf);
    salvage_rope->show();
}

// Advances the running salvage: lifting, then lock, then opening, then the reward. The branches
// form one else-if chain, so a stage entered during this call gets its own work on the next one.
void SeaTrade::update_salvage(double delta) {
    const bool cargo = salvage_id == CARGO_SALVAGE;
    eng::Node3D* chest = salvage_chest();
    const SeaEvents* events = world ? world->component<SeaEvents>() : nullptr;
    const TreasureSpot t = ledger && !cargo ? ledger->treasure(salvage_id) : TreasureSpot{};
    // Cargo is lost when its event ends or changes; a treasure is lost when its map is gone or the
    // boat has left the range. Past this check the ledger is known to exist for a treasure, and
    // the world for both kinds.
    const bool gone = cargo ? !events || events->pending != "cargo" || events->resolved
                            : !ledger || !ledger->maps.count(salvage_id) || !world ||
                                  glm::length(World::navigation_offset(world->boat_position(), t.position)) >
                                      TREASURE_RANGE;
    if (!chest || gone) {
        close_panel();
        return;
    }
    salvage_time += delta;
    if (salvage_stage == "lifting" && crane) {
        // The crane moves before update_rope(), so the rope follows this frame's hook and not the
        // last one.
        crane->tick(salvage_time);
        if (lock_ui && crane->active) lock_ui->message = crane->message;
    }
    update_rope();
    if (salvage_stage == "lifting") {
        if (auto* cap = dynamic_cast<eng::Node3D*>(chest->find_child("Caption", false))) cap->hide();
        if (salvage_time >= CraneSalvage::DURATION) {
            // finish() comes before the stage changes, while the time is already at DURATION, so
            // the crane's interrupted question is answered with no.
            if (crane) crane->finish();
            // Without a crane to carry it the chest is set on deck here, so its lid shows.
            if (chest->parent() != (world ? world->visual : nullptr)) attach_chest_to_deck(chest);
            salvage_stage = "lock";
            if (salvage_rope) salvage_rope->hide();
            if (lock_ui) lock_ui->begin_lock();
        }
    } else if (salvage_stage == "lock") {
        if (lock_ui) lock_ui->tick(delta);
    } else if (salvage_stage == "opening") {
        // The lid eases to -1.35 radians, about 77 degrees, within one second; at 0.5 s it is
        // halfway, at -0.675. The glow reaches full energy at 0.8 s. The rest of LID_SECONDS shows
        // the open chest before the reward.
        const float u = std::clamp(float(salvage_time), 0.0f, 1.0f);
        if (auto* lid = dynamic_cast<eng::Node3D*>(chest->find_child("LidPivot")))
            lid->set_basis(eng::rotation_x(-1.35f * u * u * (3.0f - 2.0f * u)));
        if (auto* glow = dynamic_cast<eng::OmniLight3D*>(chest->find_child("RewardGlow")))
            glow->energy = 3.2f * eng::smoothstep(0.15f, 0.8f, float(salvage_time));
    }
    // Framed anew on each update, since the boat, the chest and the panel may all have moved.
    frame_salvage(chest);
    // Cargo ends here with an early return, because the code below works on ledger maps, which a
    // crate does not have. The salvage state is cleared before finish_cargo() runs, so the event
    // finds no salvage in progress.
    if (salvage_stage == "opening" && salvage_time >= LID_SECONDS && cargo) {
        salvage_id.clear();
        salvage_stage.clear();
        salvage_time = 0.0;
        if (lock_ui) lock_ui->hide();
        play_chest_sound("reward");
        // The encounter files the crate as a cache and opens the search on it.
        if (SeaEvents* ev = world->component<SeaEvents>()) ev->finish_cargo();
        return;
    }
    if (salvage_stage == "opening" && salvage_time >= LID_SECONDS) {
        const std::string id = salvage_id;
        // The reward and the cache key are read while the map is still held; the lines below mark
        // the treasure as opened and erase the map.
        const TreasureSpot reward = ledger->map_reward(id);
        last_loot = {{"coins", reward.coins}, {"scrap", reward.scrap}};
        if (reward.legacy_reward) last_loot["legacy_reward"] = true;
        const std::string key = ledger->cache_key(id);
        // From here on refresh_treasures() will drop this chest's node, and end_salvage_gear()
        // will no longer send it back to the sea.
        ledger->opened.insert(id);
        ledger->maps.erase(id);
        salvage_id.clear();
        salvage_stage.clear();
        salvage_time = 0.0;
        if (lock_ui) lock_ui->stop();
        play_chest_sound("reward");
        if (loot_search) loot_search->open_cache(key, reward.title, last_loot);
        if (SeaChart* chart = world ? world->component<SeaChart>() : nullptr) chart->queue_redraw();
    }
}

// Plays one chest sound by its kind, loading the file on each call. A new sound cuts off the
// previous one on the same player.
void SeaTrade::play_chest_sound(const std::string& kind) {
    struct Row {
        const char* kind;
        const char* path;
        float pitch;
    };
    static constexpr Row ROWS[] = {
        {"lift", "assets/audio/fishing/reel_1.wav", 1.0f},
        {"water", "assets/audio/fishing/emerge.wav", 1.0f},
        {"deck", "assets/audio/loot/impact_wood_1.wav", 1.0f},
        {"pin", "assets/audio/fishing/hook.wav", 1.25f},
        {"miss", "assets/audio/fishing/snap.wav", 1.0f},
        {"open", "assets/audio/loot/repair.wav", 0.8f},
        {"reward", "assets/audio/loot/coins.wav", 1.0f},
    };
    // A kind that is not in the table falls back to the hook sound at normal pitch.
    Row row{"", "assets/audio/fishing/hook.wav", 1.0f};
    for (const Row& r : ROWS)
        if (kind == r.kind) row = r;
    // Water has its own player, so a splash does not cut off the reel that is still running.
    eng::AudioPlayer* player = kind == "water" ? chest_water_sound : chest_sound;
    if (!player) return;
    double volume = 1.0;
    if (const GameSettings* s = GameSettings::find(this)) volume = s->values.get_real("sfx_volume");
    // Recorded before loading, so a missing file still counts as a requested sound.
    last_chest_sound = kind;
    ++chest_sounds;
    player->stop();
    if (!player->load(row.path)) return;
    player->set_pitch(row.pitch);
    // Half volume gives -8 - 6.02, about -14 dB. The cut at 0.001 keeps zero away from the
    // logarithm.
    player->set_volume_db(volume <= 0.001 ? -80.0f : -8.0f + float(20.0 * std::log10(volume)));
    player->play();
}

}  // namespace game
