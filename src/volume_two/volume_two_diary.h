#pragma once
// The second volume's six chapter pages and their directory group in the leather book. The
// flags live only while the game runs; the volume's record decides what is done.
#include <string>

namespace game {

class VolumeTwo;
class StoryBook;

struct VolumeDiaryPages {
    static constexpr int CHAPTERS = 6;

    VolumeTwo* volume = nullptr;
    int selected = 0;
    bool return_choice = false;
    bool farewell = false;
    bool old_note = false;
    bool collapsed = false;

    bool chapter_done(int index) const;
    std::string chapter_status(int index) const;
    bool chapter_unlocked(int index) const;
    int current_chapter() const;
    std::string lock_reason(int index) const;
    void browse(StoryBook& book, int index);
    void render_directory(StoryBook& book);
    void render(StoryBook& book);
};

}  // namespace game
