/*
 * Runs a paged guide that pauses the game, explains one part of the interface per page and puts a
 * halo on the control it speaks of. open() asks refused(), records the pause and mouse state and
 * shows page 0; show_page() composes the text, and layout() places card and halo. Touch wording is
 * mostly made from the desktop text, phrase by phrase. close() puts the recorded state back and
 * hands over to the live lesson. The page index ties PAGES, the texts and the lesson button
 * together, so a page can't be moved in one place alone.
 */
#include "guidance/interface_guide.h"

#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/input/keys.h"
#include "engine/input/sdl_events.h"
#include "engine/ui/all.h"
#include "guidance/lesson_machine.h"
#include "guidance/lesson_panel.h"
#include "guidance/voyage_guides.h"
#include "quests/commission_controller.h"
#include "quests/next_step_guide.h"
#include "sea/sailing_hud.h"
#include "sea/sea_chart.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"
#include "shell/trade_art.h"
#include "story/island_story.h"
#include "trade/sea_trade.h"
#include "world/world.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;

const char* const CAMERA_HINT = "相机 · F7 / 截图 F12 / 录像 F10";

// Partly visible is enough: a control at x -50 with width 60 still counts, while one that ends
// exactly at 0 doesn't. Rects without area are refused, so the halo never marks a control of no
// size.
bool shown_on_screen(const eng::Control* c, Vec2 view) {
    if (!c || !c->is_visible_in_tree()) return false;
    const eng::Rect2 r = c->global_rect();
    return r.size.x > 0.0f && r.size.y > 0.0f && r.position.x < view.x && r.position.y < view.y &&
           r.position.x + r.size.x > 0.0f && r.position.y + r.size.y > 0.0f;
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
    // An empty search text would match at every position without end. The loop goes on behind the
    // inserted text, so a replacement that contains the searched phrase isn't replaced again.
    if (from.empty()) return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Reads the sale count from the story JSON whatever its form: a missing, non-numeric, negative or
// non-finite value counts as 0. The cap at 1e9 keeps the conversion to int in range.
int sold_of(const World& w) {
    const auto& s = w.voyage.story;
    if (!s.is_object() || !s.contains("sold") || !s["sold"].is_number()) return 0;
    const double v = s["sold"].get<double>();
    return std::isfinite(v) && v > 0.0 ? int(std::min(v, 1e9)) : 0;
}

}  // namespace

// The position is the page number that desktop_text() and the checks for page 9 and the last page
// rely on. The second string is either a tag that target() knows or, as on the warehouse page,
// directly a key into the HUD's guide_targets.
const std::array<InterfaceGuide::Page, InterfaceGuide::PAGE_COUNT> InterfaceGuide::PAGES = {{
    {"先有一个小目标", "story"},
    {"海图与方向", "chart"},
    {"委托与任务鱼", "quest"},
    {"爷爷的日记", "story"},
    {"随船仓库", "随船仓库"},
    {"航海图鉴", "航海图鉴"},
    {"补给与船况", "resources"},
    {"咬钩扬竿与刺鱼", "fish"},
    {"休息、存档与设置", "暂停 / 设置"},
    {"开始自己的航程", "fish"},
    {"鱼竿与鱼线轮", "fish"},
    {"遇险与求援", "resources"},
    {"相机与慢时光", "相机"},
}};

std::string InterfaceGuide::heading_for(int index, bool sold) {
    const int i = std::clamp(index, 0, PAGE_COUNT - 1);
    if (i == 0 && sold) return eng::format("1 / %d  卖出第一条鱼，接下来做什么？", int64_t(PAGE_COUNT));
    return eng::format("%d / %d  %s", int64_t(i + 1), int64_t(PAGE_COUNT), PAGES[size_t(i)].title);
}

