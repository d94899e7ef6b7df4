#include "fishing/fishing_audio.h"

namespace game {

FishingAudio::FishingAudio() { set_name("FishingAudio"); }
void FishingAudio::play_event(const std::string&, bool, double) {}
void FishingAudio::play_struggle(double, double, double, double) {}
void FishingAudio::play_breach(double, bool, double, double) {}
void FishingAudio::tick(const FishingSession&, bool, double) {}
void FishingAudio::stop_action() {}
void FishingAudio::stop_all() {}
void FishingAudio::apply_volume() {}

}  // namespace game
