/*
 * Builds SDL events by hand and checks the InputEvent that SdlEventTranslator makes of each, or
 * that it makes none. Most tests need neither a window nor a running SDL, since translate takes
 * the event directly. Only the synthetic key test starts SDL and sends an event through its real
 * queue. The translator remembers which fingers are down, so the touch test must use one
 * translator throughout and the order of its events matters.
 */
#include "engine/input/sdl_events.h"

#include <gtest/gtest.h>

#include "engine/input/input_map.h"
#include "engine/input/keys.h"

namespace {

using eng::InputEvent;

// The event starts zeroed, so fields not set here, such as the window id, are 0. The scancode
// gives the place of the key and sym the character of the layout.
SDL_Event key_event(SDL_Scancode sc, SDL_Keycode sym, bool down, bool repeat = false,
                    Uint16 mod = KMOD_NONE) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.keysym.scancode = sc;
    ev.key.keysym.sym = sym;
    ev.key.keysym.mod = mod;
    ev.key.repeat = repeat ? 1 : 0;
    return ev;
}

// SDL gives finger positions and movements as fractions of the window, from 0 to 1 for positions,
// not as pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0, float dy = 0) {
    SDL_Event ev{};
    ev.type = type;
    ev.tfinger.fingerId = id;
    ev.tfinger.x = x;
    ev.tfinger.y = y;
    ev.tfinger.dx = dx;
    ev.tfinger.dy = dy;
    return ev;
}

TEST(SdlEvents, KeyCarriesBothCodesAndModifiers) {
    eng::SdlEventTranslator t;
    // The key at W's place on an AZERTY layout, held with shift.
    auto e = t.translate(key_event(SDL_SCANCODE_W, SDLK_z, true, true, KMOD_LSHIFT));
    // The result may be empty, so each test asserts it before reading through it.
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, InputEvent::Type::KEY);
    EXPECT_EQ(e->physical, 'W');
    EXPECT_EQ(e->keycode, 'Z');
    EXPECT_TRUE(e->pressed);
    EXPECT_TRUE(e->echo);
    EXPECT_TRUE(e->shift);
    EXPECT_FALSE(e->ctrl);

    e = t.translate(key_event(SDL_SCANCODE_F5, SDLK_F5, false));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->physical, eng::key::F5);
    EXPECT_FALSE(e->pressed);

    // A key with no code at all is dropped.
    EXPECT_FALSE(t.translate(key_event(SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, true)));
}

TEST(SdlEvents, MouseButtonsUseTheEngineNumbering) {
    eng::SdlEventTranslator t;
    SDL_Event ev{};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = SDL_BUTTON_RIGHT;
    ev.button.clicks = 2;
    ev.button.x = 40;
    ev.button.y = 30;
    auto e = t.translate(ev);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->button, eng::mouse::RIGHT);
    EXPECT_TRUE(e->double_click);
    EXPECT_EQ(e->position, glm::vec2(40, 30));

    // Clicks is still 2 from the press above, so the release shows that the event type counts as
    // well as the click count.
    ev.button.button = SDL_BUTTON_MIDDLE;
    ev.type = SDL_MOUSEBUTTONUP;
    e = t.translate(ev);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->button, eng::mouse::MIDDLE);
    EXPECT_FALSE(e->double_click);  // only a press is a double click
}

TEST(SdlEvents, WheelFollowsTheUsersDirection) {
    eng::SdlEventTranslator t;
    SDL_Event ev{};
    ev.type = SDL_MOUSEWHEEL;
    // Both the whole and the precise amount are set to the same value, so they cannot disagree.
    ev.wheel.y = 1;
    ev.wheel.preciseY = 1.0f;
    // Flipped means SDL reports the opposite sign, so the translator has to turn 1 into -1.
    ev.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    auto e = t.translate(ev);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, InputEvent::Type::WHEEL);
    EXPECT_FLOAT_EQ(e->wheel.y, -1.0f);
}

TEST(SdlEvents, FingersGetTheLowestFreeIndex) {
    eng::SdlEventTranslator t;
    // Supplies the size that turns fractions into pixels: the first finger at (0.1, 0.2) lands on
    // (0.1 * 1000, 0.2 * 500) = (100, 100).
    t.set_fallback_size(1000, 500);
    auto a = t.translate(finger(SDL_FINGERDOWN, 77, 0.1f, 0.2f));
    auto b = t.translate(finger(SDL_FINGERDOWN, 91, 0.5f, 0.5f));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->type, InputEvent::Type::TOUCH);
    EXPECT_EQ(a->index, 0);
    EXPECT_EQ(b->index, 1);
    EXPECT_NEAR(a->position.x, 100.0f, 1e-3f);
    EXPECT_NEAR(a->position.y, 100.0f, 1e-3f);

    // Finger 91 keeps index 1 for as long as it is down, and its movement is scaled like a
    // position: 0.1 * 1000 = 100 pixels.
    auto drag = t.translate(finger(SDL_FINGERMOTION, 91, 0.6f, 0.5f, 0.1f, 0.0f));
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->type, InputEvent::Type::DRAG);
    EXPECT_EQ(drag->index, 1);
    EXPECT_NEAR(drag->relative.x, 100.0f, 1e-3f);

    // The release still carries the finger's old index, so a listener can match it to its press.
    auto up = t.translate(finger(SDL_FINGERUP, 77, 0.1f, 0.2f));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->index, 0);
    EXPECT_FALSE(up->pressed);
    // Index 0 is free again; a finger never seen going down is ignored.
    auto c = t.translate(finger(SDL_FINGERDOWN, 12, 0.0f, 0.0f));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->index, 0);
    EXPECT_FALSE(t.translate(finger(SDL_FINGERUP, 999, 0.0f, 0.0f)));
    EXPECT_FALSE(t.translate(finger(SDL_FINGERMOTION, 999, 0.0f, 0.0f)));
}

TEST(SdlEvents, WindowAndAppNotices) {
    eng::SdlEventTranslator t;
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    auto e = t.translate(ev);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->notice, InputEvent::Notice::FOCUS_LOST);

    ev.type = SDL_APP_WILLENTERBACKGROUND;
    e = t.translate(ev);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->notice, InputEvent::Notice::PAUSED);

    // The same event type as the focus loss, so the translator must look at the window event
    // inside it and drop the ones it has no notice for.
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_MOVED;
    EXPECT_FALSE(t.translate(ev));
}

TEST(SdlEvents, SyntheticKeyTravelsThroughSdl) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Starting SDL can queue events of its own, and the poll below must find the synthetic key
    // first.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_TRUE(eng::push_key_event(eng::key::SPACE, true));
    SDL_Event ev;
    ASSERT_EQ(SDL_PollEvent(&ev), 1);
    auto e = eng::SdlEventTranslator().translate(ev);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->physical, eng::key::SPACE);
    EXPECT_EQ(e->keycode, eng::key::SPACE);
    EXPECT_TRUE(e->pressed);
    SDL_Quit();
    // With SDL shut down there is no queue to take the event, and the function must report that by
    // returning false.
    EXPECT_FALSE(eng::push_key_event(eng::key::SPACE, true));
}

TEST(SdlEvents, VibrationWithoutADeviceDoesNothing) {
    // The test machines have no haptic device; the call must simply report that.
    if (eng::has_vibration()) GTEST_SKIP() << "a haptic device is present";
    EXPECT_FALSE(eng::vibrate(100, 1.0f));
}

}  // namespace
