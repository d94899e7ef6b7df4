/*
 * Draws the gift page into a QuestPanel and wires its controls to NpcBonds, which supplies the
 * options, the refusals and the giving itself. Picking an entry stores its id in a string shared
 * by the page's callbacks and checks it; submitting gives that item, puts the outcome in the
 * panel's status and rebuilds the page. The next render shows that status in place of the general
 * refusal, so the outcome survives the rebuild.
 */
#include "quests/friendship_page.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "data/gift_catalog.h"
#include "engine/core/format.h"
#include "engine/ui/all.h"
#include "quests/commission_controller.h"
#include "quests/quest_panel.h"
#include "trade/npc_bonds.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "world/world.h"

namespace game::FriendshipPage {

namespace {

// Gathers who is near, who is being spoken to and whether the panel shows, for NpcBonds to judge a
// gift by; -1 stands for nobody.
NpcBonds::Presence presence(const QuestPanel& panel) {
    NpcBonds::Presence here;
    const World* world = panel.quests ? panel.quests->world : nullptr;
    here.nearby = world ? world->nearby_resident() : -1;
    here.talking = panel.quests ? panel.quests->selected : -1;
    here.panel_shown = panel.is_visible_in_tree();
    return here;
}

// The gain that really fits under the cap: with 5 points left, a gift worth 8 counts 5, and at the
// cap it counts 0.
int limited(int gain, int level) { return std::max(0, std::min(gain, NpcBonds::MAX_LEVEL - level)); }

}  // namespace

std::string preview(int person, const World& world, const TradeLedger& ledger,
                    const std::string& id, const std::string& error) {
    // Looked up even when there is an error, because the shortage hint below needs the stock and
    // amount.
    const NpcBonds::Option o = NpcBonds::selected_item(person, world, ledger, id);
    std::string text = error;
    if (error.empty()) {
        const int level = NpcBonds::value(ledger, person);
        const int gain = limited(o.gain, level);
        // With 5 held and 2 asked, the text says 3 remain. The level shown after the gift stops at
        // 100, and the bracket holds the limited gain, not the item's nominal one.
        text = eng::format("提交 %s ×%d → 剩余 %d\n%s好感 %d%% → %d%%（+%d）", o.title,
                           int64_t(o.amount), int64_t(o.stock - o.amount),
                           NpcBonds::NAMES[size_t(std::clamp(person, 0, 5))], int64_t(level),
                           int64_t(std::min(100, level + o.gain)), int64_t(gain));
    }
    // Added after an error as well as after a normal preview; an id that matches no option yields
    // an empty one and gets no hint.
    if (!o.empty() && o.stock < o.amount) text += "\n礼品在商店「礼品」页购买；干粮、淡水需先存入备用仓。";
    return text;
}

void render(QuestPanel& p) {
    World* world = p.quests ? p.quests->world : nullptr;
    TradeLedger* ledger = p.trade ? p.trade->ledger : nullptr;
    if (!world || !ledger) return;
    // A selection of -1 falls to resident 0, so the table lookups below stay in range.
    const int person = std::clamp(p.quests->selected, 0, NpcBonds::PEOPLE - 1);
    const int level = NpcBonds::value(*ledger, person);
    const char* name = NpcBonds::NAMES[size_t(person)];
    p.subtitle->set_text(eng::format("好感度 %d%% · 原地救援 %d 银币", int64_t(level),
                                     int64_t(NpcBonds::fee(*ledger, person))));
    p.label(eng::format("%s偏爱：%s、%s。每人每天收一次，最高 100%%。\n"
                        "点击下方展开物品清单，再点击提交；会实际扣除所选物品。",
                        name, std::string(GiftCatalog::ITEMS[size_t(person)].title),
                        NpcBonds::GIFTS[size_t(person)]),
            15, QuestPanel::INK);

    const std::vector<NpcBonds::Option> options = NpcBonds::options(person, *world, *ledger);
    auto* choice = p.content->add_child<eng::OptionButton>("GiftSelection");
    choice->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    choice->set_font_size(14);
    choice->set_custom_minimum_size(eng::Vec2(0, 30));
    choice->set_max_list_height(260.0f);
    choice->add_item("选择要提交的物品…", 0);
    for (size_t i = 0; i < options.size(); ++i) {
        const NpcBonds::Option& o = options[i];
        choice->add_item(eng::format("%s ×%d · 持有 %d · 好感 +%d%s", o.title, int64_t(o.amount),
                                     int64_t(o.stock), int64_t(limited(o.gain, level)),
                                     o.favorite == person ? " · 偏爱" : ""),
                         int(i) + 1);
    }
    // The listener is connected at the end of render, so this initial selection does not reach it.
    choice->select(0);
    eng::Label* preview_line = p.label("尚未选择物品。礼品可在各岛商店「礼品」页购买。", 14, QuestPanel::SECONDARY);
    preview_line->set_name("GiftPreview");

    // The chosen option lives in the page, which a rebuild replaces whole.
    auto chosen = std::make_shared<std::string>();
    QuestPanel* self = &p;
    // The option and the old level are read before give changes the stock and the ledger. The
    // notice then reports the measured difference, which is what was really credited. rebuild
    // comes last because it replaces the page this button belongs to.
    eng::Button* submit = p.command("提交所选物品", [self, chosen, world, ledger, person] {
        const NpcBonds::Option o = NpcBonds::selected_item(person, *world, *ledger, *chosen);
        const int before = NpcBonds::value(*ledger, person);
        SeaTrade* trade = self->trade;
        const std::string error = NpcBonds::give(person, *world, *ledger, presence(*self), *chosen,
                                                 [trade] { trade->save(); });
        const int after = NpcBonds::value(*ledger, person);
        self->status = error.empty() ? eng::format("已提交%s ×%d · %s好感 +%d（%d%%）", o.title,
                                                   int64_t(o.amount), NpcBonds::NAMES[size_t(person)],
                                                   int64_t(after - before), int64_t(after))
                                     : error;
        self->rebuild();
    });
    submit->set_name("SubmitGift");
    // Stays off until the listener below finds a choice that gift_error accepts.
    submit->set_disabled(true);
    p.style_primary(submit);
    // Clearing the status keeps a gift's outcome from showing on the page that follows.
    p.command("返回交谈", [self] {
        self->help_topic.clear();
        self->status.clear();
        self->rebuild();
    });

    // Only the probability is computed, as a fraction times 100 (0.25 reads 25.0%). The fuel
    // amount and the +8 and +12 are plain text, to be changed by hand if those rules change.
    p.label(eng::format("炫彩鱼与在途任务鱼不会列入赠礼。干粮和淡水取自备用仓。\n"
                        "当前出援概率 %.1f%%；无油时原地补充 35 燃料，费用 = 100－好感度，满好感免费。\n"
                        "完成委托 +8、故事完成 +12。",
                        100.0 * NpcBonds::probability(*ledger, person)),
            13, QuestPanel::SECONDARY);

    // The outcome of the last submit goes first; without one, gift_error is asked with no item,
    // which covers reasons that hold whatever is chosen.
    const std::string blocking = p.status.empty()
                                     ? NpcBonds::gift_error(person, *world, *ledger, presence(p))
                                     : p.status;
    p.message->set_text(blocking);
    p.message->set_visible(!blocking.empty());

    // Holds its own copy of the options, so entry numbers still match the list as drawn. The stock
    // is not taken from that copy: gift_error and preview look it up in the ledger again.
    choice->item_selected.connect(choice, [self, chosen, options, world, ledger, person, preview_line,
                                           submit](int index) {
        // Entry 0 stands for no choice; entry i for option i - 1.
        const size_t pick = index > 0 ? size_t(index) : 0;
        // An index past the list is treated like no choice: the stored id is emptied and the
        // button goes off.
        if (pick == 0 || pick > options.size()) {
            chosen->clear();
            submit->set_disabled(true);
            preview_line->set_text("尚未选择物品。礼品可在各岛商店「礼品」页购买。");
            return;
        }
        *chosen = options[pick - 1].id;
        const std::string error = NpcBonds::gift_error(person, *world, *ledger, presence(*self), *chosen);
        submit->set_disabled(!error.empty());
        preview_line->set_text(preview(person, *world, *ledger, *chosen, error));
        self->message->set_text(error);
        self->message->set_visible(!error.empty());
    });
}

}  // namespace game::FriendshipPage
