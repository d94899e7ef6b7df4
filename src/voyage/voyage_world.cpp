#include "voyage/voyage_world.h"

#include "rescue/survival_rescue.h"
#include "rescue/opening_film.h"

#include "photo/photo_camera.h"
#include "photo/developer_mode.h"
#include "volume_two/diary_photo_ui.h"

#include "world/boat_fleet.h"

#include "engine/physics/physics_nodes.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/write_queue.h"
#include "save/game_save.h"
#include "save/voyage_save.h"
#include "shell/main_menu.h"
#include "shell/menu_world.h"
#include "sea/atmosphere.h"
#include "sea/island_lighthouses.h"
#include "sea/night_sky.h"
#include "world/day_clock.h"
#include "engine/render/material.h"
#include "sea/sea_gulls.h"
#include "sea/settlement_lighting.h"
#include "sea/shore_audio.h"
#include "shell/game_settings.h"
#include "story/island_story.h"
#include "story/keepsake_displays.h"
#include "story/resident_stories.h"
#include "story/story_catalog.h"
#include "engine/core/format.h"
#include "engine/ui/label.h"
#include "trade/ledger_world.h"
#include "trade/sea_merchant.h"
#include "trade/boat_storage.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "voyage/voyage_save_layer.h"
#include "voyage/voyage_sea.h"
#include "data/fishing_bait.h"
#include "fishing/fishing_studio.h"
#include "voyage/voyage_fishing.h"
#include "voyage/voyage_lesson.h"
#include "guidance/lesson_panel.h"
#include "guidance/interface_guide.h"
#include "guidance/voyage_guides.h"
#include "guidance/voyage_markers.h"
#include "codex/aquarium_decor.h"
#include "data/trade_catalog.h"
#include "codex/fish_advice.h"
#include "codex/fish_codex.h"
#include "codex/fish_handbook.h"
#include "codex/voyage_log.h"
#include "quests/commission_controller.h"
#include "quests/daily_tasks.h"
#include "quests/conversation_router.h"
#include "quests/next_step_guide.h"
#include "quests/quest_catch_notice.h"
#include "quests/task_hub.h"
#include "fishing/catch_showcase.h"
#include "guidance/rest_activity.h"
#include "world/boat_collision.h"
#include "world/boat_exhaust.h"
#include "world/home_island_node.h"
#include "world/hull_feedback.h"
#include "world/stern_wake.h"
#include "world/weather_particles.h"
#include "world/world_curve.h"
#include "sea/sailing_hud.h"
#include "sea/sea_chart.h"
#include "sea/sea_events.h"
#include "volume_two/volume_two.h"

namespace game {

// The game's save file: the load by the launch mode, the writes through the ledger's view of
// this world, and the records the save keeps for the trade controller.
class VoyageSaveFile : public TradeSaveFile, public SaveWriter, public SaveNow {
  public:
    explicit VoyageSaveFile(VoyageWorld& w) : w_(w) {}

    // The launch mode decides: a new voyage reads nothing, a load takes the slot it was handed,
    // anything else the save file.
    void load() override {
        GameSave& save = *w_.save_;
        save.persistence = w_.persistence;
        save.disk = SaveDisk::of(&w_);
        const std::string mode = w_.launch_mode();
        if (mode == "new") return;
        if (mode == "load") {
            GameSettings* s = w_.settings();
            const nlohmann::json& data = s ? s->pending_save : w_.pending_save;
            if (data.is_object() && !data.empty() && !save.restore(data, *w_.link_))
                eng::log_error("world: the handed save was refused by its rules");
            return;
        }
        save.load_game(*w_.link_);
    }
    bool load_failed() const override { return w_.save_->load_failed; }
    void recover_reward() override { w_.save_->recover_economy_reward(*w_.link_); }
    void mark_visited(const std::string& shop) override { w_.save_->visited.insert(shop); }
    nlohmann::json* loot_records() override { return &w_.save_->loot_records; }
    bool write_save() override { return w_.save_->save_game(*w_.link_); }
    void write_save_later(std::function<void(bool)> done) override {
        w_.save_->save_game_later(*w_.link_, std::move(done));
    }
    void save_now() override { write_now(); }
    // Writes the save now, the outcome on the event line; "" or the failure's notice.
    std::string write_now() {
        static const std::string failed = "存档失败 · 当前进度仍保留在本次航行中";
        const bool ok = w_.save_->save_game(*w_.link_);
        w_.save_result(ok, failed);
        return ok ? "" : failed;
    }

