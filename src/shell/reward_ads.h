#pragma once
// The rewarded-advert service. No advert provider is configured on a desktop, so nothing is
// ever offered and every request is refused at once.
#include <string>

#include "engine/core/node.h"

namespace game {

class RewardAds : public eng::Node {
  public:
    static constexpr const char* SERVICE_NAME = "RewardAds";
    RewardAds();

    bool configured() const { return false; }
    bool ad_ready() const { return false; }
};

}  // namespace game
