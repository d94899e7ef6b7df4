#pragma once
// What a conversation asks of the stories: the main story's chapter, Old Corn's story, the
// residents' side stories and the second volume. The story modules implement it and hand it to
// the router when they are built; until then the router holds none and every story step of a
// conversation is skipped.
#include <string>
#include <utility>
#include <vector>

namespace game {

class QuestPanel;

class ConversationStories {
  public:
    virtual ~ConversationStories() = default;

    // --- the main story ---
    virtual int chapter() const = 0;
    // The resident whose chapter it is (-1 for none) and its title.
    virtual int chapter_resident(int chapter) const = 0;
    virtual std::string chapter_title(int chapter) const = 0;
    virtual std::string invitation(int chapter) const = 0;
    // The journal steps of a chapter: text and whether it is done.
    virtual std::vector<std::pair<std::string, bool>> chapter_steps(int chapter) const = 0;
    virtual bool can_complete() const = 0;
    virtual bool lin_meal_complete() const = 0;
    virtual void open_book() = 0;
    virtual void navigate_chapter() = 0;

    // --- Old Corn's story ---
    virtual bool corn_available() const = 0;
    virtual bool corn_active() const = 0;
    virtual void set_corn_active(bool active) = 0;
    virtual bool corn_paused() const = 0;
    virtual void set_corn_paused(bool paused) = 0;
    virtual void set_corn_started() = 0;
    virtual std::string corn_node() const = 0;
    virtual bool corn_tracked() const = 0;
    virtual std::string corn_goal() const = 0;
    virtual void open_corn() = 0;
    virtual void render_corn(QuestPanel& panel) = 0;

    // --- the residents' side stories ---
    // The story ids in the stories' own order.
    virtual std::vector<std::string> side_ids() const = 0;
    virtual std::string side_name(const std::string& id) const = 0;
    virtual bool side_available(const std::string& id) const = 0;
    // The side story whose page is the conversation's page, "" for none.
    virtual std::string side_active() const = 0;
    // Makes every side story inactive (no replay, no order confirmation).
    virtual void deactivate_sides() = 0;
    virtual void side_topics(QuestPanel& panel) = 0;
    virtual void open_side(const std::string& id, const std::string& route) = 0;
    virtual void render_side(QuestPanel& panel) = 0;
    virtual std::string tracked_side() const = 0;
    virtual std::string side_node_title(const std::string& id) const = 0;

    // --- the second volume ---
    virtual bool volume_unlocked() const = 0;
    virtual bool volume_talking() const = 0;
    virtual void stop_volume_talk() = 0;
    virtual void open_volume(int person) = 0;
    virtual void render_volume(QuestPanel& panel) = 0;

    // Per refresh of the tracker.
    virtual void tick() = 0;
};

}  // namespace game
