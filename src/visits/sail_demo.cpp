/*
 * Plays the sailing game from a script instead of a player, printing what happens and, when a
 * capture directory is given, saving pictures. run_sail_demo starts an unsaved world, shapes it by
 * the command-line switches and adds a DriveScript node that holds raw input events or a visit's
 * timed actions. Each frame the node advances its clock, runs what is due and raises capture_due;
 * the draw pass in run_sail_demo answers that flag with a report, a PNG and, past the end time,
 * the quit. run_sail_fishing hands over to the fishing studio's check instead, and run_sky_demo
 * photographs a sky time lapse shot by shot.
 */
#include "visits/sail_demo.h"

#include "visits/handbook_tour.h"

#include "world/boat_fleet.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_service.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/input/keys.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/shader_warmup.h"
#include "engine/ui/label.h"
#include "engine/ui/ui.h"
#include "data/fish_catalog.h"
#include "data/trade_catalog.h"
#include "sea/atmosphere.h"
#include "shell/game_settings.h"
#include "shell/startup_video.h"
#include "world/boat_collision.h"
#include "voyage/sky_timelapse.h"
#include "visits/staged_film_visit.h"
#include "guidance/lesson_panel.h"
#include "guidance/lesson_teacher.h"
#include "guidance/rest_activity.h"
#include "trade/boat_shop_preview.h"
#include "engine/audio/audio_player.h"
#include "engine/scene/sub_viewport.h"
#include "trade/boat_storage.h"
#include "trade/storage_panel.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "trade/chest_lock.h"
#include "trade/sea_merchant.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "trade/trade_panel.h"
#include "sea/sea_chart.h"
#include "sea/sea_events.h"
#include "visits/corn_cast_visit.h"
#include "visits/fishing_markers_visit.h"
#include "visits/corn_trip_visit.h"
#include "visits/corn_visit.h"
#include "visits/corn_boat_visit.h"
#include "visits/side_story_visit.h"
#include "visits/people_visit.h"
#include "visits/story_visit.h"
#include "visits/volume_two_visit.h"
#include "visits/guides_visit.h"
#include "visits/overlay_visit.h"
#include "visits/photo_visit.h"
#include "visits/visit_step.h"
#include "engine/scene/label3d.h"
#include "engine/ui/popups.h"
#include "quests/bounty_board.h"
#include "quests/bounty_guide.h"
#include "quests/commission_controller.h"
#include "quests/conversation_router.h"
#include "quests/task_hub.h"
#include "quests/quest_panel.h"
#include "rescue/rescue_cards.h"
#include "rescue/rescue_films.h"
#include "rescue/survival_rescue.h"
#include "trade/npc_bonds.h"
#include "world/world_residents.h"
#include "voyage/voyage_sea.h"
#include "voyage/world_picture.h"
#include "data/home_island.h"
#include "fishing/fishing_studio.h"
#include "fishing/fishing_studio_check.h"
#include "voyage/voyage_fishing.h"
#include "voyage/world_launch.h"
#include "voyage/world_selftest.h"

namespace game {

namespace {

// One step of the drive script: at `at` seconds of play, a key or mouse event.
struct ScriptStep {
    double at;
    eng::InputEvent event;
};

eng::InputEvent key(int code, bool down) { return eng::InputEvent::key(code, down); }

eng::InputEvent right_button(bool down) {
    return eng::InputEvent::mouse_button(2, down, {640.0f, 360.0f});
}

// The pointer position stays fixed and the movement is carried by `relative` alone, so repeated
// drags add up without the pointer reaching a window edge.
eng::InputEvent drag(float dx, float dy) {
    eng::InputEvent e;
    e.type = eng::InputEvent::Type::MOUSE_MOTION;
    e.position = {640.0f, 360.0f};
    e.relative = {dx, dy};
    return e;
}

eng::InputEvent wheel(float y) {
    eng::InputEvent e;
    e.type = eng::InputEvent::Type::WHEEL;
    e.position = {640.0f, 360.0f};
    e.wheel = {0.0f, y};
    return e;
}

// Away from the berth, a turn, a boost, a look round with the mouse, a zoom and a brake.
std::vector<ScriptStep> drive_script() {
    using eng::key::SHIFT;
    // The wheel and drag events lie inside the right button's hold from 13.0 to 17.0 s. Both
    // releases at 21.5 s leave no key down for the rest of the run, which ends at 24.0 s.
    std::vector<ScriptStep> s = {
        {0.5, key('W', true)},     {4.0, key(SHIFT, true)},   {9.0, key(SHIFT, false)},
        {10.0, key('D', true)},    {11.5, key('D', false)},   {13.0, right_button(true)},
        {13.5, wheel(1.0f)},       {13.6, wheel(1.0f)},       {13.7, wheel(1.0f)},
        {17.0, right_button(false)}, {19.0, key('C', true)}, {21.5, key('C', false)},
        {21.5, key('W', false)},
    };
    // Twelve drags from 13.1 to 15.85 s, 0.25 s apart, adding up to 216 across and -72 down. They
    // must stay between the right button's press at 13.0 and its release at 17.0.
    for (int i = 0; i < 12; ++i) s.push_back({13.1 + i * 0.25, drag(18.0f, -6.0f)});
    // DriveScript::process stops at the first step that is not yet due. Unsorted, the drags
    // appended here would wait behind the 21.5 s releases and arrive after the right button was
    // up.
    std::stable_sort(s.begin(), s.end(),
                     [](const ScriptStep& a, const ScriptStep& b) { return a.at < b.at; });
    return s;
}

// Where the ramming drive starts each run: a point, a heading and what it sails into.
struct RamRun {
    // Seconds of play at which the boat is put at the start; ram_script times its key presses from
    // the same value.
    double at;
    glm::vec3 start;
    // Radians, as 1.5708 is a quarter turn.
    double heading;
    const char* target;
};

// Full ahead into the east pier, the headland cliff and a coral reef, one after the other.
const std::vector<RamRun>& ram_runs() {
    // The starts are 7 s apart and must stay in rising order, because both place_runs and
    // ram_script walk the list front to back without sorting it.
    static const std::vector<RamRun> runs = {
        {0.0, {44.0f, 0.0f, 0.0f}, 1.5708, "pier"},
        {7.0, {-34.0f, 0.0f, 12.0f}, 0.0, "cliff"},
        {14.0, {-166.0f, 0.0f, 150.0f}, 1.5708, "reef"},
    };
    return runs;
}

std::vector<ScriptStep> ram_script() {
    std::vector<ScriptStep> s;
    for (const RamRun& r : ram_runs()) {
        // W goes down 0.2 s after the boat is placed and up at 6.5 s, half a second before the
        // next run. For the second run, at 7.0 s, that is 7.2 and 13.5 s, so the steps come out
        // already sorted and no key is held across the jump.
        s.push_back({r.at + 0.2, key('W', true)});
        s.push_back({r.at + 6.5, key('W', false)});
    }
    return s;
}

// The clock and player of a run. It works in one of two ways: input events from a fixed script
// with pictures at regular intervals, or, after use_actions, timed calls with a picture after
// each. World actions run beside either of them and ask for no picture. The node does not draw: it
// raises capture_due and leaves the picture to the draw pass.
class DriveScript : public eng::Node {
  public:
    // The end times leave room after the last key release: 20.5 s in the ramming script against an
    // end of 21.0, and 21.5 s in the sailing script against 24.0.
    DriveScript(eng::App& app, World* world, double every, bool ram)
        : eng::Node("DriveScript"), app_(app), world_(world), every_(every), ram_(ram) {
        set_process_mode(ProcessMode::ALWAYS);
        steps_ = ram ? ram_script() : drive_script();
        end_ = ram ? 21.0 : 24.0;
    }
    double time = 0.0;
    // Scripted world actions at times of play (the chart, an encounter).
    std::vector<std::pair<double, std::function<void()>>> world_actions;
    // A request from process to the draw pass in run_sail_demo, which clears it before reporting.
    // In a headless run process clears it itself. Requests raised in the same frame merge into one
    // picture.
    bool capture_due = false;
    // The number for the next picture's file name, counted up only when a capture directory is
    // given.
    int shots = 0;
    double end() const { return end_; }
    // Timed calls instead of the drive (the trade post visit); each one is followed by a picture.
    using Action = VisitStep;
    std::vector<Action> actions;
    // Switches the node from the input script to a list of actions. A second call replaces the
    // first list, so the last one given wins, while world_actions stay as they are. Call it before
    // the first process: the cursors into the lists are not set back here.
    void use_actions(std::vector<Action> list, double finish) {
        steps_.clear();
        actions = std::move(list);
        // Visits may list their steps out of time order, as trade_post_visit does, but process
        // needs them sorted. The stable sort keeps steps with equal times in the order they were
        // written.
        std::stable_sort(actions.begin(), actions.end(),
                         [](const Action& a, const Action& b) { return a.at < b.at; });
        // Pushes the regular pictures out of reach, so that pictures come from the actions and
        // from the end of the run.
        every_ = 1e9;
        next_shot_ = 1e9;
        end_ = finish;
    }

