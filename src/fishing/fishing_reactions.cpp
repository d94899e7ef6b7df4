// The fishing view's reactions to its session: what each phase shows, hides, loads and resets,
// what each feedback kind does, the action popup, the catch decision and the rules the world
// root asks about a catch; the shark strike, the rarity motes and the sound routing.
#include <algorithm>
#include <cmath>

#include "data/fish_catalog.h"
#include "engine/core/format.h"
#include "engine/core/scene_tree.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/particles3d.h"
#include "engine/ui/all.h"
#include "fishing/catch_showcase.h"
#include "fishing/fish_health_hud.h"
#include "fishing/fish_motion.h"
#include "fishing/fishing_action_icon.h"
#include "fishing/fishing_audio.h"
#include "fishing/fishing_host.h"
#include "fishing/fishing_input.h"
#include "fishing/fishing_presentation.h"
#include "fishing/fishing_splash.h"
#include "fishing/fishing_studio.h"
#include "fishing/rarity_glow.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"

namespace game {

using namespace FishingPresentation;

namespace {

// Seconds given to show_event for ordinary captions such as the catch, the escape and the emerge
// line. The action popup takes its own duration per call.
constexpr double EVENT_SECONDS = 1.6;

using Row = FishCatalog::SpeciesRecord;

// The clamp turns an out-of-range index into the first or last row, so −1 reads row 0 instead of
// memory before the table. The result refers into the catalog table, not into the session.
const Row& species_of(const FishingSession& s) {
    return FishCatalog::SPECIES[size_t(std::clamp(s.species, 0, FishCatalog::SPECIES_COUNT - 1))];
}

// Reads a string field without throwing: a record that is not an object, a missing key and a value
// of another type each give an empty string.
std::string text_field(const nlohmann::json& j, const char* key) {
    if (!j.is_object()) return {};
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Null and {} count as empty; an empty array or an empty string does not.
bool empty_record(const nlohmann::json& j) { return j.is_null() || (j.is_object() && j.empty()); }

struct ButtonRow {
    const char* caption;
    bool action_enabled;
    bool recall_enabled;
};

// WAIT, NIBBLE and BITE share one row, so neither caption nor buttons give a bite away. There is
// no default case, which lets a compiler warn when a new phase has no row; the return after the
// switch covers values outside the enum.
ButtonRow buttons_for(Phase p) {
    switch (p) {
        case Phase::READY: return {"抛竿", true, false};
        case Phase::CHARGE: return {"蓄力", true, true};
        case Phase::CAST: return {"抛投中", false, false};
        case Phase::WAIT:
        case Phase::NIBBLE:
        case Phase::BITE: return {"扬竿", true, true};
        case Phase::HOOK: return {"扬竿", false, true};
        case Phase::FIGHT: return {"收线", true, true};
        case Phase::LAND: return {"提鱼出水", false, false};
        case Phase::RESULT: return {"再抛一竿", true, false};
        case Phase::RECALL: return {"收回钓组", false, false};
        case Phase::INTRO: return {"就位", false, false};
    }
    return {"", false, false};
}

}  // namespace

// ---- rules the world root asks about ---------------------------------------------------------

const CastAdviceWorld* FishingStudio::advice_world() const {
    // Null when the studio runs without a host. Both catch rules below test for that and then
    // answer false, so no quest badge appears.
    return hosted && host ? host->advice_world() : nullptr;
}

// True while the island quest asks for this species and still lacks some. With an amount of 3,
// owning 2 gives true and owning 3 gives false; an amount that is missing or not a number counts
// as 1.
bool FishingStudio::is_quest_catch(const nlohmann::json& caught) const {
    const CastAdviceWorld* w = advice_world();
    if (!w) return false;
    // Held in a local, so the iterator taken from it below stays valid for the rest of the method.
    const nlohmann::json quest = w->island_quest();
    if (text_field(quest, "kind") != "fish") return false;
    if (text_field(quest, "species") != text_field(caught, "species")) return false;
    double amount = 1.0;
    if (auto it = quest.find("amount"); it != quest.end() && it->is_number())
        amount = it->get<double>();
    return double(w->owned(quest)) < amount;
}

bool FishingStudio::is_volume_two_catch(const nlohmann::json& caught) const {
    const CastAdviceWorld* w = advice_world();
    if (!w || empty_record(w->volume_two_marker())) return false;
    // value() throws when called on JSON that is not an object, so the type test has to come
    // first.
    bool shiny = caught.is_object() && caught.value("shiny", false);
    return text_field(caught, "species") == "anthias" && !shiny;
}

bool FishingStudio::teaching_active() const { return hosted && host && host->lesson_active(); }

// ---- texts -------------------------------------------------------------------------------

std::string FishingStudio::snap_detail() const {
    // The reason is compared as exact text, so these literals must match what the session writes
    // into break_reason. A reason that matches none of them gets the last text, the one for line
    // that has run out.
    const std::string& why = session.break_reason;
    // Returns before the upgrade advice is appended, because this text already names the rod that
    // is needed.
    if (why == "大白鲨") return "大白鲨已逃跑 · 需要黄铜竿及以上品质的鱼竿才能钓上来";
    std::string cause;
    if (why == "高张力") cause = "高张力耗尽耐受 · 危险时先松开收线";
    else if (why == "松线外跑")
        cause = eng::format("松线外跑 %.0f m · 安全张力时及时收线", FishingSession::SLACK_ESCAPE_METERS);
    else cause = "余线耗尽 · 抛竿留余线，及早收近鱼";
    return cause + "\n" + session.upgrade_advice(equipment.owned_gear_level);
}

std::string FishingStudio::catch_details(const nlohmann::json& caught, bool first_discovery) const {
    const Row& sp = species_of(session);
    // The rarity comes from the session's species while size, weight and price come from the
    // record, so both must describe the same fish. The hook quality is cut, not rounded: 0.876
    // shows as 87%.
    std::string out = eng::format("%s · %s · %.1f cm · %.2f kg\n估价 %d 银币 · 扬竿质量 %d%%",
                                  std::string(sp.rarity), std::string(FishCatalog::size_grade(caught)),
                                  caught.value("length", 0.0), caught.value("weight", 0.0),
                                  FishCatalog::sale_price(caught), int(session.hook_quality * 100.0));
    if (first_discovery) out += "\n首次发现！已记入图鉴 · 放流也会保留";
    if (session.finisher == Finisher::POWER) out += "\n强力甩竿上鱼 · 力竭接近船边后持续收线触发";
    return out;
}

std::string FishingStudio::quest_badge_text(const nlohmann::json& caught) const {
    // The second volume's order names the fish first, even when a commission wants it too.
    if (is_volume_two_catch(caught)) return "钓到vu的任务鱼！\n选择入护计入任务 · 放流不计入";
    // Reached when the second volume's rule did not match. An empty result means no badge, and the
    // caller uses it to hide the label.
    if (is_quest_catch(caught)) return "钓到悬赏目标鱼！\n选择入护计入任务 · 放流不计入";
    return {};
}

std::string FishingStudio::journal_text_of(const std::vector<CatchJournalEntry>& journal) {
    std::string out = "本场渔获\n\n";
    if (journal.empty()) return out + "暂无渔获";
    for (const CatchJournalEntry& e : journal)
        out += eng::format("%s  %.2f kg  %s\n", e.name, e.weight, e.kept ? "入护" : "放流");
    return out;
}

// ---- the phase reaction --------------------------------------------------------------------

void FishingStudio::on_phase_changed() {
    // Expects session.phase to hold the new phase already. The steps run from top to bottom and
    // some rely on that order: leftovers of the previous phase are cleared first, then the new
    // phase sets up its own state, and the READY reset comes last.
    const Phase phase = session.phase;
    const Row& sp = species_of(session);

    // The eaten fish goes back to its size once the strike is over.
    if (phase != Phase::HOOK && presentation.shark_prey) {
        presentation.shark_prey->hide();
        // The strike leaves the prey scaled down to as little as 0.01 of its size.
        // Orthonormalizing drops that scale and keeps the rotation, then the stored scale is put
        // back, so the model is full size when it is next shown.
        presentation.shark_prey->set_basis(FishingPresentation::scaled(eng::orthonormalized(presentation.shark_prey->basis()), presentation.shark_prey_scale));
        presentation.shark_prey = nullptr;
    }
    // Rare fish glow through the fight.
    if (hud.rare_fireflies) {
        // Every phase but FIGHT stops the glow here. The burst for a landed fish comes further
        // down, after this stop, and must stay after it.
        if (phase == Phase::FIGHT) hud.rare_fireflies->start(std::string(sp.rarity), true, session.shiny);
        else hud.rare_fireflies->stop();
    }
    // The pointer, the held reel and the action sound follow the phase.
    sync_pointer();
    // A reel key held during HOOK carries on into FIGHT; entering any other phase drops it.
    if (phase != Phase::HOOK && phase != Phase::FIGHT) controls.space_reel = false;
    // Comes before the LAND step below, which starts the struggle sound again; in the other order
    // this stop would follow that start.
    if (fishing_audio && (phase == Phase::READY || phase == Phase::LAND || phase == Phase::RESULT))
        fishing_audio->stop_action();
    // A fresh cast has not yet been released, sounded or broken.
    if (phase == Phase::CAST) {
        presentation.cast_released = false;
        presentation.cast_sounded = false;
        presentation.break_time = 0.0;
    }
    // The landing keeps the struggle sounding and fixes where the fish rises from.
    if (phase == Phase::LAND) {
        if (fishing_audio)
            fishing_audio->play_struggle(session.distance, 1.0, session.fish_length, session.weight);
        take_landing_anchors();
    }
    // A hooked fish: a shark may take it, the struggle and the health gauge start anew.
    if (phase == Phase::HOOK) {
        // The prey must be noted before prepare_fish_actor runs at the end of this block. During
        // the strike update_shark_attack moves fish_actor as the shark and shark_prey as the eaten
        // fish, so the earlier model and its scale have to be saved while fish_actor still points
        // to it.
        if (session.shark_active && presentation.fish_actor && presentation.fish_prepared) {
            presentation.shark_prey = presentation.fish_actor;
            presentation.shark_prey_scale = presentation.fish_base_scale;
            presentation.shark_bite_point = presentation.landing_breakout;
        }
        if (fishing_audio)
            fishing_audio->play_struggle(session.distance, 1.0, session.fish_length, session.weight);
        if (hud.health_hud) hud.health_hud->reset();
        presentation.fish_wake_timer = 0.0;
        // −1 stands for no breach under way, the same value the state starts with. The random part
        // of the cooldown keeps the first breach from falling at the same moment in every fight.
        presentation.breach_time = -1.0;
        presentation.breach_cooldown = 1.5 + presentation.breach_rng.randd() * 1.0;
        prepare_fish_actor();
    }
    // The selectors and the action buttons this phase allows.
    enable_selectors();
    const ButtonRow row = buttons_for(phase);
    // Stored outside the null test, so the flag follows the phase even when there is no action
    // button to update.
    equipment.action_enabled = row.action_enabled;
    if (hud.action) {
        hud.action->set_text(row.caption);
        hud.action->set_disabled(!row.action_enabled);
    }
    if (hud.recall_button) hud.recall_button->set_disabled(!row.recall_enabled);
    // The result line: a plain miss in words, a broken line as a picture.
    const bool broken_result = phase == Phase::RESULT && !session.landed && session.line_broken;
    hud.result_text = phase == Phase::RESULT && !session.landed && !session.line_broken ? session.result : "";
    if (hud.result_label) {
        hud.result_label->set_text(hud.result_text);
        hud.result_label->set_visible(phase == Phase::RESULT && !session.landed && !session.line_broken);
    }
    // The line-break picture pops in.
    if (hud.break_icon_tween) {
        // A tween still running from an earlier break would go on writing scale and rotation to
        // the icon, so it is killed before the icon is set up again.
        hud.break_icon_tween->kill();
        hud.break_icon_tween.reset();
    }
    if (hud.break_icon) hud.break_icon->set_visible(broken_result);
    if (hud.recast_hint) hud.recast_hint->set_visible(broken_result);
    if (hud.recast_key) hud.recast_key->set_text(touch_device ? "右下" : key_label(FishingInput::CMD_SPACE));
    if (broken_result && hud.break_icon) {
        if (hud.result_label) hud.result_label->set_text("");
        // Puts the pivot at the icon's centre, so it grows and tilts in place and not from its
        // corner.
        hud.break_icon->set_pivot_offset(hud.break_icon->size() * 0.5f);
        hud.break_icon->set_scale({0.72f, 0.72f});
        hud.break_icon->set_rotation(0.1f);
        hud.break_icon_tween = eng::Tween::create(this);
        // The icon overshoots and settles: scale 0.72 to 1.12 in 0.12 s, then back to 1.0 in 0.22
        // s, with the tilt going from 0.1 to −0.035 to 0 alongside. parallel() runs a step
        // together with the one before it, chain() starts after it.
        hud.break_icon_tween->tween_scale(hud.break_icon, {1.12f, 1.12f}, 0.12)
            .set_trans(eng::Trans::QUAD)
            .set_ease(eng::Ease::OUT);
        hud.break_icon_tween->parallel().tween_rotation(hud.break_icon, -0.035f, 0.12);
        hud.break_icon_tween->chain().tween_scale(hud.break_icon, {1.0f, 1.0f}, 0.22)
            .set_trans(eng::Trans::CUBIC)
            .set_ease(eng::Ease::OUT);
        hud.break_icon_tween->parallel().tween_rotation(hud.break_icon, 0.0f, 0.22);
    }
    // The action feedback follows the new button captions.
    if (hud.action_feedback && hud.action_feedback->is_visible()) layout_action_feedback();
    // A landed fish goes on show.
    if (phase == Phase::RESULT) {
        // Input still held from the landing is dropped, so it does not act on the result or on the
        // next cast.
        controls.mouse_reel = controls.mouse_lift = controls.ui_lift = false;
        if (session.landed) {
            // quality_fx_shown is cleared in READY, so the burst plays once per catch even if
            // RESULT is reported again.
            if (!presentation.quality_fx_shown && hud.rare_fireflies) hud.rare_fireflies->burst(std::string(sp.rarity), session.shiny);
            presentation.quality_fx_shown = true;
            if (hud.ui) hud.ui->hide();
            if (hud.showcase) hud.showcase->present(sp, session.fish_length, session.weight, session.shiny);
            // This record is built from the session for the texts below; keeping or releasing the
            // fish is decided later, in finish_catch.
            const nlohmann::json caught =
                FishCatalog::make_catch(session.species, session.fish_length, session.weight, session.shiny);
            // Asked before the player keeps or releases the fish. Without a host it is false, and
            // the first-discovery line is left out.
            const bool first = hosted && host && !host->species_discovered(std::string(sp.id));
            const std::string details = catch_details(caught, first);
            if (hud.showcase && hud.showcase->details) hud.showcase->details->set_text(details);
            const std::string badge = quest_badge_text(caught);
            if (hud.quest_catch_badge) {
                hud.quest_catch_badge->set_text(badge);
                // Set on every landed fish, so an empty text also hides the badge of an earlier
                // catch.
                hud.quest_catch_badge->set_visible(!badge.empty());
            }
            if (hud.result_actions) hud.result_actions->show();
        }
    }
    // Back to aiming: the stage is cleared and the journal rewritten.
    if (phase == Phase::READY) {
        presentation.quality_fx_shown = false;
        if (hud.rare_fireflies) hud.rare_fireflies->stop();
        controls.mouse_reel = controls.mouse_lift = controls.ui_lift = false;
        controls.ui_side = 0.0;
        end_breach();
        presentation.breach_time = -1.0;
        if (presentation.fish_actor) presentation.fish_actor->hide();
        if (leader) leader->hide();
        hud.event_timer = 0.0;
        hud.event_text.clear();
        if (hud.event_label) hud.event_label->hide();
        // The tween is killed before the card is hidden, so none of its remaining steps can touch
        // the card afterwards. A snap popup has no fade-out of its own and relies on this reset to
        // go away.
        if (hud.action_feedback_tween) {
            hud.action_feedback_tween->kill();
            hud.action_feedback_tween.reset();
        }
        if (hud.action_feedback) hud.action_feedback->hide();
        session.power = 0.1;
        if (hud.showcase) hud.showcase->dismiss();
        if (hud.result_actions) hud.result_actions->hide();
        if (hud.quest_catch_badge) hud.quest_catch_badge->hide();
        if (hud.ui) hud.ui->show();
        hud.journal_text = journal_text_of(session.journal);
        if (hud.journal_label) hud.journal_label->set_text(hud.journal_text);
        // Comes last, once the power, the event line and the journal have their fresh values.
        update_ui();
    }
}

// ---- feedback ------------------------------------------------------------------------------

void FishingStudio::on_feedback(FeedbackKind kind) { feedback(std::string(feedback_text(kind))); }

void FishingStudio::feedback(const std::string& kind) {
    // Haptics run for every kind when touch controls exist, before the kind is matched. A kind
    // without a branch below still gets its haptic and its sound.
    if (auto* touch = MobileControls::of(this)) touch->fishing_haptic(kind);
    const eng::Color mint = eng::Color::hex("#8ee3c1");
    if (kind == "splash") {
        // Outside WAIT a splash is heard but not drawn. The target is in the studio's local space,
        // so it is transformed to world space for the burst.
        if (session.phase == Phase::WAIT && splash) splash->burst(global_transform().xform(presentation.target), 0.3);
    } else if (kind == "bite") {
        camera_state.cam.raise(0.014);
    } else if (kind == "hook") {
        show_action_feedback("hook", "鱼已上钩", "扬竿中 · 小鱼有 30% 概率直接上鱼", mint, 1.5);
        camera_state.cam.raise(0.028);
    } else if (kind == "quick_hook") {
        show_action_feedback("hook", "刺鱼成功", "小体型鱼 · 30% 触发！直接上鱼", mint, 3.0);
        show_event("", 0.0);
        // Assigning shake sets the strength outright, whatever it was before; the lighter kinds go
        // through raise().
        camera_state.cam.shake = 0.035;
    } else if (kind == "run") {
        camera_state.cam.raise(0.028);
    } else if (kind == "strain") {
        camera_state.cam.raise(0.015);
    } else if (kind == "slack_run") {
        show_event("松线过久 · 鱼正在远逃", EVENT_SECONDS);
    } else if (kind == "snap") {
        show_action_feedback("snap", "鱼线断裂", snap_detail(), eng::Color::hex("#ff9c86"), 2.2);
        show_event("", 0.0);
        camera_state.cam.shake = 0.06;
        // The time and the world position of the float are taken at the moment of the break, which
        // gives the broken line a fixed end. Without a float the origin is used.
        presentation.break_time = 0.0;
        presentation.broken_line_tip = float_root ? float_root->global_position() : glm::vec3(0.0f);
    } else if (kind == "escape") {
        // After a break the snap popup already tells what happened, so the event line is blanked;
        // other escapes show the session's own wording.
        if (session.line_broken) show_event("", 0.0);
        else show_event(session.result, EVENT_SECONDS);
    } else if (kind == "catch") {
        show_event("成功上鱼", EVENT_SECONDS);
    } else if (kind == "power_haul") {
        show_action_feedback("power", "强力甩竿！", "低体力 ＋ 近船收线 · 60% 机会触发",
                             eng::Color::hex("#f3c86b"), 3.4);
    } else if (kind == "shark") {
        show_action_feedback("shark", "大白鲨截鱼！",
                             session.gear >= 2 ? "原鱼已被吞食 · 新的角力开始"
                                               : "需要黄铜竿及以上品质 · 鱼线只能撑住5秒",
                             eng::Color::hex("#ffb28b"), 4.5);
        camera_state.cam.shake = 0.06;
        // The burst takes the fish's length and weight from the session, and its place is the rig
        // position plus the swim offset, turned into world space.
        if (splash)
            splash->burst(global_transform().xform(rig_position() + session.swim_offset()), 1.0,
                          session.fish_length, session.weight);
    } else if (kind == "henglan_guard") {
        if (rig) rig->play_henglan_guard();
    } else if (kind == "emerge") {
        show_event("提鱼出水", EVENT_SECONDS);
        camera_state.cam.shake = 0.055;
    }
    // The cast is the one kind that does not go to play_sound from here.
    if (kind != "cast") play_sound(kind);
}

void FishingStudio::show_action_feedback(const std::string& icon, const std::string& title,
                                         const std::string& detail, const eng::Color& tint,
                                         double duration) {
    if (!hud.action_feedback) return;
    if (hud.action_feedback_icon) {
        hud.action_feedback_icon->configure(icon, tint);
        float side = session.quick_catch && icon == "hook" ? 60.0f : 44.0f;
        hud.action_feedback_icon->set_custom_minimum_size({side, side});
        hud.action_feedback_icon->set_size({side, side});
    }
    // The second line appears for a snap, for a shark and during a lesson. Other popups still have
    // their detail text set, but it stays hidden.
    const bool detail_shown = icon == "snap" || icon == "shark" || teaching_active();
    if (hud.action_feedback_title) {
        hud.action_feedback_title->set_text(title);
        hud.action_feedback_title->set_font_color(tint);
    }
    if (hud.action_feedback_detail) {
        hud.action_feedback_detail->set_text(detail);
        hud.action_feedback_detail->set_visible(detail_shown);
        hud.action_feedback_detail->set_font_color(tint);
        if (touch_device) {
            hud.action_feedback_detail->set_autowrap(true);
            // The wrapped detail gets at most 360 units and leaves 180 of the HUD free: a width of
            // 1280 gives 360, a width of 500 gives 320. A hidden detail asks for no width, so it
            // does not stretch the card.
            float hud_w = hud.ui ? hud.ui->size().x : 1280.0f;
            hud.action_feedback_detail->set_custom_minimum_size(
                {detail_shown ? std::min(360.0f, hud_w - 180.0f) : 0.0f, 0.0f});
        } else {
            hud.action_feedback_detail->set_autowrap(false);
        }
    }
    // The card starts transparent and slightly small, the state the tween below begins from.
    hud.action_feedback->set_modulate(eng::Color(1.0f, 1.0f, 1.0f, 0.0f));
    hud.action_feedback->set_scale({0.82f, 0.82f});
    hud.action_feedback->show();
    // Has to follow the icon, the texts and their visibility, because the layout measures the
    // card's content.
    layout_action_feedback();
    // The previous popup's tween ends in a callback that hides this same card. Left running, it
    // could hide the new message early.
    if (hud.action_feedback_tween) hud.action_feedback_tween->kill();
    hud.action_feedback_tween = eng::Tween::create(this);
    hud.action_feedback_tween->tween_alpha(hud.action_feedback, 1.0f, 0.1);
    hud.action_feedback_tween->parallel()
        .tween_scale(hud.action_feedback, {1.0f, 1.0f}, 0.18)
        .set_trans(eng::Trans::BACK)
        .set_ease(eng::Ease::OUT);
    // The hold starts once the entrance is done. A popup of 1.5 s is therefore on screen for about
    // 0.18 + 1.5 + 0.22 = 1.9 s.
    hud.action_feedback_tween->chain().tween_interval(duration);
    // A snap popup stays up after its hold, until another popup replaces it or READY hides it.
    if (icon != "snap") {
        eng::PanelContainer* card = hud.action_feedback;
        hud.action_feedback_tween->chain().tween_alpha(card, 0.0f, 0.22);
        hud.action_feedback_tween->chain().tween_callback([card] { card->hide(); });
    }
}

void FishingStudio::layout_action_feedback() {
    if (!hud.action_feedback) return;
    eng::Vec2 size = hud.action_feedback->combined_minimum_size();
    // Falls back to 1280 while the HUD is absent or has no width yet.
    float width = hud.ui && hud.ui->size().x > 0.0f ? hud.ui->size().x : 1280.0f;
    hud.action_feedback->set_size(size);
    // Centred and rounded to a whole unit: a card 300 wide in 1280 starts at 490. A broken line
    // moves the card up from 178 to 36, which is why on_phase_changed lays out a visible card
    // again.
    hud.action_feedback->set_position({std::round((width - size.x) * 0.5f), session.line_broken ? 36.0f : 178.0f});
    hud.action_feedback->set_pivot_offset(size * 0.5f);
}

// ---- the catch decision --------------------------------------------------------------------

void FishingStudio::finish_catch(bool keep) {
    // Worked out before finish_result, which may change the very fields it reads. The signal goes
    // out for a landed fish that is not yet stored, and after the session has finished, so
    // listeners see the updated state. Closing a miss emits nothing.
    const bool decision = session.phase == Phase::RESULT && session.landed && !session.stored;
    session.finish_result(keep);
    if (decision) catch_decided.emit(keep);
}

// ---- sound, motes and the shark --------------------------------------------------------------

void FishingStudio::play_sound(const std::string& kind) {
    // The request is logged even when there is no audio object to play it.
    presentation.sound_log.push_back(kind);
    // Only the emerge sound is scaled by the size of the fish; the others use 1.0.
    const double size = kind == "emerge" ? fish_splash_size() : 1.0;
    if (fishing_audio) fishing_audio->play_event(kind, false, size);
}

void FishingStudio::setup_rarity_fx(eng::Node3D* actor, const std::string& rarity, bool shiny) {
    if (!actor) return;
    // Old motes are removed before the rarity is looked at. Fish models are kept and reused, so
    // emitters would otherwise pile up, and a plain fish would keep the motes of a shiny one shown
    // on the same model.
    if (eng::Node* old = actor->find_child("RarityFX", false)) {
        auto gone = actor->remove_child(old);
        // remove_child hands over ownership of the node, and the reset destroys it right here.
        gone.reset();
    }
    int tier = rarity_tier(rarity);
    if (!shiny && tier == 0) return;
    // A shiny fish gets at least tier 2 whatever its rarity. From tier 0 it is raised to 2, which
    // gives 16 motes, a sphere radius of 0.85 and quads 0.089 wide.
    if (shiny) tier = std::max(tier, 2);
    auto* fx = actor->add_child<eng::Particles3D>("RarityFX");
    fx->amount = 8 + 4 * tier;
    fx->lifetime = 1.2f;
    fx->randomness = 0.85f;
    // The box is fixed and does not grow with the tier. At tier 2 a mote can travel about 0.71 ×
    // 1.2 = 0.85 beyond the 0.85 radius, plus a little lift, so longer life or higher speed calls
    // for checking this box.
    fx->visibility_aabb = eng::Aabb{{-2.0f, -2.0f, -2.0f}, {4.0f, 4.0f, 4.0f}};
    fx->emission_shape = eng::Particles3D::EmissionShape::SPHERE;
    fx->emission_sphere_radius = 0.55f + 0.15f * float(tier);
    fx->direction = {0.0f, 1.0f, 0.0f};
    fx->spread = 180.0f;
    fx->initial_velocity_min = 0.15f + 0.12f * float(tier);
    fx->initial_velocity_max = 0.35f + 0.18f * float(tier);
    // The pull points upward, so motes drift up as they age.
    fx->gravity = {0.0f, 0.08f, 0.0f};
    fx->scale_min = 0.65f;
    fx->scale_max = 1.1f;
    // Both ramps begin and end at zero alpha, so motes fade in and out instead of popping.
    if (shiny)
        fx->color_ramp = {{0.0f, {1.0f, 0.65f, 0.8f, 0.0f}},
                          {0.25f, {1.0f, 0.88f, 0.65f, 0.65f}},
                          {0.5f, {0.65f, 0.92f, 0.8f, 0.6f}},
                          {0.75f, {0.65f, 0.82f, 1.0f, 0.35f}},
                          {1.0f, {0.76f, 0.65f, 1.0f, 0.0f}}};
    else
        fx->color_ramp = {{0.0f, {1, 1, 1, 0}}, {0.15f, {1, 1, 1, 0.65f}}, {0.7f, {1, 1, 1, 0.4f}}, {1.0f, {1, 1, 1, 0}}};
    // The shiny ramp carries its own colours and needs a white base; the plain ramp is white and
    // takes its colour from the rarity tint.
    const eng::Color albedo = shiny ? eng::Color(1, 1, 1, 1) : rarity_tint(rarity);
    fx->color = {albedo.r, albedo.g, albedo.b, 1.0f};
    float side = 0.065f + 0.012f * float(tier);
    fx->quad_size = {side, side};
    fx->additive = true;
    fx->emitting = true;
}

void FishingStudio::update_shark_attack() {
    // Places shark and prey from phase_time alone, apart from the prey's rotation. The shark comes
    // in from 7 units to the side of the bite point, is 1.6 units away at 0.8 s, and reaches the
    // hooked fish's place at session.distance by 1.35 s. At 0.4 s the easing is at 0.5, which puts
    // it 4.3 units out.
    if (!presentation.fish_actor) return;
    const double t = session.phase_time, b = session.bearing;
    const glm::vec3 P = presentation.shark_bite_point;
    const glm::vec3 across = bearing_side(b), forward = bearing_direction(b);
    const glm::vec3 start = P + across * 7.0f, bite = P + across * 1.6f;
    const glm::vec3 finish = rig_position() + forward * float(session.distance);
    const double approach = smoothstep(0.0, 0.8, t);
    glm::vec3 pos = t < 0.8 ? glm::mix(start, bite, float(approach))
                            : glm::mix(bite, finish, float(smoothstep(0.8, 1.35, t)));
    // Replaces the blended height with one measured from the water: 0.15 below the surface at the
    // start, 0.5 above it halfway through the approach, and 0.15 below again from 0.8 s on, where
    // approach stays at 1.
    pos.y = water_level_local(pos) + float(std::sin(approach * M_PI) * 0.65 - 0.15);
    const glm::vec3 heading = t < 0.8 ? bite - start : finish - bite;
    // Turns the model's +X axis to the heading: a heading along +X gives 0, one along −Z gives a
    // quarter turn. The heading is fixed for each of the two legs, so the shark turns at 0.8 s.
    const float yaw = std::atan2(-heading.z, heading.x);
    presentation.fish_actor->set_transform(eng::Transform3D(FishingPresentation::scaled(eng::rotation_y(yaw), presentation.fish_base_scale), pos));
    presentation.fish_actor->show();
    if (presentation.shark_prey) {
        // The prey shrinks from 0.64 s to 0.85 s, around the shark's arrival, and is at about half
        // size at 0.745 s. The floor of 0.01 keeps the basis from collapsing to zero, which could
        // not be orthonormalized again.
        float shrink = float(std::max(0.01, 1.0 - smoothstep(0.64, 0.85, t)));
        presentation.shark_prey->set_transform(eng::Transform3D(
            FishingPresentation::scaled(eng::orthonormalized(presentation.shark_prey->basis()), presentation.shark_prey_scale * shrink),
            P + glm::vec3(0.0f, 0.16f, 0.0f)));
        presentation.shark_prey->set_visible(t < 0.85);
    }
}

}  // namespace game