// Key names come in through k, so show_page() can hand the same lookup to touch_text(), which has
// to find these sentences again with the names already filled in.
std::string InterfaceGuide::desktop_text(int index, const Keys& k, bool sold) {
    switch (std::clamp(index, 0, PAGE_COUNT - 1)) {
        case 0:
            if (sold)
                return eng::format(
                    "委托：回到出生点找老玉米，按 %s 接鱼单，钓齐后回去交付。\n"
                    "补给与升级：在商店按 %s 交易，买鱼饵、淡水和蓝钢纺车竿；攒够银币再去船坞换船。\n"
                    "探索：按 %s 打开海图，寻找新的岛屿、岛民、宝箱，补全图鉴。\n"
                    "点「前往当前目标」去做下一件事，点「下一步」继续认识界面。",
                    k(World::CMD_NEARBY), k(World::CMD_INTERACT), k(World::CMD_CHART));
            return "先完成一次实钓：驶离岸边、抛竿、扬竿、留下鱼；再卖出一条不是委托鱼的鱼换补给。之后可以接委托、"
                   "升级鱼竿和船，或者自由探索群岛。";
        case 1:
            return eng::format("右侧小地图显示周围岛屿，点击或按 %s 打开大海图设置航点；顶部罗盘指向目的地；到达后先看这片水域"
                               "能不能钓鱼。",
                               k(World::CMD_CHART)) +
                   " " +
                   eng::format("靠岸前按住 %s 刹车，松开后继续行驶；刹车优先于转向和油门。", k(World::CMD_BRAKE));
        case 2:
            return "左侧的委托栏写着目标鱼、数量和这次的钓点；委托鱼全部进舱后，航点会换到交付码头。跟着标记找到委托人，"
                   "按 F 交付；委托鱼不要提前卖掉。";
        case 3:
            return "左侧的书本图标打开爷爷的日记，写着当前的剧情目标和进度，也能往回翻看。主线之外可以结识岛民、接委托、"
                   "找宝箱，不必一直守着同一片钓点。";
        case 4:
            return eng::format("背包图标或 %s 打开仓库，里面有渔获、鱼饵和补给；出海前留意剩余空间。只有留下的鱼会进仓库，"
                               "放流的鱼不会。",
                               k(World::CMD_WAREHOUSE));
        case 5:
            return "书本图标里是已经发现的鱼和它们的稀有度。先用普通鱼竿认识常见鱼；老玉米那里另有「鱼竿升级」入口，"
                   "写着升级从哪里来。";
        case 6:
            return "底部一排依次是燃油、食物、淡水、船体、银币和渔获。饥饿或口渴归零会被救回出生点，损失 30% 银币"
                   "（最多 150）和随机的渔获与补给；出海前备好食物和淡水，船体受损要及时修。";
        case 7:
            return "金色咬钩图标亮起说明鱼吃饵了，按左键或垂钓键扬竿。只有小鱼有 30% 概率「刺鱼成功」直接上鱼，每条鱼只判定"
                   "一次，与品质和闪光无关；其余小鱼和所有中、大型鱼要收线角力。上鱼动画后选择留下或放流，只有留下的鱼"
                   "进仓并计入委托。扬竿太早会跑鱼，太晚会错过；老玉米会教遛鱼和断线的应对。";
        case 8:
            return "月亮图标在船上休息，存档图标保存航程；工具图标打开设置，帧率低时可以选「流畅」并调低 3D 渲染比例。"
                   "不限帧率并不会提高性能。";
        case 9:
            return eng::format("按 %s 开船，%s，靠近岛民按 %s 交谈，在商店按 %s 交易；在安全水域点「垂钓」或按 %s "
                               "开始钓鱼。下面的按钮开始或继续分步骤实钓教学。",
                               k(World::CMD_FORWARD), GameSettings::camera_mouse_hint(), k(World::CMD_NEARBY),
                               k(World::CMD_INTERACT), k(World::CMD_FISH));
        case 10:
            return "鱼竿决定能遇到哪些鱼和最长的出线；鱼线轮提高鱼线承受的负荷和角力时的伤害。在商店按 E 买装备，收回钓组后"
                   "按 Q 换竿、E 换线。蓝钢纺车竿在岛上商店出售，更高的鱼竿找雾灯行商，屠龙鱼竿来自宝箱。";
        case 11:
            return "底部出现补给不足提示时先去补给；燃油和备用燃油都耗尽时，会有岛民把燃油送到船边；饥饿、口渴或船体归零"
                   "会被送回家，结算会列出损失。点「去补给」，跟着海图找商店。";
        default:
            return "游戏里的一天约为现实 24 分钟。F7 打开相机（右键转向、WASD 移动、Q/E 升降、滚轮缩放），F12 截图，"
                   "F10 录像；月亮入口可以睡过一段时间，睡前会检查干粮和淡水是否够用。";
    }
}

