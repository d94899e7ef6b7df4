/*
 * Keeps the journal of sea trips inside the story's JSON: at most one active trip, finished trips
 * newest first, visited ports, keepsakes and each resident's last delivery. Functions that take
 * the JSON do the editing, and their namesakes without it supply the live day, time, coins and
 * boat position. process drives tick at intervals; tick opens a trip when the boat leaves the
 * berth, adds distance and money, and calls finish when it is back at rest. What the writers store
 * has to stay within the limits that valid checks.
 */
#include "codex/voyage_log.h"

#include <algorithm>
#include <cmath>

#include "data/fish_catalog.h"
#include "data/home_island.h"
#include "data/record_checks.h"
#include "engine/core/format.h"
#include "engine/core/json_util.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "shell/trade_art.h"
#include "trade/npc_bonds.h"
#include "world/world.h"

namespace game {

namespace {

using json = nlohmann::json;
using RecordChecks::at;

bool known_species(const json& v) {
    // The type test must come first, because get_ref throws on a value that is not a string.
    return v.is_string() && FishCatalog::species_number(v.get_ref<const std::string&>()) >= 0;
}

// Also serves the money and distance fields, which share the range 0 to MAX_AMOUNT.
bool valid_day(const json& v) {
    return RecordChecks::number(v, 0, VoyageLog::MAX_AMOUNT);
}
bool valid_time(const json& v) {
    return RecordChecks::number(v, 0, 1);
}

// With species set, each entry must also be a catalog id; a single bad entry refuses the whole
// list.
bool valid_text_list(const json& v, bool species) {
    if (!v.is_array() || v.size() > VoyageLog::MAX_LIST) return false;
    for (const auto& e : v) {
        if (!RecordChecks::text(e, VoyageLog::MAX_LINE_CHARS)) return false;
        if (species && !known_species(e)) return false;
    }
    return true;
}

}  // namespace

json VoyageLog::initial() {
    // An empty active object means that no trip is running; code throughout the log tests for
    // exactly that.
    return json{{"active", json::object()},
                {"records", json::array()},
                {"album", json::object()},
                {"visited", json::array()},
                {"deliveries", json::object()}};
}

bool VoyageLog::valid_trip(const json& trip) {
    if (!trip.is_object()) return false;
    if (!RecordChecks::text(at(trip, "title"), MAX_TITLE_CHARS)) return false;
    const json& target = at(trip, "target");
    if (!RecordChecks::text(target, MAX_TITLE_CHARS)) return false;
    // An empty target is valid and stands for a trip without one; any other must be in the
    // catalog.
    if (!target.get_ref<const std::string&>().empty() && !known_species(target)) return false;
    for (const char* key : {"day", "wallet", "income", "expense", "distance"}) {
        if (!valid_day(at(trip, key))) return false;
    }
    if (!valid_time(at(trip, "time"))) return false;
    if (!at(trip, "departed").is_boolean()) return false;
    if (!valid_text_list(at(trip, "fish"), true) || !valid_text_list(at(trip, "new_fish"), true) ||
        !valid_text_list(at(trip, "events"), false) ||
        !valid_text_list(at(trip, "people"), false)) {
        return false;
    }
    // The end fields are optional because only finish adds them; a running trip has neither.
    if (trip.contains("end_day") && !valid_day(trip["end_day"])) return false;
    if (trip.contains("end_time") && !valid_time(trip["end_time"])) return false;
    return true;
}

// All or nothing: one bad trip, port, delivery or keepsake refuses the whole value. Anything that
// writes to the log must therefore clip, clamp or drop its input first.
bool VoyageLog::valid(const json& value) {
    if (!value.is_object()) return false;
    const json& active = at(value, "active");
    const json& records = at(value, "records");
    if (!active.is_object() || !records.is_array() || records.size() > MAX_RECORDS) return false;
    if (!active.empty() && !valid_trip(active)) return false;
    if (!std::all_of(records.begin(), records.end(), valid_trip)) return false;

    const json& visited = at(value, "visited");
    if (!visited.is_array() || visited.size() > PORTS.size()) return false;
    for (const auto& port : visited) {
        if (!port.is_string() || std::find(PORTS.begin(), PORTS.end(),
                                           port.get_ref<const std::string&>()) == PORTS.end()) {
            return false;
        }
    }

    const json& album = at(value, "album");
    const json& deliveries = at(value, "deliveries");
    if (!album.is_object() || album.size() > MAX_ALBUM) return false;
    if (!deliveries.is_object() || deliveries.size() > 6) return false;
    for (auto it = deliveries.begin(); it != deliveries.end(); ++it) {
        const std::string& k = it.key();
        // Keys are single digits 0 to 5, the resident numbers that delivered writes with
        // to_string.
        if (k.size() != 1 || k[0] < '0' || k[0] > '5') return false;
        const json& species = it.value();
        if (!species.is_string()) return false;
        // An empty species is accepted because delivered stores "" for an id the catalog lacks.
        if (!species.get_ref<const std::string&>().empty() && !known_species(species)) {
            return false;
        }
    }
    for (auto it = album.begin(); it != album.end(); ++it) {
        if (eng::json_util::text_length(it.key()) > MAX_ALBUM_KEY_CHARS) return false;
        const json& entry = it.value();
        if (!entry.is_object()) return false;
        if (!RecordChecks::number(at(entry, "day"), 0, MAX_AMOUNT)) return false;
        for (const char* key : {"title", "text", "icon"}) {
            if (!RecordChecks::text(at(entry, key), MAX_ALBUM_TEXT_CHARS)) return false;
        }
    }
    return true;
}

json VoyageLog::make_trip(std::string_view title, std::string_view target, double day, double time,
                          double wallet) {
    using eng::json_util::clamp_double;
    std::string clipped = RecordChecks::clip_text(title, MAX_TITLE_CHARS);
    std::string goal(target);
    // An unknown target is dropped rather than stored, since valid_trip would refuse the trip for
    // it.
    if (!goal.empty() && FishCatalog::species_number(goal) < 0) goal.clear();
    // Infinite and NaN inputs become 0 here and below, so that the stored numbers are finite and
    // in range.
    double t = std::isfinite(time) ? clamp_double(time, 0.0, 1.0) : 0.0;
    return json{{"title", clipped},
                {"target", goal},
                {"day", clamp_double(std::isfinite(day) ? day : 0.0, 0.0, MAX_AMOUNT)},
                {"time", t},
                {"departed", false},
                {"wallet", clamp_double(std::isfinite(wallet) ? wallet : 0.0, 0.0, MAX_AMOUNT)},
                {"income", 0},
                {"expense", 0},
                {"fish", json::array()},
                {"new_fish", json::array()},
                {"events", json::array()},
                {"people", json::array()},
                {"distance", 0.0}};
}

// Returns true only when a line was added. A missing or malformed list is replaced by an empty
// one; a full list keeps its old lines and drops the new one.
bool VoyageLog::add_line(json& trip, std::string_view list, std::string_view line) {
    if (!trip.is_object() || line.empty()) return false;
    json& entries = trip[std::string(list)];
    if (!entries.is_array()) entries = json::array();
    if (entries.size() >= MAX_LIST) return false;
    // Clipped before the comparison, so two long lines that differ only past MAX_LINE_CHARS count
    // as duplicates.
    std::string text = RecordChecks::clip_text(line, MAX_LINE_CHARS);
    for (const auto& e : entries) {
        if (e.is_string() && e.get_ref<const std::string&>() == text) return false;
    }
    entries.push_back(text);
    return true;
}

void VoyageLog::caught(json& state, std::string_view id, bool is_new, double day, double time,
                       double wallet) {
    // A fish the catalog does not know would make the whole log refuse to load.
    if (FishCatalog::species_number(id) < 0) return;
    if (!state.is_object()) state = initial();
    json& trip = state["active"];
    // A catch with no trip running opens one under the default title and without a target.
    if (!trip.is_object() || trip.empty()) trip = make_trip(DEFAULT_TITLE, "", day, time, wallet);
    // add_line skips duplicates, so "fish" lists kinds and not single catches: three of one
    // species leave one entry.
    add_line(trip, "fish", id);
    if (is_new) add_line(trip, "new_fish", id);
}

void VoyageLog::start(json& state, std::string_view title, std::string_view target, double day,
                      double time, double wallet) {
    if (!state.is_object()) state = initial();
    json& trip = state["active"];
    if (!trip.is_object() || trip.empty()) {
        trip = make_trip(title.empty() ? DEFAULT_TITLE : title, target, day, time, wallet);
        return;
    }
    // A running trip only gets a new title and target; its day, wallet, catches and distance stay.
    // The throwaway trip with zeros is built so that both values pass through the same clipping
    // and catalog check.
    const json fresh = make_trip(title.empty() ? DEFAULT_TITLE : title, target, 0, 0, 0);
    trip["title"] = fresh["title"];
    trip["target"] = fresh["target"];
}

void VoyageLog::album(json& state, std::string_view id, std::string_view title,
                      std::string_view text, std::string_view icon, double day) {
    using eng::json_util::clamp_double;
    if (id.empty() || eng::json_util::text_length(id) > MAX_ALBUM_KEY_CHARS) return;
    if (!state.is_object()) state = initial();
    json& entries = state["album"];
    if (!entries.is_object()) entries = json::object();
    const std::string key(id);
    // The first entry under an id stays, with its original day. Callers rely on this and offer the
    // same keepsake again on every tick; returning here also keeps the event line below from being
    // added again.
    if (entries.contains(key) || entries.size() >= MAX_ALBUM) return;
    entries[key] = json{{"title", RecordChecks::clip_text(title, MAX_ALBUM_TEXT_CHARS)},
                        {"text", RecordChecks::clip_text(text, MAX_ALBUM_TEXT_CHARS)},
                        {"icon", RecordChecks::clip_text(icon.empty() ? "notebook" : icon,
                                                         MAX_ALBUM_TEXT_CHARS)},
                        {"day", clamp_double(std::isfinite(day) ? day : 0.0, 0.0, MAX_AMOUNT)}};
    json& trip = state["active"];
    // A new keepsake is also an event of the running trip, if there is one.
    if (trip.is_object() && !trip.empty()) add_line(trip, "events", "纪念：" + std::string(title));
}

namespace {

// Text order, except that runs of digits compare by their value.
bool numbers_by_value(const std::string& a, const std::string& b) {
    // Walks both texts together. "bounty_9" sorts before "bounty_10": the shared prefix matches,
    // then the digit runs 9 and 10 are compared as numbers.
    size_t i = 0, j = 0;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            size_t ei = i, ej = j;
            while (ei < a.size() && digit(a[ei])) ++ei;
            while (ej < b.size() && digit(b[ej])) ++ej;
            // Leading zeros carry no value.
            size_t si = i, sj = j;
            while (si + 1 < ei && a[si] == '0') ++si;
            while (sj + 1 < ej && b[sj] == '0') ++sj;
            const std::string_view na(a.data() + si, ei - si), nb(b.data() + sj, ej - sj);
            // With leading zeros gone, the longer run is the larger number, and equal lengths
            // compare as text. No conversion to an integer takes place, so long runs cannot
            // overflow.
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            // Equal values: go on after both runs, which may differ in length, as in 07 and 7.
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    // One text is used up, so the one with less left comes first, as "a" does before "a2".
    if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
    // Texts such as "a07" and "a7" tie up to here; plain text order separates them, so different
    // keys never compare as equal.
    return a < b;
}

}  // namespace

// Returns only the keys, in display order; a value that is not an object gives an empty list.
std::vector<std::string> VoyageLog::album_order(const json& album) {
    std::vector<std::string> keys;
    if (!album.is_object()) return keys;
    for (auto it = album.begin(); it != album.end(); ++it) keys.push_back(it.key());
    std::stable_sort(keys.begin(), keys.end(), numbers_by_value);
    return keys;
}

void VoyageLog::observe_money(json& state, double coins) {
    using eng::json_util::clamp_double;
    if (!state.is_object() || !state.contains("active") || !std::isfinite(coins)) return;
    json& trip = state["active"];
    if (!trip.is_object() || trip.empty()) return;
    // The trip's wallet is the balance last seen. From 100, a balance of 130 adds 30 to income,
    // and 110 after that adds 20 to expense.
    const double wallet = trip.value("wallet", 0.0);
    // Only the net change between two observations is known: earning 50 and spending 20 in between
    // is booked as 30 income.
    const double change = coins - wallet;
    const char* book = change > 0.0 ? "income" : "expense";
    if (change != 0.0)
        trip[book] = clamp_double(trip.value(book, 0.0) + std::abs(change), 0.0, MAX_AMOUNT);
    // Must follow the booking, since the next change is measured from this balance.
    trip["wallet"] = clamp_double(coins, 0.0, MAX_AMOUNT);
}

// --- the running log ------------------------------------------------------------------------

namespace {

// The keepsakes the log earns by itself.
constexpr const char* THREE_PORTS_TEXT = "在三座码头都留下了问候，群岛开始记得这艘船。";
constexpr const char* ALL_PORTS_TEXT = "六座码头都有人记得你的名字，rado 的航路连成了一张网。";
constexpr float CARD_PADDING_X = 12.0f;
constexpr float CARD_PADDING_Y = 8.0f;
constexpr const char* BOUNTY_TEXT = "鱼单和物资单一张张交到岛民手里，群岛的委托簿上有了你的名字。";

std::string resident_name(int person) {
    // Returns "" for a number outside NAMES. visit, delivered and greeting use that as their range
    // check before they go on with the number.
    if (person < 0 || person >= int(NpcBonds::NAMES.size())) return "";
    return NpcBonds::NAMES[size_t(person)];
}

}  // namespace

VoyageLog::VoyageLog() : eng::Node("VoyageLog") {}
VoyageLog::~VoyageLog() = default;

void VoyageLog::setup(World& host_world, Host hooks) {
    world = &host_world;
    host = std::move(hooks);
    // Publishes this node under three component types, so other code can find it by the part it
    // needs.
    world->components.add_as<TripNotes>(*this);
    world->components.add_as<TripAlbum>(*this);
    world->components.add_as<CoinBook>(*this);
    // A restored story brings its own log: before the story hears of it.
    world->events.on_first<StoryRestored>(this, [this](const StoryRestored&) { reset(); });
    // Gives the distance count a starting point, so the first step is measured from where the boat
    // is now.
    last_position = world->boat_position();
    world->events.on<FishLanded>(this, [this](const FishLanded& e) { caught(e.id, e.first); });
    world->events.on<OrderDelivered>(this, [this](const OrderDelivered& e) { delivered(e.island, e.species); });
    // The event handlers are already connected, so without a HUD the log still runs and just has
    // no card.
    if (!world->hud.root) return;
    auto row = std::make_unique<eng::HBoxContainer>("VoyageReturnCard");
    row->set_theme(TradeArt::theme());
    row->set_separation(4);
    card_button = row->add_child<eng::Button>("", "ReturnButton");
    card_button->pressed.connect(this, [this] { open_card(); });
    card_label = card_button->add_child<eng::Label>("", "ReturnText");
    card_label->set_font_size(13);
    // The label covers the button, so it has to let the mouse through for the click to land.
    card_label->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    card_close = row->add_child<eng::Button>("×", "ReturnClose");
    card_close->set_tooltip_text(CARD_HINT);
    card_close->pressed.connect(this, [this] { hide_card(); });
    row->hide();
    card = world->hud.root->adopt(std::move(row));
}

bool VoyageLog::running() const {
    // False in the menu and while the tree is paused; a node outside any tree counts as not
    // paused.
    return world && !world->voyage.menu_active && !(tree() && tree()->paused);
}

// Returns a reference into the story, creating the log when it is missing, empty or not an object.
// The reference must not be kept past a change that replaces the story.
json& VoyageLog::state() {
    if (!world) {
        // Without a world the caller gets a blank log that is reset on each call, so nothing
        // written to it is kept.
        detached_ = initial();
        return detached_;
    }
    json& story = world->voyage.story;
    if (!story.is_object()) story = json::object();
    json& log = story["voyage_log"];
    if (!log.is_object() || log.empty()) log = initial();
    return log;
}

void VoyageLog::reset() {
    // Disarmed, the log will not open a trip by itself until the boat has been near the berth
    // again.
    armed = false;
    tick_clock = 0.0;
    card_time = 0.0;
    if (card) card->hide();
    // A restored story may put the boat elsewhere; starting from the new position keeps that jump
    // out of the distance.
    if (world) last_position = world->boat_position();
}

void VoyageLog::start(std::string_view title, std::string_view target) {
    if (!world) return;
    json& log = state();
    const json& active = log["active"];
    // Must be read before the call below, which fills the very object that active refers to.
    const bool fresh = !active.is_object() || active.empty();
    start(log, title, target, world->voyage.day_number, world->voyage.world_time,
          host.coins ? double(host.coins()) : 0.0);
    // Only a new trip restarts the distance from here; renaming a running one must not lose the
    // step in progress.
    if (fresh) last_position = world->boat_position();
}

void VoyageLog::observe_money() {
    if (!world || !host.coins) return;
    json& story = world->voyage.story;
    // No log yet means no running trip: the story record stays as it is.
    if (!story.is_object() || !story.contains("voyage_log")) return;
    observe_money(story["voyage_log"], double(host.coins()));
}

// The same bookkeeping for a story and coin source held directly, with no World involved.
void StoryCoinBook::observe_money() {
    if (!story_.is_object() || !story_.contains("voyage_log")) return;
    VoyageLog::observe_money(story_["voyage_log"], double(coins_()));
}

void VoyageLog::note(std::string_view text) {
    // Notes belong to a trip; with none running the text is dropped.
    json& trip = state()["active"];
    if (trip.is_object() && !trip.empty()) add_line(trip, "events", text);
}

void VoyageLog::album(std::string_view id, std::string_view title, std::string_view text,
                      std::string_view icon) {
    if (!world) return;
    album(state(), id, title, text, icon, world->voyage.day_number);
}

void VoyageLog::caught(std::string_view id, bool is_new) {
    if (!world) return;
    json& log = state();
    const bool fresh = !log["active"].is_object() || log["active"].empty();
    caught(log, id, is_new, world->voyage.day_number, world->voyage.world_time,
           host.coins ? double(host.coins()) : 0.0);
    // An unknown species leaves the trip unopened, so emptiness is tested again before the
    // position is reset.
    if (fresh && !log["active"].empty()) last_position = world->boat_position();
}

void VoyageLog::visit(int person) {
    const std::string name = resident_name(person);
    if (name.empty()) return;
    json& log = state();
    json& trip = log["active"];
    if (trip.is_object() && !trip.empty()) add_line(trip, "people", name);
    json& visited = log["visited"];
    if (!visited.is_array()) visited = json::array();
    // The person number indexes both NAMES and PORTS, so the two must list residents and ports in
    // the same order.
    const std::string port(PORTS[size_t(person)]);
    // Visited ports outlast the trip, and each is kept once, so the size counts different ports.
    if (std::find(visited.begin(), visited.end(), json(port)) == visited.end())
        visited.push_back(port);
    // The sizes are tested with >=, and album ignores ids it already has, so later visits may pass
    // here again without effect.
    if (visited.size() >= 3) album("three_ports", "三港问候", THREE_PORTS_TEXT, "map");
    if (visited.size() >= 6) album("all_ports", "rado来客", ALL_PORTS_TEXT, "map");
    const std::string line = greeting(person);
    if (!line.empty()) note(line);
}

void VoyageLog::delivered(int person, std::string_view species) {
    const std::string name = resident_name(person);
    if (name.empty()) return;
    json& log = state();
    json& deliveries = log["deliveries"];
    if (!deliveries.is_object()) deliveries = json::object();
    std::string id(species);
    // Reduced to "" so that the log still passes valid; greeting then has no fish to mention.
    if (!id.empty() && FishCatalog::species_number(id) < 0) id.clear();
    // Overwrites the resident's earlier delivery, as only the latest is remembered.
    deliveries[std::to_string(person)] = id;
    const int64_t done = host.bounty_completed ? host.bounty_completed() : 0;
    // Checks all marks, not just the highest, so a count that jumps past several still earns each
    // keepsake.
    for (int mark : BOUNTY_MARKS)
        if (done >= mark)
            album("bounty_" + std::to_string(mark), eng::format("群岛鱼信 · %d 次", mark),
                  BOUNTY_TEXT, "fish");
    note("完成委托：" + name);
}

// Stories not listed in MEMORIES earn nothing; an empty result is replaced by the fallback text.
void VoyageLog::keep_story(std::string_view story, std::string_view result) {
    for (const Memory& m : MEMORIES)
        if (m.story == story)
            album("story_" + std::string(story), m.title, result.empty() ? MEMORY_FALLBACK : result);
}

std::string VoyageLog::greeting(int person) {
    const std::string name = resident_name(person);
    if (name.empty()) return "";
    // A line from the story hook wins; only when it is absent or empty does the last delivery
    // supply the greeting.
    if (host.story_greeting) {
        std::string line = host.story_greeting(person);
        if (!line.empty()) return line;
    }
    const json& deliveries = state()["deliveries"];
    const json& last = RecordChecks::at(deliveries, std::to_string(person));
    if (!last.is_string() || last.get_ref<const std::string&>().empty()) return "";
    const auto& row = FishCatalog::species_by_id(last.get_ref<const std::string&>());
    // An id with no catalog row gives no greeting instead of a sentence without a fish name.
    if (row.id.empty()) return "";
    return name + "：上回那条" + std::string(row.title) + "还新鲜着呢，别急着走，坐下歇会儿。";
}

// Moves the active trip into the records, then prepares the return card, saves and announces. Does
// nothing unless the trip has departed, so time spent at the berth never becomes a record.
void VoyageLog::finish() {
    if (!world) return;
    json& log = state();
    json& trip = log["active"];
    if (!trip.is_object() || trip.empty() || !RecordChecks::is_true(trip["departed"])) return;
    // Books the last change in coins while the trip is still active; after the copy below it would
    // be missing from the record.
    observe_money();
    json record = trip;
    record["end_day"] = std::clamp<double>(world->voyage.day_number, 0.0, MAX_AMOUNT);
    record["end_time"] = std::clamp(world->voyage.world_time, 0.0, 1.0);
    json& records = log["records"];
    if (!records.is_array()) records = json::array();
    // Newest first, so the trimming below removes the oldest record from the end.
    records.insert(records.begin(), std::move(record));
    while (records.size() > MAX_RECORDS) records.erase(records.end() - 1);
    // Taken only after inserting and trimming, as both can move the array's elements.
    const json& done = records[0];
    // trip refers to log["active"], so this ends the trip; the card text below therefore reads
    // from the stored record.
    trip = json::object();
    // The boat is back at the berth, so its next departure may open a trip.
    armed = true;
    card_text = eng::format("这趟回来了 · 新发现 %d 种\n银币 +%d / -%d · 点击看回顾",
                            int64_t(RecordChecks::at(done, "new_fish").size()),
                            int64_t(std::llround(done.value("income", 0.0))),
                            int64_t(std::llround(done.value("expense", 0.0))));
    if (card_label) {
        card_label->set_text(card_text);
        const eng::Vec2 text = card_label->combined_minimum_size();
        card_label->set_position(eng::Vec2(CARD_PADDING_X, CARD_PADDING_Y));
        // The button is sized from the label's text plus padding on both sides: 200 by 36 becomes
        // 224 by 52.
        card_label->set_size(text);
        card_button->set_custom_minimum_size(
            eng::Vec2(text.x + 2 * CARD_PADDING_X, text.y + 2 * CARD_PADDING_Y));
    }
    card_time = CARD_SECONDS;
    // Saved only now, when the record is stored and the active trip cleared, so the save cannot
    // hold the trip as still running.
    if (host.save) host.save();
    world->show_event(FINISHED_EVENT);
}

// Reads each field with a range and a default, so a damaged or partial record still gives text.
// Empty finds and empty meetings get a sentence of their own.
std::string VoyageLog::summary(const json& record) const {
    auto titles = [](const json& list) {
        std::string out;
        if (!list.is_array()) return out;
        for (const json& id : list) {
            if (!id.is_string()) continue;
            const auto& row = FishCatalog::species_by_id(id.get_ref<const std::string&>());
            // Species the catalog does not know are left out of the list instead of showing as
            // blanks.
            if (row.id.empty()) continue;
            if (!out.empty()) out += "、";
            out += row.title;
        }
        return out;
    };
    auto joined = [](const json& list) {
        std::string out;
        if (!list.is_array()) return out;
        for (const json& v : list) {
            if (!v.is_string()) continue;
            if (!out.empty()) out += "、";
            out += v.get_ref<const std::string&>();
        }
        return out;
    };
    const double today = world ? world->voyage.day_number : 0;
    // A trip still under way has no end_day and is shown as ending today.
    const double end = record.contains("end_day") ? RecordChecks::real(record["end_day"], 0, MAX_AMOUNT, 0) : today;
    std::string fresh = titles(RecordChecks::at(record, "new_fish"));
    std::string people = joined(RecordChecks::at(record, "people"));
    std::string events;
    const json& lines = RecordChecks::at(record, "events");
    if (lines.is_array())
        for (size_t i = 0; i < lines.size() && i < 6; ++i)
            if (lines[i].is_string()) events += (events.empty() ? "" : "\n") + lines[i].get<std::string>();
    const json& fish = RecordChecks::at(record, "fish");
    return eng::format(
        "第 %d 天出发 → 第 %d 天回家 · 航行约 %.0f m\n新发现：%s\n渔获种类 %d · 银币收入 +%d / "
        "支出 -%d\n碰面：%s\n%s",
        int64_t(RecordChecks::real(RecordChecks::at(record, "day"), 0, MAX_AMOUNT, 0)), int64_t(end),
        RecordChecks::real(RecordChecks::at(record, "distance"), 0, MAX_AMOUNT, 0),
        fresh.empty() ? std::string("沿路看看，也是收获") : fresh,
        int64_t(fish.is_array() ? fish.size() : 0),
        int64_t(std::llround(RecordChecks::real(RecordChecks::at(record, "income"), 0, MAX_AMOUNT, 0))),
        int64_t(std::llround(RecordChecks::real(RecordChecks::at(record, "expense"), 0, MAX_AMOUNT, 0))),
        people.empty() ? std::string("这次独自航行") : people, events);
}

double VoyageLog::berth_distance() const {
    const glm::vec3 off = World::navigation_offset(home_island::BERTH, world->boat_position());
    return glm::length(off);
}

// Works in a fixed order: arm, open a trip, add distance and money, perhaps finish, and only then
// move last_position on. The distance needs the old position, so that update has to come after it.
void VoyageLog::tick() {
    if (!world) return;
    const double d = berth_distance();
    if (d < ARM_RADIUS) armed = true;
    json& log = state();
    // Opening by itself takes a visit within ARM_RADIUS first, so after a reset far out at sea no
    // trip begins until the boat has been home.
    if (log["active"].empty() && armed && d > DEPART_RADIUS && !world->fishing) start();
    json& trip = log["active"];
    if (trip.is_object() && !trip.empty()) {
        const double s = glm::length(World::navigation_offset(last_position, world->boat_position()));
        // A step of MAX_STEP or more between ticks is taken as a jump, not sailing, and adds
        // nothing.
        if (s < MAX_STEP)
            trip["distance"] = std::clamp(trip.value("distance", 0.0) + s, 0.0, MAX_AMOUNT);
        // Set once and never cleared during the trip, so turning for home keeps it.
        if (d > DEPART_RADIUS) trip["departed"] = true;
        observe_money();
        const bool busy = host.busy && host.busy();
        // Home means departed earlier, near the berth and almost still. Fishing or a busy host
        // delays the end to a later tick instead of cancelling it.
        if (RecordChecks::is_true(trip["departed"]) && d < ARM_RADIUS &&
            std::abs(world->speed) < REST_SPEED && !world->fishing && !busy)
            finish();
    }
    // Runs with no trip open as well, so water crossed beforehand is not charged to the next trip.
    last_position = world->boat_position();
    // A story finished before its keepsake existed (an older save) still earns it.
    if (host.story_result)
        for (const Memory& m : MEMORIES) {
            std::string result;
            if (host.story_result(m.story, result)) keep_story(m.story, result);
        }
    // Repeats the check made in delivered, which covers counts that were reached without that
    // call; album skips the keepsakes already held.
    const int64_t done = host.bounty_completed ? host.bounty_completed() : 0;
    for (int mark : BOUNTY_MARKS)
        if (done >= mark)
            album("bounty_" + std::to_string(mark), eng::format("群岛鱼信 · %d 次", mark),
                  BOUNTY_TEXT, "fish");
}

void VoyageLog::process(double dt) {
    if (!running()) return;
    // The countdown sits behind the running check, so a pause does not use up the card's time.
    card_time = std::max(0.0, card_time - dt);
    place_card();
    tick_clock += dt;
    if (tick_clock >= TICK_SECONDS) {
        // Reset to zero rather than reduced by TICK_SECONDS, so one very long frame causes a
        // single tick, not a burst.
        tick_clock = 0.0;
        tick();
    }
}

VoyageLog::CardPlace VoyageLog::card_place(float view_width, float card_width) {
    // Starts 300 from the right edge unless a wide card needs more room. In a view of 1280, a card
    // of 224 goes to 980 and one of 400 to 872; a view under 300 ends at 0.
    const float left = std::min(view_width - 300.0f, view_width - card_width - 8.0f);
    return {std::max(0.0f, left), 330.0f};
}

bool VoyageLog::card_shown() const { return card && card->is_visible(); }

void VoyageLog::place_card() {
    if (!card || !world) return;
    // Fishing, a busy host, the open chart and the handbook hide the card, but its time runs on,
    // so it returns only if some is left.
    const bool show = card_time > 0.0 && !world->fishing && !(host.busy && host.busy()) &&
                      !(host.chart_expanded && host.chart_expanded()) &&
                      !(host.handbook_visible && host.handbook_visible());
    card->set_visible(show);
    if (!show) return;
    const eng::Vec2 view = world->hud.root->size();
    // Sized before it is placed, because card_place works from the card's current width.
    card->set_size(card->combined_minimum_size());
    const CardPlace at = card_place(view.x, card->size().x);
    card->set_position(eng::Vec2(at.left, at.top));
}

void VoyageLog::open_card() {
    hide_card();
    if (host.open_history) host.open_history();
}

void VoyageLog::hide_card() {
    // Clearing the time is what keeps the card away; hiding alone would be undone by place_card on
    // the next frame.
    card_time = 0.0;
    if (card) card->hide();
}

}  // namespace game
