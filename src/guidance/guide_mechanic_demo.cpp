/*
 * Plays a short captioned demonstration driven by one clock, elapsed. enter_tree() builds the
 * child widgets, process() moves the clock while the widget is visible, and update_demo() derives
 * the caption, the symbol's phase and the bar from it, so they can't drift apart. Replay and a
 * change of cause both go through restart(), which sets the clock back to zero.
 */
#include "guidance/guide_mechanic_demo.h"

#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/label.h"
#include "engine/ui/popups.h"
#include "engine/ui/range.h"
#include "fishing/fishing_action_icon.h"
#include "fishing/fishing_session.h"
#include "guidance/lesson_instructions.h"

namespace game {

namespace {

const char* tint_of(const std::string& kind) {
    if (kind == "snap") return "#ff9c86";
    if (kind == "power") return "#f3c86b";
    return "#8ee3c1";
}

}  // namespace

FishingMechanicDemo::FishingMechanicDemo() : eng::Control("MechanicDemo") {}

std::string FishingMechanicDemo::caption(const std::string& kind, int step, int mode,
                                         const std::string& cast_key, bool touch) {
    std::string text;
    if (kind == "power") {
        const int64_t health = std::llround(FishingSession::POWER_HEALTH * 100.0);
        const int64_t chance = std::llround(FishingSession::POWER_CHANCE * 100.0);
        const std::string lines[3] = {
            eng::format("① 鱼体力低于 %d%%，靠近提鱼距离，持续收线。", health),
            eng::format("② 每条鱼只判定一次，%d%% 概率触发。此处演示触发成功，无需额外按键。", chance),
            "③ 金色图标亮起：强力甩竿把鱼提起。未触发则继续正常遛鱼；动作结束还要点「入护」。"};
        text = lines[std::clamp(step, 0, 2)];
    } else if (kind == "snap") {
        const std::string lines[3][3] = {
            {"① 一直硬收线：张力超过安全区，鱼线耐受开始下降。", "② 持续超载：鱼线耐受耗尽 → 断线，鱼逃走。",
             "③ 应对：松开收线，调低泄力，张力回落再跟竿；不要一直放任外跑。"},
            {"① 完全松线：鱼开始外跑，外跑距离逐渐累积。",
             eng::format("② 外跑达到 %.0f 米 → 鱼挣断线逃跑。", FishingSession::SLACK_ESCAPE_METERS),
             "③ 应对：安全张力时主动收线、抬竿，按有效收线量抵消外跑进度。"},
            {"① 鱼持续冲刺：剩余鱼线越来越少。", "② 鱼冲到余线尽头并耗尽缓冲 → 断线。",
             "③ 应对：抛竿预留余线，及早收近鱼；别让它一直跑到线尽头。"}};
        // mode picks the row and step the column. Both are clamped, so an index out of range shows
        // the nearest caption instead of reading past the table.
        text = lines[std::clamp(mode, 0, 2)][std::clamp(step, 0, 2)];
    } else {
        const std::string lines[3] = {
            "① 鱼漂轻晃：只是试探，现在扬竿会脱钩。",
            "② 咬钩下沉只是扬竿时机，按左键或 " + cast_key + " 扬竿。",
            "③ 小鱼有 30% 概率「刺鱼成功」直接上鱼；其余小鱼及中、大型鱼收线角力。"};
        text = lines[std::clamp(step, 0, 2)];
    }
    if (touch) {
        // This must repeat the wording of the second "hook" line exactly, with the same cast_key;
        // if one is edited alone, touch players keep the mouse wording.
        text = LessonInstructions::replace_all(text, "按左键或 " + cast_key + " 扬竿", "点右下「扬竿」");
        text = LessonInstructions::replace_all(text, "额外按键", "额外操作");
    }
    return text;
}

void FishingMechanicDemo::enter_tree() {
    eng::Control::enter_tree();
    // Entering the tree again keeps the first set of children; without the flag a second column
    // would be added.
    if (!built_) build();
}

void FishingMechanicDemo::build() {
    built_ = true;
    auto* column = add_child<eng::VBoxContainer>("Column");
    column->add_theme_constant_override("separation", 6);
    column->set_anchors_preset(eng::LayoutPreset::FULL_RECT);
    auto* row = column->add_child<eng::HBoxContainer>("Row");
    row->add_theme_constant_override("separation", 12);
    symbol = row->add_child<FishingActionIcon>();
    symbol->set_custom_minimum_size({54.0f, 54.0f});
    symbol->configure(kind, eng::Color::hex(tint_of(kind)));
    explanation = row->add_child<eng::Label>("", "Explanation");
    explanation->set_font_size(15);
    explanation->set_autowrap(true);
    explanation->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    progress = column->add_child<eng::ProgressBar>("Progress");
    progress->set_custom_minimum_size({0.0f, 12.0f});
    progress->show_percentage = false;
    progress->set_max(100.0);
    auto* controls = column->add_child<eng::HBoxContainer>("Controls");
    replay = controls->add_child<eng::Button>("重播演示", "Replay");
    replay->pressed.connect(this, [this] { restart(); });
    if (kind == "snap") {
        causes = controls->add_child<eng::OptionButton>("Causes");
        for (const char* cause : {"持续高张力", "松线外跑 15 米", "余线耗尽"}) causes->add_item(cause);
        causes->select(std::clamp(mode, 0, 2));
        // Connected after the initial select(), so filling the list can't set off a restart.
        causes->item_selected.connect(this, [this](int index) {
            mode = std::clamp(index, 0, 2);
            restart();
        });
    }
    update_demo();
}

void FishingMechanicDemo::restart() {
    elapsed = 0.0;
    running = true;
    update_demo();
}

void FishingMechanicDemo::update_demo() {
    // At 3.5 s this is step 1, with the bar at about 58. At exactly 6 s the division gives 3, and
    // the minimum keeps the last caption, step 2.
    const int step = std::min(2, int(std::floor(elapsed / STEP)));
    // The pointers are null until build() has run, so an earlier restart() resets the clock and
    // draws nothing.
    if (symbol) symbol->set_demo_phase(elapsed / LENGTH);
    if (progress) progress->set_value(std::min(100.0, elapsed / LENGTH * 100.0));
    if (explanation) explanation->set_text(std::string(HEADER) + "\n" + caption(kind, step, mode, cast_key, touch));
}

void FishingMechanicDemo::process(double dt) {
    if (!running || !is_visible_in_tree()) return;
    // Clamping to LENGTH lets the last update draw a full bar before running goes off. After that,
    // a new touch or cast_key value shows only with the next restart() or update_demo().
    elapsed = std::min(LENGTH, elapsed + dt);
    update_demo();
    if (elapsed >= LENGTH) running = false;
}

}  // namespace game
