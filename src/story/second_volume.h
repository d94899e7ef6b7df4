#pragma once
// What the main story asks of its second volume. The volume's controller sits above the story
// in the build and hands itself to the story once it is made; until then the story holds none
// and the volume is not offered.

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
};

}  // namespace game
