// The second volume's six chapter pages in the leather book and their directory group: what
// is done follows the volume's record; only the page shown and its folds live here.
#include "volume_two/volume_two_diary.h"

#include <algorithm>
#include <functional>

#include "data/boat_catalog.h"
#include "data/record_checks.h"
#include "engine/core/format.h"
#include "engine/ui/all.h"
#include "shell/handbook_icons.h"
#include "story/island_story.h"
#include "story/story_book.h"
#include "volume_two/corn_helmsman.h"
#include "volume_two/volume_receipt.h"
#include "volume_two/volume_two.h"
#include "volume_two/volume_two_diary_texts.h"
#include "world/world.h"

namespace game {

namespace {

using json = nlohmann::json;
namespace RC = RecordChecks;
namespace T = VolumeDiaryTexts;

// Indexed by chapter number like TITLES, so both tables must keep six entries in the same order.
// lock_reason reads the entry of the first undone chapter, not of the locked page.
constexpr std::array<std::string_view, 6> HINTS = {
    "找vu确认鱼单；只询问不算接取。",         "选择独航或邀请老玉米，正式开始这趟航程。",
    "到指定水域实际抛竿一次；不要求钓上鱼。", "收好钓组，选择返航。",
    "到vu处结清鱼单，或当面撤单。",           "在安全泊位收好本趟记录。",
};

// Matches the exact texts chapter_status returns, so new wording there must be repeated here or
// finished chapters lose their check mark. A cancelled order counts too, because cancelling also
// closes the fifth chapter.
bool finished(const std::string& status) { return status == "已完成" || status == "已撤单"; }

bool settled_order(const std::string& o) { return o == "one" || o == "two" || o == "cancelled"; }

// render builds one of these on the stack for a single drawing, and it is gone by the time a
// button is pressed. Callbacks therefore copy pointers to the volume, the pages and the book
// instead of capturing this.
struct Page {
    VolumeDiaryPages& pages;
    VolumeTwo& v;
    StoryBook& book;

    const json& st() const { return v.state(); }
    std::string voyage() const { return st().value("voyage", "idle"); }
    int count(const char* key) const { return int(RC::to_int(RC::at(st(), key), 0, 9999999, 0)); }
    bool flag(const char* key) const { return RC::is_true(RC::at(st(), key)); }

    eng::Label* say(std::string_view text, int size = 17) { return book.label(std::string(text), size); }

    eng::Button* button(const std::string& title, const std::string& icon, std::function<void()> press) {
        auto* b = book.actions->add_child<eng::Button>(title);
        b->set_font_size(16);
        b->set_custom_minimum_size(eng::Vec2(0, 40));
        StoryBook::paper_style(*b);
        b->set_icon(HandbookIcons::texture(&book, icon));
        b->set_icon_max_width(20);
        b->pressed.connect(&book, std::move(press));
        // The first button made on a page becomes primary, so the order of the button calls
        // decides which one it is. A page that wants none must clear it at the end.
        if (!book.primary) book.primary = b;
        return b;
    }

    void paper() {
        auto* sheet = book.content->add_child<VolumeReceipt>();
        sheet->setup(v);
    }

    std::string answer_for(const std::string& choice) const {
        if (choice == "wait") return std::string(T::ANSWER_WAIT);
        if (choice == "leave") return std::string(T::ANSWER_LEAVE);
        if (choice == "continue") return std::string(T::ANSWER_CONTINUE);
        return std::string(T::ANSWER_NONE);
    }

    // Any order that is neither sold nor cancelled counts as still open. For order "pending" and
    // last choice "leave", the first label holds FAREWELL_BERTHED, FAREWELL_OPEN and
    // FAREWELL_CLOSE, one below the other, and BAIT_LEAVE follows in its own label. With no last
    // choice that second label is left out.
    void farewell_story() {
        const std::string o = v.order();
        std::string text = std::string(T::FAREWELL_BERTHED) + "\n";
        if (o == "one" || o == "two") text += T::FAREWELL_SETTLED;
        else if (o == "cancelled") text += T::FAREWELL_CANCELLED;
        else text += T::FAREWELL_OPEN;
        text += "\n" + std::string(T::FAREWELL_CLOSE);
        say(text);
        const std::string choice = st().value("last_choice", "");
        if (choice == "wait") say(T::BAIT_WAIT);
        else if (choice == "leave") say(T::BAIT_LEAVE);
        else if (choice == "continue") say(T::BAIT_CONTINUE);
    }

