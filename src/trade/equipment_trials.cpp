/*
 * Runs two optional trials that follow a purchase: catching a recommended fish with a new rod, and
 * sailing a three-leg round trip with a new boat. Their whole state is the "equipment_trials"
 * object in the live story record, so nothing is kept here between calls. purchased() writes an
 * entry, pending() picks which one to offer, open() starts or resumes it, and tick() or caught()
 * completes it. dismiss() cancels it instead. valid() checks a stored record against the shape
 * that these functions write, so a new field must be added in both places.
 */
#include "trade/equipment_trials.h"

#include "data/record_checks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "data/boat_catalog.h"
#include "data/economy_account.h"
#include "data/fish_catalog.h"
#include "data/trade_catalog.h"
#include "engine/core/json_util.h"
#include "trade/ledger_world.h"
#include "trade/trade_peers.h"

namespace game::EquipmentTrials {

using json = nlohmann::json;

namespace {

constexpr double WORLD_LIMIT = 380.0;
constexpr double LEG_REACH = 14.0;
constexpr double PORT_MIN_DISTANCE = 80.0;

// Folds a coordinate into the range from -380 up to but not including 380. For 400, fmod gives 20
// and the result is -360. For -400, fmod gives -20, which is lifted to 740, and the result is 360.
double wrap(double v) {
    double m = std::fmod(v + WORLD_LIMIT, 2.0 * WORLD_LIMIT);
    if (m < 0.0) m += 2.0 * WORLD_LIMIT;
    return -WORLD_LIMIT + m;
}

glm::vec3 map_position(const glm::vec3& p) {
    return glm::vec3(static_cast<float>(wrap(p.x)), p.y, static_cast<float>(wrap(p.z)));
}

// The shortest way round the wrap-around sea, in x-z.
double wrapped_distance(double ax, double az, double bx, double bz) {
    // Wrapping the difference picks the shorter way on each axis: from x 370 to x -370 the raw
    // step is -740, which wraps to 20.
    double dx = wrap(bx - ax);
    double dz = wrap(bz - az);
    return std::sqrt(dx * dx + dz * dz);
}

std::string species_title(const std::string& id) {
    return std::string(FishCatalog::species_by_id(id).title);
}

std::string boat_title(const std::string& id) {
    return std::string(BoatCatalog::boat(id).title);
}

void save_now(LedgerWorld& world) {
    if (SaveNow* save = world.peer<SaveNow>()) save->save_now();
}

void log_album(LedgerWorld& world, const std::string& id, const std::string& title,
               const std::string& text, const std::string& icon) {
    if (TripAlbum* log = world.peer<TripAlbum>()) log->log_album(id, title, text, icon);
}

// Returns a pointer into the live story, so edits through it change the record directly. It is
// null when there is no story object, or when the entry is absent and create is false. With create
// set, an entry that is not an object is replaced by an empty one.
json* record(LedgerWorld& world, bool create) {
    json* story = world.deck.live_story_state();
    if (!story || !story->is_object()) return nullptr;
    auto it = story->find("equipment_trials");
    if (it == story->end() || !it->is_object()) {
        if (!create) return nullptr;
        (*story)["equipment_trials"] = json::object();
        it = story->find("equipment_trials");
    }
    return &*it;
}

// A missing key or a value that is not a boolean reads as false, so entries without "cancelled"
// count as still open.
bool flag(const json& entry, const char* key) {
    auto it = entry.find(key);
    return it != entry.end() && it->is_boolean() && it->get<bool>();
}

int whole(const json& entry, const char* key, int lo, int hi, int fallback) {
    return static_cast<int>(RecordChecks::to_int(RecordChecks::at(entry, key), lo, hi, fallback));
}

// The trial belongs to one boat. While another boat is active it is hidden but not cancelled, and
// it resumes when the player switches back, unless a later boat purchase has overwritten it.
json* open_boat(LedgerWorld& world) {
    json* rec = record(world, false);
    if (!rec) return nullptr;
    auto it = rec->find("boat");
    if (it == rec->end() || !it->is_object()) return nullptr;
    if (flag(*it, "done") || flag(*it, "cancelled")) return nullptr;
    if (it->value("id", std::string()) != world.deck.active_boat()) return nullptr;
    return &*it;
}

json* open_gear(LedgerWorld& world) {
    json* rec = record(world, false);
    if (!rec) return nullptr;
    auto it = rec->find("gear");
    if (it == rec->end() || !it->is_object()) return nullptr;
    if (flag(*it, "done") || flag(*it, "cancelled")) return nullptr;
    return &*it;
}

bool point_ok(const json& p) {
    if (!p.is_array() || p.size() != 2) return false;
    for (const json& c : p) {
        if (!RecordChecks::number(c, -WORLD_LIMIT, WORLD_LIMIT)) return false;
    }
    return true;
}

bool text_within(const json& v, size_t limit) {
    return v.is_string() && eng::json_util::text_length(v.get_ref<const std::string&>()) <= limit;
}

bool valid_gear(const json& g) {
    static const std::set<std::string> KEYS = {"level", "target", "done", "cancelled"};
    if (!g.is_object()) return false;
    // An unknown key fails the whole entry, so any new field that purchased() stores must be
    // listed in KEYS as well.
    for (const auto& [k, v] : g.items()) {
        (void)v;
        if (!KEYS.count(k)) return false;
    }
    if (!g.contains("done") || !g["done"].is_boolean()) return false;
    if (!RecordChecks::whole(g.value("level", json()), 1, 3)) return false;
    auto t = g.find("target");
    if (t == g.end() || !t->is_string() ||
        FishCatalog::species_by_id(t->get<std::string>()).id.empty())
        return false;
    // "cancelled" is optional because purchased() does not write it; only dismiss() adds it.
    if (g.contains("cancelled") && !g["cancelled"].is_boolean()) return false;
    return true;
}

bool known_boat(const std::string& id) {
    static const std::set<std::string> BOATS = {"starter", "swift", "mule", "tide"};
    return BOATS.count(id) > 0;
}

// "id", "x", "z" and "done" are required. The others are checked only when present, since "route"
// and "stop" appear when open() plans the trip and "cancelled" when dismiss() runs.
bool valid_boat(const json& b) {
    static const std::set<std::string> KEYS = {"id",    "x",    "z",     "done",     "started",
                                               "stage", "stop", "route", "cancelled"};
    if (!b.is_object()) return false;
    for (const auto& [k, v] : b.items()) {
        (void)v;
        if (!KEYS.count(k)) return false;
    }
    if (!b.contains("done") || !b["done"].is_boolean()) return false;
    auto id = b.find("id");
    if (id == b.end() || !id->is_string()) return false;
    if (!known_boat(id->get<std::string>())) return false;
    for (const char* key : {"x", "z"}) {
        auto it = b.find(key);
        if (it == b.end() || !RecordChecks::number(*it, -WORLD_LIMIT, WORLD_LIMIT)) return false;
    }
    for (const char* key : {"started", "cancelled"}) {
        if (b.contains(key) && !b[key].is_boolean()) return false;
    }
    // The stage is an index into the three route points, so it must stay between 0 and 2.
    if (b.contains("stage") && !RecordChecks::whole(b["stage"], 0, 2)) return false;
    if (b.contains("stop") && !text_within(b["stop"], 100)) return false;
    if (auto r = b.find("route"); r != b.end()) {
        if (!r->is_array() || r->size() != 3) return false;
        for (const json& p : *r)
            if (!point_ok(p)) return false;
    }
    return true;
}

glm::vec3 leg_point(const json& boat, int stage) {
    const json& p = boat["route"][stage];
    return glm::vec3(p[0].get<float>(), 0.0f, p[1].get<float>());
}

bool has_route(const json& boat) {
    auto r = boat.find("route");
    return r != boat.end() && r->is_array() && r->size() == 3;
}

}  // namespace

json state(LedgerWorld& world) {
    json* rec = record(world, false);
    return rec ? *rec : json::object();
}

// A new purchase replaces the earlier trial of the same kind, finished or not. The early returns
// may leave an empty "equipment_trials" object behind, which valid() accepts. previous is handed
// to the advisor to choose the target fish.
void purchased(LedgerWorld& world, const std::string& kind, int previous) {
    json* rec = record(world, true);
    if (!rec) return;
    if (kind == "gear") {
        int level = world.hooks.gear_level();
        json g = json::object();
        // The record admits rod levels 1 to 3 only; a level outside that (never sold) would
        // make the whole story unreadable, so it starts no trial.
        if (level < 1 || level > 3) return;
        // Likewise a target outside the species table: no trial rather than a broken save.
        const CatchAdvice* advisor = world.peer<CatchAdvice>();
        std::string target = advisor ? advisor->recommend_target(previous) : std::string();
        if (FishCatalog::species_by_id(target).id.empty()) return;
        g["level"] = level;
        g["target"] = std::move(target);
        g["done"] = false;
        (*rec)["gear"] = std::move(g);
        return;
    }
    std::string boat = world.deck.active_boat();
    if (!known_boat(boat)) return;
    // The spot where the boat lies now becomes the end of the trip: open() uses it as the third
    // route point.
    glm::vec3 at = map_position(world.deck.boat_position());
    json b = json::object();
    b["id"] = std::move(boat);
    // Stored in the square, so the saved point always passes its bound.
    b["x"] = std::clamp<double>(at.x, -WORLD_LIMIT, WORLD_LIMIT);
    b["z"] = std::clamp<double>(at.z, -WORLD_LIMIT, WORLD_LIMIT);
    b["done"] = false;
    b["started"] = false;
    b["stage"] = 0;
    (*rec)["boat"] = std::move(b);
}

// The boat trial comes first, so a gear trial shows only when no boat trial is open. It also needs
// a rod at least as good as the one it was written for. Callers rely on a non-empty answer meaning
// that the matching open_ helper finds its entry.
std::string pending(LedgerWorld& world) {
    if (open_boat(world)) return "boat";
    json* g = open_gear(world);
    if (g && world.hooks.gear_level() >= whole(*g, "level", 0, 6, 99)) return "gear";
    return "";
}

std::string description(LedgerWorld& world) {
    std::string p = pending(world);
    if (p == "boat") {
        // No null check is needed, because pending() has just found this entry.
        json& b = *open_boat(world);
        std::string title = boat_title(world.deck.active_boat());
        if (flag(b, "started")) {
            static const char* LEGS[3] = {"去开阔水面试巡航", "去邻岛码头停靠补给",
                                          "返回出发码头，完成首航"};
            int stage = whole(b, "stage", 0, 2, 0);
            return title + "试航 · " + LEGS[stage] +
                   "\n可随时停船、绕航或取消；抵达后再点「试用」标记下一段。";
        }
        return title +
               "已就绪 · 可选跨岛试航\n开阔水面 → 邻岛商店停靠 → "
               "返回购船码头。走完全程，留下「新船首航」纪念。";
    }
    if (p == "gear") {
        json& g = *open_gear(world);
        return "新竿先试一趟 · " + species_title(g.value("target", std::string())) +
               "\n用新竿钓起一条（放流也算）；鱼情里可看条件和推荐水域，也可以先自由航行。";
    }
    return "";
}

// Cancels only the trial that is on offer. If a gear trial was waiting behind the boat trial,
// pending() returns it next.
void dismiss(LedgerWorld& world) {
    std::string p = pending(world);
    if (p.empty()) return;
    json& entry = p == "boat" ? *open_boat(world) : *open_gear(world);
    entry["cancelled"] = true;
    save_now(world);
}

void caught(LedgerWorld& world, const std::string& id, int rod) {
    json* g = open_gear(world);
    // Only the exact target species counts.
    if (!g || g->value("target", std::string()) != id) return;
    int level = whole(*g, "level", 0, 6, 99);
    // A better rod than the trial's also passes: for a level 2 trial, a catch with rod 3 completes
    // it and one with rod 1 does not.
    if (rod < level) return;
    (*g)["done"] = true;
    log_album(world, "rod_" + std::to_string(level), "新竿第一尾 · " + species_title(id),
                           "用新竿完成角力，认识了原来难以钓到的鱼。入护或放流，都留下这次相遇。",
                           id);
}

// Advances at most one leg per call. Nothing happens until open() has planned a route and set
// "started".
void tick(LedgerWorld& world) {
    json* b = open_boat(world);
    if (!b || !flag(*b, "started") || !has_route(*b)) return;
    int stage = whole(*b, "stage", 0, 2, 0);
    glm::vec3 leg = leg_point(*b, stage);
    glm::vec3 boat = world.deck.boat_position();
    if (wrapped_distance(boat.x, boat.z, leg.x, leg.z) > LEG_REACH) return;
    // The first point may be crossed at full speed. The island stop and the return need the boat
    // nearly still, at a speed of 1 or less.
    if (stage >= 1 && world.deck.boat_speed() > 1.0) return;
    if (world.deck.is_fishing()) return;
    // Finishing stage 0 or 1 moves the index on but leaves the waypoint alone; the player marks
    // the next leg by calling open() again. Finishing stage 2 sets "done", after which open_boat
    // no longer returns the entry.
    if (stage < 2) {
        (*b)["stage"] = stage + 1;
        world.deck.announce(std::string("试航这一段完成 · ") + (stage == 0
                                                                 ? "下一站去邻岛停靠，可在海图查看"
                                                                 : "接下来返回出发码头，完成首航"));
    } else {
        (*b)["done"] = true;
        std::string id = b->value("id", std::string());
        log_album(world, "boat_" + id, "新船首航 · " + boat_title(id),
                               "驶过开阔水面，在邻岛停靠，再回到出发码头。新船带来的第一段旅程。",
                               "map");
        world.deck.announce("新船首航完成 · 首航纪念已保存，接下来由你安排");
    }
    // Reached only when a leg was completed, so waiting or sailing between points does not trigger
    // a save.
    save_now(world);
}

void open(LedgerWorld& world) {
    // The top panel is closed first, before the fish advice or the chart is opened below.
    if (PanelHold* panels = world.peer<PanelHold>(); panels && panels->panels_held()) panels->close_top_panel();
    std::string p = pending(world);
    if (p == "gear") {
        if (CatchAdvice* advisor = world.peer<CatchAdvice>())
            advisor->open_fish_advice(open_gear(world)->value("target", std::string()));
        return;
    }
    if (p != "boat") return;
    json& b = *open_boat(world);
    // The route is planned once. Opening the trial again keeps the stored points and marks the leg
    // for the current stage.
    if (!has_route(b)) {
        double ox = b.value("x", 0.0), oz = b.value("z", 0.0);
        const TradeCatalog::ShopRecord* port = nullptr;
        double best = std::numeric_limits<double>::infinity();
        for (const auto& shop : TradeCatalog::SHOPS) {
            double d = wrapped_distance(ox, oz, shop.approach.x, shop.approach.z);
            // Chooses the nearest shop more than 80 away, so that the home port is not picked as
            // the stop. Without such a shop the trial stays unstarted.
            if (d > PORT_MIN_DISTANCE && d < best) {
                best = d;
                port = &shop;
            }
        }
        if (!port) return;
        // The midpoint is taken along the shorter way round. From x 370 to a port at x -300 the
        // wrapped step is 90, half of it gives 415, and that wraps to -345, which is 45 from both
        // ends.
        double mx = wrap(ox + wrap(port->approach.x - ox) * 0.5);
        double mz = wrap(oz + wrap(port->approach.z - oz) * 0.5);
        const FishingWaters* waters = world.peer<FishingWaters>();
        bool found = false;
        glm::vec3 leg1(0.0f);
        // Tries the midpoint first, then rings of 24 points, 15 degrees apart, at growing
        // distance. The first point that accepts a cast and lies outside the near-shore zone wins,
        // so the leg stays as close to the direct course as these steps allow. With no
        // FishingWaters peer, the midpoint itself is taken.
        for (double radius : {0.0, 35.0, 60.0, 90.0}) {
            for (int i = 0; i < 24 && !found; ++i) {
                double a = i * 2.0 * M_PI / 24.0;
                glm::vec3 p =
                    map_position(glm::vec3(static_cast<float>(mx + radius * std::cos(a)), 0.0f,
                                           static_cast<float>(mz + radius * std::sin(a))));
                if (!waters || (waters->cast_refusal(p).empty() && !waters->in_near_shore_zone(p))) {
                    leg1 = p;
                    found = true;
                }
            }
            if (found) break;
        }
        // Nothing has been written to the entry yet, so a failed search leaves it unchanged and
        // the player can try again later.
        if (!found) {
            world.deck.announce("附近暂时没有安全试航点，稍后再试");
            return;
        }
        // The order of the points is the order of the stages: open water, port, and back to the
        // place of purchase. tick() and leg_point index this array by stage, so it must keep
        // exactly three entries.
        b["route"] =
            json::array({json::array({leg1.x, leg1.z}),
                         json::array({port->approach.x, port->approach.z}), json::array({ox, oz})});
        b["stop"] = std::string(port->title);
    }
    b["started"] = true;
    int stage = whole(b, "stage", 0, 2, 0);
    world.deck.set_waypoint(leg_point(b, stage));
    if (TripAlbum* log = world.peer<TripAlbum>()) log->log_start("新船首航 · " + boat_title(world.deck.active_boat()));
    save_now(world);
    if (ChartFold* chart = world.peer<ChartFold>()) chart->unfold_chart();
    std::string stop = b.value("stop", std::string());
    // A stored route may lack a "stop" name, since valid() does not require one; the message then
    // uses a general wording.
    if (stop.empty()) stop = "邻岛商店";
    world.deck.announce("试航第 " + std::to_string(stage + 1) + " / 3 段 · 沿途可在" + stop +
                     "停靠，注意绕开岸线");
}

// An empty object is valid, as is a record with just one of the two trials. Any other key makes
// the whole record invalid.
bool valid(const json& value) {
    if (!value.is_object() || value.size() > 2) return false;
    for (const auto& [k, v] : value.items()) {
        if (k == "gear") {
            if (!valid_gear(v)) return false;
        } else if (k == "boat") {
            if (!valid_boat(v)) return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace game::EquipmentTrials
