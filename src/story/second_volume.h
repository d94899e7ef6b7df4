#pragma once
// What the main story asks of its second volume. The volume's controller sits above the story
// in the build and hands itself to the story once it is made; until then the story holds none
// and the volume is not offered.

#include <string>

namespace game {

class QuestPanel;

class SecondVolume {
  public:
    virtual ~SecondVolume() = default;
    virtual bool unlocked() const = 0;
    // A scene of the volume is the conversation's page.
    virtual bool talking() const = 0;
    virtual void stop_talk() = 0;
    virtual void open_talk(int person) = 0;
    virtual void render(QuestPanel& panel) = 0;
    // The volume's current step in words, and its diary pages (past the eighth chapter).
    virtual std::string goal() const = 0;
    virtual void open_journal() = 0;
    // A restored story record: the volume drops what it held for the running game.
    virtual void reset_session() = 0;
};

}  // namespace game
