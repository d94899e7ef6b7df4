/*
 * Gives access to the store platform service and implements a scripted store that runs on its own
 * clock. Compliance and Ads emit nothing when called: they put timed entries into the store's
 * pending list. advance moves the clock, takes out the entries that are due and emits them in
 * order of time through the two plugins' signals. The script name picks the verdicts and advert
 * steps in the constructor, and both stay public so they can be replaced afterwards.
 */
#include "shell/store_plugins.h"

#include <algorithm>

#include "engine/app/app.h"
#include "engine/app/os.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace game {

StorePlatform::StorePlatform() : eng::Node(SERVICE_NAME) { set_process_mode(ProcessMode::ALWAYS); }

// Null when the node is null, is in no tree, or the tree has no such service.
StorePlatform* StorePlatform::of(const eng::Node* any) {
    eng::SceneTree* t = any ? any->tree() : nullptr;
    return t ? t->service_as<StorePlatform>(SERVICE_NAME) : nullptr;
}

void StorePlatform::open_url(const std::string& url) {
    if (!eng::os::open_url(url)) eng::log_warning("Cannot open %s in the browser", url);
}

// --- the scripted store ----------------------------------------------------------------

class ScriptedStore::Compliance : public CompliancePlugin {
  public:
    explicit Compliance(ScriptedStore& s) : s_(s) {}
    void begin() override {
        // With verdicts {1000, 500} the calls give 1000, 500, 500 and so on. The empty case has to
        // be split off first, because size() - 1 would wrap around at 0.
        int v = s_.verdicts.empty() ? 500
                                    : s_.verdicts[std::min(s_.begins_, s_.verdicts.size() - 1)];
        ++s_.begins_;
        // The check takes a moment, as the real one does.
        s_.schedule({s_.now_ + 1.2, v});
    }
    bool can_play() const override { return s_.plugin_can_play; }

  private:
    ScriptedStore& s_;
};

class ScriptedStore::Ads : public RewardAdsPlugin {
  public:
    explicit Ads(ScriptedStore& s) : s_(s) {}
    bool is_configured() const override { return true; }
    bool is_coins_configured() const override { return true; }
    void show_reward(int64_t id) override { play(id); }
    void show_coins(int64_t id) override { play(id); }

  private:
    // Delays add up from the current time: the default advert fires at 0.2, 1.2, 4.2, 5.0 and 5.4
    // seconds. The id must not be 0, since advance takes an entry with ad_id 0 for a compliance
    // verdict.
    void play(int64_t id) {
        double at = s_.now_;
        for (const AdStep& step : s_.advert) {
            at += step.delay;
            s_.schedule({at, 0, id, step.event, step.code});
        }
    }
    ScriptedStore& s_;
};

const std::vector<std::string>& ScriptedStore::scripts() {
    static const std::vector<std::string> k = {"play", "refuse", "expired", "skip", "hang", "offline"};
    return k;
}

ScriptedStore::ScriptedStore(std::string script) : script_(std::move(script)) {
    set_name(SERVICE_NAME);
    compliance_ = std::make_unique<Compliance>(*this);
    ads_ = std::make_unique<Ads>(*this);
    // The defaults are the "play" story; the lines below replace only what another script changes.
    verdicts = {500};
    advert = {{0.2, "loading"}, {1.0, "shown"}, {3.0, "verifying"}, {0.8, "reward"},
              {0.4, "closed"}};
    if (script_ == "refuse") verdicts = {1100};
    if (script_ == "expired") verdicts = {1000, 500};
    if (script_ == "skip") advert = {{0.2, "loading"}, {1.0, "shown"}, {2.0, "failed", -17}};
    if (script_ == "hang") advert = {{0.2, "loading"}, {1.0, "shown"}};
}

// Defined here, where Compliance and Ads are complete types, as their unique_ptr members need for
// deletion.
ScriptedStore::~ScriptedStore() = default;

std::unique_ptr<ScriptedStore> ScriptedStore::from_command_line(const eng::CommandLine& cmd) {
    std::optional<std::string> name = cmd.user_value("--store-preview");
    if (!name) return nullptr;
    const auto& all = scripts();
    if (std::find(all.begin(), all.end(), *name) == all.end()) {
        eng::log_error("--store-preview: no script named '%s' (play, refuse, expired, skip, hang, offline)",
                       *name);
        return nullptr;
    }
    return std::make_unique<ScriptedStore>(*name);
}

// Only the access is cut off when offline; the object exists in every script, so advance can use
// it without a test.
CompliancePlugin* ScriptedStore::compliance() {
    return script_ == "offline" ? nullptr : compliance_.get();
}

RewardAdsPlugin* ScriptedStore::reward_ads() {
    return script_ == "offline" ? nullptr : ads_.get();
}

std::string ScriptedStore::compliance_config() const {
    return "[policy]\nurl=\"" + policy_url + "\"\n";
}

void ScriptedStore::open_url(const std::string& url) {
    opened.push_back(url);
    eng::log_info("Store preview: the browser would open %s", url);
}

void ScriptedStore::process(double dt) { advance(dt); }

void ScriptedStore::advance(double dt) {
    now_ += dt;
    // Handlers may schedule more (a refused verdict, a new advert): take what is due first.
    std::vector<Pending> due;
    // Entries still in the future move to the front and the due ones to the back, both in their
    // old order. An entry due exactly now counts as due.
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [this](const Pending& p) { return p.at > now_; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
    // Stable, so entries with the same time fire in the order they were scheduled.
    std::stable_sort(due.begin(), due.end(),
                     [](const Pending& a, const Pending& b) { return a.at < b.at; });
    // Runs over the local list, so a handler may call begin() or show an advert while pending_
    // grows. What it adds is timed from the clock already moved on and waits for a later advance,
    // even with no delay.
    for (const Pending& p : due) {
        if (p.ad_id == 0) {
            // Updated before the signal, so a handler that asks can_play() gets the answer that
            // belongs to this verdict.
            plugin_can_play = p.verdict == 500;
            compliance_->compliance_result.emit(p.verdict);
        } else {
            ads_->reward_ad_event.emit(p.ad_id, p.event, p.code);
        }
    }
}

}  // namespace game