    void process(double dt) override {
        time += dt;
        // The boat is placed before any input is sent, so a W press due in the same frame acts on
        // the new start and not on the old wreck site.
        if (ram_) place_runs();
        while (next_ < steps_.size() && steps_[next_].at <= time) app_.inject_event(steps_[next_++].event);
        // Runs the due actions in order. A long frame may run several, and they then share one
        // picture.
        while (next_action_ < actions.size() && actions[next_action_].at <= time) {
            Action& a = actions[next_action_];
            // A step without a `ready` test runs as soon as its time comes. With one, the step is
            // tried again each frame until the test passes or VISIT_PATIENCE is used up; after
            // that it is logged and run all the same, so a stuck visit still reaches its end.
            if (a.ready && !a.ready()) {
                // Counts real frame time, since `time` itself is set back below. Holding the clock
                // shifts all that follows: if a step at 12.0 s waits 5 s, the step at 13.0 s comes
                // 18 s after the start, and the gap between the two stays 1 s.
                waited_ += dt;
                if (waited_ < VISIT_PATIENCE) {
                    // The clock holds at the step until the world is ready for it.
                    time = a.at;
                    break;
                }
                eng::log_error("visit: gave up waiting for %s after %.0f s", a.waiting_for, VISIT_PATIENCE);
            }
            // Each waiting step gets the full patience for itself.
            waited_ = 0.0;
            // Moved on before the call, so the step counts as done whatever the call does.
            ++next_action_;
            if (a.run) a.run();
            capture_due = true;
        }
        // Runs after the actions, so when a step is holding the clock these wait too and keep
        // their place relative to the visit's steps.
        while (next_world_action_ < world_actions.size() &&
               world_actions[next_world_action_].first <= time)
            world_actions[next_world_action_++].second();
        // next_shot_ starts at 0, so the first picture comes with the first frame. Adding the
        // interval to the planned time instead of the current one keeps the pictures on a grid:
        // with 3 s they fall due at 0, 3, 6 and so on, however uneven the frames are.
        if (time >= next_shot_) {
            capture_due = true;
            next_shot_ += every_;
        }
        // The draw pass quits only while answering a request. Actions and regular shots may all be
        // over by now, so without this last request such a run would never end.
        if (time >= end_ + 0.5) capture_due = true;
        // Headless, no picture pass runs: the script reports its steps and ends the run itself.
        if (app_.headless() && capture_due) {
            // Does the draw pass's part: clear the request, report, and quit once the end time is
            // reached. No picture is saved, so the exit status is 0.
            capture_due = false;
            report();
            if (time >= end_) {
                std::printf("sail demo: the script ended at %.1f s\n", time);
                std::fflush(stdout);
                app_.tree().quit(0);
            }
        }
    }
    // Puts the boat at the start of the next ramming run, at rest and facing its target.
    void place_runs() {
        const auto& runs = ram_runs();
        // Each run is placed once. If a long frame skips past several starts, they are applied in
        // turn and the last one stands.
        while (run_ < runs.size() && runs[run_].at <= time) {
            const RamRun& r = runs[run_++];
            world_->boat->set_position(r.start);
            // The boat still carries the speed and direction of the last impact; without this
            // reset it would drift off the new line before W is pressed.
            world_->boat->velocity = glm::vec3(0.0f);
            world_->set_boat_heading(r.heading);
            world_->boat->sync_transform();
            // The camera's yaw and the driving yaw are turned together with the hull, so that all
            // three agree from the first frame of the run.
            world_->yaw = r.heading;
            world_->drive_yaw = r.heading;
            world_->update_camera(0.0);
            std::printf("run: into the %s\n", r.target);
        }
    }
    // Prints one line for the boat and its supplies, and a second one once the impact handler
    // holds a contact. That contact is the last recorded, so it can be repeated in later reports
    // when nothing new was hit. The flush brings the lines out even when the output is piped.
    void report() {
        if (!world_) return;
        glm::vec3 p = world_->boat_position();
        std::printf("t=%5.1f s  boat (%7.2f, %7.2f)  heading %5.2f  %s  fuel %.2f  hunger %.3f  "
                    "thirst %.3f  region %s\n",
                    time, p.x, p.z, world_->boat_heading(), world_->status_text().c_str(),
                    world_->voyage.fuel, world_->voyage.hunger, world_->voyage.thirst, world_->current_region().c_str());
        if (world_->component<ImpactHandler>() && !world_->component<ImpactHandler>()->last_contact.empty) {
            const ImpactContact& c = world_->component<ImpactHandler>()->last_contact;
            std::printf("        contact %s / %s  hull %.2f / %.2f  permanent %.2f\n", c.kind.c_str(),
                        c.material.c_str(), world_->voyage.hull, world_->voyage.hull_max, world_->voyage.hull_damage);
        }
        std::fflush(stdout);
    }

