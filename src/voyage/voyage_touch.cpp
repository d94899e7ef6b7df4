// What the touch controls and the advert service may ask of this world: the state the
// controls follow, the presses that call the world and the fishing view, and the reward paid
// into this voyage's ledger.
#include <algorithm>
#include <cmath>

#include "fishing/fishing_rig_port.h"
#include "fishing/fishing_studio.h"
#include "save/game_save.h"
#include "shell/game_settings.h"
#include "shell/reward_ads.h"
#include "shell/touch_world.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "voyage/voyage_world.h"

namespace game {

namespace {

// The touch controls receive the fishing phase as text. A value outside the listed phases gives an
// empty string.
const char* phase_name(Phase p) {
    switch (p) {
        case Phase::READY: return "READY";
        case Phase::CHARGE: return "CHARGE";
        case Phase::CAST: return "CAST";
        case Phase::WAIT: return "WAIT";
        case Phase::NIBBLE: return "NIBBLE";
        case Phase::BITE: return "BITE";
        case Phase::HOOK: return "HOOK";
        case Phase::FIGHT: return "FIGHT";
        case Phase::LAND: return "LAND";
        case Phase::RESULT: return "RESULT";
        case Phase::RECALL: return "RECALL";
        case Phase::INTRO: return "INTRO";
    }
    return "";
}

}  // namespace

// Publishes two sets of functions as metadata on this world. They capture the world itself and
// look up the fishing view or trade at each call, so a press does nothing while that component is
// absent.
void VoyageWorld::publish_touch_hooks() {
    TouchWorld t;
    t.state = [this] {
        TouchWorldState st;
        FishingStudio* view = component<FishingStudio>();
        st.fishing = fishing;
        // The starting value of held. The code below can only raise it to true, never clear it.
        st.held = trade_busy() || chart_open() || showcase_timer > 0.0;
        if (fishing) {
            // A missing view counts as INTRO, one of the phases that hold the controls. A RESULT
            // without a landed fish does not hold them by its phase alone.
            const Phase ph = view ? view->session.phase : Phase::INTRO;
            st.phase = phase_name(ph);
            // The landing and the keep-or-release choice have their own screen.
            if (!view || !view->host_active || ph == Phase::INTRO || ph == Phase::LAND ||
                (ph == Phase::RESULT && view->session.landed) || landed_fish_waiting())
                st.held = true;
            if (view) {
                st.reeling = view->is_reeling();
                st.tension = view->session.tension;
                st.fish_running = view->session.move == Move::RUN;
                st.gear_switch_time = view->controls.gear_switch_time;
            }
        } else {
            if (rig_returning()) st.held = true;
            st.resident = nearby_resident();
            if (auto* trade = component<SeaTrade>()) st.target_kind = trade->interaction_target().kind;
        }
        return st;
    };
    t.begin_fishing = [this] { begin_fishing(); };
    t.interact_resident = [this](int i) { interact_resident(i); };
    t.interact = [this] { phases.command(CMD_INTERACT); };
    t.trade_interact = [this] {
        if (auto* trade = component<SeaTrade>()) trade->interact();
    };
    t.primary_down = [this] {
        if (auto* v = component<FishingStudio>()) v->primary_down();
    };
    t.primary_up = [this] {
        if (auto* v = component<FishingStudio>()) v->primary_up();
    };
    t.request_recall = [this] {
        if (auto* v = component<FishingStudio>()) v->request_recall();
    };
    // Only emits the view's exit signal. Leaving the fishing state is up to whoever is connected
    // to it.
    t.exit_fishing = [this] {
        if (auto* v = component<FishingStudio>()) v->exit_requested.emit();
    };
    t.inspect_rod = [this](bool special) {
        if (auto* v = component<FishingStudio>(); v && v->rig) v->rig->inspect_rod(special);
    };
    t.set_side = [this](double side) {
        if (auto* v = component<FishingStudio>()) v->controls.ui_side = side;
    };
    // Drops the held reel, lift and side inputs, so none stays on after a finger is gone. Clearing
    // the flags does not change the session's phase, so a cast still charging is recalled
    // explicitly. The look angles are kept.
    t.release_fishing_inputs = [this] {
        if (auto* v = component<FishingStudio>()) {
            v->controls.mouse_reel = v->controls.space_reel = v->controls.space_charging = false;
            v->controls.ui_lift = v->controls.mouse_lift = false;
            v->controls.ui_side = 0.0;
            if (v->session.phase == Phase::CHARGE) v->session.recall();
        }
    };
    // Turns the fishing view or the sailing camera, depending on the mode. Without settings the
    // sensitivity is 1.
    t.look = [this](double dx, double dy) {
        const GameSettings* s = settings();
        const double k = s ? s->values.get_real("sensitivity") : 1.0;
        if (fishing) {
            FishingStudio* v = component<FishingStudio>();
            if (!v) return;
            auto& c = v->controls;
            // A drag of dx 100 at sensitivity 1 turns the view by -0.3, up to 1.48 either way.
            c.look_yaw = std::clamp(c.look_yaw - dx * 0.003 * k, -1.48, 1.48);
            c.look_pitch = std::clamp(c.look_pitch - dy * 0.003 * k, -0.9, 0.7);
            const Phase ph = v->session.phase;
            if (ph == Phase::READY || ph == Phase::CHARGE) {
                // Until the line is cast, the aim follows the look with its sign reversed: a yaw
                // of -0.3 gives 0.3. It stops at 0.95, so the view can turn further than the cast.
                // A level pitch of 0 gives a loft of 0.5, and the lowest, -0.9, would give -0.085
                // and is raised to 0.
                v->session.aim = std::clamp(-c.look_yaw, -0.95, 0.95);
                v->session.loft = std::clamp(0.5 + c.look_pitch * 0.65, 0.0, 1.0);
            }
            return;
        }
        // The yaw is stored before the drag changes it, and only while the flag is down. Later
        // movements therefore keep the first reference instead of dragging it along.
        if (!drive_reference_active) {
            drive_yaw = yaw;
            drive_reference_active = true;
        }
        yaw -= dx * 0.006 * k;
        pitch = std::clamp(pitch + dy * 0.004 * k, 0.22, 1.12);
    };
    // The ratio scales the field of view when fishing and the camera distance when sailing, so
    // above 1 shows more in both. At a distance of 90 a ratio of 1.25 would give 112.5 and stops
    // at 100.
    t.zoom = [this](double ratio) {
        if (fishing) {
            if (auto* v = component<FishingStudio>())
                v->controls.mobile_fov = std::clamp(v->controls.mobile_fov * ratio, 48.0, 94.0);
            return;
        }
        distance = std::clamp(distance * ratio, 18.0, 100.0);
    };
    set_meta(TOUCH_WORLD_META, t);

    AdvertWorld ads;
    // Hands out the ledger's bare address, which tells one ledger from another but gives no access
    // to its contents.
    ads.ledger = [this]() -> const void* { return ledger_.get(); };
    ads.pay = [this](const std::string& kind) {
        AdvertWorld::Paid paid;
        // Every kind other than COINS takes the second branch and grants the dragon trial.
        if (kind == RewardAds::COINS) {
            ledger_->add_coins(RewardAds::COIN_REWARD);
            // Read after the payment, so the value is the new balance and not the amount added.
            paid.value = ledger_->coins();
        } else {
            save_->dragon_trial.grant();
            paid.value = save_->dragon_trial.remaining;
        }
        // The save comes after the reward so that it includes it. An empty text from save_now()
        // means success. On failure the reward is already applied in memory, and saved is false.
        paid.saved = save_now().empty();
        return paid;
    };
    set_meta(ADVERT_WORLD_META, ads);
}

}  // namespace game
