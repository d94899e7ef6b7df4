/*
 * Picks the short Chinese text shown for a side story from its id, its saved state and its current
 * page. summary() tries its cases from the most special to the most general: the late fish soup of
 * "lin", the two closing nodes, a completed story, the greens-only evening, and last the text of
 * the page's scene. The other functions look words up in one constant table keyed by story id and
 * give an empty view for an id that is not in it.
 */
#include "story/side_story_summary.h"

#include <algorithm>
#include <array>

#include "data/record_checks.h"

namespace game::SideStorySummary {

namespace {

// scenes is indexed by scene number minus 1 and results by branch letter minus 'A', so the order
// of the entries matters.
struct StoryWords {
    std::string_view story;
    std::string_view title;
    std::array<std::string_view, 5> scenes;
    std::array<std::string_view, 3> results;  // A, B, C
    std::string_view goodbye;
};

constexpr StoryWords WORDS[] = {
    {"lin",
     "帮vu请搬运工吃顿饭",
     {"vu答应请搬运工们吃晚饭，却还没想好做什么。听她说说，帮她出个主意。",
      "选今晚的菜：按老方子煮鱼汤、鱼汤煎鱼两样都做，或者今晚先吃青菜。",
      "vu在备菜，需要一条新鲜的鱼。去钓一条来，带回她的灶台边。",
      "饭菜端上桌了，搬运工们围坐下来。看看大家吃得怎么样。",
      "一顿饭吃完了，vu在收拾灶台。陪她说几句话，就可以告别了。"},
     {"老方子的鱼汤暖了一屋子的人", "鱼汤和煎鱼摆满了热闹的一桌", "清淡吃了一顿，鱼汤留到下回"},
     "vu：饭总有吃完的时候，人可要常来。下回路过橘香街，进来喝口汤。"},
    {"copper",
     "帮老铜修好师父的旧桌",
     {"老铜的旧木桌腿松了，他正蹲着量尺寸。坐下或站着，看他量一量。",
      "这桌是老铜的师父做的。听完后要选修成工作台、做茶桌，或配椅子脚凳。",
      "老铜问你怎么修：垫高当工作台、锯矮做茶桌，或配上椅子和脚凳。",
      "老铜照你的主意动手修桌子了。在一旁搭把手，或者看着他干。",
      "桌子修好了，老铜请你坐下喝茶。收下他的心意，就可以告别了。"},
     {"旧桌垫高了，成了老铜的工作台", "旧桌锯矮了，成了歇脚的茶桌", "旧桌旁添了一把新椅子和脚凳"},
     "老铜：桌子修好了，人也得歇歇。有空来工坊坐坐，茶管够。"},
    {"awi",
     "帮阿苇找回三只篮子",
     {"阿苇晾在外头的三只篮子不见了。帮她找找，或者先听她说说经过。",
      "门口有水痕和苇叶。找到后要选拿回铺子洗、请老铜刷油，或送老铜一只。",
      "原来篮子是被老铜借去了。和阿苇商量一下，这三只篮子怎么还。",
      "篮子正照你们说好的办法处理。帮着搭把手，等它们回到原处。",
      "篮子都回到铺子了，阿苇系上了红绳。听她道声谢，就可以告别了。"},
     {"三只篮子都洗干净拿回了铺子", "三只篮子都让老铜刷上了桐油", "一只篮子留给了老铜装工具用"},
     "阿苇：篮子都回家了，你也早点回家。起风的日子，记得来搭把手。"},
    {"post",
     "帮阿轨送出一封旧信",
     {"阿轨翻出一封写着旧地名的信，不知该往哪里送。先看看信封。",
      "查清旧地名后，要选照现行店名送、新旧名都写上，或先退回寄信处问清。",
      "旧桥洞就是现在的铁锚港。和阿轨商量一下，这封信到底怎么送。",
      "阿轨照你的主意处理好了信封。把信送到铁锚港的船具行去吧。",
      "信送到了收信人的手里。听阿轨再说几句，就可以告别了。"},
     {"信照着现行店名送到了船具行", "信封写上新旧两个名字送到了", "信退回问清后送到了收信人手里"},
     "阿轨：信送到了，我的心也落了地。往后有你的信，我第一个送。"},
    {"mei",
     "帮梅婆把画送去渡口",
     {"梅婆要送一幅画去渡口的画展，拿不定主意。走近些，帮她看看画。",
      "看完画里的细节，要选只送窗景、只送灯塔，或把两幅改小一起送去。",
      "梅婆把窗景和灯塔并排摆好了，等你帮她决定送哪一幅去渡口。",
      "梅婆正在给画装框打包。照她的意思，帮着把画准备好。",
      "画要送去渡口了。等阿轨来取，或亲手送去，再回来告诉梅婆。"},
     {"那幅窗景挂在了渡口的画展上", "那幅灯塔挂在了渡口的画展上", "两幅小画并排挂在了渡口画展"},
     "梅婆：画有人看，我就放心了。你常来，我给你画一张你的船。"},
};

constexpr std::string_view LIN_MEAL_SERVED =
    "欠着的那锅鱼汤终于熬好了，搬运工们都来了。坐下来一起喝吧。";
constexpr std::string_view LIN_MEAL_EATEN =
    "补上的鱼汤已经喝完了，vu的小黑板擦得干干净净。有空常来坐坐。";
constexpr std::string_view LIN_GREENS = "今晚只做青菜，不需要你去钓鱼。帮vu洗洗菜，一起把饭做好。";
constexpr std::string_view NEXT_VOYAGE = "这段故事告一段落。可以继续翻爷爷的日记，也可以随意出海。";
constexpr std::string_view AFTER_COMPLETION =
    "故事已经完成，随时可以回来找他们聊聊，也别忘了继续主线。";
constexpr std::string_view ENDING_WITHOUT_RESULT = "这段故事就要告一段落了";
constexpr std::string_view DONE_WITHOUT_RESULT = "这段故事已经结束了";

// The pointer leads into the constant table, so it stays valid; an unknown id gives nullptr, which
// callers must test.
const StoryWords* words(std::string_view story) {
    for (const StoryWords& w : WORDS) {
        if (w.story == story) return &w;
    }
    return nullptr;
}

// The view points into the string held by state, so it must not outlive state or a change of that
// value. A value that is not a string reads as empty.
std::string_view text_at(const json& state, std::string_view key) {
    const json& v = RecordChecks::at(state, key);
    return v.is_string() ? std::string_view(v.get_ref<const std::string&>()) : std::string_view();
}

bool has_fact(const json& state, std::string_view fact) {
    return RecordChecks::is_true(RecordChecks::at(RecordChecks::at(state, "facts"), fact));
}

std::string two_lines(std::string_view a, std::string_view b) {
    std::string s(a);
    s += '\n';
    s += b;
    return s;
}

}  // namespace

std::string_view title(std::string_view story) {
    const StoryWords* w = words(story);
    return w ? w->title : std::string_view();
}

std::string_view scene(std::string_view story, int scene) {
    const StoryWords* w = words(story);
    if (!w) return {};
    // Scene 1 gives entry 0; scene 0 is held at entry 0 and scene 9 at entry 4, so the index stays
    // inside the five texts.
    return w->scenes[size_t(std::clamp(scene - 1, 0, 4))];
}

std::string_view result(std::string_view story, std::string_view branch) {
    const StoryWords* w = words(story);
    // The length is tested before branch[0] is read, so an empty branch is harmless; "B" gives
    // entry 1, while "AB" and "D" give nothing.
    if (!w || branch.size() != 1 || branch[0] < 'A' || branch[0] > 'C') return {};
    return w->results[size_t(branch[0] - 'A')];
}

std::string_view goodbye(std::string_view story) {
    const StoryWords* w = words(story);
    return w ? w->goodbye : std::string_view();
}

std::string summary(std::string_view story, const json& state, const SideStoryNode& page) {
    std::string_view node = text_at(state, "node");
    std::string_view branch = text_at(state, "branch");
    // The node is tested before the fact of the same name, so the text of the meal being served
    // wins while the story stands on that node.
    if (story == "lin" && node == "next_meal") return std::string(LIN_MEAL_SERVED);
    if (story == "lin" && branch == "C" && has_fact(state, "next_meal")) {
        return std::string(LIN_MEAL_EATEN);
    }
    std::string_view outcome = result(story, branch);
    if (node == "farewell" || node == "next_voyage") {
        // Without a known branch a general sentence fills the first line, which would otherwise be
        // blank.
        if (outcome.empty()) outcome = ENDING_WITHOUT_RESULT;
        return two_lines(outcome, node == "farewell" ? goodbye(story) : NEXT_VOYAGE);
    }
    // Tested after the closing nodes, so a completed story still standing on "farewell" shows the
    // goodbye.
    if (RecordChecks::is_true(RecordChecks::at(state, "completed"))) {
        if (outcome.empty()) outcome = DONE_WITHOUT_RESULT;
        return two_lines(outcome, AFTER_COMPLETION);
    }
    // The third scene text of "lin" asks for a fresh fish, which does not fit an evening of
    // greens, so this node has its own words.
    if (story == "lin" && node == "C_prepare") return std::string(LIN_GREENS);
    return std::string(scene(story, page.scene));
}

}  // namespace game::SideStorySummary