  private:
    eng::App& app_;
    World* world_;
    double every_;
    bool ram_;
    double end_;
    size_t run_ = 0;
    std::vector<ScriptStep> steps_;
    // The cursors into the step, action and world action lists only move forward, so nothing may
    // be inserted before them once the run has started.
    size_t next_ = 0;
    size_t next_action_ = 0;
    // Seconds the current step has been held back by its `ready` test.
    double waited_ = 0.0;
    size_t next_world_action_ = 0;
    double next_shot_ = 0.0;
};

// "--resident-visit": at the home berth Old Corn walks over, waves and calls out; then the talk
// key, the friendship page, a gift of corn cake, and a second gift the same day (refused).
std::vector<DriveScript::Action> resident_visit(VoyageWorld* w) {
    // Looked up afresh at each use and null when the router or its panel is not there; the helpers
    // below then do nothing.
    auto panel = [w]() -> QuestPanel* {
        auto* talk = w->component<ConversationRouter>();
        return talk ? talk->panel : nullptr;
    };
    auto say = [w](const char* what) {
        const DockResident* r = w->dock_resident(0);
        const glm::vec3 boat = w->boat_position();
        std::printf("%s: resident %s  state %d  distance %.1f  label \"%s\"  bond %d  corn cakes %d\n",
                    what, r ? "on" : "off", r ? int(r->welcome) : -1,
                    r ? glm::distance(r->body()->global_position(), boat) : -1.0f,
                    r && r->label->visible() ? r->label->text().c_str() : "",
                    NpcBonds::value(w->ledger(), 0), NpcBonds::stock(*w, w->ledger(), "gift_corn"));
        std::fflush(stdout);
    };
    // Chooses an entry as a player would: select sets the box, and the signal is emitted by hand
    // so that the panel's own handler runs. When the page has no gift box, nothing happens.
    auto choose = [panel](int entry) {
        QuestPanel* p = panel();
        auto* box = p ? dynamic_cast<eng::OptionButton*>(p->find_child("GiftSelection", true)) : nullptr;
        if (!box) return;
        box->select(entry);
        box->item_selected.emit(entry);
    };
    auto submit = [panel] {
        QuestPanel* p = panel();
        if (auto* b = p ? dynamic_cast<eng::Button*>(p->find_child("SubmitGift", true)) : nullptr)
            b->pressed.emit();
    };
    return {
        {0.1, [w, say] {
             // Two cakes, so that one is left to choose at 7.4 s after the first has been given at
             // 6.8 s.
             w->ledger().gift_stock["gift_corn"] = 2;
             // Look past the boat at the dock.
             if (const DockResident* r = w->dock_resident(0)) {
                 const glm::vec3 to = r->body()->global_position() - w->boat_position();
                 // Turns the view towards the resident. The signs make yaw 0 look along -Z: a
                 // resident at offset (0, 0, -10) gives 0, and one at (10, 0, 0) gives atan2(-10,
                 // 0), about -1.57.
                 w->yaw = std::atan2(-to.x, -to.z);
                 w->pitch = 0.32;
                 w->distance = 22.0;
                 w->update_camera(10.0);
             }
             say("arrived");
         }},
        {2.0, [say] { say("approaching"); }},
        {3.6, [say] { say("greeting"); }},
        {5.0, [w, say] {
             w->interact_resident(0);
             say("talking");
         }},
        {5.6, [panel, say] {
             if (QuestPanel* p = panel()) {
                 // The topic is only a field of the panel; rebuild is what turns it into a page,
                 // so it has to follow.
                 p->help_topic = "friendship";
                 p->rebuild();
             }
             say("friendship page");
         }},
        {6.2, [choose, say] {
             choose(1);
             say("corn cake chosen");
         }},
        {6.8, [submit, say] {
             submit();
             say("given");
         }},
        {7.4, [choose, panel, say] {
             choose(1);
             say(panel() && panel()->message ? panel()->message->text().c_str() : "second gift");
         }},
    };
}

// "--rescue-visit KIND": out at sea a supply runs out ("fuel": the tank and the reserve are
// dry; "tow": the food; "wreck": the hull, after hitting a rock), the rescue film plays, the
// result and the preparation cards come up, and "去补给" marks the nearest shop.
std::vector<DriveScript::Action> rescue_visit(VoyageWorld* w, const std::string& kind) {
    // One line of the rescue's state. A film time of -1.0 means that no film exists, which tells
    // it from a film that has just begun at 0.0.
    auto say = [w](const char* what) {
        const SurvivalRescue* r = w->component<SurvivalRescue>();
        const glm::vec3 boat = w->boat_position();
        std::printf("%s: rescue %s  settled %d  film %.1f s  boat (%.1f, %.1f)  fuel %.0f  coins %lld  "
                    "waypoint %d  toast \"%s\"\n",
                    what, r && r->active ? "on" : "off", r ? int(r->settled) : 0,
                    r && r->film ? r->film->elapsed : -1.0, boat.x, boat.z, w->voyage.fuel,
                    static_cast<long long>(w->ledger().stored_coins), int(w->voyage.has_waypoint),
                    w->hud.event_label ? w->hud.event_label->text().c_str() : "");
        std::fflush(stdout);
    };
    return {
        {0.2, [w, kind, say] {
             w->boat->set_position({-20.0f, 0.0f, 150.0f});
             w->boat->sync_transform();
             w->update_camera(10.0);
             w->voyage.hold = nlohmann::json::array({FishCatalog::make_catch(0, 30, 1),
                                                     FishCatalog::make_catch(3, 45, 2),
                                                     FishCatalog::make_catch(5, 60, 3)});
             w->ledger().stored_coins = 420;
             // The reserves are emptied for each kind, so that the supply set to zero below has
             // nothing aboard to fall back on.
             w->voyage.ship_reserves = {{"fuel", 0}, {"hunger", 0}, {"thirst", 0}};
             // Chooses which supply runs out: "tow" empties the food, "wreck" the hull, and any
             // other word, \"fuel\" included, ends in the last branch with a dry tank.
             if (kind == "tow") {
                 w->voyage.hunger = 0.0;
             } else if (kind == "wreck") {
                 w->voyage.hull = 0.0;
                 if (auto* impact = w->component<ImpactHandler>()) {
                     // The boat has not really hit anything, so the contact is written by hand. It
                     // must agree with itself: the boat moves at 8 towards -Z, the rock is met 4
                     // ahead on that side, and the normal points back along +Z.
                     ImpactContact& c = impact->last_contact;
                     // Readers such as DriveScript::report skip a contact marked empty, whatever
                     // its other fields say.
                     c.empty = false;
                     c.kind = "rock";
                     c.material = "stone";
                     c.normal = {0.0f, 0.0f, 1.0f};
                     c.point = w->boat_position() + glm::vec3(0.0f, 0.5f, -4.0f);
                     c.velocity = {0.0f, 0.0f, -8.0f};
                 }
             } else {
                 w->voyage.fuel = 0.0;
             }
             say("ran out");
         }},
        {1.0, [say] { say("film"); }},
        {3.5, [say] { say("film"); }},
        {5.5, [say] { say("film"); }},
        {7.5, [say] { say("film"); }},
        {11.5, [say] { say("result"); }},
        {12.5, [w, say] {
             // Pressed through the button itself, so the same handler runs as for a player. If the
             // rescue or its button is missing, the step only prints the state.
             if (auto* r = w->component<SurvivalRescue>(); r && r->info_button) r->info_button->press();
             say("details");
         }},
        {13.5, [w, say] {
             if (auto* r = w->component<SurvivalRescue>(); r && r->preparation) r->preparation->navigate();
             say("resupply");
         }},
    };
}

// "--trade-post": start at the fog harbour's post with a few fish aboard and less fuel, open
// the shop with the interaction key, buy fuel, sell the hold and look at every counter page.
std::vector<DriveScript::Action> trade_post_visit(eng::App& app, VoyageWorld* w) {
    // The master mix is tapped so each step reports how loud the coins were since the last.
    auto tap = std::make_shared<eng::AudioCapture>(4.0);
    // The capture is shared between the mixer and the steps' lambdas, so it outlives this
    // function. Without a mixer nothing is recorded and the peaks print as 0.
    if (eng::AudioEngine* mixer = eng::AudioService::of(&app.tree())) mixer->add_capture(tap);
    auto coins = [w](const char* what) {
        std::printf("%s: coins %lld  fuel %.1f  fish %d  status \"%s\"\n", what,
                    static_cast<long long>(w->ledger().coins()), w->voyage.fuel, w->voyage.fish_count(),
                    w->component<SeaTrade>() && w->component<SeaTrade>()->panel ? w->component<SeaTrade>()->panel->status.c_str() : "");
        std::fflush(stdout);
    };
    auto loudness = [tap](const char* what) {
        // Takes the recorded frames and keeps the largest absolute sample of either channel, so a
        // loud swing below zero counts as much as one above.
        float peak = 0.0f;
        for (const eng::StereoFrame& f : tap->take())
            peak = std::max({peak, std::abs(f.left), std::abs(f.right)});
        std::printf("%s: mix peak %.3f\n", what, double(peak));
        std::fflush(stdout);
    };
    // Written by topic and put in time order by use_actions. Each sound is bracketed by a clear
    // and a reading: the tap is emptied at 1.9 s, fuel is bought at 2.0 and the peak is read at
    // 2.9, so the peak belongs to that purchase. The sale at 4.0 s sits the same way between 3.9
    // and 4.9.
    return {
        {0.2, [tap] { tap->clear(); }},
        {0.9, [loudness] { loudness("before trading"); }},
        {1.9, [tap] { tap->clear(); }},
        {2.9, [loudness] { loudness("after buying fuel"); }},
        {3.9, [tap] { tap->clear(); }},
        {4.9, [loudness] { loudness("after selling the hold"); }},
        {1.0, [&app] { app.inject_event(eng::InputEvent::key('E', true)); }},
        {1.2, [&app] { app.inject_event(eng::InputEvent::key('E', false)); }},
        {2.0, [w, coins] {
             w->component<SeaTrade>()->buy_supply("fuel");
             coins("bought fuel");
         }},
        {3.0, [w] { w->component<SeaTrade>()->panel->select_tab("出售"); }},
        {4.0, [w, coins] {
             // The count is read when the step runs, so the whole hold is sold whatever it then
             // contains.
             w->component<SeaTrade>()->sell("fish_count", w->voyage.fish_count());
             coins("sold the hold");
         }},
        {5.0, [w] { w->component<SeaTrade>()->panel->select_tab("礼品"); }},
        {6.0, [w, coins] {
             w->component<SeaTrade>()->close_panel();
             coins("closed");
         }},
    };
}

// "--walk": the fishing key, then the exit from fishing, with pictures through the angler's
// walk out of the cabin and back in.
std::vector<DriveScript::Action> crew_walk(VoyageWorld* w) {
    std::vector<DriveScript::Action> list;
    list.push_back({2.1, [w] {
                        eng::InputEvent ev = eng::InputEvent::key(eng::key::SPACE, true);
                        // Handed straight to the world instead of being injected into the app, so
                        // the next line can already print whether fishing began.
                        w->handle_input(ev);
                        std::printf("walk: fishing %s\n", w->fishing ? "on" : "off");
                    }});
    // The empty calls are there for their pictures, since process asks for one after each action.
    // The offsets count from the key press at 2.1 s, so the last falls at 10.1 s, before fishing
    // ends at 11.0.
    for (double t : {0.5, 0.9, 1.6, 2.5, 3.4, 4.4, 5.0, 6.0, 8.0}) list.push_back({2.1 + t, [] {}});
    list.push_back({11.0, [w] {
                        w->finish_fishing(false);
                        std::printf("walk: back to the cabin\n");
                    }});
    // The way back, counted from 11.0 s; the last picture is due at 15.6 s, inside the 16.0 s that
    // run_sail_demo gives this visit.
    for (double t : {0.4, 1.2, 1.6, 2.4, 3.2, 3.8, 4.1, 4.6}) list.push_back({11.0 + t, [] {}});
    return list;
}

// The master mix of a stretch, for the chest sounds: its peak, its loudest sample-to-sample
// step (a click stands out as a step near the peak) and the stretch itself as a WAV file.
void report_mix(eng::AudioCapture& tap, const std::string& what, const std::string& wav_path) {
    const std::vector<eng::StereoFrame> frames = tap.take();
    float peak = 0.0f, step = 0.0f;
    for (size_t i = 0; i < frames.size(); ++i) {
        peak = std::max({peak, std::abs(frames[i].left), std::abs(frames[i].right)});
        // The step compares each frame with the one before it, channel by channel, so the first
        // frame has none. Samples going 0.1, 0.7, 0.6 give a largest step of 0.6 and a peak of
        // 0.7.
        if (i > 0)
            step = std::max({step, std::abs(frames[i].left - frames[i - 1].left),
                             std::abs(frames[i].right - frames[i - 1].right)});
    }
    // The length assumes 48000 frames a second, as does the WAV header below. A peak of 0.5 prints
    // as about -6.0 dBFS; silence prints as -120, because the logarithm of 0 has no finite value.
    std::printf("%s: %.2f s  mix peak %.3f (%.1f dBFS)  largest step %.3f\n", what.c_str(),
                double(frames.size()) / 48000.0, double(peak),
                peak > 0.0f ? 20.0 * std::log10(double(peak)) : -120.0, double(step));
    std::fflush(stdout);
    // An empty path asks for the printed line only, and an empty stretch leaves no file behind.
    if (wav_path.empty() || frames.empty()) return;
    std::string bytes;
    // WAV numbers are little-endian, so the bytes are pushed lowest first whatever the machine's
    // own order: 48000, which is 0xBB80, becomes 80 BB 00 00.
    auto u32 = [&bytes](uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(char((v >> (8 * i)) & 0xff)); };
    auto u16 = [&bytes](uint16_t v) { bytes.push_back(char(v & 0xff)); bytes.push_back(char(v >> 8)); };
    // Four bytes a frame: two channels of 16 bits. One second gives 192000 bytes.
    const uint32_t data = uint32_t(frames.size() * 4);
    bytes += "RIFF";
    // The RIFF size counts what follows its own field: 4 bytes for WAVE, 24 for the format chunk
    // and 8 for the data chunk's header, 36 in all, plus the samples. One second of sound gives
    // 192036.
    u32(36 + data);
    bytes += "WAVEfmt ";
    // The format chunk: its length of 16, then PCM, two channels, the frame rate, the bytes per
    // second, the bytes per frame and the bits per sample. The last three follow from the sample
    // layout, so a change of rate, channels or depth must be made in all of them, and in the data
    // size.
    u32(16);
    u16(1);
    u16(2);
    u32(48000);
    u32(48000 * 4);
    u16(4);
    u16(16);
    bytes += "data";
    u32(data);
    // Clamped before scaling, because a mix may exceed full scale: 1.5 would become 49150, which
    // does not fit 16 bits and would turn into a loud click. 1.0 becomes 32767, -1.0 becomes
    // -32767 and 0.5 becomes 16384.
    for (const eng::StereoFrame& f : frames)
        for (float v : {f.left, f.right}) u16(uint16_t(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))));
    // The returned text is empty on success. A failed write is logged and the visit goes on.
    if (std::string err = eng::files::write_atomic(wav_path, bytes); !err.empty())
        eng::log_error("salvage visit: cannot write %s: %s", wav_path, err);
}

