#pragma once

// The four boats of the fleet and the validator of the saved fleet record.

#include <array>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game::BoatCatalog {

struct BoatRecord {
    std::string_view id;
    std::string_view title;
    std::string_view role;
    int price = 0;
    double speed = 0.0;                        // m/s
    std::optional<double> acceleration;        // readers use 3.5 when absent
    std::optional<double> boost_acceleration;  // readers use the world's 5.2 when absent
    int cargo = 0;                             // base reserve capacity
    double beam = 0.0;                         // hull outline, model units
    double bow = 0.0;
    double stern = 0.0;
    std::string_view detail;
};

inline constexpr std::string_view STARTER = "starter";

inline constexpr std::array<BoatRecord, 4> BOATS = {{
    {"starter", "旧港号", "爷爷留下的小船", 0, 6.0, std::nullopt, std::nullopt, 60, 1.18, 3.0, 2.6,
     "爷爷每年亲手上油的木甲板 · 现在由你续写航海笔记"},
    {"swift", "飞梭号", "速度型", 2400, 12.0, 6.0, 9.0, 60, 1.12, 3.6, 3.2,
     "青白细长快艇 · 双舷外机、快速起步 · Shift 加速 18 m/s"},
    {"mule", "海骡号", "仓储型", 2800, 5.7, std::nullopt, std::nullopt, 180, 2.1, 3.6, 3.6,
     "赭黄双体货船 · 宽甲板、侧吊机、密封货箱"},
    {"tide", "巡潮号", "均衡型", 3200, 7.2, std::nullopt, std::nullopt, 110, 1.43, 3.25, 3.15,
     "砖红远航渔船 · 尾部作业架、绞盘、分舱鱼井"},
}};

// The row with that id, or an empty record (empty id).
const BoatRecord& boat(std::string_view id);
// FleetState {active, owned}: the starter and the active boat owned, every key a known boat,
// every value exactly true.
bool valid_state(const nlohmann::json& value);

}  // namespace game::BoatCatalog
