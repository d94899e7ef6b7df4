/*
 * Plays the fishing sounds on six players, one per channel. Most sounds go through sound_event(),
 * which filters, applies cooldowns, picks a take and starts the channel's player; play_breach()
 * starts its own channel directly. Each start records the kind in channel_kind, and channel_db()
 * turns that kind, the stored gains and the effects volume into a level that apply_volume() hands
 * to the players. tick() drives the clock, the repeating struggle sounds and the two line loops.
 * Streams are loaded on entering the tree, and until then sound_event() drops every kind.
 */
#include "fishing/fishing_audio.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/fish_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/sound_library.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "fishing/fishing_session.h"
#include "shell/game_settings.h"

namespace game {

namespace {

double lerp(double a, double b, double t) { return a + (b - a) * t; }
// Moves x towards y by at most d without overshooting; d must not be negative, or the clamp bounds
// cross.
double toward(double x, double y, double d) { return x + std::clamp(y - x, -d, d); }

bool is_struggle(std::string_view kind) { return kind.starts_with("struggle_"); }
bool has_takes(std::string_view kind) { return kind == "reel" || kind == "run"; }

// A private copy that never loops by itself: the loops restart takes instead.
std::shared_ptr<eng::AudioStream> load_one_shot(eng::AssetLibrary& library, const std::string& path) {
    std::string err;
    std::shared_ptr<eng::AudioStream> s = eng::sounds::load(library, path, &err);
    if (!s) {
        eng::log_error("Fishing sound %s cannot be loaded (%s); it stays silent", path, err);
        return nullptr;
    }
    auto copy = s->copy();
    copy->set_loop(eng::AudioStream::Loop::NONE);
    return copy;
}

}  // namespace

double FishingAudio::event_boost_db(std::string_view kind) {
    if (kind == "cast") return 2.0;
    if (kind == "splash") return 6.0;
    if (kind == "reel") return 11.0;
    if (kind == "run") return -5.0;
    if (kind == "emerge") return 5.0;
    if (is_struggle(kind)) return 4.0;
    return 0.0;
}

// The negated test also sends a NaN gain to -80 dB, and a gain of zero never reaches the
// logarithm. A gain of 0.5 on a base of -6 gives about -12 dB.
double FishingAudio::level_db(double base_db, double gain) {
    if (!(gain > SILENT_GAIN)) return -80.0;
    return base_db + 20.0 * std::log10(gain);
}

// BREACH is never returned: that channel belongs to play_breach(), so a struggle or splash here
// cannot cut a breach sound off.
FishingAudio::Channel FishingAudio::channel_for(std::string_view kind) {
    if (kind == "splash" || kind == "emerge" || is_struggle(kind)) return WATER;
    if (kind == "reel") return MECHANISM;
    if (kind == "run") return DRAG;
    if (kind == "strain" || kind == "windup") return TENSION;
    return CUE;
}

// Linear between 0.15 and 2.2: a speed of 1.175 gives 0.5.
double FishingAudio::reel_pace(double speed) {
    return std::clamp((speed - 0.15) / (2.2 - 0.15), 0.0, 1.0);
}

FishingAudio::FishingAudio() {
    set_name("FishingAudio");
    for (size_t c = 0; c < CHANNEL_COUNT; ++c)
        channels_[c] = add_child<eng::AudioPlayer>(std::string(CHANNEL_NAMES[c]));
    field_index["reel"] = 0;
    field_index["run"] = 0;
    apply_volume();
}

FishingAudio::~FishingAudio() = default;

// From the library of the tree it first enters.
void FishingAudio::load_streams() {
    eng::AssetLibrary* library = eng::AssetLibrary::of(this);
    // Loading happens once; entering a tree again keeps the streams, while an entry without a
    // library leaves them empty so that a later one can try again.
    if (!streams_.empty() || !library) return;
    for (std::string_view kind : KINDS) {
        const std::string k(kind);
        auto& takes = streams_[k];
        takes[0] = load_one_shot(*library, eng::format(SOUND_PATH, k));
        if (has_takes(kind))
            for (int t : {1, 2})
                takes[size_t(t)] = load_one_shot(*library, eng::format(TAKE_PATH, k, t));
    }
}

void FishingAudio::enter_tree() {
    load_streams();
    if (GameSettings* s = GameSettings::find(this)) {
        // Drops an earlier connection first, so a settings change runs the handler once. An id of
        // 0 stands for no connection.
        if (settings_conn_ != 0) s->changed.disconnect(settings_conn_);
        settings_conn_ = s->changed.connect(this, [this] {
            read_settings();
            apply_volume();
        });
    }
    read_settings();
    apply_volume();
}

void FishingAudio::exit_tree() {
    // The handler captures this, so it must not stay connected once the node has left the tree.
    if (GameSettings* s = GameSettings::find(this); s && settings_conn_ != 0)
        s->changed.disconnect(settings_conn_);
    settings_conn_ = 0;
    settings_sfx_ = 0.85;
}

void FishingAudio::read_settings() {
    const GameSettings* s = GameSettings::find(this);
    const double v = s ? s->values.get_real("sfx_volume") : 0.85;
    // A value that is not finite falls back to the default instead of reaching the clamp, which
    // would let NaN through.
    settings_sfx_ = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.85;
}

double FishingAudio::sfx_volume() const {
    if (volume_override >= 0.0) return std::clamp(volume_override, 0.0, 1.0);
    return settings_sfx_;
}

std::shared_ptr<eng::AudioStream> FishingAudio::stream_of(std::string_view kind, int take) const {
    auto it = streams_.find(std::string(kind));
    if (it == streams_.end() || take < 0 || take > 2) return nullptr;
    return it->second[size_t(take)];
}

// Boosts add in dB while gains multiply as plain factors before the conversion. For "struggle_0"
// on WATER with volume 0.85 and both water gains at 1, the base is -6 + 4 = -2 and the result
// about -3.4 dB.
double FishingAudio::channel_db(Channel ch, double sfx) const {
    const std::string& kind = channel_kind[size_t(ch)];
    double base = BASE_DB[size_t(ch)];
    if (ch != BREACH) base += event_boost_db(kind);
    double gain = sfx;
    if (ch == MECHANISM) gain *= reel_loop.action_gain;
    if (ch == DRAG) gain *= run_loop.action_gain;
    if (ch == WATER) {
        gain *= water_size_gain;
        // The struggle gain counts only while a struggle was the last sound started here, so a
        // splash does not inherit it.
        if (is_struggle(kind)) gain *= struggle_gain;
    }
    if (ch == BREACH) gain *= breach_gain;
    return level_db(base, gain);
}

void FishingAudio::apply_volume() {
    const double sfx = sfx_volume();
    for (size_t c = 0; c < CHANNEL_COUNT; ++c)
        if (channels_[c]) channels_[c]->set_volume_db(float(channel_db(Channel(c), sfx)));
}

void FishingAudio::play_event(const std::string& kind, bool actual_line_motion, double body_size) {
    sound_event(kind, actual_line_motion, body_size);
}

bool FishingAudio::sound_event(std::string kind, bool actual_line_motion, double body_size) {
    // Renamed before any lookup, so a quick hook shares the cooldown and the play count of "hook".
    if (kind == "quick_hook") kind = "hook";
    if (std::find(SILENT_EVENTS.begin(), SILENT_EVENTS.end(), kind) != SILENT_EVENTS.end())
        return false;
    // The session's "run" feedback is silent: only the drag loop sounds the run.
    if (has_takes(kind) && !actual_line_motion) return false;
    auto found = streams_.find(kind);
    // A kind without a base stream leaves here, before the cooldown is touched.
    if (found == streams_.end() || !found->second[0]) return false;
    auto allowed = next_allowed.find(kind);
    // The clock is elapsed, which only tick() advances. A "bite" at 10.0 blocks further bites
    // until 10.3, and a dropped request does not prolong the wait.
    if (allowed != next_allowed.end() && elapsed < allowed->second) return false;
    next_allowed[kind] = elapsed + (kind == "reel" ? REEL_COOLDOWN : EVENT_COOLDOWN);

    const Channel ch = channel_for(kind);
    // A body size of 1 gives 0.6 and a size of 2 gives 0.88; the limits take hold below about 0.71
    // and above about 4.4.
    if (ch == WATER)
        water_size_gain =
            kind == "splash" ? 1.0 : std::clamp(0.6 + (body_size - 1.0) * 0.28, 0.52, 1.55);
    // Must be set before apply_volume() below, which reads it to find the boost.
    channel_kind[size_t(ch)] = kind;
    std::shared_ptr<eng::AudioStream> stream = found->second[0];
    if (has_takes(kind)) {
        // Takes in turn (base, _1, _2, base, …); a missing take falls back to the base.
        int& next = field_index[kind];
        if (auto take = found->second[size_t(next % 3)]) stream = take;
        next = (next + 1) % 3;
    }
    double pitch = 1.0;
    if (kind == "emerge" || is_struggle(kind)) {
        static constexpr double VARIANTS[] = {1.0, 0.96, 1.04};
        // The double modulo keeps the index in 0..2 for a negative variant too: -1 gives 2.
        pitch = VARIANTS[((variant % 3) + 3) % 3];
    }
    eng::AudioPlayer* player = channels_[size_t(ch)];
    player->set_stream(stream);
    // Set on every start, because the player would otherwise keep the pitch of the sound before.
    player->set_pitch(float(pitch));
    player->play();
    apply_volume();
    ++play_counts[kind];
    return true;
}

void FishingAudio::play_struggle(double distance, double strength, double length_cm,
                                 double weight_kg) {
    const double s = std::clamp(std::isfinite(strength) ? strength : 0.0, 0.0, 1.0);
    // Stored before sound_event(), which applies the volume. Full strength at distance 26 gives
    // 1.8 / 1.2 = 1.5; up to distance 6 nothing is taken off.
    struggle_gain = lerp(0.65, 1.8, s) / (1.0 + std::max(0.0, distance - 6.0) * 0.01);
    static constexpr const char* TAKES[] = {"struggle_0", "struggle_1", "struggle_2"};
    sound_event(TAKES[((variant % 3) + 3) % 3], false,
                FishCatalog::surface_size(length_cm, weight_kg));
    // Advanced after the sound, so take and pitch are picked from the same value: "struggle_1"
    // goes with 0.96.
    ++variant;
    // Set even if the sound was dropped, which keeps tick() from trying again on every frame. The
    // wait starts from 2.6 s at full strength and 3.8 s at none, plus a random part.
    struggle_timer = lerp(3.8, 2.6, s) + rng.randd() * 0.8;
}

void FishingAudio::play_breach(double distance, bool reentry, double length_cm, double weight_kg) {
    const double size = FishCatalog::surface_size(length_cm, weight_kg);
    // A size of 1 gives 1.2; at distance 70 that is divided by 1.1, leaving about 1.09.
    breach_gain = std::clamp(0.9 + 0.3 * size, 0.95, 1.9) /
                  (1.0 + std::max(0.0, distance - 20.0) * 0.002);
    const char* kind = reentry ? "splash" : "emerge";
    eng::AudioPlayer* player = channels_[BREACH];
    channel_kind[BREACH] = kind;
    if (auto stream = stream_of(kind)) {
        player->set_stream(stream);
        player->set_pitch(reentry ? 0.92f : 1.04f);
        player->play();
    }
    apply_volume();
    // Keeps tick() from starting a struggle in the next 1.2 s, on top of the breach.
    struggle_timer = 1.2;
    ++breach_counts[reentry ? 1 : 0];
}

void FishingAudio::tick(const FishingSession& session, bool reeling, double delta) {
    // A negative or non-finite delta counts as no time, so the timers and the smoothing below
    // never run backwards.
    const double dt = std::isfinite(delta) ? std::max(0.0, delta) : 0.0;
    elapsed += dt;
    struggle_timer = std::max(0.0, struggle_timer - dt);
    const bool fight = session.phase == Phase::FIGHT;
    // Needs a strong struggle near the surface with no windup going on. The check for a playing
    // WATER channel lets a splash or an earlier struggle finish.
    if (fight && session.struggle > 0.5 && struggle_timer <= 0.0 && session.move_windup <= 0.0 &&
        session.fish_depth < 0.4 && !channels_[WATER]->is_playing())
        play_struggle(session.distance, session.struggle, session.fish_length, session.weight);

    const int phase = int(session.phase);
    // Positive when line goes out, negative when it comes in. A change of phase counts as no
    // travel, so a jump in distance between phases is not heard as line motion; reset_motion()
    // gets the same effect with phase -1.
    const double travel = last_phase == phase ? session.distance - last_distance : 0.0;
    last_distance = session.distance;
    last_phase = phase;

    const bool paying_out = fight && session.slipping && travel > 0.0001;
    // Excludes paying out, so the reel and run loops are never active in the same tick. In a fight
    // reeling is enough, while a recall needs the distance to shrink.
    const bool retrieving =
        reeling && !paying_out && (fight || (session.phase == Phase::RECALL && travel < -0.0001));
    double speed = 0.0;
    if (retrieving && dt > 0.0) {
        speed = std::clamp(-travel / dt, 0.0, 5.0);
        // The fish holds the line: the reel still turns at the player's pace.
        if (fight && speed < 0.01) speed = 1.0 + 1.5 * session.reel_speed;
    }
    // Exponential smoothing that behaves alike at any frame rate: about 70 % of the difference is
    // gone after 0.1 s.
    retrieval_speed += (speed - retrieval_speed) * (1.0 - std::exp(-12.0 * dt));

    // Comes after the smoothing, since the reel loop takes its pitch and pause from
    // retrieval_speed.
    run_loop_step(reel_loop, MECHANISM, "reel", retrieving, dt);
    run_loop_step(run_loop, DRAG, "run", paying_out, dt);
    apply_volume();
}

// Plays takes one after another with a pause between them. The gap covers the take plus the pause,
// so it outlasts the remaining time, and in that pause the gain fades to zero.
void FishingAudio::run_loop_step(LineLoop& loop, Channel ch, const char* kind, bool active,
                                 double dt) {
    loop.action_gap = std::max(0.0, loop.action_gap - dt);
    loop.action_remaining = std::max(0.0, loop.action_remaining - dt);
    eng::AudioPlayer* player = channels_[size_t(ch)];
    if (active && loop.action_gap <= 0.0 && loop.action_remaining <= 0.0) {
        // A refused start counts as a take of length 0, so the next attempt waits for the pause to
        // pass.
        const bool started = sound_event(kind, true, 1.0);
        const double length = started ? player->stream_length() : 0.0;
        if (ch == MECHANISM) {
            const double pace = reel_pace(retrieval_speed);
            const double pitch = 1.0 + 0.4 * pace;
            if (started) player->set_pitch(float(pitch));
            // A faster pitch shortens the take: at full pace 1.4 s of sound lasts 1.0 s. The pitch
            // has to be set after sound_event(), which resets it to 1.
            loop.action_remaining = length / pitch;
            loop.action_gap = loop.action_remaining + lerp(0.23, 0.06, pace) + rng.randd() * 0.035;
        } else {
            loop.action_remaining = length;
            loop.action_gap = loop.action_remaining + 0.65 + rng.randd() * 0.35;
        }
    }
    const double target = active && loop.action_remaining > 0.0 ? 1.0 : 0.0;
    // At 28 per second a full fade takes about 0.036 s, short but not an abrupt cut.
    loop.action_gain = toward(loop.action_gain, target, LOOP_FADE_RATE * dt);
    // Clears the timers and the cooldown, so the loop can start at once when the line moves again.
    if (!active) {
        loop.action_remaining = 0.0;
        loop.action_gap = 0.0;
        next_allowed.erase(kind);
    }
    // Stops the player once the fade has finished, not at the moment the line stops.
    if (loop.action_gain <= SILENT_GAIN && player->is_playing()) player->stop();
}

// Forgets line motion and both loops but keeps elapsed and the cooldowns of other kinds, which are
// measured against it.
void FishingAudio::reset_motion() {
    retrieval_speed = 0.0;
    last_distance = 0.0;
    last_phase = -1;
    reel_loop = LineLoop{};
    run_loop = LineLoop{};
    // The loops start from silence next time: no cooldown of an old take holds them back.
    next_allowed.erase("reel");
    next_allowed.erase("run");
    struggle_timer = 0.0;
}

// Leaves CUE and BREACH to play out. The reset sets both loop gains to 0, so the volumes must be
// applied after it.
void FishingAudio::stop_action() {
    for (Channel c : {WATER, MECHANISM, DRAG, TENSION}) channels_[c]->stop();
    reset_motion();
    apply_volume();
}

void FishingAudio::stop_all() {
    for (eng::AudioPlayer* p : channels_) p->stop();
    reset_motion();
    apply_volume();
}

}  // namespace game