// The lock's player for the salvage visit: F when the pointer is well inside the gold window.
std::vector<std::pair<double, std::function<void()>>> lock_player(eng::App& app, VoyageWorld* w) {
    std::vector<std::pair<double, std::function<void()>>> out;
    // Some 375 checks, 30 a second from 9.5 s to 22 s. They are world actions and not visit steps,
    // so they do not ask for a picture each.
    for (double t = 9.5; t < 22.0; t += 1.0 / 30.0)
        out.push_back({t, [&app, w] {
                           SeaTrade* trade = w->component<SeaTrade>();
                           game::ChestLock* lock = trade ? trade->lock_ui : nullptr;
                           // Before the lock opens, after it is done and during the pause after a
                           // press there is nothing to hit, and the check passes without a key.
                           if (!lock || !lock->running || lock->cooldown > 0.0) return;
                           // Half the tolerance leaves a margin for the pointer moving on before
                           // the key is handled. With a tolerance of 20 and a target at 90, F is
                           // pressed only while the pointer is less than 10 away, between 80 and
                           // 100.
                           if (game::ChestLock::angle_gap(lock->angle, lock->target) < lock->tolerance * 0.5) {
                               app.inject_event(eng::InputEvent::key('F', true));
                               app.inject_event(eng::InputEvent::key('F', false));
                           }
                       }});
    return out;
}

// "--rest-visit": the rest key opens the alarm clock, "睡下" starts 8 hours of sleep, then the
// repair key mends the damaged hull with scrap, and at the fog harbour's counter the hull is
// repaired for coins; a line of the supplies, the clock and the hull after each.
std::vector<DriveScript::Action> rest_visit(eng::App& app, VoyageWorld* w) {
    RestActivity* rest = w->component<RestActivity>();
    SeaTrade* trade = w->component<SeaTrade>();
    auto say = [w, rest](const char* what) {
        // world_time is a fraction of a day, and 1440 is the minutes in one: 0.75 gives 1080,
        // printed as 18:00.
        const int minute = int(w->voyage.world_time * 1440.0);
        std::printf("%s: mode \"%s\"  day %d  %02d:%02d  food %.1f  water %.1f  hull %.0f/%.0f  scrap %d  coins %lld  event \"%s\"\n",
                    what, rest ? rest->mode.c_str() : "-", w->voyage.day_number, minute / 60, minute % 60,
                    w->voyage.hunger, w->voyage.thirst, w->voyage.hull, w->voyage.hull_max, w->voyage.scrap,
                    static_cast<long long>(w->ledger().coins()),
                    w->hud.event_label ? w->hud.event_label->text().c_str() : "");
        std::fflush(stdout);
    };
    // Adds a key press and its release 0.05 s later, each as a step of its own and so each with
    // its own picture.
    auto press = [&app](double at, int code, std::vector<DriveScript::Action>& list) {
        list.push_back({at, [&app, code] { app.inject_event(eng::InputEvent::key(code, true)); }});
        list.push_back({at + 0.05, [&app, code] { app.inject_event(eng::InputEvent::key(code, false)); }});
    };
    std::vector<DriveScript::Action> list;
    list.push_back({0.2, [w, say] {
                        // A damaged hull and some scrap give the repair key something to mend. The
                        // purse is only ever raised to 3000, never lowered.
                        w->voyage.hull = 58.0;
                        w->voyage.scrap = 4;
                        w->ledger().stored_coins = std::max<int64_t>(w->ledger().stored_coins, 3000);
                        say("start");
                    }});
    press(1.0, 'R', list);
    list.push_back({1.5, [say] { say("picker"); }});
    list.push_back({3.0, [rest, say] {
                        if (rest) rest->begin_sleep();
                        say("asleep");
                    }});
    list.push_back({6.0, [say] { say("sleeping"); }});
    list.push_back({10.0, [say] { say("awake"); }});
    press(11.0, 'X', list);
    list.push_back({13.0, [say] { say("repairing"); }});
    list.push_back({17.0, [say] { say("repaired"); }});
    list.push_back({18.0, [w, say] {
                        // The hull is damaged again after the move, so that the shop's repair has
                        // work to do whatever the scrap repair achieved.
                        const glm::vec3 approach = TradeCatalog::shop("harbor").approach;
                        w->boat->set_position({approach.x, 0.0f, approach.z + 3.0f});
                        w->boat->sync_transform();
                        w->voyage.hull = 40.0;
                        w->update_camera(0.0);
                        say("at the harbour");
                    }});
    list.push_back({19.0, [trade] {
                        if (trade) trade->open_shop("harbor");
                    }});
    list.push_back({20.0, [trade, say] {
                        if (trade) trade->buy_supply("hull");
                        say("shop repair");
                    }});
    // Read again 7.5 s after the purchase, so the output shows the hull both at the moment of
    // paying and after the work has had time to run.
    list.push_back({27.5, [say] { say("shop repaired"); }});
    return list;
}

// "--bounty-visit": the task hub opens on the bounty board, the second sheet is turned and back,
// the first offer is taken, the guide opens on its preparation page with the wrong rod and no
// bait, the gear is fitted and the page turns ready, then the bonus water is marked on the
// chart and the boat is put beside the ring on the water; a line of the board after each.
std::vector<DriveScript::Action> bounty_visit(VoyageWorld* w) {
    TaskHub* hub = w->component<TaskHub>();
    // Looked up at each step and null without a hub, so the steps below check it before use.
    auto board = [hub]() -> BountyBoard* { return hub ? hub->bounty : nullptr; };
    auto say = [w, hub, board](const char* what) {
        BountyBoard* b = board();
        std::string prep;
        // Lists the guide's requirements only while its popup is open, each id followed by + when
        // it is met and - when it is not.
        if (b && b->guide && b->popup_open())
            for (const auto& r : b->guide->requirements) prep += " " + r.id + (r.ready ? "+" : "-");
        std::printf("%s: hub %d  sheet %s  selection \"%s\"  primary \"%s\"  held %s  marker \"%s\"%s\n", what,
                    hub && hub->shown(), b && b->counter ? b->counter->text().c_str() : "-",
                    b ? b->selection.c_str() : "-", b && b->primary ? b->primary->text().c_str() : "-",
                    w->voyage.island_quest.value("species", std::string("-")).c_str(),
                    w->voyage.habitat_marker.value("route_title", std::string()).c_str(), prep.c_str());
        std::fflush(stdout);
    };
    std::vector<DriveScript::Action> list;
    list.push_back({0.5, [w, hub, say] {
                        // The held bounty and the remembered bounty day are wiped before the hub
                        // opens, so the board starts with nothing taken.
                        w->voyage.island_quest = nlohmann::json::object();
                        w->voyage.story.erase("bounty_day");
                        if (hub) hub->open(TaskHub::BOUNTY_PAGE);
                        say("board");
                    }});
    list.push_back({1.5, [board, say] {
                        if (BountyBoard* b = board()) b->turn(1);
                        say("second sheet");
                    }});
    list.push_back({2.5, [board, say] {
                        if (BountyBoard* b = board()) {
                            // Back to the first sheet before acting, so that the offer taken comes
                            // from there and not from the second sheet.
                            b->turn(-1);
                            b->act();
                        }
                        say("taken");
                    }});
    list.push_back({3.5, [w, board, say] {
                        // Nothing fits yet: the starting rod and an empty bait box.
                        w->voyage.gear = 0;
                        w->voyage.bait_stock_counts = {0, 0, 0};
                        if (BountyBoard* b = board()) b->show_details();
                        say("guide");
                    }});
    list.push_back({4.5, [board, say] {
                        if (BountyBoard* b = board(); b && b->guide) b->guide->show_page(1);
                        say("preparation");
                    }});
    list.push_back({5.5, [w, say] {
                        // Only the voyage's data changes here. The printed marks are read again at
                        // 6.5 s, which gives the open guide a second to notice the new gear.
                        w->voyage.gear = 2;
                        w->voyage.bait_stock_counts = {12, 5, 3};
                        say("gear fitted");
                    }});
    list.push_back({6.5, [say] { say("ready"); }});
    list.push_back({7.5, [board, say] {
                        if (BountyBoard* b = board(); b && b->guide) b->guide->navigate();
                        say("marked");
                    }});
    list.push_back({9.5, [w, say] {
                        w->set_chart_open(false);
                        // A marker without a centre yields a null entry here, which the array test
                        // turns down; the boat then stays where it is. With a centre, the boat is
                        // put 30 off on both axes, about 42 from the middle.
                        const auto& c = w->voyage.habitat_marker["center"];
                        if (c.is_array() && c.size() >= 2) {
                            w->boat->set_position({c[0].get<float>() + 30.0f, 0.0f, c[1].get<float>() + 30.0f});
                            w->boat->sync_transform();
                            w->update_camera(0.0);
                        }
                        say("on the water");
                    }});
    list.push_back({11.0, [say] { say("following"); }});
    return list;
}

