#include "volume_two/volume_two_diary.h"

namespace game {

// The chapter pages are still to come: nothing is open, nothing is drawn.
bool VolumeDiaryPages::chapter_done(int) const { return false; }
std::string VolumeDiaryPages::chapter_status(int) const { return "未解锁"; }
bool VolumeDiaryPages::chapter_unlocked(int) const { return false; }
int VolumeDiaryPages::current_chapter() const { return 0; }
std::string VolumeDiaryPages::lock_reason(int) const { return {}; }
void VolumeDiaryPages::browse(StoryBook&, int) {}
void VolumeDiaryPages::render_directory(StoryBook&) {}
void VolumeDiaryPages::render(StoryBook&) {}

}  // namespace game