std::string InterfaceGuide::touch_text(int index, const std::string& desktop, const Keys& k, bool wheel) {
    // The last page is replaced whole, since its desktop text is largely about camera keys. The
    // clamp is the one desktop_text() uses, so both agree on the page an index out of range means.
    if (std::clamp(index, 0, PAGE_COUNT - 1) == PAGE_COUNT - 1)
        return "游戏里的一天约为现实 24 分钟。滑动空白水面转动视角；想留下此刻，用手机自带的截图就好；月亮入口可以睡过"
               "一段时间，睡前会检查干粮和淡水是否够用。";
    // Each search phrase must equal its desktop sentence character for character, key name
    // included. With W as the forward key, "按 W 开船" turns into the wheel or the joystick phrase. A
    // phrase that isn't found changes nothing and raises no error, so an edit in desktop_text()
    // needs the same edit here.
    std::string t = desktop;
    // A swipe turns the view on touch (the last page says so); the mouse line goes.
    replace_all(t, "，" + GameSettings::camera_mouse_hint(), "");
    replace_all(t, eng::format("点击或按 %s", k(World::CMD_CHART)), "点小地图");
    replace_all(t, eng::format("背包图标或 %s", k(World::CMD_WAREHOUSE)), "点背包图标");
    replace_all(t, eng::format("按住 %s 刹车", k(World::CMD_BRAKE)), "按住「刹车」");
    replace_all(t, "按左键或垂钓键扬竿", "点右下「扬竿」");
    replace_all(t, eng::format("按 %s 开船", k(World::CMD_FORWARD)), wheel ? "转动方向盘并按住前进" : "推动左侧摇杆开船");
    replace_all(t, eng::format("按 %s 交谈", k(World::CMD_NEARBY)), "点「交谈」");
    replace_all(t, "按 F 交付", "点「交谈」交付");
    replace_all(t, eng::format("按 %s 交易", k(World::CMD_INTERACT)), "点「交易」");
    replace_all(t, eng::format("或按 %s", k(World::CMD_FISH)), "");
    replace_all(t, "按 E 买装备，收回钓组后按 Q 换竿、E 换线", "点「交易」买装备，收回钓组后点右上「钓具」换竿、换线");
    replace_all(t, eng::format("按 %s 接鱼单", k(World::CMD_NEARBY)), "点「交谈」接鱼单");
    replace_all(t, eng::format("按 %s 打开海图", k(World::CMD_CHART)), "点小地图打开海图");
    return t;
}

InterfaceGuide::InterfaceGuide() : eng::CanvasLayer(LAYER, "InterfaceGuide") {}

eng::Button* InterfaceGuide::command(eng::Control* parent, const std::string& title, std::function<void()> callback) {
    auto* b = parent->add_child<eng::Button>(title);
    b->set_custom_minimum_size({0.0f, 36.0f});
    b->set_font_size(15);
    b->pressed.connect(this, std::move(callback));
    return b;
}

void InterfaceGuide::setup(World& w) {
    world = &w;
    // Needed because open() pauses the tree this layer lives in; a layer that paused with it could
    // not take Escape or keep its layout up to date.
    set_process_mode(ProcessMode::ALWAYS);
    ui = add_child<eng::Control>("GuideOverlay");
    ui->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    ui->set_mouse_filter(eng::Control::MouseFilter::STOP);
    ui->set_theme(TradeArt::theme());
    highlight = ui->add_child<GuidanceHalo>();
    highlight->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    highlight->hide();
    panel = ui->add_child<eng::PanelContainer>("GuideCard");
    panel->add_theme_stylebox_override("panel", TradeArt::swatch(Color::hex("#132723ff"), Color::hex("#c9a45c"), 12.0f));
    auto* column = panel->add_child<eng::VBoxContainer>("Column");
    column->set_separation(10);
    heading = column->add_child<eng::Label>("", "Heading");
    heading->set_font_size(18);
    heading->set_font_color(Color::hex("#f3d9a0"));
    heading->set_autowrap(true);
    copy = column->add_child<eng::Label>("", "Copy");
    copy->set_font_size(16);
    copy->set_autowrap(true);
    copy->set_custom_minimum_size({0.0f, 100.0f});
    copy->set_font_color(Color::hex("#eee8d2"));
    auto* row = column->add_child<eng::FlowContainer>("Buttons");
    previous = command(row, "上一步", [this] { show_page(page - 1); });
    next = command(row, "下一步", [this] { advance(); });
    lesson_button = command(row, "开始 / 继续实钓", [this] { close(true); });
    later = command(row, "稍后再看", [this] { close(false); });
    goal = command(column, "前往当前目标", [this] {
        // Closing comes first, so perform_next() acts with the earlier pause state and mouse mode
        // already back.
        close(false);
        if (TaskGuidance* g = world ? world->component<TaskGuidance>() : nullptr) g->perform_next();
    });
    goal->set_tooltip_text("关闭指引并打开当前任务、交付对话或目的地海图");
    hide();
    set_process(false);
}

