// The residents at the docks, the interaction key and eating a fish from the hold.
#include "world/world_residents.h"

#include <algorithm>
#include <cmath>

#include "data/fish_catalog.h"
#include "data/home_island.h"
#include "engine/assets/asset_library.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/label3d.h"
#include "world/home_island_node.h"
#include "world/world.h"
#include "world/world_peers.h"

namespace game {

// Puts a resident on each dock that has a stand, runs its walk-and-greet cycle, and handles the
// interaction key and eating fish. build_islanders loads the models and gives each a DockResident
// child, whose tick moves it from PATROL through APPROACH and GREET to WAIT; the boat leaving
// LEAVE_RANGE returns it to PATROL. Positions and headings are kept in the dock's own frame and
// turned into world space once per tick, after which pose_limbs swings the limbs by the ground
// covered. The interaction key goes to a resident within reach first and otherwise to the phase
// commands.
const std::array<const char*, 6> DockResident::GREETINGS = {
    "船长回来啦！\n今天钓到什么好鱼了？拿来给我瞧瞧。",
    "一路辛苦了！\n缺药品和补给就来我这儿拿。",
    "哟，船长回港了！\n靠过来，让我看看船身有没有磕碰。",
    "欢迎回到青岬渡口！\n慢一点，跟着我的手势靠岸。",
    "你可回来了！\n灯塔的灯我一直替你亮着。",
    "雾里辛苦了，船长！\n新鲜的鱼，我们铺子都收。"};
const char* const DockResident::REMEMBERED = "还记得你上回来的样子！\n靠岸歇歇，过来聊两句吧。";

std::string DockResident::name(int index) {
    if (index < 0 || index >= int(PEOPLE.size())) return "";
    const std::string entry = PEOPLE[size_t(index)];
    const size_t dot = entry.rfind(" · ");
    // The separator's length is taken in bytes, since the middle dot is more than one byte in
    // UTF-8. "家园码头 · 老渔夫老玉米" yields "老渔夫老玉米".
    return dot == std::string::npos ? entry : entry.substr(dot + std::string(" · ").size());
}

// Must run before tick does anything: until then the null post and body make tick return at once.
// The body has to stand at its final place already, because its position becomes the start of the
// walk.
void DockResident::setup(eng::Node3D& body, eng::Node3D& post, int i, Host host) {
    body_ = &body;
    post_ = &post;
    index = i;
    host_ = std::move(host);
    // Residents start out of step with each other: index 0 waits 0.6 s, index 2 waits 0.6 + 0.62 =
    // 1.22 s.
    pause_time = first_pause(i);
    // The stand where the model was placed is the walkway's middle.
    local_point = post.global_transform().inverse().xform(body.global_position());
    for (size_t k = 0; k < LIMBS.size(); ++k) {
        auto* n = dynamic_cast<eng::Node3D*>(body.find_child(LIMBS[k], true));
        // The flags come from the order of LIMBS: the first two entries are legs and odd entries
        // are right-hand limbs. A limb the model lacks keeps a null node and is skipped when
        // posing.
        limbs_[k] = Limb{n, n ? n->transform() : eng::Transform3D(), k < 2, (k % 2) == 1};
    }
    // Forces the first pose_limbs call to write the limbs even when nothing moves.
    limbs_rested_ = false;
    label = body.add_child<eng::Label3D>("DockGreeting");
    label->set_text(GREETINGS[size_t(std::clamp(i, 0, 5))]);
    eng::TextStyle style = label->style();
    style.font_size = 32;
    style.outline_size = 7;
    style.color = glm::vec4(1.0f, 0.95f, 0.82f, 1.0f);
    style.outline_color = glm::vec4(0.1f, 0.08f, 0.06f, 1.0f);
    label->set_style(style);
    label->pixel_size = 0.02f;
    label->billboard = true;
    label->no_depth_test = true;
    label->fog = false;
    // Read from the sailing camera high above the dock, too, and never grown past the HUD's
    // own print when the camera comes close; gone when it is right at the resident.
    label->min_view_height = 0.021f;
    label->max_view_height = 0.03f;
    label->fade_near = 2.5f;
    label->fade_far = 6.0f;
    label->set_position({0.0f, LABEL_HEIGHT, 0.0f});
    label->hide();
}

void DockResident::tick(double delta) {
    if (!post_ || !body_ || !host_.boat) return;
    // The title menu freezes everything, the greeting cooldown included.
    if (host_.menu && host_.menu()) return;
    greet_cooldown = std::max(0.0, greet_cooldown - delta);
    const eng::Transform3D post = post_->global_transform();
    const glm::vec3 off = World::navigation_offset(post.origin, host_.boat());
    const float dist = std::hypot(off.x, off.z);
    // The boat's offset in the post's frame, so the walkway runs along x whichever way the dock is
    // turned.
    const glm::vec3 boat_local = glm::inverse(post.basis) * off;
    // Leaving needs more distance than greeting, so a boat drifting around 26 does not restart the
    // visit. At 30 the current state simply carries on.
    if (dist > LEAVE_RANGE) {
        visit_greeted = false;
        welcome = Welcome::PATROL;
        label->hide();
    }
    const bool available = !host_.available || host_.available();
    const bool modal = host_.modal && host_.modal();
    // One greeting per visit. A boat that leaves and returns within the cooldown is greeted once
    // the cooldown runs out, if it is still in range.
    if (available && dist < GREET_RANGE && !visit_greeted && greet_cooldown <= 0.0) {
        welcome = Welcome::APPROACH;
        visit_greeted = true;
        welcome_time = 0.0;
    }
    if (!available) label->hide();
    if (!modal) pause_time = std::max(0.0, pause_time - delta);

    // The spot on the walkway nearest the boat: a boat at local x = 5 gives 1.38. Since z is the
    // resident's own, the approach moves along x only.
    const glm::vec3 target(std::clamp(boat_local.x, -WALK_END, WALK_END), local_point.y, local_point.z);
    const glm::vec2 to_target(target.x - local_point.x, target.z - local_point.z);
    const float target_gap = glm::length(to_target);
    float wanted = 0.0f;
    if (welcome == Welcome::PATROL) {
        wanted = eng::PI * 0.5f * direction;
    } else {
        const glm::vec2 to = welcome == Welcome::APPROACH && target_gap > ARRIVED
                                 ? to_target
                                 : glm::vec2(boat_local.x - local_point.x, boat_local.z - local_point.z);
        // Yaw 0 looks along +z, hence x comes first; `to.y` holds the z part.
        wanted = std::atan2(to.x, to.y);
    }
    // After a leg ends, the turn waits until the legs have almost settled, so the resident does
    // not spin in mid-stride. The exponential factor makes the turning speed independent of the
    // tick length.
    if (walk_blend < 0.02 || pause_time <= 0.0 || welcome != Welcome::PATROL)
        facing = eng::wrap_angle(facing + eng::angle_difference(facing, wanted) *
                                              float(1.0 - std::exp(-4.0 * delta)));
    const float turn_left = std::abs(eng::angle_difference(facing, wanted));

    bool walking = false;
    double moved = 0.0;
    if (welcome == Welcome::PATROL) {
        // Walking starts only when the body nearly faces its way (0.08 rad is about 4.6 degrees);
        // otherwise it would slide sideways.
        if (!modal && pause_time <= 0.0 && turn_left < 0.08f) {
            walking = true;
            const float step = direction * float(walk_speed(index) * delta);
            local_point.x += step;
            moved = std::abs(step);
            if (std::abs(local_point.x) >= WALK_END) {
                // Back exactly onto the end, so that the next inward step is inside the limit and
                // cannot reverse the direction again.
                local_point.x = std::clamp(local_point.x, -WALK_END, WALK_END);
                direction = -direction;
                pause_time = leg_pause(index);
            }
        }
    } else if (welcome == Welcome::APPROACH && available) {
        if (target_gap <= ARRIVED) {
            welcome = Welcome::GREET;
            welcome_time = 0.0;
            // Counted from the arrival, not from the moment the boat was noticed.
            greet_cooldown = COOLDOWN;
            // Only whether the memory is empty matters here; its text is not shown. The hook is
            // optional and is set later through set_memory.
            const std::string memory = host_.memory ? host_.memory(index) : std::string();
            label->set_text(memory.empty() ? GREETINGS[size_t(std::clamp(index, 0, 5))] : REMEMBERED);
        } else if (turn_left < 0.25f) {
            walking = true;
            // Capped at the gap, so the resident cannot overshoot. The gap exceeds ARRIVED in this
            // branch, which keeps the divisions below away from zero.
            const float step = std::min(target_gap, float(APPROACH_SPEED * delta));
            local_point.x += to_target.x / target_gap * step;
            local_point.z += to_target.y / target_gap * step;
            moved = step;
        }
    }
    // A separate test rather than another branch, so the tick that arrives also shows the label.
    // The time runs on while the player is busy, so a greeting can pass with its label hidden.
    if (welcome == Welcome::GREET) {
        welcome_time += delta;
        label->set_visible(available && welcome_time < GREET_SECONDS);
        if (welcome_time >= GREET_SECONDS) {
            welcome = Welcome::WAIT;
            label->hide();
        }
    }
    body_->set_global_transform(post * eng::Transform3D(eng::rotation_y(facing), local_point));

    // The step phase follows the ground covered.
    gait += moved / double(LEG_LENGTH * SWING);
    pose_limbs(delta, walking);
}

void DockResident::pose_limbs(double delta, bool walking) {
    // Linear easing that lands exactly on its target, which the comparison with 0.0 below relies
    // on. At rate 5 a full blend takes 0.2 s.
    const auto ease = [delta](double v, double to, double rate) {
        const double step = rate * delta;
        return v < to ? std::min(to, v + step) : std::max(to, v - step);
    };
    walk_blend = ease(walk_blend, walking ? 1.0 : 0.0, 5.0);
    const bool waving = welcome == Welcome::GREET && (!host_.available || host_.available());
    wave_blend = ease(wave_blend, waving ? 1.0 : 0.0, 4.0);
    const bool rest = walk_blend == 0.0 && wave_blend == 0.0;
    // The rest pose is written once after movement ends, then the work is skipped until a blend
    // rises again.
    if (rest && limbs_rested_) return;
    limbs_rested_ = rest;
    for (const Limb& l : limbs_) {
        if (!l.node) continue;
        // Right limbs run half a cycle behind the left, so the legs alternate and the lift term,
        // positive for half a cycle, never raises both at once.
        const double phase = gait + (l.right ? eng::PI : 0.0);
        const float angle = float(SWING * std::sin(phase) * walk_blend);
        eng::Transform3D t = l.rest;
        // The models face +z: a leg swings its foot forward as the angle grows, so the lifted
        // leg below is the one swinging through while the other stands planted.
        if (l.leg) {
            t.basis = l.rest.basis * eng::rotation_x(-angle);
            t.origin.y += float(0.82 * (std::cos(angle) - 1.0) + 0.2 * std::abs(std::sin(angle)) +
                                0.055 * std::max(0.0, std::cos(phase)) * walk_blend);
        } else {
            float x_turn = 0.65f * angle;  // against the leg of its side
            float z_turn = 0.0f;
            if (l.right) {
                // Raised outward, whichever side of the body the model hangs its right arm.
                const float outward = l.rest.origin.x > 0.0f ? -1.0f : 1.0f;
                // The raised arm swings between 1.99 and 2.51 rad, a little over once a second.
                // After GREET the welcome time stands still, so the arm comes down without waving.
                z_turn = outward * float((-2.25 + 0.26 * std::sin(8.0 * welcome_time)) * wave_blend);
                x_turn = float(x_turn + (-0.3f - x_turn) * wave_blend);
            }
            // Built from the rest pose each time, so no error piles up over many ticks.
            t.basis = l.rest.basis * eng::rotation_x(x_turn) * eng::rotation_z(z_turn);
        }
        l.node->set_transform(t);
    }
}

std::string World::resident_model_path(int index) {
    if (index < 0 || index >= RESIDENT_COUNT) return "";
    if (index == FOG_RESIDENT) return "assets/models/islander_fog.glb";
    return eng::format("assets/models/islander_%d.glb", index);
}

std::string World::resident_name(int index) {
    if (index < 0 || index >= RESIDENT_COUNT) return "";
    if (index == FOG_RESIDENT) return "FogDockResident";
    return std::string(REGIONS[size_t(index)].title) + "岛民";
}

// Index 0 belongs to the home island's dock, which leaves the trade controller's post 0 for the
// fog resident.
eng::Node3D* World::resident_dock(int index) const {
    if (index == 0) {
        HomeIsland* home = component<HomeIsland>();
        return home ? home->dock : nullptr;
    }
    // The residents stand at the trade controller's posts (none before it is built).
    const TradePosts* posts = component<TradePosts>();
    if (!posts) return nullptr;
    return posts->trade_post(index == FOG_RESIDENT ? 0 : index);
}

void World::build_islanders() {
    residents_group = add_child<eng::Node3D>("IslandResidents");
    // Residents that cannot be built stay null, and lookups treat those slots as absent.
    residents_.fill(nullptr);
    for (int i = 0; i < RESIDENT_COUNT; ++i) {
        eng::Node3D* dock = resident_dock(i);
        auto* stand = dock ? dynamic_cast<eng::Node3D*>(
                                 dock->find_child(home_island::STAND_NAME, true))
                           : nullptr;
        if (!stand) {
            eng::log_info("world: resident %d has no dock to stand on yet", i);
            continue;
        }
        std::string err = "no asset library";
        eng::AssetLibrary* library = eng::AssetLibrary::of(this);
        std::unique_ptr<eng::Node3D> model =
            library ? library->instantiate(resident_model_path(i), &err) : nullptr;
        if (!model) {
            eng::log_error("world: cannot load resident %d (%s)", i, err);
            continue;
        }
        model->set_name(resident_name(i));
        eng::Node3D* r = residents_group->adopt(std::move(model));
        // Must come before setup, which reads the body's world position as its starting point.
        r->set_global_transform(stand->global_transform());
        residents_[size_t(i)] = r;
        DockResident::Host host;
        host.boat = [this] { return boat ? boat->global_position() : boat_position(); };
        host.menu = [this] { return voyage.menu_active; };
        host.modal = [this] { return trade_busy(); };
        host.available = [this] { return !trade_busy() && !fishing && !chart_open(); };
        r->add_child<DockResident>()->setup(*r, *dock, i, std::move(host));
    }
}

// Keeps the last node found and searches again once it is gone, reparented or renamed. The bounds
// check in resident() guards the cache index too. Node's name is qualified because
// DockResident::name(int) hides it.
DockResident* World::dock_resident(int index) const {
    eng::Node3D* r = resident(index);
    if (!r) return nullptr;
    eng::WeakRef<DockResident>& known = dock_residents_[size_t(index)];
    if (DockResident* d = known.get(); d && d->parent() == r && d->eng::Node::name() == "DockResident") return d;
    DockResident* d = dynamic_cast<DockResident*>(r->find_child("DockResident", false));
    known.reset(d);
    return d;
}

eng::Node3D* World::resident(int index) const {
    if (index < 0 || index >= RESIDENT_COUNT) return nullptr;
    return residents_[size_t(index)];
}

// Returns the lowest index within reach, not the closest resident, or -1 for none.
int World::nearby_resident() const {
    if (!residents_group) return -1;
    const glm::vec3 boat_at = boat ? boat->global_position() : boat_position();
    for (int i = 0; i < RESIDENT_COUNT; ++i) {
        eng::Node3D* r = residents_[size_t(i)];
        // The distance first: whether a resident is away asks the story's record.
        if (!r || glm::distance(r->global_position(), boat_at) > RESIDENT_REACH) continue;
        if (resident_away && resident_away(i)) continue;
        return i;
    }
    return -1;
}

void World::interact_resident(int index) {
    if (auto* talk = component<ResidentTalk>()) talk->talk_to_resident(index);
}

void World::interact_nearby() {
    const int near = nearby_resident();
    if (near >= 0) interact_resident(near);
    else phases.command(CMD_INTERACT);
}

void World::eat_fish() {
    if (!voyage.hold.is_array() || voyage.hold.empty()) {
        show_event("没有可食用的鱼");
        return;
    }
    size_t pick = 0;
    int lowest = 0;
    for (size_t i = 0; i < voyage.hold.size(); ++i) {
        const int price = FishCatalog::sale_price(voyage.hold[i]);
        // Seeds from the first fish and then needs a strictly lower price, so the earlier of two
        // equals is eaten: prices 12, 5, 5 pick index 1.
        if (i == 0 || price < lowest) {
            lowest = price;
            pick = i;
        }
    }
    // Copied out before the erase below removes the record; a missing or non-string species
    // becomes "".
    const std::string species =
        voyage.hold[pick].contains("species") && voyage.hold[pick]["species"].is_string()
            ? voyage.hold[pick]["species"].get<std::string>()
            : std::string();
    const FishCatalog::SpeciesRecord& sp = FishCatalog::species_by_id(species);
    voyage.hold.erase(voyage.hold.begin() + std::ptrdiff_t(pick));
    // Capped at full: 85 becomes 100, not 109.
    voyage.hunger = std::min(100.0, voyage.hunger + 24.0);
    show_event(eng::format("食用%s，饥饿 +24", sp.title.empty() ? std::string("鱼")
                                                               : std::string(sp.title)));
    // Saved after both the hold and the hunger have changed, so the record holds the two together.
    save_game_now();
}

}  // namespace game
