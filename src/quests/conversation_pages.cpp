// Which page a conversation shows, in which order the page owners get their turn, the topics of
// the "其他" menu, and the pages drawn here: the fog harbour's, the rod upgrades, the tutorial,
// the delivery receipt, the chapter page and the notebook receipt.
#include <algorithm>

#include "codex/fish_handbook.h"
#include "codex/voyage_log.h"
#include "data/fishing_tutorial.h"
#include "data/trade_catalog.h"
#include "shell/mobile_controls.h"
#include "engine/app/app.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/ui/all.h"
#include "quests/commission_controller.h"
#include "shell/game_settings.h"
#include "shell/trade_art.h"
#include "quests/captain_help.h"
#include "quests/conversation_router.h"
#include "quests/conversation_stories.h"
#include "quests/friendship_page.h"
#include "quests/quest_panel.h"
#include "quests/task_hub.h"
#include "quests/resident_task_view.h"
#include "quests/talk_texts.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "world/world.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;

// Ends the conversation for the task hub's bounty page.
std::function<void()> to_bounty_page(QuestPanel& panel, TaskHub& hub) {
    // The topic keeps plain pointers, so the panel and the hub must outlive it. The conversation
    // is closed first because close_panel() resets the dialogue and brings the HUD back; the hub
    // then opens over a finished talk.
    return [p = &panel, h = &hub] {
        p->router->close_panel();
        h->open(TaskHub::BOUNTY_PAGE);
    };
}

// Gives the resident's bond as a whole number from 0 to 100 for the topic's caption. A missing
// trade controller or ledger, an index outside the array or an entry that is not a number all
// count as 0.
int friendship(const QuestPanel& panel, int person) {
    const TradeLedger* ledger = panel.trade ? panel.trade->ledger : nullptr;
    if (!ledger || !ledger->bonds_levels.is_array() || person < 0 ||
        size_t(person) >= ledger->bonds_levels.size() || !ledger->bonds_levels[size_t(person)].is_number())
        return 0;
    // The fraction is cut off before the clamp: 57.9 is shown as 57 and a stored 130 as 100.
    return std::clamp(int(ledger->bonds_levels[size_t(person)].get<double>()), 0, 100);
}

// Looks the command's key up in the settings found through the quests' world. The fallback is used
// when any link of that chain is missing, and also when the settings give an empty name.
std::string key_name(const QuestPanel& panel, int command, const char* fallback) {
    const World* w = panel.quests ? panel.quests->world : nullptr;
    const GameSettings* s = w ? GameSettings::find(w) : nullptr;
    const std::string name = s ? s->key_name(command) : std::string();
    return name.empty() ? std::string(fallback) : name;
}

}  // namespace

// Page painters without state of their own. dispatch() picks one and sets page_kind_ before
// calling it; their buttons change fields of the router or the panel, which dispatch() reads to
// choose the next page.
class ConversationPages {
  public:
    static void fog(QuestPanel& p);
    static void gear(QuestPanel& p);
    static void tutorial(QuestPanel& p);
    static void chapter(QuestPanel& p);
    static void notebook(QuestPanel& p);
};