// "--merchant-visit": the fog-lamp merchant glides in beside the boat; E opens its counter, the
// map page, a map bought, the supply page with its deep-sea bait, and the chart archive.
std::vector<DriveScript::Action> merchant_visit(eng::App& app, VoyageWorld* w) {
    SeaTrade* trade = w->component<SeaTrade>();
    // Taken once while the list is built, so the anchor stays fixed even if the boat drifts during
    // the visit. Its offset of 13 and -3 puts the merchant about 13.3 from the boat's first
    // position.
    const glm::vec3 boat = w->boat_position();
    // Off the glide's far side, so the boat neither blocks it nor lies out of reach.
    const glm::vec3 anchor = boat + glm::vec3(13.0f, 0.0f, -3.0f);
    auto say = [w, trade](const char* what) {
        std::printf("%s: merchant %s  stock %d  coins %lld  maps %d  status \"%s\"\n", what,
                    trade ? trade->merchant->state.c_str() : "-", int(trade ? trade->merchant_stock().size() : 0),
                    static_cast<long long>(w->ledger().coins()), int(w->ledger().maps.size()),
                    trade && trade->panel ? trade->panel->status.c_str() : "");
        std::fflush(stdout);
    };
    std::vector<DriveScript::Action> list;
    list.push_back({0.3, [w, trade, anchor, say] {
                        w->ledger().stored_coins = std::max<int64_t>(w->ledger().stored_coins, 3000);
                        if (trade) trade->merchant->arrive_at(anchor);
                        say("arriving");
                    }});
    for (double t : {2.5, 6.0, 10.6, 11.5}) list.push_back({t, [say] { say("gliding"); }});
    // E once the merchant has anchored within reach, however long its glide took here.
    list.push_back({12.0, [&app] { app.inject_event(eng::InputEvent::key('E', true)); },
                    [w, trade] {
                        return trade && trade->merchant && trade->merchant->anchored() &&
                               glm::length(w->boat_position() - trade->merchant->anchor) <= SeaTrade::MERCHANT_RANGE;
                    },
                    "the merchant anchored within reach"});
    list.push_back({12.1, [&app, say] {
                        app.inject_event(eng::InputEvent::key('E', false));
                        say("counter");
                    }});
    // Waits for the counter to be visible, since there is no page to turn before it has opened.
    list.push_back({13.0, [trade] { trade->panel->select_tab("藏宝图"); },
                    [trade] { return trade && trade->panel && trade->panel->is_visible(); }, "the merchant's counter"});
    list.push_back({14.0, [w, trade, say] {
                        // The first map on offer is bought. With nothing in stock the step only
                        // prints the state, and the number of maps stays as it was.
                        const auto stock = trade->merchant_stock();
                        if (!stock.empty()) trade->buy_map(stock.front());
                        say("bought a map");
                    }});
    list.push_back({15.0, [trade] { trade->panel->select_tab("补给"); }});
    list.push_back({16.0, [trade] { trade->panel->select_tab("海图档案"); }});
    list.push_back({17.0, [trade, say] {
                        trade->close_panel();
                        say("closed");
                    }});
    return list;
}

// "--salvage-visit": a held map and the fitted crane beside its chest: E starts the lift, the
// lock is played by pressing F whenever the pointer is well inside the window, the lid opens
// and the four items are searched; the chest sounds are reported from the master mix.
std::vector<DriveScript::Action> salvage_visit(eng::App& app, VoyageWorld* w, const std::string& dir) {
    SeaTrade* trade = w->component<SeaTrade>();
    auto tap = std::make_shared<eng::AudioCapture>(12.0);
    if (eng::AudioEngine* mixer = eng::AudioService::of(&app.tree())) mixer->add_capture(tap);
    const std::string id = "light";
    auto say = [w, trade](const char* what) {
        std::printf("%s: stage \"%s\" t %.2f  lock %d/3 misses %d  coins %lld  scrap %d  sound %s\n", what,
                    trade->salvage_stage.c_str(), trade->salvage_time, trade->lock_ui ? trade->lock_ui->stage : 0,
                    trade->lock_ui ? trade->lock_ui->mistakes : 0, static_cast<long long>(w->ledger().coins()),
                    w->voyage.scrap, trade->last_chest_sound.c_str());
        std::fflush(stdout);
    };
    std::vector<DriveScript::Action> list;
    // The order matters: the map and the crane are entered in the ledger and the crane is mounted
    // before the treasures are refreshed from them, and only then is the boat put beside the
    // chest, about 3.4 away and at rest. Clearing the tap last keeps the set-up out of the lift's
    // sounds.
    list.push_back({0.2, [w, trade, id, tap] {
                        TradeLedger& ledger = w->ledger();
                        ledger.maps.insert(id);
                        ledger.upgrades.insert("salvage_crane");
                        w->apply_boat_upgrade("salvage_crane");
                        trade->refresh_treasures();
                        const glm::vec3 chest = ledger.treasure(id).position;
                        w->boat->set_position({chest.x - 3.0f, 0.0f, chest.z + 1.5f});
                        w->boat->velocity = glm::vec3(0.0f);
                        w->boat->sync_transform();
                        w->update_camera(0.0);
                        tap->clear();
                    }});
    list.push_back({1.0, [&app] { app.inject_event(eng::InputEvent::key('E', true)); }});
    list.push_back({1.1, [&app, say] {
                        app.inject_event(eng::InputEvent::key('E', false));
                        say("lift begins");
                    }});
    // Offsets from the key's release at 1.1 s, so these readings run from 2.9 to 9.3 s.
    for (double t : {1.8, 2.6, 3.6, 4.8, 6.0, 7.0, 8.2}) list.push_back({1.1 + t, [say] { say("lifting"); }});
    // Without a capture directory the path is empty, and report_mix then prints its line and
    // writes no file.
    list.push_back({9.3, [tap, dir] { report_mix(*tap, "lift sounds (winch, water, deck)", dir.empty() ? "" : dir + "/lift_mix.wav"); }});
    list.push_back({9.4, [say] { say("lock"); }});
    for (double t : {9.9, 10.5, 11.2}) list.push_back({t, [say] { say("picking the lock"); }});
    list.push_back({16.0, [say] { say("lock later"); }});
    list.push_back({17.5, [tap, dir] { report_mix(*tap, "lock and lid sounds (pins, open, coins)", dir.empty() ? "" : dir + "/lock_mix.wav"); }});
    for (double t : {18.5, 20.5, 23.0, 25.0}) list.push_back({t, [say] { say("searching"); }});
    list.push_back({25.5, [tap, dir] { report_mix(*tap, "search sounds (items)", dir.empty() ? "" : dir + "/search_mix.wav"); }});
    list.push_back({26.0, [trade, say] {
                        trade->close_panel();
                        say("closed");
                    }});
    return list;
}

