#include "guidance/guide_mechanic_demo.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/label.h"
#include "engine/ui/range.h"
#include "fishing/fishing_action_icon.h"

namespace {

using game::FishingMechanicDemo;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Built as the lesson page builds it; the widget runs its frames only while on screen, so the
// test moves its clock by hand the way its frame does.
struct Demo : ::testing::Test {
    FishingMechanicDemo demo;
    void at(double seconds) {
        demo.elapsed = seconds;
        demo.update_demo();
    }
    std::string text() const { return demo.explanation->text(); }
};

TEST(MechanicDemoCaptions, StepsSwitchAtTwoAndFourSeconds) {
    struct Case {
        const char* kind;
        int mode;
        const char* steps[3];
    };
    const Case cases[] = {
        {"hook", 0, {"① 鱼漂轻晃", "② 咬钩下沉只是扬竿时机，按左键或 J 扬竿。", "③ 小鱼有 30% 概率"}},
        {"power", 0, {"① 鱼体力低于 12%", "② 每条鱼只判定一次，60% 概率触发。此处演示触发成功，无需额外按键。", "③ 金色图标亮起"}},
        {"snap", 0, {"① 一直硬收线", "② 持续超载", "③ 应对：松开收线"}},
        {"snap", 1, {"① 完全松线", "② 外跑达到 15 米", "③ 应对：安全张力时"}},
        {"snap", 2, {"① 鱼持续冲刺", "② 鱼冲到余线尽头", "③ 应对：抛竿预留余线"}},
    };
    for (const Case& c : cases) {
        for (int step = 0; step < 3; ++step)
            EXPECT_TRUE(has(FishingMechanicDemo::caption(c.kind, step, c.mode, "J", false), c.steps[step]))
                << c.kind << " " << c.mode << " " << step;
    }
    EXPECT_EQ(FishingMechanicDemo::caption("hook", 1, 0, "J", true), "② 咬钩下沉只是扬竿时机，点右下「扬竿」。");
    EXPECT_TRUE(has(FishingMechanicDemo::caption("power", 1, 0, "J", true), "无需额外操作"));
}

TEST_F(Demo, RunsSixSecondsThenRestsUntilReplayed) {
    demo.kind = "snap";
    demo.cast_key = "Space";
    demo.enter_tree();  // builds the parts and shows step 1 at once
    ASSERT_NE(demo.explanation, nullptr);
    EXPECT_TRUE(has(text(), FishingMechanicDemo::HEADER));
    EXPECT_TRUE(has(text(), "①"));
    at(1.99);
    EXPECT_TRUE(has(text(), "①"));
    at(2.0);
    EXPECT_TRUE(has(text(), "②"));
    at(4.0);
    EXPECT_TRUE(has(text(), "③"));
    EXPECT_NEAR(demo.symbol->demo_phase(), 4.0 / 6.0, 1e-9);
    at(6.0);
    EXPECT_DOUBLE_EQ(demo.progress->value(), 100.0);
    // Another cause during step 3 starts again at step 1 with that cause.
    demo.mode = 2;
    demo.restart();
    EXPECT_TRUE(demo.running);
    EXPECT_DOUBLE_EQ(demo.elapsed, 0.0);
    EXPECT_TRUE(has(text(), "① 鱼持续冲刺"));
    EXPECT_DOUBLE_EQ(demo.progress->value(), 0.0);
}

}  // namespace
