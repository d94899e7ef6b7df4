#pragma once
// The version this build was configured with (the project's version in CMake).
#include <string_view>

namespace game {

std::string_view build_version();

}  // namespace game
