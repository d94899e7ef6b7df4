/*
 * Connects the fishing view's rig and line interfaces to the angler and the strand. Each port
 * creates its node as a child and passes the view's calls on to it, and several rig calls first
 * start the rig if it has not started yet. Before each animation tick the state written on the
 * port is copied into the rig, and curl and lean are copied back afterwards, so both sides can
 * change those two. use_angler_rig puts the factories for both ports into the view.
 */
#include "rig/rig_ports.h"

#include "fishing/fishing_studio.h"
#include "rig/casting_rig.h"
#include "rig/fishing_line.h"
#include "rig/christmas_sleigh.h"
#include "rig/christmas_snow.h"
#include "rig/henglan_rod_effect.h"

namespace game {

AnglerRigPort::AnglerRigPort(std::function<int()> weather) : CastingRigPort("CastingRig") {
    rig_ = add_child<CastingRig>();
    rig_->weather_source = std::move(weather);
}

// The view asks for the head right after adding the port, so the rig starts on first ask.
eng::Node3D* AnglerRigPort::tip() const {
    if (!rig_->started()) rig_->start();
    return rig_->tip;
}

eng::Node3D* AnglerRigPort::head() const {
    if (!rig_->started()) rig_->start();
    return rig_->head;
}

void AnglerRigPort::push_state() {
    rig_->active = active;
    rig_->night_strength = night_strength;
    rig_->swap_lowering = swap_lowering;
    // A reset by the view (switching off) reaches the rig; otherwise the rig's pose leads.
    if (current_curl != sent_curl_) rig_->current_curl = current_curl;
    if (body_lean != sent_lean_) rig_->body_lean = body_lean;
}

void AnglerRigPort::set_equipment_visual(int bait, int rod) {
    if (!rig_->started()) rig_->start();
    rig_->set_equipment_visual(bait, rod);
}

void AnglerRigPort::animate_session(const FishingSession& session, bool reeling, bool lift,
                                    double dt) {
    if (!rig_->started()) rig_->start();
    push_state();
    rig_->animate_session(session, reeling, lift, float(dt));
    // The values sent back are remembered so that push_state can tell a change made by the view
    // from the rig's own result. If the rig ends a tick with a curl of 0.4 and the view then
    // writes 0, the two differ and 0 is pushed; if the view leaves 0.4 alone, the rig goes on from
    // its own value.
    current_curl = sent_curl_ = rig_->current_curl;
    body_lean = sent_lean_ = rig_->body_lean;
}

void AnglerRigPort::update_bait_attachment(const glm::vec3& float_global, bool show) {
    rig_->update_bait_attachment(float_global, show);
}

std::string AnglerRigPort::inspect_rod(bool special) { return rig_->inspect_rod(special); }

void AnglerRigPort::cancel_inspection() { rig_->cancel_inspection(); }

void AnglerRigPort::play_henglan_guard() {
    if (!rig_->started()) rig_->start();
    if (rig_->henglan_effect) rig_->henglan_effect->play_guard();
}

void AnglerRigPort::tick_rod_effects(const FishingSession& session, const std::vector<glm::vec3>& line_points,
                                     const glm::vec3& float_global, const glm::vec3& cast_start_global,
                                     const glm::vec3& target_global, double dt) {
    // Only rod 6 has these effects, and a rig that has not started is skipped here, not started as
    // animate_session would do.
    if (session.gear != 6 || !rig_->started()) return;
    if (rig_->christmas_sleigh)
        rig_->christmas_sleigh->tick_cast(*rig_, session, float_global, cast_start_global, target_global);
    if (rig_->christmas_snow) rig_->christmas_snow->tick_line(*rig_, session, line_points, float(dt));
}

bool AnglerRigPort::christmas_returning() const {
    RodRuntime* r = rig_->runtime_for(6);
    return r && !r->return_from.empty();
}

void AnglerRigPort::set_render_layers(uint32_t mask) {
    // Starting comes first so that nodes added by the start are found by the search too. The mask
    // is applied once, so nodes added later do not get it from this call.
    if (!rig_->started()) rig_->start();
    for (eng::Node* n : find_children("*"))
        if (auto* v = dynamic_cast<eng::VisualInstance3D*>(n)) v->set_layers(mask);
}

AnglerLinePort::AnglerLinePort() : FishingLinePort("Line") {
    // Points arrive in world space; the strand turns them into its own frame.
    set_top_level(true);
    line_ = add_child<FishingLine>("MainLine");
}

void AnglerLinePort::update_path(const glm::vec3& from, const glm::vec3& to,
                                 const SeaHeight& sea_height) {
    line_->set_night(night_strength);
    line_->update_path(from, to, nullptr, sea_height, 48);
}

const std::vector<glm::vec3>& AnglerLinePort::sampled_points() const {
    return line_->sampled_points;
}

void use_angler_rig(FishingStudio& view, std::function<int()> weather) {
    // The callback is captured by value, so the factory still works after this function has
    // returned, and each port it builds gets its own copy.
    view.rig_factory = [weather]() -> std::unique_ptr<CastingRigPort> {
        return std::make_unique<AnglerRigPort>(weather);
    };
    view.line_factory = []() -> std::unique_ptr<FishingLinePort> {
        return std::make_unique<AnglerLinePort>();
    };
}

}  // namespace game
