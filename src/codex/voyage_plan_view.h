#pragma once
// The handbook's history page: one card per trip of the voyage log, the running one first,
// then the keepsake album. It only reads the log.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/ui/geometry.h"

namespace eng {
class Node;
}

namespace game {

class FishCodex;

namespace VoyagePlanView {

inline constexpr const char* GOLD = "#e2c687";
inline constexpr const char* TEXT = "#d4dfce";

void history(FishCodex& panel);
void record_card(FishCodex& panel, const nlohmann::json& record, bool ongoing);
void label(FishCodex& panel, eng::Node* parent, const std::string& text, int size, const eng::Color& color);

}  // namespace VoyagePlanView

}  // namespace game
