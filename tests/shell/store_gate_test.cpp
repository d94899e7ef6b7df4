// The consent and login gate and the rewarded adverts against the scripted store: the gate's
// states by verdict and their pause, the advert machine by event sequence, the watchdog, and a
// reward paid exactly once into the voyage that asked.
#include <gtest/gtest.h>

#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_service.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/all.h"
#include "shell/reward_ads.h"
#include "shell/store_plugins.h"
#include "shell/tovane_gate.h"
#include "support/test_mixer.h"

namespace game {
namespace {

// Plays the login gate and the rewarded adverts against a scripted store, with time moved by hand
// in frames of 0.1 seconds. A store event reaches the gate or the adverts, and the outcome is read
// from their state, the tree's pause flag, the master mute and the payments counted by a fake
// voyage. Gate and adverts share that one pause flag, so several tests check who restores it and
// to what. Most advert tests pass the gate first, because requests are ignored while play is
// forbidden. The initialiser here runs for its side effect, setting up the manual mixer before any
// test starts.
const bool kManualAudio = [] {
    test_support::manual_mixer();
    return true;
}();

// A tree with its own store, gate and advert services. The tree owns the services and the pointers
// only borrow them. The store is registered before the two services that talk to it, and the boot
// scene comes last to serve as the node the voyages are installed on.
struct Store {
    eng::SceneTree tree{true};
    ScriptedStore* store = nullptr;
    TovaneGate* gate = nullptr;
    RewardAds* ads = nullptr;
    int loads = 0;
    explicit Store(const std::string& script = "play") {
        test_support::install_manual_mixer(tree);
        eng::Ui::of(&tree)->set_viewport_size(eng::Vec2(1280, 720));
        store = static_cast<ScriptedStore*>(tree.register_service(
            StorePlatform::SERVICE_NAME, std::make_unique<ScriptedStore>(script)));
        gate = static_cast<TovaneGate*>(tree.register_service(TovaneGate::SERVICE_NAME, std::make_unique<TovaneGate>()));
        ads = static_cast<RewardAds*>(tree.register_service(RewardAds::SERVICE_NAME, std::make_unique<RewardAds>()));
        ads->connect_plugin();
        tree.set_scene_now(std::make_unique<eng::Node>("Boot"));
    }
    // One frame: the store's events, the services' checks, the deferred verdicts.
    void frame(double dt = 0.1) {
        // The store moves first so that its events are seen by the services in the same frame.
        // Verdicts are deferred to the end of the frame, so a test that emits one by hand must
        // still run a frame before checking the result.
        store->advance(dt);
        gate->process(dt);
        ads->process(dt);
        tree.end_frame();
    }
    void run(double seconds) {
        // The sum of 0.1 steps is not exact: ten additions stay just below 1.0, so run(1.0) plays
        // eleven frames. Timings in the tests therefore need a margin of at least a frame.
        for (double t = 0; t < seconds; t += 0.1) frame(0.1);
    }
    // Consent, login and the verdict 500: play is allowed.
    void pass_gate() {
        // The callback stands for loading the world; loads counts how often the gate asked for it.
        gate->start_gate([this] { ++loads; });
        gate->accept_privacy();
        gate->begin();
        run(2.0);
    }
    bool muted() const { return eng::AudioService::of(&tree)->master_muted(); }
};

TEST(StoreGate, TheDesktopNeedsNoGate) {
    eng::SceneTree tree{true};
    tree.register_service(StorePlatform::SERVICE_NAME, std::make_unique<StorePlatform>());
    auto* gate = static_cast<TovaneGate*>(tree.register_service(TovaneGate::SERVICE_NAME, std::make_unique<TovaneGate>()));
    EXPECT_FALSE(gate->required());
    EXPECT_TRUE(gate->can_play());
    int loads = 0;
    gate->start_gate([&] { ++loads; });
    EXPECT_FALSE(gate->screen_shown());
    EXPECT_FALSE(tree.paused);
    // Where no gate is required the load callback is not run either, so a caller cannot rely on it
    // to load the world.
    EXPECT_EQ(loads, 0);
}

TEST(StoreGate, VerdictsDriveTheScreenTheButtonAndThePause) {
    struct Case {
        int code;
        const char* message;
        bool retry;
    };
    // Verdicts that a new login cannot change, such as age or playing time, forbid a retry, and so
    // does -1 while a check is running. The unlisted 4242 covers the fallback: the general
    // message, with retry allowed.
    const Case cases[] = {
        {500, "认证通过", true},
        {1030, "当前时段无法游玩，请在允许的时段再来。", false},
        {1050, "今日可玩时长已用完，请休息一下。", false},
        {1100, "当前账号不符合本游戏的可玩年龄要求。", false},
        {1200, "认证服务暂时不可用，请检查网络后重试。", true},
        {9002, "已取消认证，完成认证后才能进入游戏。", true},
        {1001, "登录状态已失效，请重新登录。", true},
        {-11, "登录服务暂不可用，请稍后再试。", true},
        {-12, "Tovane 登录未完成，请重试。", true},
        {4242, "进入游戏前，需要通过 Tovane 登录、实名认证和防沉迷检查。", true},
        {-1, "正在登录并检查实名状态，请稍候。", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComplianceState::message_for(c.code), c.message) << c.code;
        EXPECT_EQ(ComplianceState::retry_allowed_for(c.code), c.retry) << c.code;
    }
    // Three verdicts that keep the button off and one, 9002, that gives it back.
    for (int verdict : {1100, 1050, 1030, 9002}) {
        Store s;
        s.store->verdicts = {verdict};
        s.gate->start_gate([&] { ++s.loads; });
        s.gate->accept_privacy();
        // Presses the real button instead of calling begin(), so its connection is covered too.
        // The state turns to -1 at once, before any frame runs.
        s.gate->login_button()->press();
        EXPECT_EQ(s.gate->state.code, -1);
        EXPECT_TRUE(s.gate->login_button()->disabled()) << "no second login while checking";
        s.run(2.0);
        EXPECT_EQ(s.gate->state.code, verdict);
        EXPECT_EQ(s.gate->login_button()->disabled(), !ComplianceState::retry_allowed_for(verdict));
        EXPECT_EQ(s.gate->status_line()->text(), ComplianceState::message_for(verdict));
        EXPECT_TRUE(s.gate->screen_shown());
        EXPECT_TRUE(s.tree.paused);
        EXPECT_EQ(s.loads, 0) << verdict;
    }
}

TEST(StoreGate, ConsentLoginPlayThenTheBackgroundAndBack) {
    Store s;
    s.gate->start_gate([&] { ++s.loads; });
    EXPECT_TRUE(s.tree.paused);
    EXPECT_TRUE(s.gate->privacy_dialog()->is_visible());
    // Nothing beneath the gate can be tapped through it.
    eng::Control* under = eng::Ui::of(&s.tree)->control_at(eng::Vec2(5, 5));
    // The point lies near the corner of the viewport, away from the middle, so the gate has to
    // cover the whole screen and not just its dialog.
    EXPECT_TRUE(under && s.gate->is_ancestor_of(under));
    EXPECT_FALSE(s.gate->login_block()->is_visible());
    s.gate->begin();  // not accepted yet: nothing starts
    EXPECT_EQ(s.gate->state.code, 0);
    s.gate->accept_privacy();
    EXPECT_FALSE(s.gate->status_line()->is_visible()) << "nothing reported yet";
    s.gate->begin();
    s.run(2.0);
    EXPECT_EQ(s.loads, 1);
    EXPECT_FALSE(s.gate->screen_shown());
    EXPECT_FALSE(s.tree.paused) << "the game was running before the gate";
    EXPECT_TRUE(s.gate->can_play());
    // The app goes to the background: checking, the button off until the next verdict.
    s.gate->app_paused();
    // Going to the background blocks immediately; no frame is needed.
    EXPECT_EQ(s.gate->state.code, -1);
    EXPECT_TRUE(s.tree.paused);
    EXPECT_TRUE(s.gate->login_button()->disabled());
    // The plugin reports again: the screen goes, the world is not loaded a second time.
    s.store->compliance()->compliance_result.emit(500);
    s.frame();
    EXPECT_FALSE(s.gate->screen_shown());
    EXPECT_FALSE(s.tree.paused);
    EXPECT_EQ(s.loads, 1);
    // The plugin withdraws play by itself: the per-frame check blocks at once.
    s.store->plugin_can_play = false;
    // No event is emitted here. The gate notices the change only by asking the plugin in its
    // process step.
    s.frame();
    EXPECT_TRUE(s.tree.paused);
    EXPECT_EQ(s.gate->state.code, -1);
}

TEST(StoreGate, APauseFromBeforeTheGateSurvivesIt) {
    Store s;
    s.gate->start_gate([&] { ++s.loads; });
    s.gate->accept_privacy();
    s.gate->begin();
    s.run(2.0);
    ASSERT_FALSE(s.tree.paused);
    s.tree.paused = true;  // the settings book is open
    // The gate notes the pause flag as it finds it, here true, and the verdict puts that value
    // back instead of simply clearing the pause.
    s.gate->app_paused();
    s.store->compliance()->compliance_result.emit(500);
    s.frame();
    EXPECT_TRUE(s.tree.paused) << "the book beneath keeps it paused";
}

TEST(StoreGate, ThePolicyAddressMustBeHttps) {
    for (const char* url : {"http://lingzhou.example/privacy", "javascript:alert(1)", "", "https://lingzhou.example/p"}) {
        Store s;
        s.store->policy_url = url;
        s.gate->start_gate([] {});
        s.gate->open_game_policy();
        s.gate->accept_privacy();
        s.gate->begin();
        // A search that starts at position 0 and must match there is a prefix test, so https
        // further inside the address would not count.
        const bool ok = std::string(url).rfind("https://", 0) == 0;
        EXPECT_EQ(s.store->opened.size(), ok ? 1u : 0u) << url;
        // A usable address lets begin() go on to the check, state -1 with the button off.
        // Otherwise it stops at -10 and the button stays on for another try.
        EXPECT_EQ(s.gate->state.code, ok ? -1 : -10) << url << ": no login without a usable policy";
        EXPECT_EQ(s.gate->login_button()->disabled(), ok) << url;
    }
    Store offline("offline");
    offline.gate->start_gate([] {});
    offline.gate->accept_privacy();
    offline.gate->begin();
    // An unreachable store ends in the same state as a bad policy address, so both show the same
    // message.
    EXPECT_EQ(offline.gate->state.code, -10);
    EXPECT_EQ(offline.gate->status_line()->text(), "登录服务暂不可用，请稍后再试。");
}

// A world root that pays into a ledger of its own.
struct Voyage {
    // The callbacks made in install() capture this object, so it must not be moved or copied
    // afterwards.
    eng::Node* node = nullptr;
    int ledger_id = 1;  // replaced when the voyage changes
    int64_t coins = 100;
    int64_t trial = 0;
    int pays = 0;
    bool saves = true;
    void install(eng::Node* n) {
        node = n;
        n->set_meta("menu_active", false);
        AdvertWorld w;
        // The address serves only as the ledger's identity and is never read through. Id 1 gives
        // the address of ledger_id and id 2 the one just past it, which is enough to differ;
        // higher ids would point outside what the language allows.
        w.ledger = [this]() -> const void* { return &ledger_id + (ledger_id - 1); };
        // Returns the new total and not the amount added: 100 coins become 160, which the message
        // shows after the +60. Trials stop at 999999, so 999995 plus 10 gives 999999.
        w.pay = [this](const std::string& kind) {
            ++pays;
            AdvertWorld::Paid p;
            if (kind == RewardAds::COINS) p.value = coins += RewardAds::COIN_REWARD;
            else p.value = trial = std::min<int64_t>(trial + 10, 999999);
            p.saved = saves;
            return p;
        };
        // A request names only a node, so the adverts find the ledger and the payment function
        // through that node's metadata.
        n->set_meta(ADVERT_WORLD_META, w);
    }
};

TEST(StoreAdverts, WithoutThePluginEveryRequestIsNotOpen) {
    eng::SceneTree tree{true};
    tree.register_service(StorePlatform::SERVICE_NAME, std::make_unique<StorePlatform>());
    auto* ads = static_cast<RewardAds*>(tree.register_service(RewardAds::SERVICE_NAME, std::make_unique<RewardAds>()));
    ads->connect_plugin();
    std::vector<std::string> got;
    ads->completed.connect([&](const std::string& m) { got.push_back(m); });
    EXPECT_FALSE(ads->configured(RewardAds::TRIAL));
    EXPECT_FALSE(ads->configured(RewardAds::COINS));
    ads->request(tree.root(), RewardAds::COINS);
    ads->request(tree.root());
    // Both answers are there without a frame having run, and the root node carries no advert
    // world, so the refusal comes before either is needed.
    EXPECT_EQ(got, (std::vector<std::string>{RewardAds::NOT_OPEN, RewardAds::NOT_OPEN}));
}

TEST(StoreAdverts, EventSequencesAndWhatTheyPay) {
    struct Case {
        const char* what;
        const char* kind;
        std::vector<ScriptedStore::AdStep> steps;
        std::string result;
        int pays;
    };
    // A reward event alone pays nothing; it is remembered until a final event such as closed or
    // failed arrives. Hence a reward followed by a failure still pays, while shown and closed
    // without a reward does not. With doubled events the first closed ends the request and the
    // second finds nothing to end.
    const std::vector<Case> cases = {
        {"coins, watched", RewardAds::COINS,
         {{0.1, "loading"}, {0.1, "shown"}, {0.1, "reward"}, {0.1, "closed"}}, "银币 +60 · 现有 160", 1},
        {"trial, watched", RewardAds::TRIAL,
         {{0.1, "loading"}, {0.1, "shown"}, {0.1, "verifying"}, {0.1, "reward"}, {0.1, "closed"}},
         "屠龙鱼竿体验 +10 次 · 剩余 10 次", 1},
        {"closed early", RewardAds::TRIAL, {{0.1, "shown"}, {0.1, "closed"}}, "本次未获得奖励，请完整观看广告", 0},
        {"reward then a network failure", RewardAds::COINS,
         {{0.1, "reward"}, {0.1, "failed", 102001}}, "银币 +60 · 现有 160", 1},
        {"skipped", RewardAds::TRIAL, {{0.1, "shown"}, {0.1, "failed", -17}}, "已跳过广告，本次未获得奖励", 0},
        {"unknown code", RewardAds::TRIAL, {{0.1, "busy", 5}}, "广告暂不可用，请稍后再试（5）", 0},
        {"no fill", RewardAds::TRIAL, {{0.1, "failed", 200002}}, "当前暂无可播放的广告，请稍后再试（200002）", 0},
        {"two finals, two rewards", RewardAds::COINS,
         {{0.1, "reward"}, {0.1, "reward"}, {0.1, "closed"}, {0.1, "closed"}}, "银币 +60 · 现有 160", 1},
    };
    for (const Case& c : cases) {
        Store s;
        Voyage v;
        v.install(s.tree.current_scene());
        s.pass_gate();
        s.store->advert = c.steps;
        std::vector<std::string> done;
        s.ads->completed.connect([&](const std::string& m) { done.push_back(m); });
        s.ads->request(v.node, c.kind);
        ASSERT_TRUE(s.ads->consent_open()) << c.what << ": the first request asks first";
        // Consent starts the request that was held back when the dialog opened, so the kind asked
        // for is kept.
        s.ads->confirm_consent();
        ASSERT_TRUE(s.ads->busy()) << c.what << ": the advert starts without a second click";
        EXPECT_TRUE(s.tree.paused);
        EXPECT_TRUE(s.muted());
        s.ads->request(v.node, c.kind);  // ignored while one runs
        s.run(2.0);
        EXPECT_FALSE(s.ads->busy()) << c.what;
        // Comparing the whole list checks the text and also that completed fired just once,
        // despite the second request and any repeated final event.
        EXPECT_EQ(done, (std::vector<std::string>{c.result})) << c.what;
        EXPECT_EQ(v.pays, c.pays) << c.what;
        EXPECT_FALSE(s.tree.paused) << c.what;
        EXPECT_FALSE(s.muted()) << c.what;
    }
}

TEST(StoreAdverts, TheWatchdogEndsAnAdvertThatNeverFinishes) {
    Store s("hang");
    Voyage v;
    v.install(s.tree.current_scene());
    s.pass_gate();
    s.tree.paused = true;  // already paused before: stays paused
    // Pause and mute are both set before the request, so the advert's end has to restore the
    // earlier values; clearing them would fail the checks below.
    eng::AudioService::of(&s.tree)->set_master_mute(true);
    std::vector<std::string> done;
    s.ads->completed.connect([&](const std::string& m) { done.push_back(m); });
    s.ads->request(v.node);
    s.ads->confirm_consent();
    s.run(10.0);
    ASSERT_TRUE(s.ads->busy());
    EXPECT_EQ(s.ads->status(), "观看完成后可体验屠龙鱼竿钓鱼 10 次");
    // A verified reward with no final event is still not paid.
    s.store->reward_ads()->reward_ad_event.emit(s.ads->active(), "reward", 0);
    // Runs a full watchdog period from the reward event, so the wait expires even if that event
    // started it anew.
    s.run(RewardAds::WATCHDOG_SECONDS + 1.0);
    EXPECT_FALSE(s.ads->busy());
    EXPECT_EQ(done, (std::vector<std::string>{RewardAds::WATCHDOG_TEXT}));
    EXPECT_EQ(v.pays, 0);
    EXPECT_TRUE(s.tree.paused);
    EXPECT_TRUE(s.muted());
    // The late final event of the ended request changes nothing.
    s.store->reward_ads()->reward_ad_event.emit(1, "closed", 0);
    s.frame();
    EXPECT_EQ(done.size(), 1u);
    EXPECT_EQ(v.pays, 0);
}

TEST(StoreAdverts, AHungAdvertGivesThePlayBackWithItsMessage) {
    Store s("hang");
    Voyage v;
    v.install(s.tree.current_scene());
    s.pass_gate();
    ASSERT_FALSE(s.tree.paused);
    std::vector<std::string> done;
    s.ads->completed.connect([&](const std::string& m) { done.push_back(m); });
    s.ads->request(v.node, RewardAds::COINS);
    s.ads->confirm_consent();
    s.run(5.0);
    ASSERT_TRUE(s.ads->busy());
    EXPECT_TRUE(s.tree.paused);
    EXPECT_TRUE(s.muted());
    // Held no longer than the bounded wait after its last word.
    s.run(RewardAds::WATCHDOG_SECONDS - 5.0);
    EXPECT_TRUE(s.ads->busy());
    s.run(2.0);
    EXPECT_FALSE(s.ads->busy());
    EXPECT_FALSE(s.tree.paused) << "the game runs again";
    EXPECT_FALSE(s.muted());
    EXPECT_EQ(done, (std::vector<std::string>{RewardAds::WATCHDOG_TEXT}));
    EXPECT_EQ(s.ads->status(), RewardAds::WATCHDOG_TEXT);
    EXPECT_EQ(v.pays, 0) << "not watched";
    EXPECT_EQ(v.coins, 100);
    // The next advert may be asked for.
    s.ads->request(v.node, RewardAds::COINS);
    // Busy at once, with no dialog in between, because consent was already given and a timeout
    // does not withdraw it.
    EXPECT_TRUE(s.ads->busy());
}

TEST(StoreAdverts, TheRewardGoesOnlyToTheVoyageThatAsked) {
    Store s;
    Voyage v;
    v.install(s.tree.current_scene());
    s.pass_gate();
    s.store->advert = {{0.1, "reward"}, {0.5, "closed"}};
    std::vector<std::string> done;
    s.ads->completed.connect([&](const std::string& m) { done.push_back(m); });
    s.ads->request(v.node, RewardAds::COINS);
    s.ads->confirm_consent();
    // Stops after the reward has arrived but before closed, so the ledger changes while a reward
    // is waiting to be paid.
    s.run(0.3);
    v.ledger_id = 2;  // a slot was loaded meanwhile: another ledger
    s.run(1.0);
    EXPECT_EQ(done, (std::vector<std::string>{"航行已切换，本次奖励未发放"}));
    EXPECT_EQ(v.pays, 0);
    // The next request in the run starts at once (consent was given); a failed save still pays.
    v.saves = false;
    s.ads->request(v.node, RewardAds::COINS);
    EXPECT_TRUE(s.ads->busy());
    s.run(1.0);
    // The total is 160 and not 220, as the reward lost to the changed voyage never reached the
    // coins. The failed save only adds a warning to the message.
    EXPECT_EQ(done.back(), "银币 +60 · 现有 160 · 保存失败，请手动存档");
    EXPECT_EQ(v.pays, 1);
    // Under the title menu nothing starts and nothing is said.
    v.node->set_meta("menu_active", true);
    s.ads->request(v.node, RewardAds::COINS);
    EXPECT_FALSE(s.ads->busy());
    // Still the two earlier messages: the refused request added none.
    EXPECT_EQ(done.size(), 2u);
}

TEST(StoreAdverts, AGateBlockDuringTheAdvertKeepsThePauseUntilItLetsGo) {
    Store s;
    Voyage v;
    v.install(s.tree.current_scene());
    s.pass_gate();
    ASSERT_FALSE(s.tree.paused);
    s.store->advert = {{0.5, "shown"}, {1.0, "closed"}};
    s.ads->request(v.node);
    s.ads->confirm_consent();
    // Ends between shown and closed, so the gate blocks while the advert holds the pause.
    s.run(0.6);
    s.gate->app_paused();  // the gate takes over the pause
    s.run(1.5);
    EXPECT_FALSE(s.ads->busy());
    // The advert has finished but must not lift a pause the gate now holds. The gate in turn must
    // restore the unpaused state from before the advert, not the paused one it found.
    EXPECT_TRUE(s.tree.paused) << "still under the gate";
    s.store->compliance()->compliance_result.emit(500);
    s.frame();
    EXPECT_FALSE(s.tree.paused) << "the gate restores the state from before the advert";
}

TEST(StoreAdverts, CancelAsksAgainNextTime) {
    Store s;
    Voyage v;
    v.install(s.tree.current_scene());
    s.pass_gate();
    std::vector<std::string> done;
    s.ads->completed.connect([&](const std::string& m) { done.push_back(m); });
    // While the gate forbids play a request is ignored without a word.
    s.store->plugin_can_play = false;
    // No frame runs after the plugin's change, so the gate has not blocked yet. The request has to
    // ask for permission itself rather than rely on the gate's screen or pause.
    s.ads->request(v.node);
    EXPECT_FALSE(s.ads->consent_open());
    s.store->plugin_can_play = true;
    s.ads->request(v.node);
    ASSERT_TRUE(s.ads->consent_open());
    // Cancelling drops the held request silently; the empty list at the end confirms that no
    // message was sent.
    s.ads->cancel_consent();
    EXPECT_FALSE(s.ads->consent_open());
    EXPECT_FALSE(s.ads->busy());
    s.ads->request(v.node);
    EXPECT_TRUE(s.ads->consent_open()) << "not consented: asked again";
    s.ads->open_ads_policy();
    EXPECT_TRUE(s.ads->consent_open()) << "the policy page leaves the dialog open";
    // Exactly one address was opened, so passing the gate opened no page of its own.
    EXPECT_EQ(s.store->opened, (std::vector<std::string>{StorePlatform::ADS_PRIVACY_URL}));
    EXPECT_TRUE(done.empty());
}

}  // namespace
}  // namespace game
