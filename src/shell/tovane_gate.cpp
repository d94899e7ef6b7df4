/*
 * Keeps the game paused behind a full-screen layer until the privacy notice is accepted and the
 * compliance bridge allows play. start_gate() builds the layer and blocks; begin() asks the
 * bridge, whose results come back through on_result() to accept_result(), which either lifts the
 * pause and loads the world once or blocks again. process() repeats the can_play() test on each
 * frame, so permission lost during play brings the gate back. refresh() derives what the screen
 * shows from state and privacy_accepted_. Where no gate is required, start_gate() does nothing.
 */
#include "shell/tovane_gate.h"

#include <algorithm>

#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/input/sdl_events.h"
#include "engine/ui/all.h"
#include "shell/game_settings.h"
#include "shell/menu_art.h"
#include "shell/mobile_controls.h"
#include "shell/settings_ini.h"
#include "shell/store_plugins.h"
#include "shell/trade_art.h"

namespace game {

namespace {

constexpr const char* DEFAULT_PROMPT = "进入游戏前，需要通过 Tovane 登录、实名认证和防沉迷检查。";

bool https(const std::string& url) { return url.rfind("https://", 0) == 0; }

// The "policy" / "url" entry of the add-on's configuration (quotes dropped).
std::string policy_url_of(const std::string& cfg) {
    const auto sections = SettingsIni::parse(cfg);
    auto it = sections.find("policy");
    if (it == sections.end()) return "";
    const std::string* raw = SettingsIni::last_value(it->second, "url");
    if (!raw) return "";
    std::string v = *raw;
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
}

eng::Label* text_label(eng::Control* parent, const std::string& text, int size,
                       const std::string& name) {
    auto* l = parent->add_child<eng::Label>(text, name);
    l->set_font_size(size);
    l->set_autowrap(true);
    l->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    return l;
}

}  // namespace

// TovaneGate also sets two of these itself: -1 while a check is awaited, -10 when begin() has no
// bridge or no usable policy address. Unlisted codes, 0 among them, get the general prompt.
std::string ComplianceState::message_for(int code) {
    switch (code) {
        case -1: return "正在登录并检查实名状态，请稍候。";
        case 500: return "认证通过";
        case 1030: return "当前时段无法游玩，请在允许的时段再来。";
        case 1050: return "今日可玩时长已用完，请休息一下。";
        case 1100: return "当前账号不符合本游戏的可玩年龄要求。";
        case 1200: return "认证服务暂时不可用，请检查网络后重试。";
        case 9002: return "已取消认证，完成认证后才能进入游戏。";
        case 1000:
        case 1001: return "登录状态已失效，请重新登录。";
        case -10:
        case -11: return "登录服务暂不可用，请稍后再试。";
        case -12: return "Tovane 登录未完成，请重试。";
        default: return DEFAULT_PROMPT;
    }
}

// Repeating is refused while a check runs and for the verdicts on hours, playing time and age;
// unknown codes may be retried.
bool ComplianceState::retry_allowed_for(int code) {
    return code != -1 && code != 1030 && code != 1050 && code != 1100;
}

TovaneGate::TovaneGate() : eng::Node(SERVICE_NAME) {
    // The gate pauses the tree itself, so it must go on processing while paused or it could not
    // follow window changes.
    set_process_mode(ProcessMode::ALWAYS);
}

TovaneGate* TovaneGate::of(const eng::Node* any) {
    eng::SceneTree* t = any ? any->tree() : nullptr;
    return t ? t->service_as<TovaneGate>(SERVICE_NAME) : nullptr;
}

bool TovaneGate::required() const {
    const StorePlatform* p = StorePlatform::of(this);
    return p && p->required();
}

// The bridge is asked afresh on each call, besides the stored verdict, so either one can close the
// gate. Without a bridge a required gate stays shut.
bool TovaneGate::can_play() const {
    if (!required()) return true;
    return privacy_accepted_ && state.allowed && bridge_ && bridge_->can_play();
}

bool TovaneGate::screen_shown() const { return layer_ && layer_->is_visible(); }

// An existing layer marks the gate as started, so a second call is ignored. When no gate is
// required, load_world is not called here and loading is left to the caller.
void TovaneGate::start_gate(std::function<void()> load_world) {
    if (layer_ || !required()) return;
    load_world_ = std::move(load_world);
    checking_ = true;
    StorePlatform* platform = StorePlatform::of(this);
    bridge_ = platform ? platform->compliance() : nullptr;
    if (bridge_) {
        bridge_conn_ = bridge_->compliance_result.connect([this](int code) { on_result(code); });
    }
    if (platform) {
        std::string cfg = platform->compliance_config();
        if (!cfg.empty()) privacy_url_ = policy_url_of(cfg);
    }
    build_screen();
    block();
}

void TovaneGate::on_result(int code) {
    // The plugin may report from anywhere: the verdict is applied between frames.
    if (eng::SceneTree* t = tree()) {
        t->call_deferred([this, code] { accept_result(code); });
    } else {
        accept_result(code);
    }
}

// A passing code alone does not open the game: can_play() also wants the privacy flag and the
// bridge's agreement.
void TovaneGate::accept_result(int code) {
    state.apply(code);
    if (can_play()) {
        hide_screen();
        if (owns_pause_) {
            // The earlier pause state comes back, so a game that was already paused stays paused.
            if (eng::SceneTree* t = tree()) t->paused = paused_before_gate_;
            owns_pause_ = false;
        }
        if (!gameplay_loaded_) {
            // Set before the callback, so a result arriving during loading cannot load twice;
            // later passes just lift the pause.
            gameplay_loaded_ = true;
            if (load_world_) load_world_();
        }
        return;
    }
    block();
}

// Runs again on each frame while play is barred, so it must be repeatable. The earlier pause state
// is noted on the first call; a second reading would record the gate's own pause, and the game
// would stay paused after a pass.
void TovaneGate::block() {
    eng::SceneTree* t = tree();
    if (!owns_pause_) {
        paused_before_gate_ = t && t->paused;
        owns_pause_ = true;
    }
    if (t) t->paused = true;
    const GameSettings* s = GameSettings::find(this);
    // With a world running, held touch controls are let go and the pointer is shown so the login
    // can be clicked.
    if (s && s->world()) {
        if (MobileControls* m = MobileControls::of(this)) m->release_all();
        if (eng::Ui::find(t)) eng::set_mouse_mode(eng::MouseMode::VISIBLE);
    }
    if (layer_) layer_->show();
    refresh();
}

void TovaneGate::hide_screen() {
    if (layer_) layer_->hide();
}

void TovaneGate::accept_privacy() {
    privacy_accepted_ = true;
    refresh();
}

void TovaneGate::decline_privacy() {
    if (eng::SceneTree* t = tree()) t->quit(0);
}

void TovaneGate::open_game_policy() {
    if (!https(privacy_url_)) return;
    if (StorePlatform* p = StorePlatform::of(this)) p->open_url(privacy_url_);
}

void TovaneGate::open_store_policy() {
    if (StorePlatform* p = StorePlatform::of(this)) p->open_url(StorePlatform::STORE_PRIVACY_URL);
}

void TovaneGate::begin() {
    if (!privacy_accepted_) {
        refresh();
        return;
    }
    // -10 allows a retry, so the button stays usable.
    if (!bridge_ || !https(privacy_url_)) {
        state.apply(-10);
        refresh();
        return;
    }
    // Stored before the bridge is called, because a result arriving during that call without a
    // tree is applied at once and would otherwise be overwritten.
    state.apply(-1);
    block();
    bridge_->begin();
}

// An allowed verdict falls back to waiting, so play needs a new result; a refusal keeps its code
// and its message.
void TovaneGate::app_paused() {
    if (!layer_) return;
    if (state.allowed) state.apply(-1);
    block();
}

void TovaneGate::process(double) {
    // checking_ stays set after a pass, which keeps the test below running during play.
    if (!checking_) return;
    if (eng::Ui* ui = eng::Ui::find(tree())) {
        eng::Vec2 vp = ui->viewport_size();
        if (vp != laid_out_) layout_screen(vp.x, vp.y);
    }
    if (!can_play()) {
        if (state.allowed) state.apply(-1);
        block();
    }
}

void TovaneGate::input(eng::InputEvent& ev) {
    if (ev.type == eng::InputEvent::Type::APP && ev.notice == eng::InputEvent::Notice::PAUSED)
        app_paused();
}

// The dialog and the login block are never shown together. Code 0 shows no status line.
void TovaneGate::refresh() {
    if (!layer_) return;
    dialog_->set_visible(!privacy_accepted_);
    login_->set_visible(privacy_accepted_);
    background_->set_visible(privacy_accepted_);
    status_->set_text(state.message());
    status_->set_visible(state.code != 0);
    const bool disabled = !privacy_accepted_ || !state.retry_allowed();
    login_button_->set_disabled(disabled);
    login_button_->set_modulate(eng::Color(1.0f, 1.0f, 1.0f, disabled ? 0.45f : 1.0f));
}

// Children are added back to front: backdrop, sunrise, login, dialog. layout_screen() needs login_
// and dialog_, so it comes last.
void TovaneGate::build_screen() {
    layer_ = add_child<eng::CanvasLayer>(1000, "GateLayer");
    root_ = layer_->add_child<eng::Control>("GateScreen");
    root_->set_theme(TradeArt::theme());
    root_->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    auto* backdrop = root_->add_child<eng::ColorRect>(eng::Color::hex("#0b1719"), "Backdrop");
    backdrop->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    // Taps stop here: the title menu or a panel beneath must not be reachable through the gate.
    backdrop->set_mouse_filter(eng::Control::MouseFilter::STOP);

    // The sunrise behind the login, cropped to cover; a faint warm shade over it.
    background_ = root_->add_child<eng::Control>("LoginBackground");
    background_->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    background_->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    std::string missing;
    eng::TextureRef sunrise;
    if (eng::AssetLibrary* lib = eng::AssetLibrary::of(this))
        sunrise = lib->load_texture("assets/ui/login-sunrise.png", &missing);
    if (sunrise) {
        auto* pic = background_->add_child<eng::TextureRect>(sunrise, "Sunrise");
        pic->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_COVERED;
        pic->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
        pic->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
        pic->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    }
    auto* shade = background_->add_child<eng::ColorRect>(eng::Color(1.0f, 0.72f, 0.42f, 0.08f), "Shade");
    shade->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    shade->set_mouse_filter(eng::Control::MouseFilter::IGNORE);

    login_ = root_->add_child<eng::Control>("LoginBlock");
    // layout_screen() scales from this width of 560, so the two must agree. Inside, the button is
    // centred by 70 + 420 + 70, and the status ends at 92 + 68 = 160.
    login_->set_size(eng::Vec2(560.0f, 160.0f));
    login_->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    login_button_ = login_->add_child<eng::Button>("", "LoginButton");
    eng::TextureRef pic;
    if (eng::AssetLibrary* lib = eng::AssetLibrary::of(this))
        pic = lib->load_texture("assets/ui/tovane-login-button.png", &missing);
    if (pic) {
        login_button_->set_icon(pic);
        login_button_->set_flat(true);
    } else {
        // A build without the store's picture still shows what the button does.
        login_button_->set_text("Tovane 登录");
        login_button_->set_font_size(26);
    }
    login_button_->set_tooltip_text("使用 Tovane 登录并完成实名认证");
    login_button_->set_rect(eng::Rect2(eng::Vec2(70.0f, 0.0f), eng::Vec2(420.0f, 78.0f)));
    login_button_->pressed.connect([this] { begin(); });
    status_ = text_label(login_, "", 20, "Status");
    status_->set_horizontal_alignment(eng::HAlign::CENTER);
    status_->set_shadow(eng::Color(0.0f, 0.0f, 0.0f, 0.85f), eng::Vec2(1.5f, 1.5f));
    status_->set_rect(eng::Rect2(eng::Vec2(0.0f, 92.0f), eng::Vec2(560.0f, 68.0f)));

    auto* dialog = root_->add_child<eng::PanelContainer>("PrivacyDialog");
    auto box = MenuArt::box(eng::Color(MenuArt::INK.r, MenuArt::INK.g, MenuArt::INK.b, 0.97f),
                            MenuArt::BRASS, 32.0f);
    box->set_corner_radius_all(18.0f);
    box->set_border_width_all(2.0f);
    dialog->add_theme_stylebox_override("panel", box);
    // layout_screen() sets the same 820 x 500 again; change both together.
    dialog->set_size(eng::Vec2(820.0f, 500.0f));
    dialog_ = dialog;
    auto* col = dialog->add_child<eng::VBoxContainer>("Column");
    col->set_separation(14);
    auto* title = text_label(col, "隐私保护提示", 32, "Title");
    title->set_horizontal_alignment(eng::HAlign::CENTER);
    title->set_font_color(MenuArt::PAPER);
    auto* body = text_label(col,
                            "欢迎来到《澪舟》。\n\n"
                            "请先阅读《游戏隐私政策》和《Tovane 隐私政策》，了解个人信息的收集、使用及保护方式。\n\n"
                            "点击“同意并继续”表示你已阅读并同意上述政策。之后可使用 Tovane 登录、实名认证与防沉迷服务。",
                            22, "Body");
    body->set_font_color(MenuArt::PAPER);
    body->set_v_size_flags(eng::Control::SIZE_EXPAND_FILL);
    // Each label doubles as the node name, and the buttons come back in the listed order, which
    // actions[1] below relies on.
    auto row = [&](const char* name, float height, std::initializer_list<std::pair<const char*, std::function<void()>>> buttons) {
        auto* r = col->add_child<eng::HBoxContainer>(name);
        r->set_separation(16);
        std::vector<eng::Button*> out;
        for (const auto& [text, fn] : buttons) {
            auto* b = r->add_child<eng::Button>(text, text);
            b->set_font_size(18);
            b->set_custom_minimum_size(eng::Vec2(0.0f, height));
            b->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
            b->pressed.connect(fn);
            out.push_back(b);
        }
        return out;
    };
    row("PolicyRow", 48.0f, {{"游戏隐私政策", [this] { open_game_policy(); }},
                             {"Tovane 隐私政策", [this] { open_store_policy(); }}});
    auto actions = row("ActionRow", 60.0f, {{"不同意并退出", [this] { decline_privacy(); }},
                                            {"同意并继续", [this] { accept_privacy(); }}});
    // The main choice stands out.
    auto hi = MenuArt::box(MenuArt::BRASS, MenuArt::PAPER, 8.0f);
    hi->set_corner_radius_all(10.0f);
    actions[1]->add_theme_stylebox_override("normal", hi);
    actions[1]->add_theme_color_override("font_color", MenuArt::INK);
    actions[1]->grab_focus();
    // Used when no Ui is found yet; process() lays out again once the real size differs.
    eng::Vec2 vp(1280.0f, 720.0f);
    if (eng::Ui* ui = eng::Ui::find(tree())) vp = ui->viewport_size();
    layout_screen(vp.x, vp.y);
}

void TovaneGate::layout_screen(float w, float h) {
    laid_out_ = eng::Vec2(w, h);
    if (!root_) return;
    root_->set_rect(eng::Rect2(eng::Vec2(0.0f), eng::Vec2(w, h)));
    const float lf = std::min({1.0f, (w - 64.0f) / 560.0f, (h - 48.0f) / 400.0f});
    login_->set_scale(eng::Vec2(lf));
    // 39 is half the button's height of 78, so the button's centre sits at 0.76 of the screen
    // height: on 1280 x 720 the block starts at (360, 508.2).
    login_->set_position(eng::Vec2((w - 560.0f * lf) * 0.5f, 0.76f * h - 39.0f * lf));
    // Never enlarged, and kept at least 32 clear at the sides and 24 above and below: at 960 x 540
    // the factor is 492 / 500 = 0.984, giving 806.88 x 492 at (76.56, 24).
    const float df = std::min({1.0f, (w - 64.0f) / 820.0f, (h - 48.0f) / 500.0f});
    dialog_->set_size(eng::Vec2(820.0f, 500.0f));
    dialog_->set_scale(eng::Vec2(df));
    dialog_->set_position(eng::Vec2((w - 820.0f * df) * 0.5f, (h - 500.0f * df) * 0.5f));
}

}  // namespace game