// What the boat preview plays and draws: its readout, the loops' mix, pitch and levels, and how
// many pictures its stage has drawn so far.
void report_preview(const game::BoatShopPreview& p) {
    // Missing players print as off at -80 dB and a missing stage as 0x0 with no pictures drawn.
    // The readout is used unchecked, so the preview must be fully built. A drawn count that grows
    // between two reports shows that the turntable is being rendered.
    std::printf("preview: %s  boost mix %.2f  pitch %.3f  cruise loop %s %.1f dB  boost loop %s %.1f dB  stage %dx%d "
                "drawn %llu\n",
                p.readout->text().c_str(), p.boost_mix, p.engine_pitch,
                p.cruise_audio && p.cruise_audio->is_playing() ? "on" : "off",
                p.cruise_audio ? double(p.cruise_audio->volume_db()) : -80.0,
                p.boost_audio && p.boost_audio->is_playing() ? "on" : "off",
                p.boost_audio ? double(p.boost_audio->volume_db()) : -80.0, p.stage ? p.stage->size().x : 0,
                p.stage ? p.stage->size().y : 0, static_cast<unsigned long long>(p.stage ? p.stage->frames_drawn() : 0));
    std::fflush(stdout);
}

// "--shipyard-visit": at the shipyard with coins to spend: E opens the counter, the engine refit
// is bought, the fast boat is previewed on its turntable with its engine heard in cruise and
// boost (the master mix is reported and written beside the pictures), bought and sailed away;
// then the warehouse key moves fuel into the reserve hold and back.
std::vector<DriveScript::Action> shipyard_visit(eng::App& app, VoyageWorld* w, const std::string& dir) {
    SeaTrade* trade = w->component<SeaTrade>();
    auto tap = std::make_shared<eng::AudioCapture>(4.0);
    if (eng::AudioEngine* mixer = eng::AudioService::of(&app.tree())) mixer->add_capture(tap);
    auto say = [w, trade](const char* what) {
        const BoatFleet* fleet = w->component<BoatFleet>();
        const BoatStorage* storage = w->component<BoatStorage>();
        std::printf("%s: coins %lld  boat %s  engine %d  speed %.2f / %.2f m/s  fuel %.1f  reserve fuel %lld  "
                    "status \"%s\"  warehouse \"%s\"\n",
                    what, static_cast<long long>(w->ledger().coins()), fleet ? fleet->active.c_str() : "-",
                    w->voyage.engine_level, w->speed, w->sailing_speed(), w->voyage.fuel,
                    static_cast<long long>(storage ? storage->reserve("fuel") : -1),
                    trade->panel ? trade->panel->status.c_str() : "",
                    storage && storage->panel ? storage->panel->status.c_str() : "");
        std::fflush(stdout);
    };
    // Searched for at each step instead of being kept, as the node belongs to one page of the
    // counter. It is null when the panel or the preview is not there, and the steps then leave
    // their report out.
    auto preview = [trade]() -> game::BoatShopPreview* {
        return trade->panel ? dynamic_cast<game::BoatShopPreview*>(trade->panel->content->find_child("BoatPreview", false))
                            : nullptr;
    };
    auto press = [&app](int code, double at, std::vector<DriveScript::Action>& list) {
        list.push_back({at, [&app, code] { app.inject_event(eng::InputEvent::key(code, true)); }});
        list.push_back({at + 0.1, [&app, code] { app.inject_event(eng::InputEvent::key(code, false)); }});
    };
    std::vector<DriveScript::Action> list;
    list.push_back({0.2, [w] { w->ledger().stored_coins = std::max<int64_t>(w->ledger().stored_coins, 9000); }});
    press('E', 1.0, list);
    list.push_back({1.5, [say] { say("shipyard counter"); }});
    list.push_back({2.0, [trade, say] {
                        trade->buy_upgrade("engine_turbo");
                        say("bought the engine refit");
                    }});
    list.push_back({3.0, [trade] { trade->panel->select_tab("购船 / 换船"); }});
    list.push_back({4.0, [trade] { trade->panel->preview_boat("swift"); }});
    list.push_back({4.8, [preview] {
                        if (auto* p = preview()) report_preview(*p);
                    }});
    list.push_back({5.0, [preview, tap] {
                        // Button 0 is the cruise, 1 the boost and 2 the stop. The tap is cleared
                        // after the press, so the report at 7.5 s holds 2.5 s of cruising and
                        // nothing from before it.
                        if (auto* p = preview()) p->mode_buttons[0]->pressed.emit();
                        tap->clear();
                    }});
    list.push_back({7.5, [preview, tap, dir] {
                        if (auto* p = preview()) report_preview(*p);
                        report_mix(*tap, "engine, cruising", dir.empty() ? "" : dir + "/engine_cruise.wav");
                    }});
    list.push_back({8.0, [preview, tap] {
                        if (auto* p = preview()) p->mode_buttons[1]->pressed.emit();
                        tap->clear();
                    }});
    list.push_back({10.5, [preview, tap, dir] {
                        if (auto* p = preview()) report_preview(*p);
                        report_mix(*tap, "engine, boosting", dir.empty() ? "" : dir + "/engine_boost.wav");
                    }});
    list.push_back({11.0, [preview, tap] {
                        if (auto* p = preview()) p->mode_buttons[2]->pressed.emit();
                        tap->clear();
                    }});
    // Read 0.6 s after the stop button, to show whether the loops really fall silent. The empty
    // path keeps this one out of the files.
    list.push_back({11.6, [tap] { report_mix(*tap, "engine, stopped", ""); }});
    list.push_back({12.0, [trade, say] {
                        // The preview is dismissed before the boat is bought, so the counter is no
                        // longer showing the turntable when the fleet changes.
                        trade->panel->preview_boat("");
                        trade->select_boat("swift");
                        say("bought the fast boat");
                    }});
    list.push_back({13.0, [trade, say] {
                        trade->close_panel();
                        say("left the counter");
                    }});
    list.push_back({13.2, [&app] { app.inject_event(eng::InputEvent::key('W', true)); }});
    // Readings under power, with W held from 13.2 to 18.0 s. The one at 19.5 s comes 1.5 s after
    // the release and shows the speed falling off.
    for (double t : {14.5, 16.0, 17.5}) list.push_back({t, [say] { say("sailing the new boat"); }});
    list.push_back({18.0, [&app] { app.inject_event(eng::InputEvent::key('W', false)); }});
    list.push_back({19.5, [say] { say("drifting"); }});
    press('B', 20.0, list);
    list.push_back({20.5, [w, say] {
                        if (auto* s = w->component<BoatStorage>(); s && s->panel) s->panel->select_tab("补给");
                        say("warehouse");
                    }});
    list.push_back({21.5, [w, say] {
                        // The flag gives the direction: true moves fuel from the tank into the
                        // reserve hold, false brings it back. Printing after each lets the two
                        // amounts be compared.
                        if (auto* s = w->component<BoatStorage>()) s->transfer("fuel", true);
                        say("stored fuel");
                    }});
    list.push_back({22.5, [w, say] {
                        if (auto* s = w->component<BoatStorage>()) s->transfer("fuel", false);
                        say("took fuel back");
                    }});
    list.push_back({23.0, [w, say] {
                        if (auto* s = w->component<BoatStorage>()) s->panel->select_tab("装备");
                        say("gear tab");
                    }});
    list.push_back({23.5, [w, say] {
                        if (auto* s = w->component<BoatStorage>()) s->panel->select_tab("渔获");
                        say("hold tab");
                    }});
    press(eng::key::ESCAPE, 24.5, list);
    list.push_back({25.0, [say] { say("closed"); }});
    return list;
}

}  // namespace

// "--fish": the fishing key at the home berth (refused: the home shore), then at the fishing
// spot of a region ("--fish N", default 铁锚港); the studio's scripted run then casts, hooks,
// fights and lands, and the landed fish goes into the hold.
int run_sail_fishing(eng::App& app, VoyageWorld* world) {
    const eng::CommandLine& cmd = app.command_line();
    // "--fish" alone, or followed by another switch, means the default region.
    const std::string arg = cmd.user_value("--fish").value_or("");
    // Only the first character is tested, so \"3\" picks region 3, while an empty value or another
    // switch picks 2. The clamp keeps the index inside the table of regions: \"7\" becomes 4.
    const bool numbered = !arg.empty() && arg[0] >= '0' && arg[0] <= '9';
    const int region = std::clamp(numbered ? std::atoi(arg.c_str()) : 2, 0, 4);
    eng::InputEvent fish_key = eng::InputEvent::key(eng::key::SPACE, true);
    // Gives the world a fresh copy at each press, as handle_input works on an event it may change.
    // The call returns with the key handled, so the state can be printed straight after it.
    auto press_fishing_key = [world, fish_key]() mutable {
        eng::InputEvent ev = fish_key;
        world->handle_input(ev);
    };
    // Refused first where fishing is not allowed.
    const glm::vec3 spot = World::REGIONS[size_t(region)].fish;
    const glm::vec3 near_home = home_island::BERTH;
    world->boat->set_position(near_home);
    world->boat->sync_transform();
    // Clears the old notice, so the text printed below can only come from this key press.
    world->show_event("");
    press_fishing_key();
    std::printf("sail fishing: at the home berth (%.0f, %.0f): fishing %s, notice \"%s\"\n",
                near_home.x, near_home.z, world->fishing ? "on" : "off",
                world->hud.event_label ? world->hud.event_label->text().c_str() : "");
    if (!cmd.has_user_switch("--at")) {
        world->boat->set_position(spot);
        world->boat->sync_transform();
    }
    world->update_camera(0.0);
    // Kept by value for the handler, which runs much later and prints the hold before and after
    // the catch was decided.
    const size_t hold_before = world->voyage.hold.size();
    world->component<FishingStudio>()->catch_decided.connect([world, hold_before](bool keep) {
        std::printf("sail fishing: %s · hold %zu -> %zu · bait %d/%d/%d · %s\n",
                    keep ? "kept" : "released", hold_before, world->voyage.hold.size(),
                    world->voyage.bait_stock_counts[0], world->voyage.bait_stock_counts[1],
                    world->voyage.bait_stock_counts[2],
                    world->hud.event_label ? world->hud.event_label->text().c_str() : "");
        std::fflush(stdout);
    });
    // The world already is the current scene: hand the check a bare holder it discards.
    return run_studio_check(
        app, nullptr,
        [world, press_fishing_key]() mutable -> FishingStudio* {
            press_fishing_key();
            std::printf("sail fishing: at %s's spot: fishing %s, notice \"%s\"\n",
                        world->current_region().c_str(), world->fishing ? "on" : "off",
                        world->hud.event_label ? world->hud.event_label->text().c_str() : "");
            // The check gets the studio only if the key really switched fishing on; a refusal at
            // the spot is passed on as null.
            return world->fishing ? world->component<FishingStudio>() : nullptr;
        },
        "sail_fish_");
}