    void keep_sailing() {
        if (!v.aboard()) return;
        VolumeTwo* self = &v;
        button("继续结伴航行", "sail", [self] {
            if (self->story) self->story->close();
            // The voyage is read on the press, not when the page was drawn, so the helm gets the
            // direction that holds at that moment.
            if (self->helm) self->helm->start(self->state().value("voyage", "") == "returning");
        });
    }

    void lock_page() {
        const int i = pages.selected;
        book.heading->set_text(std::string(T::TITLES[size_t(i)]));
        book.subtitle->hide();
        book.section_title->set_text("未解锁");
        eng::HBoxContainer* badge = HandbookIcons::badge(book.content, "lock", "完成前面的章节后解锁", false, "按顺序开启");
        if (badge) badge->set_modulate(eng::Color::hex("#655534"));
        say(pages.lock_reason(i), 18);
        // The order can be settled while the trip is still out, and this page stays locked until
        // the fourth chapter is done. With order "two" and voyage "active" the receipt therefore
        // shows under the lock.
        if (i == 4 && settled_order(v.order())) paper();
        const int current = pages.current_chapter();
        VolumeDiaryPages* p = &pages;
        StoryBook* b = &book;
        button(eng::format("前往第 %d 章", current + 1), "route", [p, b, current] { p->browse(*b, current); });
    }

    void return_question() {
        book.heading->set_text(std::string(T::TITLES[3]));
        std::string text;
        for (std::string_view line : T::RETURN_QUESTION) text += std::string(text.empty() ? "" : "\n") + std::string(line);
        say(text, 18);
        VolumeTwo* self = &v;
        // Without the supplies the waiting choice is not offered, and the leaving button is made
        // first and becomes primary. The words passed to return_choice are the same ones
        // answer_for and farewell_story look up in "last_choice".
        if (v.enough_supplies(true)) button("等这一竿，收完就走", "fish", [self] { self->return_choice("wait"); });
        else say("先为返程留足补给。这次直接收好。", 16);
        button("今天到这儿", "home", [self] { self->return_choice("leave"); });
        button("我再钓会儿", "gear_basic", [self] { self->return_choice("continue"); });
    }

    void farewell_page() {
        book.heading->set_text("先把这趟收好");
        farewell_story();
        VolumeTwo* self = &v;
        VolumeDiaryPages* p = &pages;
        StoryBook* b = &book;
        button("下回要一道，再问你", "home", [self] { self->disembark("到时再问"); });
        button("下一趟想自己去", "sail", [self] { self->disembark("下一趟独航"); });
        // Clearing farewell lets the next render fall through to the chapter page, which shows the
        // note if the last chapter is selected. "old_page" goes into the record so that the note
        // stays open, and rebuild comes last so the page is drawn from the new flags.
        button("先读一页旧笔记", "book", [self, p, b] {
            p->farewell = false;
            p->old_note = true;
            self->state()["old_page"] = true;
            self->save();
            b->rebuild();
        });
        // Every way off this page is a choice: none is pressed by the talk key.
        book.primary = nullptr;
    }

    void old_note() {
        // Once "old_page" is recorded or the voyage has ended, the note gets a plain heading and
        // no fold. Otherwise chapter_page asks for it only while the voyage is "returning", so
        // that is the one state in which the toggle appears.
        const bool open_for_good = flag("old_page") || voyage() == "ended";
        if (open_for_good) {
            say("爷爷的旧笔记", 18);
        } else {
            auto* toggle = book.content->add_child<eng::Button>(std::string(pages.old_note ? "▾ " : "▸ ") + "爷爷的旧笔记",
                                                                 "OldNoteToggle");
            toggle->set_font_size(15);
            toggle->alignment = eng::HAlign::LEFT;
            toggle->set_custom_minimum_size(eng::Vec2(0, 34));
            StoryBook::paper_style(*toggle, pages.old_note);
            VolumeTwo* self = &v;
            VolumeDiaryPages* p = &pages;
            StoryBook* b = &book;
            toggle->pressed.connect(&book, [self, p, b] {
                if (b->turning()) return;
                p->old_note = !p->old_note;
                // The first opening is written to the record. The rebuild then takes the
                // plain-heading path above, so a note opened here does not fold again.
                if (p->old_note && !RC::is_true(RC::at(self->state(), "old_page"))) {
                    self->state()["old_page"] = true;
                    self->save();
                }
                b->rebuild();
            });
            if (!pages.old_note) return;
        }
        say("来源：爷爷留下的无日期旧笔记", 13);
        say(T::OLD_LINE, 16);
        if (v.aboard() && v.home_berth()) say(std::string(T::OLD_LINE_ASKED[0]) + "\n" + std::string(T::OLD_LINE_ASKED[1]));
        else say(T::OLD_LINE_UNDATED);
    }

