#pragma once
// The diary's "故人" section: a page for each person whose story the player can follow, Old
// Corn first and the five residents after him. The left page lists them in a foldable group;
// the right page tells the chosen person's goal in plain words, what has been read, the fish
// the story asks for and buttons that lead to the person. It reads the stories and never moves
// them on: its buttons close the book and hand over to the conversation, the chart or the task
// hub. Nothing here is saved.
#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

class StoryBook;

class DiarySidePages {
  public:
    using json = nlohmann::json;

    static constexpr std::array<const char*, 6> IDS = {"corn", "lin",  "copper",
                                                       "awi",  "post", "mei"};
    // Old Corn's story has no title in its data; the page gives it one.
    static constexpr const char* CORN_TITLE = "旧网新帆";
    static constexpr const char* EMPTY_HISTORY = "还没有记录。去码头打个招呼吧。";
    // What to do at the four nodes where the conversation's summary speaks of its own buttons.
    static constexpr const char* CORN_WELCOME_NEW =
        "老玉米在家园码头等你。靠岸跟他打个招呼，他会陪你钓上第一条鱼。";
    static constexpr const char* CORN_WELCOME_SEEN =
        "老玉米说，你的渔获他都记在一本小册子上。哪天想再听一遍钓鱼的门道，回码头找他就行。";
    static constexpr const char* CORN_NOTEBOOK =
        "老玉米有一本记鱼讯的旧笔记本要送你。回家园码头，从他手里接过来。";
    static constexpr const char* CORN_ORANGE_NOTE =
        "老玉米写了张纸条，要你捎给橘香街岛的vu。去码头跟他说一声，就能动身了。";
    static constexpr const char* CORN_NET_ASK =
        "老玉米的渔网破了，补网得两个人。去码头问问他，要不要帮他扯着网边。";

    // The person shown; other modules may set it to one of IDS and rebuild the book.
    std::string selected = "corn";
    // The right page shows what has been read instead of the goal.
    bool reading = false;
    // The people group of the directory is folded.
    bool collapsed = false;

    static bool is_person(std::string_view id);

    void render(StoryBook& book);
    void choose(StoryBook& book, const std::string& id);
    void follow(StoryBook& book);
    void track(StoryBook& book, const json& order, bool ready, bool lin);
    bool done(const StoryBook& book, const std::string& id) const;

    // The directory entry's title ("老玉米 · " and his title, else the story's name and title).
    static std::string entry_title(std::string_view id);
    // The resident index at whose dock the person's story goes on.
    int destination(const StoryBook& book, const std::string& id) const;
    // The plain goal shown for a person's current stage.
    std::string goal(const StoryBook& book, const std::string& id) const;
    // The fish the person's story asks for now; an empty object when none.
    json order(const StoryBook& book, const std::string& id) const;

  private:
    const json& side_state(const StoryBook& book, const std::string& id) const;
    void render_directory(StoryBook& book);
    void render_record(StoryBook& book, bool finished);
    void render_goal(StoryBook& book);
    json empty_ = json::object();
};

}  // namespace game