// Tests the page owners from top to bottom; the first whose condition holds draws its page and
// returns. Topics are added on the way down, so a page comes with those added above its own test.
// Moving a test therefore changes both which page wins and which topics stand beside it.
void QuestPanel::dispatch() {
    ConversationRouter& r = *router;
    CommissionController& q = *quests;
    World& w = *q.world;
    ConversationStories* st = r.stories;
    const int person = q.selected;
    // Lesson pages count from 0 and -1 means no lesson, so page 0 must pass this test too.
    const bool tutorial = r.tutorial_page >= 0;
    QuestPanel* self = this;

    // The stories' topics.
    if (st) {
        // Chapters 0 to 7 belong to a resident. From 8 on there is no main topic, and testing the
        // number first keeps chapter_resident() from being asked about such a chapter.
        const int ch = st->chapter();
        if (ch < 8 && st->chapter_resident(ch) == person)
            add_topic("主线 · " + st->chapter_title(ch), [self, ch] {
                // The reset also empties help_topic. The chapter test below needs it empty, so
                // without the reset an open help page would stay in front of the chapter.
                self->router->reset_dialogue("main");
                self->router->task_focus = TaskFocus{"main", ch, "", -1};
                self->rebuild();
            });
        if (st->corn_available()) add_topic("支线 · 老玉米的故事", [st] { st->open_corn(); });
        st->side_topics(*this);
    }
    // The chapter page.
    if (r.dialogue_route == "main" && help_topic.empty()) {
        // chapter() uses the stories without testing them, so the check on the next line has to
        // stay.
        page_kind_ = "chapter";
        if (st) ConversationPages::chapter(*this);
        return;
    }
    // The second volume.
    if (st && st->volume_unlocked() && (person == 0 || person == 1))
        add_topic("主线 · 这一趟算我的", [st, person] { st->open_volume(person); });
    // The route alone does not bring this page up: the talk must be running, and help, a lesson or
    // the rod page goes first. The friendship topic sets help_topic and leaves the route alone, so
    // the volume's page gives way to it and can come back afterwards.
    if (st && r.dialogue_route == "volume" && st->volume_talking() && help_topic.empty() && !tutorial &&
        !r.gear_upgrade) {
        page_kind_ = "volume";
        st->render_volume(*this);
        return;
    }
    // The notebook receipt.
    if (notebook_receipt) {
        // The receipt holds back everything below until its button or reset_dialogue() clears
        // notebook_receipt.
        page_kind_ = "notebook";
        ConversationPages::notebook(*this);
        return;
    }
    // The line the voyage log remembers.
    const bool side_active = st && !st->side_active().empty();
    // A remembered line is not offered during a side story, a help page, a lesson or the rod page.
    // An empty greeting adds no topic.
    if (!side_active && help_topic.empty() && !tutorial && !r.gear_upgrade) {
        if (auto* log = w.component<VoyageLog>()) {
            const std::string line = log->greeting(person);
            if (!line.empty())
                add_topic(line, [self, line] {
                    // The line goes through status because the ordinary page copies status into
                    // its message, which is where the player then reads it.
                    self->status = line;
                    self->rebuild();
                });
        }
    }
    // The friendship and gift page.
    if (help_topic == "friendship") {
        // Friendship shares help_topic with the captain's help, so it has to be caught here;
        // further down the general help test would hand it to CaptainHelp.
        page_kind_ = "friendship";
        FriendshipPage::render(*this);
        return;
    }
    // The resident's standing topics.
    if (!tutorial && !r.gear_upgrade) {
        // These topics are added before the help page returns, so a player reading help can still
        // reach them. A lesson or the rod page leaves them out.
        if (TaskHub* hub = w.component<TaskHub>()) add_topic("任务中心 · 每日与悬赏", to_bounty_page(*this, *hub));
        add_topic(eng::format("好感 %d%% · 心仪礼物与救援", int64_t(friendship(*this, person))),
                  [self] {
                      self->help_topic = "friendship";
                      self->status.clear();
                      self->rebuild();
                  });
        // Resident 0 alone gets these entries. The router's openers for the lesson and the rod
        // page do nothing unless resident 0 is selected, so offering them elsewhere would give
        // dead buttons.
        if (person == 0) {
            add_topic("怎么玩", [self] { self->open_help("start"); });
            add_topic("钓鱼教学", [self] { self->router->open_tutorial(); });
            add_topic("鱼竿升级", [self] { self->router->open_gear_upgrade(); });
        }
    }
    // The captain's help.
    if (!help_topic.empty()) {
        page_kind_ = "help";
        CaptainHelp::render(*this, help_topic);
        return;
    }
    // The side stories again, then an active one's page.
    if (st) {
        st->side_topics(*this);
        if (side_active) {
            page_kind_ = "side";
            st->render_side(*this);
            // This route is set by the meal button on the chapter page. The subtitle is written
            // after render_side() so that it has the last word over whatever the side page put
            // there.
            if (r.dialogue_route == "main_meal") subtitle->set_text("主线 · 橘香街的饭盒");
            return;
        }
    }
    // The fog harbour's net mender.
    if (person == World::FOG_RESIDENT) {
        // Returning here keeps the net mender's talk clear of the greeting, the rod and lesson
        // pages and the commission card below.
        page_kind_ = "fog";
        ConversationPages::fog(*this);
        return;
    }
    // The ordinary page's greeting and message.
    if (person >= 0 && person < int(TalkTexts::GREETINGS.size())) subtitle->set_text(TalkTexts::GREETINGS[size_t(person)]);
    // Sets the message for the pages that follow, hidden when there is nothing to say. The rod
    // page and the lesson put their own text over it.
    message->set_text(status);
    message->set_visible(!status.empty());
    // Old Corn's story.
    if (st && st->corn_available()) {
        add_topic("老玉米的故事 · " + st->corn_goal(), [st] { st->open_corn(); });
        // An active story returns ahead of the rod page and the lesson. Those can still be opened
        // from it, because their openers call reset_dialogue(), which switches the story off
        // first.
        if (st->corn_active()) {
            page_kind_ = "corn";
            st->render_corn(*this);
            return;
        }
    }
    // The side stories told here.
    if (st && !tutorial && !r.gear_upgrade)
        for (const std::string& id : st->side_ids())
            if (st->side_available(id))
                add_topic(st->side_name(id) + "的故事", [st, id] { st->open_side(id, "side"); });
    // Old Corn's rod upgrades and tutorial.
    if (r.gear_upgrade) {
        // Rod page and lesson do not compete: opening either one resets the dialogue, which clears
        // the other's state before its own is set.
        page_kind_ = "gear";
        ConversationPages::gear(*this);
        return;
    }
    if (tutorial) {
        page_kind_ = "tutorial";
        ConversationPages::tutorial(*this);
        return;
    }
    // The receipt after a delivery.
    if (q.completed) {
        // The completed mark is cleared by reset_dialogue() and again in open_panel(), so a
        // receipt does not carry over into the next conversation.
        page_kind_ = "receipt";
        ResidentTaskView::render_receipt(*this);
        return;
    }
    // The commission card.
    page_kind_ = "ordinary";
    ResidentTaskView::render(*this);
    if (TaskHub* hub = w.component<TaskHub>()) named_command("book", "码头委托板", to_bounty_page(*this, *hub));
    // Both captions lead to the same abandon() call; confirm_abandon decides which wording is
    // shown. Resetting the dialogue clears it, so a half-given confirmation ends with the talk.
    if (q.has_order())
        add_topic(q.confirm_abandon ? "确认放弃委托" : "放弃委托", [self] { self->quests->abandon(); });
    if (person == 0) {
        add_topic("询问鱼情与准确水域", [self] {
            self->router->close_panel();
            if (FishHandbook* book = self->quests->world->component<FishHandbook>()) book->open_advice();
        });
        add_topic("在家休息", [self] {
            self->router->close_panel();
            self->quests->world->phases.command(World::CMD_REST);
        });
        // The stories may be null, in which case this just ends the talk. Otherwise a chapter that
        // can be completed opens the book, and an unfinished one leads the player to its next
        // place.
        add_topic("接下来去哪里？", [self, st] {
            self->router->close_panel();
            if (!st) return;
            if (st->can_complete()) st->open_book();
            else st->navigate_chapter();
        });
        add_topic("标记雾港商店", [self] {
            World* world = self->quests->world;
            self->router->close_panel();
            // The waypoint is stored before the redraw so that the chart draws the new mark. The
            // redraw callback is optional and is tested before use.
            world->voyage.waypoint = World::map_position(TradeCatalog::SHOPS[0].approach);
            world->voyage.has_waypoint = true;
            if (self->quests->host.redraw_chart) self->quests->host.redraw_chart();
            world->show_event("已标记：" + std::string(TradeCatalog::SHOPS[0].title));
        });
    }
}

