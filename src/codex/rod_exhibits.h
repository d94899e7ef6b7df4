#pragma once
// The rod gallery's exhibit texts by rod level 0 to 6: where each rod comes from, its fighting
// feature and a short story, and its picture.
#include <array>
#include <string_view>

#include "engine/render/texture.h"

namespace eng {
class Node;
}

namespace game::RodExhibits {

inline constexpr std::array<std::string_view, 7> MODELS = {"driftwood", "bluefin", "abyss", "royal",
                                                           "frontier", "henglan", "christmas"};
inline constexpr std::array<std::string_view, 7> SOURCES = {
    "初始鱼竿", "岛屿商店购买", "雾灯行商购买", "宝箱获得", "完成 30 次群岛委托", "开发者解锁", "开发者解锁"};
extern const std::array<std::string_view, 7> FEATURES;
extern const std::array<std::string_view, 7> STORIES;

// The picture of a rod level from the library of `from`'s tree (a stand-in when none).
eng::TextureRef texture(const eng::Node* from, int level);

}  // namespace game::RodExhibits
