#pragma once
// Optional rewarded adverts through the store's advert plugin: consent once per run, one
// advert at a time, the game paused and silent while it plays, the reward paid once into the
// voyage that asked for it and saved at once. Where the plugin is missing (every desktop run
// without "--store-preview") every request answers "广告暂未开放，请稍后再试". A plugin that
// never sends its final event is ended by a watchdog as not rewarded.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace eng {
class CanvasLayer;
}

namespace game {

class RewardAdsPlugin;

// What the advert service needs from the world root that asks: the identity of the ledger its
// trade controller holds now, and the payment into it (the new coin balance or remaining trial
// casts, and whether the save after it succeeded).
struct AdvertWorld {
    std::function<const void*()> ledger;
    struct Paid {
        int64_t value = 0;
        bool saved = false;
    };
    std::function<Paid(const std::string& kind)> pay;
};
inline constexpr const char* ADVERT_WORLD_META = "advert_world";

class RewardAds : public eng::Node {
  public:
    static constexpr const char* SERVICE_NAME = "RewardAds";
    static constexpr int COIN_REWARD = 60;
    static constexpr const char* TRIAL = "trial";
    static constexpr const char* COINS = "coins";
    static constexpr const char* NOT_OPEN = "广告暂未开放，请稍后再试";
    static constexpr const char* WATCHDOG_TEXT = "广告长时间没有响应，已结束播放，本次未获得奖励";
    // Seconds without any event of the advert under way before the watchdog ends it.
    static constexpr double WATCHDOG_SECONDS = 120.0;
    RewardAds();
    static RewardAds* of(const eng::Node* any);

    bool configured(const std::string& kind = TRIAL) const;
    void request(eng::Node* host, const std::string& kind = TRIAL);
    void show_consent(eng::Node* host, const std::string& kind = TRIAL);
    static std::string error_message(int code);

    bool busy() const { return busy_; }
    const std::string& status() const { return status_; }
    bool consent_open() const { return dialog_layer_ != nullptr; }
    bool consented() const { return consented_; }
    int64_t active() const { return active_; }
    // The consent dialog's answers, as its buttons give them.
    void confirm_consent();
    void cancel_consent();
    void open_ads_policy();

    eng::Signal<> changed;
    eng::Signal<const std::string&> completed;

    void ready() override;
    void process(double dt) override;
    // Finds the plugin (at ready; tests call it after installing their platform).
    void connect_plugin();

  private:
    RewardAdsPlugin* plugin() const { return plugin_; }
    void start_advert(eng::Node* host, const std::string& kind);
    void on_event(int64_t id, const std::string& event, int code);
    void handle_event(int64_t id, const std::string& event, int code);
    void finish(const std::string& failure, bool watchdog = false);
    bool play_allowed() const;
    void close_dialog();
    void call_later_close();

    RewardAdsPlugin* plugin_ = nullptr;
    int plugin_conn_ = 0;
    bool busy_ = false;
    std::string status_;
    int64_t sequence_ = 0;
    int64_t active_ = 0;
    bool verified_ = false;
    std::string reward_kind_ = TRIAL;
    eng::WeakRef<eng::Node> world_;
    const void* ledger_ = nullptr;
    bool paused_before_ = false;
    bool muted_before_ = false;
    bool consented_ = false;
    double quiet_ = 0.0;
    eng::CanvasLayer* dialog_layer_ = nullptr;
    eng::WeakRef<eng::Node> dialog_host_;
    std::string dialog_kind_ = TRIAL;
    struct Event {
        int64_t id;
        std::string event;
        int code;
    };
    std::deque<Event> queue_;
    bool flush_queued_ = false;
};

}  // namespace game
