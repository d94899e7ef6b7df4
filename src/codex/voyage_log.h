#pragma once
// The voyage log's record, VoyageLogState, kept in the story record under "voyage_log":
// {"active": TripRecord or {}, "records": [TripRecord, newest first, <= 20],
//  "album": {id: AlbumEntry}, "visited": [port ids], "deliveries": {"0".."5": species id or ""}}.
// For now the record, its rules and the trip factory; the detector and card come with the
// world.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

class VoyageLog {
  public:
    using json = nlohmann::json;

    static constexpr size_t MAX_RECORDS = 20;
    static constexpr size_t MAX_ALBUM = 64;
    static constexpr size_t MAX_ALBUM_KEY_CHARS = 80;
    static constexpr size_t MAX_ALBUM_TEXT_CHARS = 500;
    static constexpr size_t MAX_TITLE_CHARS = 100;
    static constexpr size_t MAX_LIST = 100;
    static constexpr size_t MAX_LINE_CHARS = 300;
    static constexpr double MAX_AMOUNT = 1e12;
    static constexpr const char* DEFAULT_TITLE = "随心出航";
    // Port ids by resident index.
    static constexpr std::array<std::string_view, 6> PORTS = {"home",    "town", "industry",
                                                              "transit", "reef", "harbor"};

    // No trip, no records, empty album, no visited port, no delivery.
    static json initial();
    static bool valid(const json& value);
    static bool valid_trip(const json& trip);
    // A new running trip. The title is cut to 100 characters and an unknown target dropped,
    // money and distance start at zero, so the trip always passes `valid_trip`.
    static json make_trip(std::string_view title, std::string_view target, double day, double time,
                          double wallet);
    // Adds a line to one of a trip's lists ("fish", "new_fish", "events", "people") the way
    // the log keeps them: once each, never empty, cut to 300 characters, at most 100 entries.
    // Returns whether the list grew.
    static bool add_line(json& trip, std::string_view list, std::string_view line);
    // A landed fish into the log `state` (made fresh when there is none yet): the running trip, or
    // a new one under the default title begun at `day`, `time` with `wallet` coins, lists the
    // species under "fish" and, when it was not yet discovered, under "new_fish".
    static void caught(json& state, std::string_view id, bool is_new, double day, double time,
                       double wallet);
    // A trip begun by name (a boat trial): a running trip only takes the new title and target,
    // otherwise a new one begins at `day`, `time` with `wallet` coins.
    static void start(json& state, std::string_view title, std::string_view target, double day,
                      double time, double wallet);
    // A keepsake, earned once per id with the day it was earned ("notebook" without an icon);
    // a running trip notes "纪念：" and the title. A full album or an over-long id takes nothing.
    static void album(json& state, std::string_view id, std::string_view title,
                      std::string_view text, std::string_view icon, double day);
    // Books the coin change since the running trip's last look into its income or expense;
    // without a running trip nothing changes.
    static void observe_money(json& state, double coins);
};

}  // namespace game