std::string InterfaceGuide::key(int command) const {
    const GameSettings* s = world ? GameSettings::find(world) : nullptr;
    if (s) return s->key_name(command);
    // Without settings the command value itself is taken as a character code; CMD_FISH gets a
    // written name instead.
    return command == World::CMD_FISH ? std::string("Space") : std::string(1, char(command));
}

bool InterfaceGuide::refused() const {
    // Refusing while active protects the recorded state: a second open() would store the guide's
    // own pause, and close() would then leave the game paused.
    if (!world || active) return true;
    const eng::SceneTree* t = world->tree();
    const SeaTrade* trade = world->component<SeaTrade>();
    return (t && t->paused) || world->fishing || (trade && trade->is_busy()) || SeaChart::expanded_in(*world) ||
           world->voyage.menu_active || world->opening != nullptr;
}

void InterfaceGuide::refresh_others() {
    if (VoyageGuides* g = world->component<VoyageGuides>()) g->refresh();
}

bool InterfaceGuide::open() {
    if (refused()) return false;
    eng::SceneTree* t = world->tree();
    // Both are read before they are changed below, as close() writes exactly these values back.
    previous_pause = t && t->paused;
    previous_mouse = int(eng::mouse_mode());
    world->set_boat_velocity(glm::vec3(0.0f));
    world->speed = 0.0;
    world->dragging = false;
    // Must be set before show_page(), because layout() returns at once while active is false.
    active = true;
    // The first opening after a sale sets next_steps_seen and saves; later ones skip the write.
    // Adding the key works because a count above zero from sold_of() implies that story is an
    // object.
    if (sold_of(*world) > 0 && !(world->voyage.story.is_object() && world->voyage.story.value("next_steps_seen", false))) {
        world->voyage.story["next_steps_seen"] = true;
        ++saves;
        if (SeaTrade* trade = world->component<SeaTrade>()) trade->save();
    }
    // Raised before TaskGuidance steps and the other guides refresh, so both already run with the
    // guide flagged as open.
    world->set_flag("ui_guide_active", true);
    world->set_meta("ui_guide_active", true);
    if (t) t->paused = true;
    if (TaskGuidance* g = world->component<TaskGuidance>()) g->step(0.0);
    refresh_others();
    if (LiveLesson* l = world->component<LiveLesson>(); l && l->ui) l->ui->hide();
    eng::set_mouse_mode(eng::MouseMode::VISIBLE);
    show();
    set_process(true);
    show_page(0);
    return true;
}

void InterfaceGuide::show_page(int index) {
    page = std::clamp(index, 0, PAGE_COUNT - 1);
    const bool sold = world && sold_of(*world) > 0;
    heading->set_text(heading_for(page, sold));
    const Keys keys = [this](int c) { return key(c); };
    std::string text = desktop_text(page, keys, sold);
    if (world && MobileControls::touch_mode(world)) {
        const MobileControls* m = MobileControls::of(world);
        text = touch_text(page, text, keys, m && m->wheel_style() == 1);
    }
    copy->set_text(text);
    previous->set_disabled(page == 0);
    next->set_text(page == PAGE_COUNT - 1 ? "完成" : "下一步");
    lesson_button->set_visible(page == 9 || page == PAGE_COUNT - 1);
    layout();
    // The second pass runs after this call; if the guide has been closed by then, layout() does
    // nothing.
    if (eng::SceneTree* t = tree()) t->call_deferred([this] { layout(); });
}

