/*
 * Holds the dialogue of the second volume as constants and picks the line that closes a receipt.
 * Scenes read the constants directly, while receipt_line chooses by the order word first and by
 * the number of fish second.
 */
#include "volume_two/volume_two_texts.h"

#include "volume_two/volume_two.h"

namespace game::VolumeTwoTexts {

const std::array<std::string_view, 3> LIN = {
    "你：听说你天天给街坊做饭，鱼都是从外头收的？要是缺鱼，我出海顺路给你带。",
    "vu：哟，小船长想接我的鱼单？我那锅汤就等两条桃霞花鲈，街口的孩子们盼着呢。",
    "vu：先问一句——鱼已经在你舱里了，还是得现去钓？",
};

const std::array<std::string_view, 2> TERMS = {
    "vu：规矩简单：两条普通桃霞花鲈，炫彩的不收，那么好看留着自己看。饭不等鱼，你别赶。",
    "vu：照行情按品种、重量和个头算钱，每条先报价，你点头我才收。不限日子，想撤单当面说一声就成。",
};

const std::string_view STOCK =
    "vu：现在给一条，当场结清，往后不欠第二条；两条一起也行。先看价钱，再说成交。";

const std::array<std::string_view, 2> ACCEPTED = {
    "vu：回来要是只带了一条也不要紧，当面结清就是，我不记你的账。",
    "你把鱼单对折两下，夹进日记本里，正好压在书签旁边。",
};

const std::string_view ORDER = "vu：鱼单还在我这儿。这一单，你想怎么结？";
const std::string_view KEEP_ONE = "vu：这一条你先留着，两条一块儿来，我好一锅炖。";
const std::string_view KEEP_COPY = "vu：那就照原单来，我这儿也留着一联，等你的好消息。";
// One string with two speakers, parted by the line break.
const std::string_view CANCEL = "你：这一单我先不做了。\nvu：好，单子撤了，舱里的鱼都是你的，想卖想留随你。";
const std::string_view RECEIPT_CANCELLED = "vu：单子已经撤了，鱼你自己留着用。哪天想接了，再来找我。";
const std::string_view RECEIPT_PAID = "vu：钱款结清了。回执收好，别和没结的单子夹在一起。";
// The pair texts carry no speaker prefix, because receipt_line puts it in front and joins two of
// them.
const std::string_view PAIR_SAME_SIZE = "这两条个头差不多，正好一锅炖。";
const std::string_view PAIR_APART = "小的整条煎，大的切段另做。";
const std::string_view PAIR_SETTLED = "这张单就算结清了。";
const std::string_view INVITE_NEW = "老玉米：想去哪儿，自己拿主意。要去橘香街的话，先问问vu她收什么鱼。";
const std::string_view INVITE_ENDED = "老玉米：下回早点跟我说。这一趟的家伙什，我都收拾好了。";

const std::array<std::string_view, 4> INVITE = {
    "你：老玉米，一起出海钓一趟鱼吧？",
    "老玉米：行啊。各开各的船，出港的时候我跟在你后头。",
    "老玉米：到了钓点，我的船在你前头偏一侧，隔开一段，两根线不打架。要回家了，你喊我一声。",
    "老玉米：回了家，各自靠各自的泊位，谁也不用等谁。",
};

const std::string_view ABOARD_HOMEWARD = "老玉米：你在前头开，我跟着你回家。到了家，各靠各的泊位。";
const std::string_view ABOARD_OUTWARD = "老玉米：我的船在你前头偏一侧，隔开些。各用各的钓组，钓上什么都算数。";

// state must be a JSON object, since value() throws on other types.
std::string receipt_line(const nlohmann::json& state) {
    const std::string order = state.value("order", "new");
    if (order == "cancelled") return std::string(RECEIPT_CANCELLED);
    // The conditional yields a temporary, so this is a copy whose life the reference extends; a
    // missing receipt becomes null and fails the array test.
    const nlohmann::json& receipt = state.contains("receipt") ? state["receipt"] : nlohmann::json();
    if (receipt.is_array() && receipt.size() == 2) {
        // A fish without a length counts as 0.0.
        const bool same = same_size_pair(receipt[0].value("length", 0.0), receipt[1].value("length", 0.0));
        return "vu：" + std::string(same ? PAIR_SAME_SIZE : PAIR_APART) + std::string(PAIR_SETTLED);
    }
    return std::string(RECEIPT_PAID);
}

}  // namespace game::VolumeTwoTexts