// --- the pages drawn here -----------------------------------------------------------------

void ConversationPages::fog(QuestPanel& p) {
    p.subtitle->set_text(TalkTexts::FOG_WELCOME);
    const QuestPanel* self = &p;
    // Key names are filled in by command. Without a bound name the trade key reads E and any other
    // command a question mark.
    p.label(TalkTexts::fog_selling([self](int c) { return key_name(*self, c, c == TalkTexts::TRADE_KEY ? "E" : "?"); }),
            15, QuestPanel::INK);
    p.label(TalkTexts::FOG_CORN, 15, QuestPanel::SECONDARY);
    ConversationRouter* r = p.router;
    eng::Button* sell = p.command("出售渔获", [r] { r->fog_trade(); });
    p.style_primary(sell);
    p.primary = sell;
    p.command("带我找老玉米", [r] { r->fog_guide_home(); });
    // The loop in dispatch() that offers each available side story lies below the fog page's
    // return, so this page offers its own story itself.
    if (ConversationStories* st = r->stories; st && st->side_available("awi"))
        p.command("聊聊筐和补网", [st] { st->open_side("awi", "side"); });
    p.command("回头见", [r] { r->close_panel(); });
    // dispatch() returns to this page before it sets the message, so the text is emptied here to
    // keep an earlier one from lingering.
    p.message->set_text("");
    p.message->hide();
}

