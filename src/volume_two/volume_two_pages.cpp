// The second volume's scenes in the conversation panel: Lin's order from the first question to
// the receipt, and Old Corn's invitation to sail together.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "data/fish_catalog.h"
#include "engine/core/format.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/label.h"
#include "engine/ui/widgets.h"
#include "quests/commission_controller.h"
#include "quests/conversation_router.h"
#include "quests/quest_panel.h"
#include "shell/trade_art.h"
#include "volume_two/volume_receipt.h"
#include "volume_two/corn_helmsman.h"
#include "volume_two/volume_two.h"
#include "volume_two/volume_two_texts.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;
using json = nlohmann::json;
namespace T = VolumeTwoTexts;

// Lives for one render call only, so button callbacks capture the controller's pointer and never
// the scene itself.
struct Scene {
    VolumeTwo& v;
    QuestPanel& p;

    eng::Button* button(const std::string& title, std::function<void()> callback, const std::string& icon = "next") {
        eng::Button* b = p.named_command(icon, title, std::move(callback));
        // The first button made takes the primary place and its style, so each scene below lists
        // its main action first.
        if (!p.primary) {
            p.primary = b;
            p.style_primary(b);
        }
        return b;
    }

    eng::Label* say(const std::string& text) { return p.label(text, 19, QuestPanel::INK); }

    // Shows the line at the controller's page; false while more lines follow (the scene then
    // offers only "继续").
    bool lines(std::span<const std::string_view> texts) {
        const int n = int(texts.size());
        // The page number is shared by the scenes, so a value left too high for this one is
        // brought back to its last line. texts must hold at least one line, because clamp needs an
        // upper bound not below 0. With 3 lines, page 1 shows "2 / 3" and a "继续" button, and page
        // 2 returns true.
        v.page = std::clamp(v.page, 0, n - 1);
        say(std::string(texts[size_t(v.page)]));
        if (n > 1) {
            p.message->set_text(eng::format("%d / %d", int64_t(v.page + 1), int64_t(n)));
            p.message->show();
        }
        if (v.page >= n - 1) return true;
        VolumeTwo* self = &v;
        button("继续", [self] { self->next_line(); }, "next");
        return false;
    }

    void fish_card() {
        auto* row = p.content->add_child<eng::HBoxContainer>("OrderFish");
        row->set_separation(12);
        auto* pic = row->add_child<eng::TextureRect>(TradeArt::texture(row, "fish_anthias"), "Picture");
        pic->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
        pic->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
        pic->set_custom_minimum_size(Vec2(64.0f, 48.0f));
        auto* text = row->add_child<eng::Label>(
            eng::format("普通桃霞花鲈 · %d / 2\n炫彩不计入 · 交付前确认实价", v.ready_count()), "Count");
        text->set_font_size(16);
        text->set_font_color(Color::hex(QuestPanel::ACCENT));
    }

    void paper() {
        auto* sheet = p.content->add_child<VolumeReceipt>();
        sheet->setup(v);
    }
};

}  // namespace

