/*
 * Writes the text of a help topic and fills the quest panel with it, a row of topic buttons and an
 * action that leads into the game. render() asks body() for the text, and both look the key up
 * through topic_of(), so an unknown key gives the first topic's text and action. Prices and names
 * come from the trade and reel tables while the page is built; rules such as the daily limit are
 * written out as plain text. The button callbacks run later and use the panel, router and world,
 * which have to be alive at the click.
 */
#include "quests/captain_help.h"

#include "codex/fish_handbook.h"
#include "data/line_reels.h"
#include "data/trade_catalog.h"
#include "engine/core/format.h"
#include "engine/ui/all.h"
#include "quests/commission_controller.h"
#include "shell/game_settings.h"
#include "quests/conversation_router.h"
#include "quests/conversation_stories.h"
#include "quests/quest_panel.h"
#include "quests/task_hub.h"
#include "trade/sea_trade.h"
#include "world/world.h"

namespace game::CaptainHelp {

namespace {

const Topic& topic_of(const std::string& key) {
    for (const Topic& t : TOPICS)
        if (key == t.key) return t;
    return TOPICS[0];
}

std::string gear_body() {
    namespace cat = TradeCatalog;
    std::string s = "鱼竿是换，不是改：买下就自动装上。\n";
    // Levels 0 to 3 are listed one per line and GEARS[4] is named separately below as the gift for
    // 30 deliveries, so the table needs at least five rods. The line length is worked out here,
    // not read from the record: level 2 gives 25 * 3 = 75 m.
    for (int level = 0; level <= 3; ++level) {
        const cat::RodRecord& r = cat::GEARS[size_t(level)];
        const char* where = level == 0 ? "初始装备" : level == 1 ? "各岛商店" : level == 2 ? "雾灯行商" : "藏宝箱里偶尔开出";
        const std::string price = level == 0 ? std::string("随船") : level == 3 ? std::string("宝箱获得")
                                                                          : eng::format("%d 银币", int64_t(r.price));
        s += eng::format("• %s · 线长 %dm · %s · %s\n", std::string(r.title), int64_t(25 * (level + 1)), price, where);
    }
    s += eng::format("• 交满 30 次悬赏，送你一根「%s」。\n", std::string(cat::GEARS[4].title));
    s += "鱼线轮：";
    for (size_t i = 0; i < LineReels::ITEMS.size(); ++i) {
        const auto& reel = LineReels::ITEMS[i];
        // The first reel comes with the ship and shows no price; the others start with a
        // separator, so the list needs no trimming.
        s += eng::format(i == 0 ? "%s（随船）" : "、%s %d 银币", std::string(reel.title), int64_t(reel.price));
    }
    s += "，在商店补给页买。轮子越好拉力和伤害越高，线长还是看鱼竿。\n收竿后随时可以切换鱼竿。";
    return s;
}

}  // namespace

std::string body(const std::string& key, const std::string& interact_key) {
    // Taking the key from the table turns an unknown key into "start", which none of the tests
    // below match, so it reaches the last return.
    const std::string k = topic_of(key).key;
    if (k == "gear") return gear_body();
    if (k == "treasure") {
        const TradeCatalog::UpgradeRecord& crane = TradeCatalog::upgrade("salvage_crane");
        return eng::format(
            "① 去铁锚港船具行的“改装”页装上%s（%d 银币）。\n"
            "② 找雾灯行商买一张藏宝图。\n"
            "③ 照海图上的标记开过去，到了按 %s 把箱子吊上来。\n"
            "④ 在甲板上开锁，再让搜索慢慢跑完。\n"
            "一张图只用一次，行商每一轮宝藏都会补货。",
            std::string(crane.title), int64_t(crane.price), interact_key);
    }
    // This wording repeats the rule that accept_request() applies through the saved bounty_day, so
    // a change to the limit has to be made in both places.
    if (k == "daily")
        return "悬赏在任务中心的悬赏页接，每日任务和活跃奖励在每日页。\n"
               "• 五个岛加起来，一个游戏日只能接一份。\n"
               "• 接了就算用掉，放弃或交付都不退，过了午夜再接新的。\n"
               "• 手里的鱼单可以隔天再交。\n"
               "• 钓到、留下、回委托人那儿交付；放生或卖掉的不算。\n"
               "• 剧情里自愿接的鱼单不占次数。";
    if (k == "fight")
        return "① 等浮漂猛沉再提竿。\n"
               "② 看方向、张力和距离：顺着箭头方向跟鱼，伤害最高。\n"
               "③ 鱼冲刺或张力发红时松手，硬拉又不跟会更慢，还会断线；一直放线也可能断。\n"
               "④ 断线图标会告诉你该换更好的线轮还是更长的竿。\n"
               "小鱼有 30% 机会一提就上，鱼到船边还能发力猛拉一次（60%）。想留下就点“入护”。";
    return "先挣第一笔银币：钓条鱼，回码头卖掉。之后想干什么都行：\n"
           "• 逛逛五座岛，认识岛上的人，翻翻爷爷的航海日记。\n"
           "• 每天接一份悬赏，拿银币也攒威望，威望高了买东西便宜。\n"
           "• 藏宝图、打捞吊机、开锁搜箱子。\n"
           "• 换更好的竿、引擎和船体，换条船，扩大鱼舱。\n"
           "• 集齐图鉴里的普通鱼和炫彩鱼，听岛民的故事，回家吃顿饭。";
}

void render(QuestPanel& panel, const std::string& topic) {
    const Topic& t = topic_of(topic);
    ConversationRouter* router = panel.router;
    panel.heading->set_text(HEADING);
    panel.subtitle->set_text(t.subtitle);
    const GameSettings* settings = router && router->world ? GameSettings::find(router->world) : nullptr;
    const std::string bound = settings ? settings->key_name(World::CMD_INTERACT) : std::string();
    // An empty key name, with or without a settings object, falls back to E so that the treasure
    // page still names a key.
    panel.label(body(topic, bound.empty() ? std::string("E") : bound), 16, QuestPanel::INK)->set_name("HelpBody");
    panel.message->set_text(MESSAGE);
    panel.message->show();
    for (const Topic& other : TOPICS) {
        const std::string key = other.key;
        eng::Button* b = panel.command(other.button, [&panel, key] { panel.open_help(key); });
        b->set_disabled(key == topic);
    }
    const std::string k = t.key;
    eng::Button* action = nullptr;
    World* world = router ? router->world : nullptr;
    if (k == "gear") {
        action = panel.command("查看价格 / 升级路线", [router, &panel] {
            if (!router) return;
            panel.help_topic.clear();
            router->open_gear_upgrade();
        });
    } else if (k == "treasure") {
        action = panel.command("标记铁锚船具行", [router] {
            if (!router) return;
            router->close_panel();
            if (router->trade) router->trade->navigate_shop("industry");
        });
    } else if (k == "daily") {
        action = panel.command("查看今天悬赏", [&panel, router, world] {
            panel.help_topic.clear();
            if (router) router->close_panel();
            if (TaskHub* hub = world ? world->component<TaskHub>() : nullptr) hub->open(TaskHub::BOUNTY_PAGE);
        });
    } else if (k == "fight") {
        action = panel.command("开始逐步实钓", [&panel, router] {
            panel.help_topic.clear();
            if (router) router->start_live_lesson();
        });
    } else {
        action = panel.command("继续主线 / 看当前目标", [router] {
            if (!router) return;
            router->close_panel();
            if (router->stories) router->stories->open_book();
        });
        panel.command("打开航海图鉴与纪念", [router, world] {
            if (router) router->close_panel();
            FishHandbook* book = world ? world->component<FishHandbook>() : nullptr;
            // Toggling would close a codex that is already open, so it is done only while the
            // codex is hidden.
            if (book && !book->codex_visible()) book->toggle_codex();
        });
    }
    // Only the first action of a topic becomes the primary one; the handbook button on the "start"
    // page stays plain.
    panel.style_primary(action);
    panel.primary = action;
}

}  // namespace game::CaptainHelp
