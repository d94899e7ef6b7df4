/*
 * Switches a label between its former material and a shader material, and feeds that shader the
 * width and left edge of the text. apply compares the wanted state with a flag in the label's
 * metadata, so a repeated call leaves the material alone. It goes on to update_metrics when the
 * effect has just been switched on or the text differs from the one last measured. The label's
 * resized signal leads there too, and the flag decides whether anything is measured.
 */
#include "shell/shiny_text.h"

#include <algorithm>
#include <any>

#include "engine/core/log.h"
#include "engine/render/shader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"

namespace game::ShinyText {

namespace {

constexpr const char* ENABLED = "shiny_text_enabled";
constexpr const char* PREVIOUS = "shiny_text_previous_material";
constexpr const char* CONNECTED = "shiny_text_connected";
constexpr const char* CONTENT = "shiny_text_content";
constexpr const char* MEASURED = "shiny_text_measured";

// Loaded on the first call and kept for the rest of the run. A failed load is kept as well, so it
// is logged once and not tried again.
const std::string& shader_code() {
    static const std::string code = [] {
        std::string err;
        std::string src = eng::load_shader_source(SHADER, &err);
        if (src.empty()) eng::log_error("shiny text shader: %s", err);
        return src;
    }();
    return code;
}

}  // namespace

void apply(eng::Label* label, bool enabled, const eng::Color& normal_color) {
    if (!label) return;
    bool was = label->meta_flag(ENABLED);
    bool switched_on = false;
    if (enabled != was) {
        label->set_meta(ENABLED, enabled);
        if (enabled) {
            // Must come before set_material replaces the material. It runs only on the change from
            // off to on, otherwise a second call would store the shader material as the one to
            // restore.
            label->set_meta(PREVIOUS, label->material());
            // One material per label, because text_width and text_start differ from label to
            // label.
            label->set_material(std::make_shared<eng::CanvasMaterial>(shader_code()));
            switched_on = true;
        } else {
            label->set_material(label->get_meta_as<eng::CanvasMaterialRef>(PREVIOUS, nullptr));
        }
    }
    // The connection outlives switching the effect off, and this mark keeps a later switch-on from
    // adding a second one.
    if (!label->has_meta(CONNECTED)) {
        label->set_meta(CONNECTED, true);
        label->resized.connect([label] { update_metrics(label); });
    }
    eng::Color want = enabled ? eng::Color::white() : normal_color;
    if (!(label->get_theme_color("font_color") == want)) label->set_font_color(want);
    if (enabled &&
        (switched_on || label->text() != label->get_meta_as<std::string>(CONTENT, "")))
        update_metrics(label);
}

void update_metrics(eng::Label* label) {
    if (!label || !label->meta_flag(ENABLED)) return;
    // Remembered so that apply can tell a changed text from one already measured.
    label->set_meta(CONTENT, label->text());
    label->set_meta(MEASURED, label->get_meta_as<int>(MEASURED, 0) + 1);
    float width = 0.0f;
    if (auto font = label->get_theme_font()) width = font->measure(label->text(), label->effective_font_size());
    // For a text 100 wide in a label 300 wide, start is 100 when centred, 200 when right-aligned
    // and 0 otherwise.
    float start = 0.0f;
    if (label->horizontal_alignment() == eng::HAlign::CENTER)
        start = (label->size().x - width) * 0.5f;
    else if (label->horizontal_alignment() == eng::HAlign::RIGHT)
        start = label->size().x - width;
    if (const auto& m = label->material()) {
        // An empty text or a missing font measures 0; the shader still gets a width of at least 1,
        // while start is worked out from the unraised width.
        m->set_uniform("text_width", std::max(width, 1.0f));
        m->set_uniform("text_start", start);
    }
}

int measure_count(const eng::Label* label) {
    return label ? label->get_meta_as<int>(MEASURED, 0) : 0;
}

}  // namespace game::ShinyText