// Draws the one scene named by dialogue, and the buttons move on by calling the controller, which
// changes the dialogue, the order or the trip. The fish count is taken once at the top, so all
// choices within one drawing rest on the same number.
void VolumeTwo::render(QuestPanel& p) {
    Scene s{*this, p};
    VolumeTwo* self = this;
    ConversationRouter* r = router;
    const bool lin = quests && quests->selected == LIN;
    p.heading->set_text(lin ? "vu" : "老玉米");
    p.subtitle->set_text("这一趟算我的 · " + order_text());
    // Hidden first, so that it shows again only if this drawing has a counter, a shortage or a
    // notice to tell.
    p.message->hide();
    const int fish = int(available_fish().size());
    auto close = [r] {
        if (r) r->close_panel();
    };
    // The callback keeps the pointer and not a copy of the text, so go and mark must be given
    // string literals, which outlive the panel.
    auto go = [self](const char* id) { return [self, id] { self->go_scene(id); }; };
    auto mark = [self](const char* where) { return [self, where] { self->navigate(where); }; };

    // A refused delivery's word replaces the line counter.
    struct Notice {
        VolumeTwo& v;
        QuestPanel& p;
        // Written as a destructor so that it runs on every way out of render, including the early
        // returns while lines remain. It therefore comes after any counter or supply message and
        // replaces it. Clearing the notice makes it show for one drawing only.
        ~Notice() {
            if (v.notice.empty()) return;
            p.message->set_text(v.notice);
            p.message->show();
            v.notice.clear();
        }
    } shown_last{*this, p};

    if (dialogue == "lin") {
        // While lines remain, render stops here with just the "继续" button, so the choices appear
        // only beside the last line. The other scenes with several lines work the same way.
        if (!s.lines(T::LIN)) return;
        s.button("先说说这张单", [self] { self->inquire(); }, "book");
        s.button("先不接", close, "back");
    } else if (dialogue == "terms") {
        if (!s.lines(T::TERMS)) return;
        s.fish_card();
        s.button("接两条鱼单", [self] { self->accept_order(); }, "accept");
        if (fish >= 1) s.button("看看现货报价", go("stock"), "coin");
        p.add_topic("只问鱼情 · 不接单", mark("water"));
        p.add_topic("暂不接单", close);
    } else if (dialogue == "stock") {
        s.say(std::string(T::STOCK));
        s.fish_card();
        if (fish >= 2) s.button("两条报价", [self] { self->quote(2); }, "coin");
        if (fish >= 1) s.button("一条报价", [self] { self->quote(1); }, "coin");
        p.add_topic("收回鱼，先不成交", go("terms"));
    } else if (dialogue == "accepted") {
        if (!s.lines(T::ACCEPTED)) return;
        s.paper();
        s.button("标记准确水域", mark("water"), "map");
        s.button("安排这次出航", [self] { self->open_journal(); }, "book");
    } else if (dialogue == "order") {
        s.say(std::string(T::ORDER));
        s.fish_card();
        // With two fish the full delivery leads, and selling one is only a topic below. With
        // exactly one fish the single sale becomes the button, and with none keeping the order is
        // primary.
        if (fish >= 2) s.button("两条交付预览", [self] { self->quote(2); }, "coin");
        else if (fish == 1) s.button("改一条结清", [self] { self->quote(1); }, "coin");
        s.button("保留原单", go("keep"), "book");
        p.add_topic("商量撤掉这一单", go("cancel"));
        p.add_topic("标记鱼单水域", mark("water"));
        if (fish >= 2) p.add_topic("只卖一条，一次结清", [self] { self->quote(1); });
    } else if (dialogue == "keep") {
        s.say(std::string(fish == 1 ? T::KEEP_ONE : T::KEEP_COPY));
        s.button("继续凑鱼", mark("water"), "map");
        s.button("回头见", close, "back");
    } else if (dialogue == "cancel") {
        s.say(std::string(T::CANCEL));
        s.button("确认撤单", [self] { self->cancel_order(); }, "close");
        s.button("还是留着", go("order"), "back");
    } else if (dialogue == "quote") {
        p.subtitle->set_text(std::string(preview.size() == 1 ? "改为一条 · 一次结清" : "两条 · 一次结清") +
                             eng::format(" · %d 银币", preview_total));
        p.label("确认后只交出下面这些鱼；取消预览保留原约定。", 16, QuestPanel::ACCENT);
        for (const json& f : preview) {
            eng::Label* row = p.label(eng::format("桃霞花鲈 · %.1f cm · %.2f kg · %d 银币", f.value("length", 0.0),
                                                  f.value("weight", 0.0), int64_t(FishCatalog::sale_price(f))),
                                      17, QuestPanel::INK);
            row->set_tooltip_text("鱼获编号：" + f.value("uid", std::string()));
            row->set_mouse_filter(eng::Control::MouseFilter::PASS);
        }
        s.button("确认成交", [self] { self->deliver(); }, "coin");
        s.button("取消预览", [self] { self->cancel_quote(); }, "back");
    } else if (dialogue == "receipt") {
        s.say(T::receipt_line(state()));
        s.paper();
        s.button("夹入日记 · 查看回执", [self] { self->open_receipt(); }, "book");
        s.button("回头见", close, "back");
    } else if (dialogue == "aboard") {
        const bool home = state().value("voyage", "") == "returning";
        s.say(std::string(home ? T::ABOARD_HOMEWARD : T::ABOARD_OUTWARD));
        s.button("查看同行安排", [self] { self->open_journal(); }, "book");
        s.button("继续结伴航行", [self, r] {
            if (r) r->close_panel();
            // The panel is closed before the helm starts, and the voyage is read again on the
            // press instead of using the value from the drawing.
            if (self->helm) self->helm->start(self->state().value("voyage", "") == "returning");
        }, "sail");
    } else {
        // Old Corn's invitation.
        const json& st = state();
        // Any dialogue name not matched above lands here. Without an order the only step offered
        // is to go and ask for one.
        if (order() == "new") {
            s.say(std::string(T::INVITE_NEW));
            s.button("去找vu", mark("lin"), "map");
        } else if (st.value("voyage", "idle") == "ended") {
            s.say(std::string(T::INVITE_ENDED));
            s.button("看本趟记录", [self] { self->open_journal(); }, "book");
        } else {
            if (!s.lines(T::INVITE)) return;
            const SupplyEstimate e = supplies();
            p.label(eng::format("巡航往返预估 · 油 %.0f / 食 %.0f / 水 %.0f\n绕路、加速和久钓会增加消耗。", e.fuel, e.food,
                                e.water),
                    15, QuestPanel::ACCENT);
            // Sailing together needs both the home berth and enough supplies. The button is still
            // made when they are missing, but greyed, and it stays first in line; the solo trip
            // below is not greyed by this test.
            const bool ready = home_berth() && enough_supplies();
            eng::Button* together = s.button("各开一条船 · 一起去钓鱼", [self] { self->start_trip(true); }, "sail");
            together->set_disabled(!ready);
            s.button("这趟独航", [self] { self->start_trip(false); }, "sail");
            // Watching only is offered when it can start; otherwise the line says what is short.
            if (ready) p.add_topic("只同行看看海 · 不下竿", [self] { self->start_trip(true, true); });
            // This takes over the message line from the page counter, which the last line of the
            // invitation may just have set.
            if (!enough_supplies()) {
                p.message->set_text("先补足燃料、食物、饮水并修好船");
                p.message->show();
            }
        }
    }
}

}  // namespace game
