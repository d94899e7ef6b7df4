#pragma once

#include <optional>

#include <glm/vec3.hpp>

namespace game {

// What a cast looks like to the rules that choose its fish. Built fresh for every cast by the
// world root; other callers fill only the keys they know, and every reader treats each key as
// optional (a present key switches its step of the catch draw on).
struct CastContext {
    // Predicted landing point in world metres, x and z already wrapped into [-380, 380).
    std::optional<glm::vec3> point;
    std::optional<bool> night;
    std::optional<int> weather;           // 0 薄雾, 1 晴朗, 2 骤雨, 3 浓雾
    std::optional<int> bait;              // bait level 0 to 2
    std::optional<int> gear;              // rod level 0 to 6
    std::optional<double> cast_distance;  // metres
    std::optional<double> depth;          // metres, 0.5 to 3.0
};

}  // namespace game