void InterfaceGuide::advance() {
    if (page >= PAGE_COUNT - 1) close(false);
    else show_page(page + 1);
}

void InterfaceGuide::close(bool continue_lesson) {
    // The guard keeps a second call from writing an old pause and mouse mode over the current
    // ones. It also vouches for world, since active is set only in open(), after refused() has
    // checked the pointer.
    if (!active) return;
    active = false;
    hide();
    set_process(false);
    world->set_flag("ui_guide_active", false);
    world->set_meta("ui_guide_active", false);
    if (eng::SceneTree* t = world->tree()) t->paused = previous_pause;
    eng::set_mouse_mode(eng::MouseMode(previous_mouse));
    refresh_others();
    LiveLesson* lesson = world->component<LiveLesson>();
    // Only the lesson button resumes the lesson. On any other way out an active lesson is just
    // refreshed, as open() had hidden its panel.
    if (continue_lesson) {
        if (lesson && lesson->machine) lesson->machine->resume();
    } else if (lesson && lesson->machine && lesson->machine->active) {
        lesson->refresh();
    }
}

eng::Control* InterfaceGuide::target() const {
    if (!world) return nullptr;
    const std::string tag = PAGES[size_t(page)].target;
    const IslandStory* story = world->component<IslandStory>();
    if (tag == "story") return story ? story->button : nullptr;
    if (tag == "chart") return world->component<SeaChart>();
    if (tag == "quest") {
        const CommissionController* q = world->component<CommissionController>();
        // Without a visible tracker the quest page falls back to the story button, so the halo
        // still has something to mark.
        if (q && q->tracker && q->tracker->is_visible_in_tree()) return q->tracker;
        return story ? story->button : nullptr;
    }
    const SailingHud* hud = world->component<SailingHud>();
    if (tag == "resources") return hud ? hud->footer : nullptr;
    if (tag == "fish") return world->hud.fish_button;
    if (!hud) return nullptr;
    const auto it = hud->guide_targets.find(tag == "相机" ? std::string(CAMERA_HINT) : tag);
    return it == hud->guide_targets.end() ? nullptr : it->second;
}

void InterfaceGuide::layout() {
    if (!active || !ui) return;
    const Vec2 view = ui->size();
    // Large windows grow the card with the HUD; small ones keep its text at full size.
    const float k = std::max(1.0f, TradeArt::content_scale(view));
    // Width in unscaled units: a view 390 wide at k 1 gives 358, with 16 free on each side. At
    // 1920 and k 1.5 it is 480, drawn 720 wide, and the card starts at x 600.
    const float w = std::min(480.0f, view.x / k - 32.0f);
    panel->set_custom_minimum_size({w, 0.0f});
    // The height goes to zero first, so the minimum is measured at this width, where the wrapped
    // text decides how tall the card gets.
    panel->set_size({w, 0.0f});
    const Vec2 s = panel->combined_minimum_size();
    panel->set_size({w, s.y});
    panel->set_scale({k, k});
    panel->set_position({std::round((view.x - w * k) * 0.5f), std::round((view.y - s.y * k) * 0.5f)});
    eng::Control* t = target();
    if (!shown_on_screen(t, view)) {
        highlight->hide();
        return;
    }
    const eng::Rect2 r = t->global_rect().grow(4.0f);
    highlight->set_position(r.position);
    highlight->set_size(r.size);
    highlight->show();
}

void InterfaceGuide::process(double) {
    // Repeated each frame, so the halo follows a control that moves, appears or vanishes, and the
    // card a resized window.
    if (active) layout();
}

void InterfaceGuide::input(eng::InputEvent& ev) {
    if (!active) return;
    if (ev.type == eng::InputEvent::Type::MOUSE_BUTTON || ev.type == eng::InputEvent::Type::MOUSE_MOTION ||
        ev.type == eng::InputEvent::Type::WHEEL)
        return;
    // Set ahead of the key test, so key releases and unused keys are marked as handled too. Mouse
    // events have left above without the mark, which keeps the card's buttons clickable.
    ev.handled = true;
    if (!ev.is_key_press()) return;
    if (ev.keycode == eng::key::ESCAPE) close(false);
    else if (ev.keycode == eng::key::ENTER) advance();
}

}  // namespace game