    void chapter_page() {
        const int i = pages.selected;
        const std::string status = pages.chapter_status(i);
        book.category_label->set_text(eng::format("旧约 · 这一趟算我的 · 第%d章", i + 1));
        book.heading->set_text(std::string(T::TITLES[size_t(i)]));
        // render has just put the volume's goal in the subtitle. A finished chapter hides it and
        // leaves the status blank, as nothing is left to do there.
        if (finished(status)) {
            book.subtitle->hide();
            book.section_title->set_text("");
        } else {
            book.section_title->set_text(status);
        }
        VolumeTwo* self = &v;
        const std::string o = v.order();
        const std::string voy = voyage();
        const bool corn = flag("companion") || flag("goodbye");
        switch (i) {
            case 0:
                say(T::FIRST_TALK[0]);
                say(T::FIRST_TALK[1]);
                if (o != "new") say(T::PAPER_CLIPPED);
                if (o == "new") button("和vu商量", "map", [self] { self->open_talk(VolumeTwo::LIN); });
                break;
            case 1: {
                say(T::ASK_CORN);
                if (corn) say(T::TWO_BOATS);
                const BoatCatalog::BoatRecord& boat = BoatCatalog::boat(v.world->voyage.active_boat_id);
                say("船型：" + std::string(boat.title) + "\n返程：可停橘香街，同行最后回家园。", 18);
                // Without an order the page only leads to asking for one. With the voyage idle or
                // aborted it offers both ways of sailing, so an aborted trip can be started again
                // here; in any other state it just tells how the trip is sailed.
                if (o == "new") {
                    button("先问鱼单", "map", [self] { self->navigate("lin"); });
                } else if (voy == "idle" || voy == "aborted") {
                    button("约老玉米同行", "heart", [self] { self->open_talk(VolumeTwo::CORN); });
                    button("独自出航", "sail", [self] { self->start_trip(false); });
                } else {
                    say(corn ? "老玉米驾驶自己的船同行，两船各用各的钓组。" : "这一趟独自出航。");
                }
                keep_sailing();
                break;
            }
            case 2: {
                say("到已标明的水域亲自抛投。钓上、放流、收回或没钓上，都按真实操作记录。");
                say(eng::format("已试钓 %d 竿 · 入护 %d · 放流 %d", count("casts"), count("kept"), count("released")));
                if (flag("observing")) say("老玉米这回先看你钓。");
                else if (count("npc_casts") > 0) say(T::CORN_TRIAL);
                if (voy != "ended") button("标记水域", "fish", [self] { self->navigate("water"); });
                if (v.aboard() && count("casts") > 0 && voy == "active" && !flag("observing")) {
                    // A grey button says what it waits for.
                    std::string wait;
                    // rig_returning may be empty, so it is tested before the call, and an empty
                    // one means nothing to wait for. A missing helm, however, counts as not
                    // settled and keeps the button grey.
                    if (v.trip.rig_returning && v.trip.rig_returning()) wait = "先收好自己的钓组";
                    else if (!(v.helm && v.helm->settled)) wait = "等老玉米靠稳";
                    if (!wait.empty()) say(wait + "，再看他试竿", 15);
                    eng::Button* watch = button("看老玉米试竿", "gear_basic", [self] { self->hand_over(); });
                    watch->set_disabled(!wait.empty());
                    watch->set_tooltip_text(wait);
                }
                break;
            }
            case 3: {
                say("想回去时，先把自己的钩线收好。老玉米试过竿，才会问最后一竿；已经问过就不再重复。");
                if (flag("last_asked"))
                    say(std::string(T::LAST_CAST_QUESTION) + "\n" + answer_for(st().value("last_choice", "")));
                say(voy == "ended" ? "这次航程已结束。" : "返航前先收好钩线，招呼老玉米一起回去。");
                if (v.active_trip()) button("商量返航", "home", [self] { self->request_return(); });
                break;
            }
            case 4: {
                if (o != "new") paper();
                else say("普通桃霞花鲈两条；先商量再接单。");
                const int fish = int(v.available_fish().size());
                StoryBook* b = &book;
                IslandStory* story = v.story;
                auto close = [story, b] {
                    if (story) story->close();
                    else b->hide();
                };
                // The buttons follow the order and the fish at hand. Pending with 3 fish offers
                // delivery; pending with 1 offers a talk and, below it, the marked water. Both of
                // those labels open the same talk.
                if (o == "one" || o == "two") button("收好回执", "book", close);
                else if (o == "cancelled") button("收好存根", "book", close);
                else button(o == "pending" && fish >= 2 ? "交鱼领款" : "和vu商量", "coin",
                            [self] { self->open_talk(VolumeTwo::LIN); });
                if (o == "pending" && fish < 2) button("标记准确钓点", "fish", [self] { self->navigate("water"); });
                break;
            }
            default: {
                say(v.order_text() + "\n" + (voy == "ended" ? "航程已结束" : "到安全泊位，收好本趟记录"), 18);
                if (flag("goodbye")) farewell_story();
                const json& lines = RC::at(st(), "outcomes");
                if (lines.is_array() && !lines.empty()) {
                    std::string text;
                    for (const json& l : lines)
                        if (l.is_string()) text += (text.empty() ? "" : "\n") + l.get<std::string>();
                    say(text, 15);
                }
                if (v.can_end()) button("收好这一趟", "home", [self] { self->end_trip(); });
                else if (v.active_trip()) button("返回家园", "home", [self] { self->navigate("home"); });
                break;
            }
        }
        // The last chapter has its own closing button above. The others get one here, after their
        // own buttons, so it becomes primary only where the chapter made none.
        if (i != 5 && v.can_end()) button("靠稳了 · 整理返航", "home", [self] { self->end_trip(); });
        if (i == 5 && (voy == "ended" || voy == "returning" || flag("old_page"))) old_note();
    }
};

}  // namespace

// Each chapter is judged by the record alone, without regard to the ones before it, so a later one
// can be done first. chapter_unlocked is what puts them in order.
bool VolumeDiaryPages::chapter_done(int index) const {
    if (!volume) return false;
    const json& s = volume->state();
    const std::string o = volume->order();
    const std::string v = s.value("voyage", "idle");
    const int casts = int(RC::to_int(RC::at(s, "casts"), 0, 9999999, 0));
    switch (index) {
        case 0: return o != "new";
        // A cast counts as well, so an aborted trip does not undo this chapter once the player has
        // fished. With voyage "aborted" and casts 2, the second and third chapters stay done and
        // the fourth is current. chapter_status ignores casts here and reads "待出航", in step with
        // the sailing buttons its page then offers.
        case 1: return v == "active" || v == "returning" || v == "ended" || casts > 0;
        case 2: return casts > 0;
        case 3: return v == "returning" || v == "ended";
        case 4: return settled_order(o);
        case 5: return volume->complete();
        default: return false;
    }
}

std::string VolumeDiaryPages::chapter_status(int index) const {
    // A chapter done out of turn still reads as locked. The test also turns away indexes outside 0
    // to 5, so the default case below is just the sixth chapter.
    if (!volume || !chapter_unlocked(index)) return "未解锁";
    const json& s = volume->state();
    const std::string o = volume->order();
    const std::string v = s.value("voyage", "idle");
    const int casts = int(RC::to_int(RC::at(s, "casts"), 0, 9999999, 0));
    switch (index) {
        case 0: return o != "new" ? "已完成" : "未接取";
        case 1: return v == "active" || v == "returning" || v == "ended" ? "已完成" : "待出航";
        case 2: return casts > 0 ? "已完成" : "待试钓";
        case 3: return v == "returning" || v == "ended" ? "已完成" : casts > 0 ? "可返航" : "待返航";
        case 4:
            if (o == "one" || o == "two") return "已完成";
            if (o == "cancelled") return "已撤单";
            return o == "pending" && volume->available_fish().size() >= 2 ? "可交付" : "待交鱼";
        default: return volume->complete() ? "已完成" : volume->can_end() ? "可收尾" : "待收尾";
    }
}

// With order "two", voyage "active" and casts 3, the fifth chapter is done but stays locked
// because the fourth is not. Index 0 needs only the volume itself to be unlocked.
bool VolumeDiaryPages::chapter_unlocked(int index) const {
    if (!volume || !volume->unlocked() || index < 0 || index >= CHAPTERS) return false;
    for (int i = 0; i < index; ++i)
        if (!chapter_done(i)) return false;
    return true;
}

// With all chapters done it stays on the last one, so the result lies in 0 to 5 and can index
// TITLES and HINTS directly. A missing volume gives 0.
int VolumeDiaryPages::current_chapter() const {
    for (int i = 0; i < CHAPTERS; ++i)
        if (!chapter_done(i)) return i;
    return CHAPTERS - 1;
}

// The index is not used, since any locked page names the first undone chapter. If current_chapter
// gives 2, the text asks for chapter 3 and adds HINTS[2].
std::string VolumeDiaryPages::lock_reason(int) const {
    if (!volume || !volume->unlocked()) return "先完成「潮声里的旧约」家园聚餐。";
    const int c = current_chapter();
    return eng::format("先完成第 %d 章「%s」\n%s", c + 1, std::string(T::TITLES[size_t(c)]),
                       std::string(HINTS[size_t(c)]));
}

void VolumeDiaryPages::browse(StoryBook& book, int index) {
    if (book.turning() || index < 0 || index >= CHAPTERS || !chapter_unlocked(index)) return;
    // Must be worked out before selected and volume_page are overwritten below. Only a move
    // between two volume pages can turn back: index 4 to 1 does, while coming from another part of
    // the book does not.
    const bool backwards = book.volume_page && index < selected;
    selected = index;
    // An open question, farewell or note belongs to the page being left. Clearing collapsed also
    // unfolds the directory group, so the chosen entry can be seen.
    old_note = collapsed = return_choice = farewell = false;
    book.section = 0;
    book.volume_page = true;
    book.letter_open = false;
    book.dinner_open = false;
    if (book.story) book.story->last_exchange.clear();
    book.status.clear();
    book.turn_page(backwards);
}

void VolumeDiaryPages::render_directory(StoryBook& book) {
    if (!volume || !volume->unlocked()) return;
    const bool shown = book.volume_page && book.section == 0;
    auto* group = book.chapter_list->add_child<eng::Button>(std::string(collapsed ? "▸ " : "▾ ") + "这一趟算我的",
                                                            "MainContinuationTitle");
    StoryBook::paper_style(*group, shown);
    group->set_font_size(14);
    group->alignment = eng::HAlign::LEFT;
    group->set_tooltip_text("展开 / 收起这组任务");
    StoryBook* b = &book;
    group->pressed.connect(&book, [this, b] {
        if (b->turning()) return;
        collapsed = !collapsed;
        b->rebuild();
    });
    for (int i = 0; i < CHAPTERS; ++i) {
        if (!chapter_unlocked(i)) continue;
        const bool done = finished(chapter_status(i));
        auto* entry = book.chapter_list->add_child<eng::Button>(eng::format("%d  %s", i + 1, std::string(T::TITLES[size_t(i)])),
                                                                eng::format("VolumeChapter_%d", i));
        entry->set_custom_minimum_size(eng::Vec2(248, 34));
        entry->set_font_size(13);
        entry->alignment = eng::HAlign::LEFT;
        entry->set_icon(HandbookIcons::texture(&book, done ? "check" : "target"));
        entry->set_icon_max_width(20);
        entry->set_tooltip_text(done ? "已完成 · 可回顾" : "当前可进行的章节");
        StoryBook::paper_style(*entry, shown && selected == i);
        entry->set_visible(!collapsed);
        entry->pressed.connect(&book, [this, b, i] { browse(*b, i); });
    }
}

void VolumeDiaryPages::render(StoryBook& book) {
    if (!volume || !volume->world) return;
    VolumeTwo& v = *volume;
    // The lock and chapter pages index TITLES with selected, so it is brought into 0 to 5 first.
    selected = std::clamp(selected, 0, CHAPTERS - 1);
    const std::string o = v.order();
    if (v.complete()) book.balance->set_text("航海回忆");
    else if (o == "one" || o == "two") book.balance->set_text("鱼单已结清 · 航程未完成");
    else if (o == "new") book.balance->set_text("后续主线 · 未接取");
    else book.balance->set_text("后续主线 · 进行中");
    // Defaults that the pages below overwrite. The subtitle has to be shown again because locked
    // and finished pages hide it.
    book.category_label->set_text("旧约 · 主线任务");
    book.heading->set_text("这一趟算我的");
    book.subtitle->set_text(v.goal());
    book.subtitle->show();
    book.section_title->set_text("");
    book.message->hide();
    if (book.reward) book.reward->hide();
    Page page{*this, v, book};
    // The two flags can outlast the moment they were set for, so each is checked against the trip,
    // and a stale one falls through to the ordinary page. Both come before the lock test, so they
    // show even when the selected chapter is locked.
    if (return_choice && v.active_trip()) page.return_question();
    else if (farewell && v.aboard() && v.can_end()) page.farewell_page();
    else if (!chapter_unlocked(selected)) page.lock_page();
    else page.chapter_page();
}

}  // namespace game
