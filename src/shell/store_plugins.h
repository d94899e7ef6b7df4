#pragma once
// The store platform's plugins as the gate and the advert service use them: the account
// login with its real-name and play-time checks, and the rewarded adverts. A desktop build
// has neither: its platform reports "not required" and offers no plugin. The scripted
// platform plays fixed stories through the same calls and events, for the tests and for
// "--store-preview NAME".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace eng {
class CommandLine;
}

namespace game {

// The login, real-name and play-time check. begin() starts it; the verdict comes later
// through compliance_result (and again whenever it may have changed).
class CompliancePlugin {
  public:
    virtual ~CompliancePlugin() = default;
    virtual void begin() = 0;
    virtual bool can_play() const = 0;
    eng::Signal<int> compliance_result;
};

// Rewarded adverts. Each show_* call is tagged with the request number; the plugin reports
// "loading", "shown", "verifying", "reward", "unverified" and ends every request with exactly
// one of "closed", "failed" or "busy" (the last two with the network's error code).
class RewardAdsPlugin {
  public:
    virtual ~RewardAdsPlugin() = default;
    virtual bool is_configured() const = 0;
    virtual bool is_coins_configured() const = 0;
    virtual void show_reward(int64_t id) = 0;
    virtual void show_coins(int64_t id) = 0;
    eng::Signal<int64_t, const std::string&, int> reward_ad_event;
};

// The platform service "StorePlatform": whether the store's gate is required, its plugins
// (null where the platform has none), the compliance add-on's configuration text and the
// system browser.
class StorePlatform : public eng::Node {
  public:
    static constexpr const char* SERVICE_NAME = "StorePlatform";
    // The store's own privacy page and the advert service's agreement page (build settings).
    static constexpr const char* STORE_PRIVACY_URL = "https://www.tovane.com/doc/privacy-policy/";
    static constexpr const char* ADS_PRIVACY_URL = "https://www.dirichlet-ads.com/doc/privacy/";
    StorePlatform();
    static StorePlatform* of(const eng::Node* any);

    virtual bool required() const { return false; }
    virtual CompliancePlugin* compliance() { return nullptr; }
    virtual RewardAdsPlugin* reward_ads() { return nullptr; }
    // The add-on's public.cfg ("" when the build has none).
    virtual std::string compliance_config() const { return ""; }
    virtual void open_url(const std::string& url);
};

// One scripted story of the store, chosen by name.
class ScriptedStore : public StorePlatform {
  public:
    // "play": the gate passes, adverts reward; "refuse": the age check refuses (1100);
    // "expired": the first login has expired (1000), the second passes; "skip": adverts are
    // skipped (-17); "hang": an advert never sends its final event; "offline": no plugin at
    // all, only the gate (-10 on every login).
    static const std::vector<std::string>& scripts();
    explicit ScriptedStore(std::string script);
    ~ScriptedStore() override;
    // The script named by "--store-preview NAME", or null when the switch is absent or names
    // no script (which is logged).
    static std::unique_ptr<ScriptedStore> from_command_line(const eng::CommandLine& cmd);

    bool required() const override { return true; }
    CompliancePlugin* compliance() override;
    RewardAdsPlugin* reward_ads() override;
    std::string compliance_config() const override;
    void open_url(const std::string& url) override;
    void process(double dt) override;

    const std::string& script() const { return script_; }
    // What the browser was asked to open, in order (nothing is opened).
    std::vector<std::string> opened;
    // The verdicts the check gives, one per begin(); the last one repeats.
    std::vector<int> verdicts;
    // The events each advert plays, with the delay before each; a "failed" or "busy" carries
    // its code.
    struct AdStep {
        double delay;
        std::string event;
        int code = 0;
    };
    std::vector<AdStep> advert;
    std::string policy_url = "https://lingzhou.example/privacy";
    bool plugin_can_play = false;
    // Plays everything due after `dt` seconds (process() does it every frame, also paused).
    void advance(double dt);

  private:
    class Compliance;
    class Ads;
    struct Pending {
        double at;
        int verdict;        // compliance, when ad_id is 0
        int64_t ad_id = 0;  // advert event otherwise
        std::string event = {};
        int code = 0;
    };
    void schedule(Pending p) { pending_.push_back(std::move(p)); }
    std::string script_;
    std::unique_ptr<Compliance> compliance_;
    std::unique_ptr<Ads> ads_;
    std::vector<Pending> pending_;
    double now_ = 0.0;
    size_t begins_ = 0;
};

}  // namespace game
