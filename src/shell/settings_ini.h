#pragma once
// The INI-style syntax of settings.cfg, for the other files kept in the same format.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game::SettingsIni {

using Section = std::vector<std::pair<std::string, std::string>>;
// Section name -> entries in file order; a damaged line loses only itself.
std::map<std::string, Section> parse(std::string_view text);
// The value of the last entry of that name, or null.
const std::string* last_value(const Section& entries, std::string_view name);
// A whole or real number as the settings file spells one (may be infinite when out of range).
std::optional<double> parse_number(std::string_view raw);
// A real as the settings file writes one.
std::string real_text(double v);

}  // namespace game::SettingsIni