void ConversationPages::gear(QuestPanel& p) {
    namespace cat = TradeCatalog;
    const World& w = *p.quests->world;
    // The clamp keeps the index inside the four rods whatever the voyage holds: -1 is read as 0
    // and 9 as 3.
    const int level = std::clamp(w.voyage.gear, 0, 3);
    p.heading->set_text("鱼竿升级");
    p.subtitle->set_text("当前装备 · " + std::string(cat::GEARS[size_t(level)].title));
    static constexpr const char* TAKES[4] = {"常见小鱼", "更多小、中型鱼", "全部鱼种", "全部鱼种"};
    static constexpr const char* WHERE[4] = {"初始装备", "任意岛屿商店 · 补给", "雾灯行商", "藏宝箱专属"};
    for (int i = 0; i <= 3; ++i) {
        const cat::RodRecord& rod = cat::GEARS[size_t(i)];
        // At level 1, rods 0 and 1 are owned, rod 2 is next and rod 3 comes later. At level 3 all
        // four are owned.
        const char* state = level >= i ? "已拥有" : i == level + 1 ? "下一根" : "后续升级";
        // The first and last rods show words in place of a price; the two between show the
        // catalogue's price, before any shop discount.
        const std::string price = i == 0 ? std::string("免费")
                                  : i == 3 ? std::string("宝箱获得")
                                           : eng::format("%d 银币", int64_t(rod.price));
        auto* row = p.content->add_child<eng::HBoxContainer>(eng::format("Rod%d", int64_t(i)));
        row->set_separation(10);
        auto* icon = row->add_child<eng::TextureRect>(TradeArt::texture(row, std::string(rod.id)), "Icon");
        icon->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
        icon->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
        icon->set_custom_minimum_size(Vec2(40, 40));
        // The line grows by 25 m a rod, giving 25, 50, 75 and 100 m for rods 0 to 3.
        auto* text = row->add_child<eng::Label>(
            eng::format("%s · %s · %s\n%s · 线长 %dm · %s", std::string(rod.title), state, TAKES[i], price,
                        int64_t(25 * (i + 1)), WHERE[i]),
            "Text");
        text->set_font_size(14);
        text->set_autowrap(true);
        text->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
        text->set_font_color(Color::hex(i == level + 1 ? "#efdcaa" : "#d5e0d0"));
    }
    ConversationRouter* r = p.router;
    const int next = level + 1;
    // The next rod runs from 1 to 4. Rods 1 and 2 have a seller to mark, rod 3 offers the chart,
    // and 4 means the last rod is owned, so no button is added.
    if (next == 1 || next == 2) {
        eng::Button* mark = p.command(eng::format("标记%s", next == 1 ? "雾港杂货铺" : "雾灯行商"),
                                      [r] { r->navigate_gear_upgrade(); });
        mark->add_theme_color_override("font_color", Color::hex(QuestPanel::GOLD));
        mark->add_theme_color_override("font_hover_color", Color::hex(QuestPanel::GOLD));
    } else if (next == 3) {
        CommissionController* quests = p.quests;
        p.command("查看海图", [r, quests] {
            r->close_panel();
            if (quests->host.expand_chart) quests->host.expand_chart();
        });
    }
    p.command("返回委托", [r] { r->close_gear_upgrade(); });
    p.message->set_text(eng::format("标价以店内折扣为准；购买自动装备，收回后按 %s / Tab 切竿",
                                    key_name(p, 81, "Q")));
    p.message->show();
}