  private:
    VoyageWorld& w_;
};

VoyageWorld::VoyageWorld()
    : ledger_(std::make_unique<TradeLedger>()),
      save_(std::make_unique<GameSave>(*ledger_)),
      link_(std::make_unique<LedgerWorld>(*this, *this, components, &events)),
      save_file_(std::make_unique<VoyageSaveFile>(*this)),
      sea_(std::make_unique<VoyageSea>(*this)) {
    voyage.story = StoryCatalog::initial();
    // Tests, benches and scripted runs drive the world themselves and start the film when they
    // mean to; the game (a window, a real save) opens its first voyage with it.
    voyage_entered.connect([this] {
        if (opening_due() && !script_switch && !test_switch && tree() && !tree()->headless() &&
            persistence)
            play_opening(true);
    });
    keep_unheard_records();
    components.add_as<ChartView>(*sea_);
    components.add_as<FishingWaters>(*sea_);
    components.add_as<AnglerState>(*this);
}

VoyageWorld::~VoyageWorld() {
    // The tools go before the world's children, which may still read the switches on exit.
    components.remove<DeveloperSwitches>();
    components.remove<DeveloperMode>();
}

LedgerWorld& VoyageWorld::ledger_world() { return *link_; }

std::string VoyageWorld::save_now() { return save_file_->write_now(); }

void VoyageWorld::save_game_now() {
    std::string err = save_now();
    if (!err.empty()) show_event(err);
}

void VoyageWorld::request_midnight_save() {
    if (!slots_) return;
    if (voyage.photo_active && voyage.menu_active) {
        // The free camera holds the loop, not the title menu: the midnight copy is still
        // written, at once, while the flag is lifted.
        voyage.menu_active = false;
        slots_->request_save("midnight");
        slots_->flush_save();
        voyage.menu_active = true;
        return;
    }
    slots_->request_save("midnight");
}

World::json VoyageWorld::story_merged(const json& saved) const {
    return StoryCatalog::merged(saved);
}

void VoyageWorld::set_window_title(const std::string& title) {
    if (eng::App* app = eng::App::of(this)) app->set_window_title(title);
}

// The game's build, one line a step, in the order the world is put together: the HUD before
// the chart that hangs in it, the settlement lights before the lighthouses that drive their
// beacons, the trade controller (which loads the game) after the HUD, the rings and the
// fleet, and the title menu's decision last.
void VoyageWorld::run_build() {
    using W = VoyageWorld;
    static const BuildStep<W> STEPS[] = {
        {"menu_active", &W::raise_menu_flag, nullptr},
        {"home_island", &W::build_home_island, &W::has<HomeIsland>},
        {"boat_placement", &W::place_boat, nullptr},
        {"weather", &W::start_weather, nullptr},
        {"collisions", &W::build_collisions, nullptr},
        {"impact", &W::build_impact, &W::has<ImpactHandler>},
        {"hud", &W::build_hud, &W::hud_made},
        {"quest_catch_notice", &W::build_catch_notice, &W::has<QuestCatchNotice>},
        {"sea_chart", &W::build_chart, &W::has<SeaChart>},
        {"stern_wake", &W::build_stern_wake, &W::has<SternWake>},
        {"fishing_spots", &W::build_fishing_spot, &W::fishing_spots_made},
        {"fishing_view", &W::build_fishing_rig, &W::has<FishingStudio>},
        {"fleet", &W::build_fleet, &W::has<BoatFleet>},
        {"catch_showcase", &W::build_fish_showcase, &W::has<CatchShowcase>},
        {"rain", &W::build_atmosphere_particles, &W::has<WeatherParticles>},
        {"region_lights", &W::build_region_lights, nullptr},
        {"settlement_lights", &W::build_settlement_lights, &W::has<SettlementLighting>},
        {"lighthouses", &W::build_lighthouses, &W::has<IslandLighthouses>},
        {"atmosphere", &W::build_component<Atmosphere>, &W::has<Atmosphere>},
        {"trade_and_save", &W::build_trade, &W::has<SeaTrade>},
        {"hull_feedback", &W::build_hull_feedback, &W::has<HullFeedback>},
        {"residents", &W::build_islanders, &W::residents_made},
        {"quests", &W::build_quests, &W::has<CommissionController>},
        {"storage", &W::build_storage, &W::has<BoatStorage>},
        {"conversations", &W::build_conversations, &W::has<ConversationRouter>},
        {"guides", &W::build_guides, &W::has<VoyageGuides>},
        {"live_lesson", &W::build_live_lesson, &W::has<LiveLesson>},
        {"sea_encounters", &W::build_sea_events, &W::has<SeaEvents>},
        {"gulls", &W::build_gulls, &W::has<SeaGulls>},
        {"shore_sound", &W::build_shore_sound, &W::has<ShoreAudio>},
        {"story", &W::build_story, &W::has<IslandStory>},
        {"volume_two", &W::build_volume_two, &W::has<VolumeTwo>},
        {"resident_stories", &W::build_resident_stories, &W::has<ResidentStories>},
        {"diary_photos", &W::build_diary_photos, &W::has<DiaryPhotoUi>},
        {"scenery_batching", &W::build_scenery_batches, nullptr},
        {"curved_world", &W::build_curved_world, &W::has<WorldCurve>},
        {"daylight", &W::start_daylight, nullptr},
        {"hull_condition", &W::start_hull_condition, nullptr},
        {"save_slots", &W::build_save_slots, &W::has<VoyageSave>},
        {"settings", &W::attach_settings, nullptr},
        {"developer", &W::build_developer, &W::developer_made},
        {"activities", &W::build_activities, &W::has<RestActivity>},
        {"engine", &W::build_engine, &W::has<BoatExhaust>},
        {"fish_advice", &W::build_fish_advice, &W::has<FishHandbook>},
        {"voyage_log", &W::build_voyage_log, &W::has<VoyageLog>},
        {"keepsakes", &W::build_keepsakes, &W::has<ResidentKeepsakes>},
        {"daily_tasks", &W::build_daily_tasks, &W::has<DailyTasks>},
        {"task_hub", &W::build_task_hub, &W::has<TaskHub>},
        {"sailing_hud", &W::build_sailing_hud, &W::has<SailingHud>},
        {"ui_guide", &W::build_interface_guide, &W::has<InterfaceGuide>},
        {"task_guidance", &W::build_task_guidance, &W::has<TaskGuidance>},
        {"survival_rescue", &W::build_component<SurvivalRescue>, &W::has<SurvivalRescue>},
        {"photo_camera", &W::build_photo_camera, &W::has<PhotoCamera>},
        {"window_title", &W::set_game_title, nullptr},
        {"camera", &W::make_camera_current, nullptr},
        {"menu_decision", &W::schedule_menu_decision, nullptr},
    };
    run_steps<W>(*this, STEPS);
}

bool VoyageWorld::play_opening(bool arrival) {
    if (opening || fishing || trade_busy()) return false;
    auto* film = add_child<OpeningFilm>();
    opening = film;
    film->setup(*this, arrival, [this] { save_game_now(); });
    return true;
}

void VoyageWorld::build_chart() { sea_->build_chart(); }

void VoyageWorld::build_sea_events() { sea_->build_sea_events(); }

void VoyageWorld::build_sailing_hud() { sea_->build_sailing_hud(); }

void VoyageWorld::build_save_slots() {
    slots_ = std::make_unique<VoyageSave>(*save_, *link_, [this](std::function<void()> fn) {
        if (eng::SceneTree* t = tree()) t->call_deferred(std::move(fn));
        else fn();
    });
    components.add(*slots_);
    save_layer = add_child<VoyageSaveLayer>();
    save_layer->setup(*this, *slots_);
    // What the title menu and the settings book ask of this world.
    MenuWorld hooks;
    hooks.enter_voyage = [this] { enter_voyage(); };
    hooks.has_continue = [this] { return persistence && slots_ && slots_->has_continue(); };
    hooks.day_number = [this] { return voyage.day_number; };
    hooks.current_region = [this] { return current_region(); };
    hooks.voyage_save = [this]() -> SlotStore* { return slots_.get(); };
    hooks.release_inputs = [this] {
        dragging = false;
        FishingStudio* view = component<FishingStudio>();
        if (view) view->release_held_inputs();
        // The book has paused the game: the fishing view lets the pointer go.
        if (fishing && view) view->sync_pointer();
    };
    hooks.sync_pointer = [this] {
        FishingStudio* view = component<FishingStudio>();
        if (fishing && view) view->sync_pointer();
    };
    set_meta(MENU_WORLD_META, hooks);
    events.on<DayTurned>(this, [this](const DayTurned&) { request_midnight_save(); });
    publish_touch_hooks();
    // Before the settings attach the world, so the first application reaches these too.
    install_world_quality();
}

// The settlement lights, over the island scene and the boat.
void VoyageWorld::build_settlement_lights() {
    if (has<SettlementLighting>()) return;
    auto* lights = add_child<SettlementLighting>();
    components.add(*lights);
    lights->setup(*this, visual);
    phases.daylight.connect(lights, [lights](const DaylightChange& change) {
        lights->set_darkness(change.darkness, change.lamps);
    });
}

// The lighthouses drive the settlement lights' beacon pool; they stand on the harbour scene.
void VoyageWorld::build_lighthouses() {
    if (has<IslandLighthouses>() || !find_child("Harbor", false)) return;
    auto* beacons = add_child<IslandLighthouses>();
    components.add(*beacons);
    beacons->setup(*this, component<SettlementLighting>());
    // The beams turn with the posed boat's clock.
    boat_posed.connect(beacons, [this, beacons] { beacons->update_pose(clock); });
}

// The gulls and the boat's listener.
void VoyageWorld::build_gulls() {
    if (has<SeaGulls>()) return;
    auto* flocks = add_child<SeaGulls>();
    components.add(*flocks);
    flocks->setup(*this);
}

// The shore and sea loops (the chart's coastlines come with the chart).
void VoyageWorld::build_shore_sound() {
    if (has<ShoreAudio>()) return;
    auto* shore = add_child<ShoreAudio>();
    components.add(*shore);
    shore->setup(*this, {});
}

// The main story, after the conversations it talks through and the trade controller it saves by.
void VoyageWorld::build_story() {
    if (has<IslandStory>()) return;
    auto* story = add_child<IslandStory>();
    components.add(*story);
    story->setup(*this, component<SeaTrade>(), component<ConversationRouter>());
    if (auto* lesson = component<LiveLesson>())
        story->start_live_lesson = [lesson] { lesson->machine->start(); };
    story->corn.open_advice = [this] { open_fish_advice(); };
}

void VoyageWorld::build_volume_two() {
    IslandStory* story = component<IslandStory>();
    if (has<VolumeTwo>() || !story) return;
    auto* volume = story->add_child<VolumeTwo>();
    components.add(*volume);
    VolumeTwo::TripHost& trip = volume->trip;
    trip.fishing_restriction = [this](const glm::vec3& p) { return fishing_restriction_at(p); };
    trip.cast_path_restriction = [this](const glm::vec3& from, const glm::vec3& to) {
        const SeaTrade* trade = component<SeaTrade>();
        return trade ? trade->cast_path_restriction(from, to) : std::string();
    };
    trip.phase = [this] { return component<FishingStudio>() ? int(component<FishingStudio>()->session.phase) : -1; };
    trip.landed_fish = [this]() -> nlohmann::json {
        const FishingStudio* view = component<FishingStudio>();
        if (!view || !view->session.landed || view->session.species < 0 ||
            view->session.species >= FishCatalog::SPECIES_COUNT)
            return nullptr;
        return {{"species", std::string(FishCatalog::SPECIES[size_t(view->session.species)].id)},
                {"shiny", view->session.shiny}};
    };
    trip.landing_point = [this]() -> std::optional<glm::vec3> { return fishing_cast_context().point; };
    trip.rig_returning = [this] { return rig_returning(); };
    trip.chart_expanded = [this] { return chart_open(); };
    resident_away = [self = eng::WeakRef<VolumeTwo>(volume)](int i) {
        const VolumeTwo* v = self.get();
        return i == VolumeTwo::CORN && v && v->aboard();
    };
    before_port_return = [self = eng::WeakRef<VolumeTwo>(volume)] {
        if (VolumeTwo* v = self.get()) v->interrupt_view();
    };
    volume->setup(*this, *story, component<SeaTrade>(), component<ConversationRouter>(),
                  component<CommissionController>());
}

void VoyageWorld::set_game_title() { set_window_title("澪舟 - rado"); }

void VoyageWorld::build_trade() {
    SeaTrade* trade = adopt(std::make_unique<SeaTrade>());
    components.add(*trade);
    phases.join_step(trade, StepPoint::HOUSEKEEPING, [trade](double delta) { trade->tick(delta); });
    components.add_as<TradeSaveFile>(*save_file_);
    components.add_as<SaveWriter>(*save_file_);
    components.add_as<ChartFold>(*sea_);
    components.add_as<SaveNow>(*save_file_);
    // Before the load below, so it waits for any write still queued by an earlier world.
    save_->use_write_queue(eng::WriteQueue::of(tree()));
    trade->setup(this, ledger_.get(), link_.get());
    // Contact with the merchant's cutter counts as a ship.
    if (ImpactHandler* impact = component<ImpactHandler>())
        impact->landmarks.merchant_body = [trade]() -> const eng::Node* {
            return trade->merchant ? trade->merchant->body : nullptr;
        };
    // Closing the window keeps the voyage as it stands.
    if (eng::SceneTree* t = tree())
        t->close_requested.connect(trade, [this, trade] {
            // Leaving from the free camera: it closes first, so the save is not refused.
            if (auto* photo = component<PhotoCamera>()) photo->close_view();
            trade->save();
        });
}

bool VoyageWorld::panels_busy() const {
    const SeaTrade* trade = component<SeaTrade>();
    if (trade && trade->activity_holds()) return true;
    const FishHandbook* book = component<FishHandbook>();
    if (!book) return hud.modals.held();
    return hud.modals.held_besides({book->codex_panel, book->advice});
}

// Every conversation with a resident, after the commissions whose card becomes one of its pages.
void VoyageWorld::build_conversations() {
    if (has<ConversationRouter>()) return;
    auto* talk = add_child<ConversationRouter>();
    components.add(*talk);
    talk->busy = [this] { return trade_busy(); };
    talk->setup(*this, component<SeaTrade>(), component<CommissionController>());
}

// The residents' commissions, after the residents and the trade controller (which loaded the
// game); the coin account, the daily record and the bounty counter live with the save.
void VoyageWorld::build_quests() {
    if (has<CommissionController>()) return;
    auto* quests = add_child<CommissionController>();
    components.add(*quests);
    CommissionController::Host host;
    host.daily_record = [this]() -> json* {
        // The daily tasks start the account day's record when asked for it.
        if (auto* tasks = component<DailyTasks>()) return &tasks->state();
        return save_->daily_state.is_object() && !save_->daily_state.empty() ? &save_->daily_state
                                                                            : nullptr;
    };
    host.account = [this] { return &save_->account(); };
    host.bounty_reward = [this] { return &save_->bounty_reward; };
    host.slot_key = [this] { return save_->save_path; };
    host.save = [this] {
        if (auto* book = component<CoinBook>()) book->observe_money();
        return save_->save_game(*link_);
    };
    host.fishing_restriction = [this](const glm::vec3& p) { return fishing_restriction_at(p); };
    host.redraw_chart = [this] { sea_->redraw_chart(); };
    host.expand_chart = [this] { set_chart_open(true); };
    host.chart_expanded = [this] { return chart_open(); };
    quests->setup(*this, component<SeaTrade>(), ledger_.get(), std::move(host));
}

// The on-board warehouse, after the trade controller whose layer holds its panel.
void VoyageWorld::build_storage() {
    if (has<BoatStorage>() || !component<SeaTrade>()) return;
    auto* storage = add_child<BoatStorage>();
    components.add(*storage);
    BoatStorage::Host host;
    host.bounty_line = [this] { return save_->bounty_reward.description(); };
    host.bounty_claimed = [this] { return save_->bounty_reward.claimed; };
    host.henglan_unlocked = [this] { return save_->henglan_unlocked; };
    host.christmas_unlocked = [this] { return save_->christmas_unlocked; };
    host.repair_boat = [this] { phases.command(CMD_REPAIR); };
    storage->setup(*this, *component<SeaTrade>(), std::move(host));
}

// The rest and the repairs aboard, after the developer mode whose weather they keep; the trade
// controller, the warehouse and the HUD reach them through their hooks.
void VoyageWorld::build_activities() {
    if (has<RestActivity>()) return;
    auto* activities = add_child<RestActivity>();
    components.add(*activities);
    RestActivity::Host hooks;
    hooks.forced_weather = [this] { return forced_weather(); };
    activities->setup(*this, std::move(hooks));
    if (activities->markers) hook_markers(*activities->markers);
}

void VoyageWorld::open_title_menu() {
    auto* menu = adopt(std::make_unique<MainMenu>(this, menu_world_of(this)));
    menu->setup();
}

NightSky* VoyageWorld::night_sky() const { return component<Atmosphere>() ? &component<Atmosphere>()->night_sky : nullptr; }

std::unique_ptr<VoyageWorld> make_world(const LaunchRequest& req, eng::AssetLibrary& library,
                                        const SceneBuilder& scene, const ModelBuilder& home_island,
                                        const eng::CommandLine* cmd) {
    auto w = std::make_unique<VoyageWorld>();
    w->pending_save = req.data.is_object() ? req.data : nlohmann::json::object();
    if (scene) w->adopt_scene(scene(library));
    (void)home_island;  // the home island loads its own scenery by path
    if (cmd) {
        w->script_switch = cmd->has_any_switch("--script");
        w->test_switch = cmd->has_user_switch("--test");
        w->persistence = GameSave::persistence_allowed(w->script_switch, cmd->user_args());
    }
    return w;
}

}  // namespace game
