/*
 * Runs one reward advert at a time, from the request to the payment. request checks that an advert
 * may start and asks for consent the first time; start_advert then pauses the tree, mutes the
 * sound and calls the plugin. The plugin's answers are queued by on_event and worked through by
 * handle_event, which ignores those whose id isn't the active one. finish is the single way out:
 * it pays if the viewing was verified, puts pause and sound back, and reports the result.
 */
#include "shell/reward_ads.h"

#include <algorithm>

#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_service.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/all.h"
#include "shell/menu_art.h"
#include "shell/menu_dialog.h"
#include "shell/mobile_controls.h"
#include "shell/store_plugins.h"
#include "shell/tovane_gate.h"

namespace game {

RewardAds::RewardAds() : eng::Node(SERVICE_NAME) { set_process_mode(ProcessMode::ALWAYS); }

RewardAds* RewardAds::of(const eng::Node* any) {
    eng::SceneTree* t = any ? any->tree() : nullptr;
    return t ? t->service_as<RewardAds>(SERVICE_NAME) : nullptr;
}

void RewardAds::ready() { connect_plugin(); }

// Does nothing once connected. Without a plugin configured stays false, so request answers
// NOT_OPEN.
void RewardAds::connect_plugin() {
    if (plugin_) return;
    StorePlatform* p = StorePlatform::of(this);
    plugin_ = p ? p->reward_ads() : nullptr;
    if (!plugin_) return;
    plugin_conn_ = plugin_->reward_ad_event.connect(
        [this](int64_t id, const std::string& ev, int code) { on_event(id, ev, code); });
    eng::log_info("RewardAds configuration: trial=%s; coins=%s",
                  configured(TRIAL) ? "true" : "false", configured(COINS) ? "true" : "false");
}

bool RewardAds::configured(const std::string& kind) const {
    if (!plugin_) return false;
    if (kind == COINS) return plugin_->is_coins_configured();
    if (kind == TRIAL) return plugin_->is_configured();
    return false;
}

// Without a gate service play counts as allowed.
bool RewardAds::play_allowed() const {
    const TovaneGate* gate = TovaneGate::of(this);
    return !gate || gate->can_play();
}

namespace {
bool menu_up(const eng::Node* host) {
    // A world root without the flag counts as under the menu.
    return !host || !host->has_meta("menu_active") || host->get_meta_as<bool>("menu_active", true);
}
}  // namespace

// Only a kind that isn't configured is answered through completed; a request while busy, under the
// menu or refused by the gate is dropped silently. Consent is remembered in this object, so later
// requests skip the dialog.
void RewardAds::request(eng::Node* host, const std::string& kind) {
    if (busy_ || dialog_layer_) return;
    if (!configured(kind)) {
        completed.emit(NOT_OPEN);
        return;
    }
    if (!play_allowed() || !host || menu_up(host)) return;
    if (!consented_) {
        show_consent(host, kind);
        return;
    }
    start_advert(host, kind);
}

void RewardAds::show_consent(eng::Node* host, const std::string& kind) {
    if (dialog_layer_) return;
    // Held weakly because the world may go away while the dialog is open; confirm_consent then
    // finds null and starts nothing.
    dialog_host_.reset(host);
    dialog_kind_ = kind == COINS ? COINS : TRIAL;
    dialog_layer_ = add_child<eng::CanvasLayer>(900, "AdConsentLayer");
    auto* holder = dialog_layer_->add_child<eng::Control>("Holder");
    holder->set_theme(MenuArt::theme());
    holder->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    auto* d = holder->adopt(std::make_unique<MenuDialog<eng::ConfirmationDialog>>("AdConsent"));
    d->set_title("自愿观看广告");
    std::string copy = dialog_kind_ == COINS
                           ? eng::format("可获得 %d 银币，奖励随存档保存。\n不设每日领取次数上限。", COIN_REWARD)
                           : std::string("可体验屠龙鱼竿钓鱼 10 次。\n每次成功抛竿扣1次，收回或跑鱼也计次；剩余次数随存档保存。");
    d->set_text("完整观看并通过奖励验证后，" + copy +
                "\n\n广告由 Dirichlet 及其广告合作方提供，会处理设备、网络及广告交互信息。\n"
                "默认关闭个性化广告，不授权读取位置、电话状态或应用列表。\n"
                "是否同意广告隐私政策并观看？");
    d->ok_button()->set_text("同意并观看");
    d->cancel_button()->set_text("暂不观看");
    auto* policy = d->add_button("广告隐私政策");
    policy->set_tooltip_text("查看 Dirichlet 隐私政策");
    policy->pressed.connect([this] { open_ads_policy(); });
    d->set_modal(true);
    // The copy wraps to the screen on a narrow phone.
    float width = 600.0f;
    if (eng::Ui* ui = eng::Ui::find(tree())) width = std::min(width, ui->viewport_size().x - 80.0f);
    // A viewport 360 wide gives 280, one of 1280 gives the full 600, and 240 is the least.
    d->text_width = std::max(240.0f, width);
    // confirm_consent closes the whole layer itself, after it has read the host and the kind.
    d->hide_on_ok = false;
    d->confirmed.connect([this] { confirm_consent(); });
    d->canceled.connect([this] { cancel_consent(); });
    d->popup_hide.connect([this] {
        // Closing the window counts as "not now".
        if (dialog_layer_) call_later_close();
    });
    d->popup_fitted(eng::Vec2(640.0f, 280.0f));
}

// Deferred because the call comes from the dialog's own signal. The weak reference covers this
// service being freed before the call runs.
void RewardAds::call_later_close() {
    if (eng::SceneTree* t = tree()) {
        eng::WeakRef<eng::Node> self(this);
        t->call_deferred([self] {
            if (auto* s = static_cast<RewardAds*>(self.get())) s->close_dialog();
        });
    } else {
        close_dialog();
    }
}

void RewardAds::close_dialog() {
    if (!dialog_layer_) return;
    eng::CanvasLayer* l = dialog_layer_;
    // Cleared before hiding, so a popup_hide raised by it finds no layer and a second close does
    // nothing.
    dialog_layer_ = nullptr;
    l->hide();
    l->queue_free();
}

void RewardAds::confirm_consent() {
    if (!dialog_layer_) return;
    consented_ = true;
    eng::Node* host = dialog_host_.get();
    // Copied, since start_advert takes the kind by reference and the dialog's state is given up
    // first.
    std::string kind = dialog_kind_;
    close_dialog();
    if (host && play_allowed()) start_advert(host, kind);
}

void RewardAds::cancel_consent() { close_dialog(); }

void RewardAds::open_ads_policy() {
    if (StorePlatform* p = StorePlatform::of(this)) p->open_url(StorePlatform::ADS_PRIVACY_URL);
}

// Checks again what request checked, because time has passed if the dialog was shown. configured
// is also what guarantees that plugin_ isn't null below.
void RewardAds::start_advert(eng::Node* host, const std::string& kind) {
    if (busy_ || !configured(kind) || !host || menu_up(host)) return;
    // A new number for each advert lets handle_event drop late events of an earlier one.
    active_ = ++sequence_;
    world_.reset(host);
    const AdvertWorld hooks = host->get_meta_as<AdvertWorld>(ADVERT_WORLD_META, AdvertWorld{});
    // Remembers which ledger was in use at the start; finish pays only if the world still has the
    // same one.
    ledger_ = hooks.ledger ? hooks.ledger() : nullptr;
    verified_ = false;
    reward_kind_ = kind;
    busy_ = true;
    quiet_ = 0.0;
    status_ = "正在加载广告…";
    eng::SceneTree* t = tree();
    // Pause and mute are noted before they are changed, so finish can restore a game that was
    // already paused or silent.
    paused_before_ = t && t->paused;
    if (t) t->paused = true;
    eng::AudioEngine* mixer = eng::AudioService::of(this);
    muted_before_ = mixer && mixer->master_muted();
    if (mixer) mixer->set_master_mute(true);
    if (MobileControls* m = MobileControls::of(this)) m->release_all();
    changed.emit();
    // Called last, so an event raised during the call already finds the advert's state in place.
    if (kind == COINS)
        plugin_->show_coins(active_);
    else
        plugin_->show_reward(active_);
}

// Pauses the tree again if something else resumed it during the advert. quiet_ measures the time
// since the last event of this advert, not its whole length, as handle_event sets it back to zero.
void RewardAds::process(double dt) {
    if (!busy_) return;
    if (eng::SceneTree* t = tree(); t && !t->paused) t->paused = true;
    quiet_ += dt;
    if (quiet_ >= WATCHDOG_SECONDS) {
        eng::log_warning("RewardAds: advert %d sent no final event in %.0f s; ended unrewarded",
                         active_, WATCHDOG_SECONDS);
        finish(WATCHDOG_TEXT, true);
    }
}

void RewardAds::on_event(int64_t id, const std::string& event, int code) {
    // The plugin may call from a thread of its own: handled at the end of the frame, in order.
    queue_.push_back({id, event, code});
    eng::SceneTree* t = tree();
    // Without a tree there is no end of frame to wait for, so the queue is emptied at once.
    if (!t) {
        while (!queue_.empty()) {
            Event e = queue_.front();
            queue_.pop_front();
            handle_event(e.id, e.event, e.code);
        }
        return;
    }
    // One deferred call empties the whole queue, so further events before it runs only need to be
    // added.
    if (flush_queued_) return;
    flush_queued_ = true;
    eng::WeakRef<eng::Node> self(this);
    t->call_deferred([self] {
        auto* s = static_cast<RewardAds*>(self.get());
        if (!s) return;
        s->flush_queued_ = false;
        while (!s->queue_.empty()) {
            Event e = s->queue_.front();
            s->queue_.pop_front();
            s->handle_event(e.id, e.event, e.code);
        }
    });
}

// "reward" only marks the viewing as verified; the payment waits for the final event. So "shown",
// "verifying", "reward", "closed" pays, while "shown", "closed" ends with the text for an
// unfinished viewing.
void RewardAds::handle_event(int64_t id, const std::string& event, int code) {
    if (!busy_ || id != active_) return;
    quiet_ = 0.0;
    if (event == "failed" || event == "busy") {
        finish(error_message(code));
        return;
    }
    if (event == "closed") {
        finish(verified_ ? "" : "本次未获得奖励，请完整观看广告");
        return;
    }
    if (event == "loading") status_ = "正在加载广告…";
    else if (event == "shown")
        status_ = reward_kind_ == COINS ? eng::format("观看完成后可获得 %d 银币", COIN_REWARD)
                                        : std::string("观看完成后可体验屠龙鱼竿钓鱼 10 次");
    else if (event == "verifying") status_ = "正在核验观看奖励…";
    else if (event == "reward") verified_ = true;
    else if (event == "unverified") status_ = "广告奖励尚未验证通过";
    changed.emit();
}

// The code is kept in the message except for the two negative ones, whose text says enough;
// unlisted codes share the default.
std::string RewardAds::error_message(int code) {
    switch (code) {
        case 200001:
        case 200002:
        case 103002: return eng::format("当前暂无可播放的广告，请稍后再试（%d）", code);
        case 102001:
        case 102002:
        case 102003: return eng::format("广告网络连接失败，请检查网络后重试（%d）", code);
        case 103004: return eng::format("广告请求过于频繁，请稍后再试（%d）", code);
        case 100004: return eng::format("广告初始化未完成，请重新尝试（%d）", code);
        case -17: return "已跳过广告，本次未获得奖励";
        case -18: return "广告播放出错，本次未获得奖励";
        default: return eng::format("广告暂不可用，请稍后再试（%d）", code);
    }
}

// For a verified viewing the failure text is replaced by the outcome of the payment, which is why
// "closed" may pass an empty one.
void RewardAds::finish(const std::string& failure, bool watchdog) {
    std::string result = failure;
    eng::Node* world = world_.get();
    // The watchdog never pays: without the final event nothing says the viewing ended well.
    if (verified_ && !watchdog) {
        const AdvertWorld hooks =
            world ? world->get_meta_as<AdvertWorld>(ADVERT_WORLD_META, AdvertWorld{}) : AdvertWorld{};
        // The world must still exist, be out of the menu and hold the ledger noted at the start,
        // so a reward earned in one voyage isn't paid into another.
        const bool same_voyage = world && hooks.ledger && hooks.pay && hooks.ledger() == ledger_ &&
                                 ledger_ && !menu_up(world);
        if (same_voyage) {
            AdvertWorld::Paid paid = hooks.pay(reward_kind_);
            result = reward_kind_ == COINS
                         ? eng::format("银币 +%d · 现有 %d", COIN_REWARD, paid.value)
                         : eng::format("屠龙鱼竿体验 +10 次 · 剩余 %d 次", paid.value);
            // The reward stands even when saving failed; the player is told to save by hand.
            if (!paid.saved) result += " · 保存失败，请手动存档";
        } else {
            result = "航行已切换，本次奖励未发放";
        }
    }
    // All state is cleared before the signals below, so a listener of completed can request the
    // next advert straight away.
    busy_ = false;
    active_ = 0;
    reward_kind_ = TRIAL;
    verified_ = false;
    world_.reset();
    ledger_ = nullptr;
    quiet_ = 0.0;
    status_ = result;
    if (eng::AudioEngine* mixer = eng::AudioService::of(this)) mixer->set_master_mute(muted_before_);
    TovaneGate* gate = TovaneGate::of(this);
    // While the gate holds the pause, the earlier state is handed to it instead of being applied,
    // since resuming the tree here would let the game run behind the gate.
    if (gate && gate->owns_pause()) {
        gate->set_paused_before_gate(paused_before_);
    } else if (eng::SceneTree* t = tree()) {
        t->paused = paused_before_;
    }
    changed.emit();
    completed.emit(result);
}

}  // namespace game
