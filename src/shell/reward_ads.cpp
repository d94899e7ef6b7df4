#include "shell/reward_ads.h"

namespace game {

RewardAds::RewardAds() : eng::Node(SERVICE_NAME) { set_process_mode(ProcessMode::ALWAYS); }

}  // namespace game
