#pragma once
// What Lin and Old Corn say in the second volume's scenes. Paged scenes hold one entry per
// line the player reads; every line fits one page of the conversation panel.
#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game::VolumeTwoTexts {

extern const std::array<std::string_view, 3> LIN;
extern const std::array<std::string_view, 2> TERMS;
extern const std::string_view STOCK;
extern const std::array<std::string_view, 2> ACCEPTED;
extern const std::string_view ORDER;
extern const std::string_view KEEP_ONE;
extern const std::string_view KEEP_COPY;
extern const std::string_view CANCEL;
extern const std::string_view RECEIPT_CANCELLED;
extern const std::string_view RECEIPT_PAID;
extern const std::string_view PAIR_SAME_SIZE;
extern const std::string_view PAIR_APART;
extern const std::string_view PAIR_SETTLED;
extern const std::string_view INVITE_NEW;
extern const std::string_view INVITE_ENDED;
extern const std::array<std::string_view, 4> INVITE;
// Old Corn while he sails along: heading home, or out at the water.
extern const std::string_view ABOARD_HOMEWARD;
extern const std::string_view ABOARD_OUTWARD;

// Lin's line on the receipt scene for the volume's record.
std::string receipt_line(const nlohmann::json& state);

}  // namespace game::VolumeTwoTexts