// A demo's world: a new voyage without saving, in a window of the size asked for (the
// settings' display may have resized it), past the deferred menu decision.
static VoyageWorld* start_demo_world(eng::App& app, const SceneBuilder& scene,
                              const ModelBuilder& home_island) {
    const eng::CommandLine& cmd = app.command_line();
    // The settings come first because they may set the window themselves; the size asked for on
    // the command line is applied after them and so has the last word.
    ensure_settings(app);
    ensure_physics(app.tree());
    if (auto size = cmd.engine_value("--window"); size && !size->empty()) {
        int w = 0, h = 0;
        // Both numbers must be read and be above zero. \"1280x720\" is taken, while \"1280\" or
        // \"0x720\" leaves the window as it is.
        if (std::sscanf(size->c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0)
            app.set_window_size(w, h);
    }
    return start_unsaved_world(app, scene, home_island);
}

// Sets the world up in the order of the blocks below, and later blocks override earlier ones: the
// shop visits move the boat even when --at has placed it. Returns 2 for a switch it cannot read, 1
// when a picture could not be saved, and otherwise the app's own code.
int run_sail_demo(eng::App& app, SceneBuilder scene, ModelBuilder home_island) {
    const eng::CommandLine& cmd = app.command_line();
    VoyageWorld* world = start_demo_world(app, scene, home_island);
    if (auto at = cmd.user_value("--at"); at && !at->empty()) {
        float x = 0.0f, z = 0.0f;
        if (std::sscanf(at->c_str(), "%f,%f", &x, &z) != 2) {
            std::fprintf(stderr, "--at needs X,Z\n");
            return 2;
        }
        world->boat->set_position({x, 0.0f, z});
        world->boat->sync_transform();
    }
    // The walk needs water the angler may fish: from the default start (the home berth, where
    // fishing is refused) it is filmed at the default region's fishing spot.
    if (cmd.has_user_switch("--walk") && !cmd.has_user_switch("--at")) {
        world->boat->set_position(World::REGIONS[2].fish);
        world->boat->sync_transform();
    }
    if (auto y = cmd.user_value("--yaw"); y && !y->empty()) {
        // In radians. The camera, the driving direction and the hull are set alike, so the view
        // does not swing round when the drive starts.
        world->yaw = std::atof(y->c_str());
        world->drive_yaw = world->yaw;
        world->set_boat_heading(world->yaw);
    }
    // A set time of day and weather for the pictures: --hour 0..24, --weather 0..3 (the
    // weather clock starts afresh, so it holds through the drive), a higher or farther camera.
    if (auto h = cmd.user_value("--hour"); h && !h->empty()) {
        const double hour = std::atof(h->c_str());
        // Written as a negated range so that a value that is not a number, which fails every
        // comparison, is refused too.
        if (!(hour >= 0.0 && hour <= 24.0)) {
            std::fprintf(stderr, "--hour needs 0 to 24\n");
            return 2;
        }
        // Hours become a fraction of a day: 18 gives 0.75. The remainder turns 24 into 0.0, the
        // same midnight as hour 0.
        world->voyage.world_time = std::fmod(hour / 24.0, 1.0);
        world->voyage.daylight_time = world->voyage.world_time;
    }
    if (auto wv = cmd.user_value("--weather"); wv && !wv->empty()) {
        const int weather = std::atoi(wv->c_str());
        // atoi gives 0 for a word, which would pass as weather 0, so the first character must be a
        // digit as well.
        if (weather < 0 || weather > 3 || !std::isdigit(static_cast<unsigned char>((*wv)[0]))) {
            std::fprintf(stderr, "--weather needs 0 to 3\n");
            return 2;
        }
        world->voyage.weather = weather;
        world->voyage.weather_clock = 0.0;
    }
    if (auto pv = cmd.user_value("--pitch"); pv && !pv->empty())
        world->pitch = std::clamp(std::atof(pv->c_str()), World::MIN_PITCH, World::MAX_PITCH);
    if (auto dv = cmd.user_value("--distance"); dv && !dv->empty())
        world->distance = std::clamp(std::atof(dv->c_str()), World::MIN_DISTANCE, World::MAX_DISTANCE);
    // Comes after the hour and weather are stored, since it is the light for those values that the
    // pictures should show.
    world->apply_daylight();
    if (auto* air = world->component<Atmosphere>()) air->update_effects(1.0);
    // --boat ID sails another boat of the fleet; --upgrades A,B mounts upgrades on it.
    if (auto id = cmd.user_value("--boat"); id && !id->empty() && world->component<BoatFleet>()) {
        std::string err = world->component<BoatFleet>()->switch_error(*id);
        // The fleet's objection is ignored when the boat asked for is already the active one. Any
        // other objection ends the run before the fleet is touched.
        if (!err.empty() && *id != world->component<BoatFleet>()->active) {
            std::fprintf(stderr, "--boat %s: %s\n", id->c_str(), err.c_str());
            return 2;
        }
        // Entered as owned without being paid for, then put to sea.
        world->component<BoatFleet>()->mark_owned(*id);
        world->component<BoatFleet>()->apply(*id);
    }
    if (auto list = cmd.user_value("--upgrades"); list && !list->empty()) {
        std::string rest = *list;
        // Cuts the list at each comma: \"A,B\" mounts A, leaves \"B\", mounts it and stops. For
        // the last name no comma is found, and substr then takes all that remains.
        while (!rest.empty()) {
            const size_t comma = rest.find(',');
            world->apply_boat_upgrade(rest.substr(0, comma));
            rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
        }
    }
    const bool trade_post = cmd.has_user_switch("--trade-post");
    if (cmd.has_user_switch("--shipyard-visit")) {
        const glm::vec3 approach = TradeCatalog::shop("industry").approach;
        world->boat->set_position({approach.x, 0.0f, approach.z});
        world->boat->sync_transform();
        world->voyage.fuel = 70.0;
    }
    if (trade_post) {
        const glm::vec3 approach = TradeCatalog::shop("harbor").approach;
        world->boat->set_position({approach.x, 0.0f, approach.z + 3.0f});
        world->boat->sync_transform();
        world->voyage.fuel = 40.0;
        world->voyage.hold = nlohmann::json::array({FishCatalog::make_catch(0, 30, 1),
                                             FishCatalog::make_catch(3, 45, 2),
                                             FishCatalog::make_catch(5, 60, 3, true)});
    }
    world->update_camera(0.0);
    // "--lesson": the live lesson runs from its first goal; each goal it reaches is printed.
    if (cmd.has_user_switch("--lesson")) {
        if (auto* lesson = world->component<LiveLesson>()) {
            lesson->machine->restore_pending = false;
            lesson->machine->start();
            // Steps count from 0 and are printed from 1, so step 0 appears as goal 1. The
            // portrait, where there is one, is turned to the same step.
            auto report = [lesson](int step) {
                std::printf("lesson goal %d · %s\n", step + 1, LessonMachine::TITLES[size_t(step)]);
                std::fflush(stdout);
                if (lesson->portrait) lesson->portrait->set_page(step, 0);
            };
            lesson->machine->show_page = report;
        }
    }
    // This run and the film below take over completely, so the script, its visits and the pictures
    // further down play no part in them.
    if (cmd.has_user_switch("--fish")) return run_sail_fishing(app, world);
    add_world_pass(app);
    eng::attach_ui(app);
    if (cmd.has_user_switch("--film")) return run_staged_film(app, world);

    // At least half a second apart. Text that is not a number reads as 0 and so becomes 0.5;
    // without the switch it is 3.
    const double every = std::max(0.5, std::atof(cmd.user_value("--every").value_or("3").c_str()));
    // --ram: the ramming drive (pier, cliff, reef) instead of the sailing one.
    const bool ram = cmd.has_user_switch("--ram");
    auto* script = app.tree().root()->add_child<DriveScript>(app, world, every, ram);
    // Each visit's length lies just past its last step, here 6.5 s after a step at 6.0. The
    // switches are tested one after the other and each use_actions replaces the list, so of
    // several visits given together the last one tested is played.
    if (trade_post) script->use_actions(trade_post_visit(app, world), 6.5);
    if (cmd.has_user_switch("--merchant-visit")) script->use_actions(merchant_visit(app, world), 17.5);
    if (cmd.has_user_switch("--rest-visit")) script->use_actions(rest_visit(app, world), 29.0);
    if (cmd.has_user_switch("--bounty-visit")) script->use_actions(bounty_visit(world), 11.5);
    if (cmd.has_user_switch("--salvage-visit")) {
        script->use_actions(salvage_visit(app, world, cmd.user_value("--capture").value_or("")), 26.5);
        // The lock is played beside the visit's steps. These actions are added to the script and
        // not exchanged, so they survive a later use_actions.
        for (auto& a : lock_player(app, world)) script->world_actions.push_back(std::move(a));
    }
    if (cmd.has_user_switch("--walk")) script->use_actions(crew_walk(world), 16.0);
    if (cmd.has_user_switch("--resident-visit")) script->use_actions(resident_visit(world), 8.0);
    if (cmd.has_user_switch("--rescue-visit"))
        script->use_actions(rescue_visit(world, cmd.user_value("--rescue-visit").value_or("fuel")), 14.5);
    if (cmd.has_user_switch("--shipyard-visit"))
        script->use_actions(shipyard_visit(app, world, cmd.user_value("--capture").value_or("")), 25.5);
    // The scripted visits: timed presses as a player would make them, then the run ends.
    using Visit = std::function<VisitSteps(VoyageWorld*)>;
    const std::string capture_dir = cmd.user_value("--capture").value_or("");
    // One row for each visit: its switch, the function that builds its steps and its length in
    // seconds. A builder is called only when its switch is given. The photo visit needs a lambda
    // because it takes the capture directory as a second argument.
    const struct {
        const char* flag;
        Visit visit;
        double seconds;
    } visits[] = {
        {"--story-visit", story_visit, STORY_VISIT_SECONDS},
        {"--corn-visit", corn_visit, CORN_VISIT_SECONDS},
        {"--corn-boat-visit", corn_boat_visit, CORN_BOAT_VISIT_SECONDS},
        {"--volume-visit", volume_two_visit, VOLUME_VISIT_SECONDS},
        {"--trip-visit", trip_visit, TRIP_VISIT_SECONDS},
        {"--guides-visit", guides_visit, GUIDES_VISIT_SECONDS},
        {"--side-story-visit", side_story_visit, SIDE_STORY_VISIT_SECONDS},
        {"--people-visit", people_visit, PEOPLE_VISIT_SECONDS},
        {"--photo-visit", [&capture_dir](VoyageWorld* w) { return photo_visit(w, capture_dir); }, PHOTO_VISIT_SECONDS},
        {"--handbook", handbook_tour, HANDBOOK_TOUR_SECONDS},
        {"--corn-cast-visit", corn_cast_visit, CORN_CAST_VISIT_SECONDS},
        {"--corn-trip-visit", corn_trip_visit, CORN_TRIP_VISIT_SECONDS},
        {"--fishing-markers-visit", fishing_markers_visit, FISHING_MARKERS_VISIT_SECONDS},
        {"--overlay-visit", overlay_visit, OVERLAY_VISIT_SECONDS},
    };
    for (const auto& v : visits) {
        if (!cmd.has_user_switch(v.flag)) continue;
        script->use_actions(v.visit(world), v.seconds);
    }
    // `--waypoint X,Z`: a destination picked on the chart; `--chart-at T`: the chart key at T
    // and again 3 s later; `--encounter ID` (`--encounter-at T`, default 16): that encounter
    // opens; `--resolve`: its action is pressed 1.5 s later.
    if (auto wp = cmd.user_value("--waypoint"); wp && !wp->empty()) {
        float x = 0.0f, z = 0.0f;
        if (std::sscanf(wp->c_str(), "%f,%f", &x, &z) != 2) {
            std::fprintf(stderr, "--waypoint needs X,Z\n");
            return 2;
        }
        // Emits the chart's own signal, so a waypoint from the command line takes the same path as
        // one picked by hand.
        if (auto* chart = world->component<SeaChart>()) chart->destination_selected.emit(glm::vec3(x, 0.0f, z));
    }
    // A missing or empty value gives the fallback; text that is not a number reads as 0, the start
    // of the run.
    auto at_time = [&](const char* name, double fallback) {
        auto v = cmd.user_value(name);
        return v && !v->empty() ? std::atof(v->c_str()) : fallback;
    };
    if (cmd.user_value("--chart-at")) {
        const double t = at_time("--chart-at", 6.0);
        // With the default of 6 s, M goes down at 6.0 and 9.0 s and up 0.05 s after each, so the
        // second press undoes the first.
        for (double at : {t, t + 3.0}) {
            script->world_actions.push_back({at, [&app] { app.inject_event(key('M', true)); }});
            script->world_actions.push_back({at + 0.05, [&app] { app.inject_event(key('M', false)); }});
        }
    }
    if (auto id = cmd.user_value("--encounter"); id && !id->empty()) {
        const double t = at_time("--encounter-at", 16.0);
        const std::string which = *id;
        // The name is copied into the action, since the option it came from is gone by the time
        // this runs. An unknown encounter is logged and the drive goes on.
        script->world_actions.push_back({t, [world, which] {
                                       if (!world->sea().open_encounter(which))
                                           eng::log_error("sail demo: no encounter %s", which);
                                   }});
        if (cmd.has_user_switch("--resolve"))
            script->world_actions.push_back({t + 1.5, [world] {
                                           if (auto* events = world->component<SeaEvents>()) events->resolve();
                                       }});
    }
    // The lock, chart and encounter actions were added group by group, while process stops at the
    // first one not yet due. The stable sort keeps a press ahead of its release should their times
    // be equal.
    std::stable_sort(script->world_actions.begin(), script->world_actions.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::string dir = cmd.user_value("--capture").value_or("");
    int status = 0;
    // Has to run after the world and the interface are drawn, as it reads the finished frame back.
    // It refers to this function's locals, which stay alive because app.run below returns only
    // when the run is over.
    app.add_draw_pass(1000, [&](int w, int h) {
        if (!script->capture_due) return;
        script->capture_due = false;
        script->report();
        if (!dir.empty()) {
            eng::Image img = eng::read_framebuffer(0, w, h);
            // The number moves on even if the save then fails, so a gap in the files marks a lost
            // picture: sail_00.png, sail_01.png and so on.
            std::string path = eng::format("%s/sail_%02d.png", dir, script->shots++);
            std::string err = eng::save_png(img, path);
            if (!err.empty()) {
                eng::log_error("sail demo: cannot save %s: %s", path, err);
                // Remembered for the exit status; the run itself carries on with the next picture.
                status = 1;
            }
        }
        // Tested only while a request is being answered, so the run always closes with a report.
        // That is why process raises one last request half a second after the end.
        if (script->time >= script->end()) app.tree().quit(status);
    });
    int code = app.run();
    // A failed save outweighs the app's own result, so a caller sees that pictures are missing
    // even if the app closed normally.
    return status ? status : code;
}

// The time lapse sets up each shot and raises its flag; the draw pass prints and saves it, then
// asks for the next. The two take turns, so a shot is never changed before its picture has been
// taken.
int run_sky_demo(eng::App& app, SceneBuilder scene, ModelBuilder home_island) {
    const eng::CommandLine& cmd = app.command_line();
    VoyageWorld* world = start_demo_world(app, scene, home_island);
    add_world_pass(app);
    eng::attach_ui(app);
    auto* lapse = app.tree().root()->add_child<SkyTimeLapse>(world);
    const std::string dir = cmd.user_value("--capture").value_or("");
    int status = 0;
    app.add_draw_pass(1000, [&](int w, int h) {
        if (!lapse->capture_due) return;
        lapse->capture_due = false;
        // Printed with or without a capture directory, so the sky's values can be followed without
        // writing pictures.
        std::printf("sky %s: time %.3f weather %d night %d\n", lapse->shot_name().c_str(),
                    world->voyage.world_time, world->voyage.weather, int(world->voyage.night));
        std::fflush(stdout);
        if (!dir.empty()) {
            eng::Image img = eng::read_framebuffer(0, w, h);
            std::string path = eng::format("%s/sky_%s.png", dir, lapse->shot_name());
            std::string err = eng::save_png(img, path);
            if (!err.empty()) {
                eng::log_error("sky demo: cannot save %s: %s", path, err);
                status = 1;
            }
        }
        // Comes after the save, because the shot's name and the world's time and weather still
        // belong to the picture just taken. Whether the series is finished is known only after
        // this call.
        lapse->advance();
        if (lapse->finished) app.tree().quit(status);
    });
    int code = app.run();
    return status ? status : code;
}

}  // namespace game