void ConversationPages::tutorial(QuestPanel& p) {
    ConversationRouter* r = p.router;
    // Keeps the title index valid for the eight lessons. The subtitle counts from 1, so step 3 is
    // shown as 4 / 8.
    const int step = std::clamp(r->tutorial_page, 0, 7);
    p.subtitle->set_text(eng::format("钓鱼新手指引  %d / %d · %s", int64_t(step + 1), int64_t(8),
                                     FishingTutorial::TITLES[size_t(step)]));
    QuestPanel* self = &p;
    auto keys = [self](int c) { return key_name(*self, c, GameSettings::UNBOUND); };
    const MobileControls* touch = r->world ? MobileControls::of(r->world) : nullptr;
    // Without touch controls to ask, the preview setting decides which wording the lesson uses.
    // The wheel style needs the controls themselves and is false without them.
    const bool on_touch = touch ? touch->enabled() : TradeArt::touch_preview(eng::App::of(&p));
    const bool wheel = touch && touch->wheel_style() == 1;
    const std::string text = p.details ? FishingTutorial::page(step, keys, on_touch, wheel)
                                       : std::string(TalkTexts::short_lesson(step));
    p.label(text, 15, QuestPanel::INK)->set_name("LessonText");
    if (step == 3 || step == 5 || step == 6) {
        const char* kind = step == 3 ? "hook" : step == 5 ? "snap" : "power";
        // The demo maker is optional and may return nothing; the lesson is then text alone. A demo
        // that is made passes into the panel's ownership through adopt().
        std::unique_ptr<eng::Control> demo = r->make_mechanic_demo ? r->make_mechanic_demo(kind) : nullptr;
        if (demo) {
            demo->set_custom_minimum_size({0.0f, 124.0f});
            p.content->adopt(std::move(demo));
        }
    }
    if (step == 0) {
        if (r->stories) {
            ConversationStories* st = r->stories;
            p.command("老玉米的故事", [st] { st->open_corn(); });
        }
        p.command("认识界面", [self] {
            self->router->close_panel();
            if (self->router->open_interface_guide) self->router->open_interface_guide();
        });
    }
    p.scroll_to_top();
    eng::Button* lesson = p.command("开始实钓", [r] { r->start_live_lesson(); });
    lesson->add_theme_color_override("font_color", Color::hex(QuestPanel::GOLD));
    lesson->add_theme_color_override("font_hover_color", Color::hex(QuestPanel::GOLD));
    p.lesson_start = lesson;
    if (step >= 1) p.command("上一步", [r] { r->turn_tutorial(-1); });
    // The last step, 7, ends the lesson where the others turn the page, and step 0 has no way
    // back.
    eng::Button* next = step < 7 ? p.command("下一步", [r] { r->turn_tutorial(1); })
                                 : p.command("记住了，查看悬赏", [r] { r->finish_tutorial(); });
    p.style_primary(next);
    p.primary = next;
    // Switches between the short lesson and the full page. The text is chosen while drawing, so
    // the change needs a rebuild.
    p.command(p.details ? "收起说明" : "详细说明", [self] {
        self->details = !self->details;
        self->rebuild();
    });
    p.command("稍后再学", [r] { r->close_panel(); });
    p.message->set_text("实钓时每次只提示一步 · 完成操作后自动继续");
    p.message->show();
}

void ConversationPages::chapter(QuestPanel& p) {
    ConversationStories* st = p.router->stories;
    // The chapter number can pass the last chapter, as the test in dispatch() allows for; 8 is
    // then shown with the texts of chapter 7.
    const int ch = std::clamp(st->chapter(), 0, 7);
    p.subtitle->set_text("主线 · " + st->chapter_title(ch));
    p.message->hide();
    p.label(st->invitation(ch), 18, QuestPanel::INK)->set_name("ChapterInvitation");
    for (const auto& [text, done] : st->chapter_steps(ch))
        p.label(std::string(done ? "已完成 · " : "待完成 · ") + text, 15, QuestPanel::SECONDARY);
    ConversationRouter* r = p.router;
    // Both forms close the talk and open the book. They differ in caption and style, so the player
    // sees whether the chapter can be claimed or only looked up.
    eng::Button* main = st->can_complete()
                            ? p.command("返回本章 · 领取", [r, st] {
                                  r->close_panel();
                                  st->open_book();
                              })
                            : p.named_command("book", "查看本章目标", [r, st] {
                                  r->close_panel();
                                  st->open_book();
                              });
    p.style_primary(main);
    p.primary = main;
    if (ch == 3 && !st->lin_meal_complete())
        p.named_command("heart", "继续饭桌剧情", [st] { st->open_side("lin", "main_meal"); });
    QuestPanel* self = &p;
    p.add_topic("人物支线", [self] {
        self->router->reset_dialogue();
        self->rebuild();
    });
}

void ConversationPages::notebook(QuestPanel& p) {
    p.heading->set_text("获得道具");
    p.subtitle->set_text("小本子 ×1");
    auto* row = p.content->add_child<eng::HBoxContainer>("Notebook");
    row->set_separation(12);
    auto* icon = row->add_child<eng::TextureRect>(TradeArt::texture(row, "notebook"), "Icon");
    icon->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    icon->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
    icon->set_custom_minimum_size(Vec2(56, 56));
    auto* text = row->add_child<eng::Label>("老玉米送你的航海记录本。\n已收好，可在随船仓库的装备页查看。", "Text");
    text->set_font_size(18);
    text->set_font_color(Color::hex(QuestPanel::INK));
    text->set_autowrap(true);
    text->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    QuestPanel* self = &p;
    eng::Button* ok = p.named_command("check", "收到了", [self] {
        // The flag must fall before the rebuild, or dispatch() would draw this receipt again.
        self->notebook_receipt = false;
        self->rebuild();
    });
    ok->set_name("AcknowledgeNotebook");
    p.style_primary(ok);
    p.primary = ok;
    p.message->hide();
}

}  // namespace game
