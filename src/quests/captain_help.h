#pragma once
// Old Corn's help pages, "老玉米 · 船长指引": five short explanations of how to play, each with
// the button that takes the player straight to what it explains. Stateless.
#include <array>
#include <string>

namespace game {

class QuestPanel;

namespace CaptainHelp {

struct Topic {
    const char* key;
    const char* subtitle;
    const char* button;  // the topic button
};

inline constexpr std::array<Topic, 5> TOPICS = {{
    {"start", "我现在可以做什么？", "玩法"},
    {"gear", "鱼竿、鱼线轮怎么升级？", "换鱼竿"},
    {"treasure", "宝箱怎么打开？", "找宝箱"},
    {"daily", "悬赏一天能接几次？", "每日悬赏"},
    {"fight", "鱼怎么拉得上来？", "怎么遛鱼"},
}};
inline constexpr const char* HEADING = "老玉米 · 船长指引";
inline constexpr const char* MESSAGE = "点下面的按钮，直接标记地点或开始操作。";

// The body of a topic, with the game's own figures and the bound key of the interaction
// command ("start" for an unknown key).
std::string body(const std::string& key, const std::string& interact_key = "E");
void render(QuestPanel& panel, const std::string& topic);

}  // namespace CaptainHelp
}  // namespace game
