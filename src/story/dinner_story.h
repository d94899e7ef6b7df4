#pragma once
// The home dinner of the last chapter. For now its constants and the saved DinnerState
// ("dinner" of the story record); the pages come with the story book.
//
// DinnerState: {"version": 1, "phase": one of PHASES, "guests": {six ids: bool, corn and lin
// true}, "fish": [0 or 3 catch records], "table_text", "topic_text": texts <= 10000,
// "topic": side-story id or "", "future": one of FUTURES or "", "note": "", "fish", "none"}.

#include <array>
#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

class DinnerStory {
  public:
    using json = nlohmann::json;

    struct Guest {
        const char* id;
        const char* name;
    };
    static constexpr std::array<Guest, 6> NAMES = {{{"corn", "老玉米"},
                                                    {"lin", "vu"},
                                                    {"copper", "老铜"},
                                                    {"awi", "阿苇"},
                                                    {"post", "阿轨"},
                                                    {"mei", "梅婆"}}};
    static constexpr std::array<std::string_view, 9> PHASES = {
        "invite", "supply", "prep", "table", "topic", "future", "cleanup", "done", "legacy"};
    static constexpr std::array<std::string_view, 4> FUTURES = {"近处", "远处", "城里", "未定"};
    static constexpr std::array<std::string_view, 5> TOPICS = {"lin", "copper", "awi", "post",
                                                               "mei"};
    static constexpr size_t MAX_TEXT_CHARS = 10000;
    static constexpr size_t FISH_COUNT = 3;

    // Phase "invite", Old Corn and Lin invited, nothing else yet.
    static json initial();
    static bool valid(const json& value);
};

}  // namespace game
