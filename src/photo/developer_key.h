#pragma once
// The developer password's SHA-256 as this build was configured with it ("" when none was).
#include <string_view>

namespace game {

std::string_view developer_access_digest();

}  // namespace game
