/*
 * Checks the key tables that translate between SDL scancodes, SDL keycodes, the engine's own codes
 * and key names. The first test walks every row of the table both ways, and the others pin chosen
 * codes, names and unusual input. Scancodes name a place on the keyboard and keycodes follow the
 * layout, so the two directions are tested apart. No SDL subsystem has to be started for these
 * lookups.
 */
#include "engine/input/keys.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using eng::KeyLocation;

TEST(Keys, EveryMappedScancodeRoundTrips) {
    std::set<int> seen_scancodes;
    for (const eng::KeyRow& r : eng::key_rows()) {
        SCOPED_TRACE(SDL_GetScancodeName(r.scancode));
        EXPECT_TRUE(seen_scancodes.insert(r.scancode).second) << "scancode listed twice";
        // An assertion, because a row without a code would make the lookups that follow
        // meaningless.
        ASSERT_NE(r.code, eng::key::NONE);
        EXPECT_EQ(eng::key_from_scancode(r.scancode), r.code);
        EXPECT_EQ(eng::key_location(r.scancode), r.location);
        // The location is needed to get back to the right scancode when left and right keys share
        // one code.
        SDL_Scancode back = eng::scancode_from_key(r.code, r.location);
        if (r.alias) {
            // An alias maps onto a key that has its own scancode, which maps back to the code.
            ASSERT_NE(back, SDL_SCANCODE_UNKNOWN);
            EXPECT_EQ(eng::key_from_scancode(back), r.code);
        } else {
            EXPECT_EQ(back, r.scancode);
        }
        EXPECT_NE(eng::key_name(r.code), "Unknown");
        EXPECT_FALSE(eng::key_name(r.code).empty());
    }
}

TEST(Keys, CodesOfTheSettingsFile) {
    // The numbers the settings file stores; they may never change.
    struct Case {
        SDL_Scancode sc;
        int code;
        const char* name;
    };
    // Letters, digits and the listed punctuation use their ASCII values. The function keys listed
    // are evenly spaced: F1 is 4194332 and F12 is 11 more, 4194343. Both shift keys give one code,
    // so a stored code alone cannot tell them apart.
    const Case cases[] = {
        {SDL_SCANCODE_A, 65, "A"},
        {SDL_SCANCODE_W, 87, "W"},
        {SDL_SCANCODE_Z, 90, "Z"},
        {SDL_SCANCODE_SPACE, 32, "Space"},
        {SDL_SCANCODE_ESCAPE, 4194305, "Escape"},
        {SDL_SCANCODE_TAB, 4194306, "Tab"},
        {SDL_SCANCODE_RETURN, 4194309, "Enter"},
        {SDL_SCANCODE_KP_ENTER, 4194310, "Kp Enter"},
        {SDL_SCANCODE_LEFT, 4194319, "Left"},
        {SDL_SCANCODE_UP, 4194320, "Up"},
        {SDL_SCANCODE_RIGHT, 4194321, "Right"},
        {SDL_SCANCODE_DOWN, 4194322, "Down"},
        {SDL_SCANCODE_LSHIFT, 4194325, "Shift"},
        {SDL_SCANCODE_RSHIFT, 4194325, "Shift"},
        {SDL_SCANCODE_F1, 4194332, "F1"},
        {SDL_SCANCODE_F5, 4194336, "F5"},
        {SDL_SCANCODE_F7, 4194338, "F7"},
        {SDL_SCANCODE_F8, 4194339, "F8"},
        {SDL_SCANCODE_F9, 4194340, "F9"},
        {SDL_SCANCODE_F10, 4194341, "F10"},
        {SDL_SCANCODE_F12, 4194343, "F12"},
        {SDL_SCANCODE_1, '1', "1"},
        {SDL_SCANCODE_MINUS, '-', "Minus"},
        {SDL_SCANCODE_GRAVE, '`', "QuoteLeft"},
        {SDL_SCANCODE_KP_7, eng::key::KP_0 + 7, "Kp 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eng::key_from_scancode(c.sc), c.code);
        EXPECT_EQ(eng::key_name(c.code), c.name);
        // Names must lead back to the same code, so two different codes cannot share a name among
        // these cases.
        EXPECT_EQ(eng::key_from_name(c.name), c.code);
    }
}

TEST(Keys, LeftAndRightCopiesShareACode) {
    EXPECT_EQ(eng::key_from_scancode(SDL_SCANCODE_LCTRL),
              eng::key_from_scancode(SDL_SCANCODE_RCTRL));
    // With no location given, the left copy is the answer.
    EXPECT_EQ(eng::scancode_from_key(eng::key::CTRL), SDL_SCANCODE_LCTRL);
    EXPECT_EQ(eng::scancode_from_key(eng::key::CTRL, KeyLocation::RIGHT), SDL_SCANCODE_RCTRL);
    // A key with one copy ignores the location asked for.
    EXPECT_EQ(eng::scancode_from_key('Q', KeyLocation::RIGHT), SDL_SCANCODE_Q);
}

TEST(Keys, LogicalCodesFollowTheLayout) {
    struct Case {
        SDL_Keycode kc;
        int code;
    };
    const Case cases[] = {
        {SDLK_w, 'W'},
        {SDLK_z, 'Z'},
        {SDLK_SPACE, eng::key::SPACE},
        {SDLK_RETURN, eng::key::ENTER},
        {SDLK_ESCAPE, eng::key::ESCAPE},
        {SDLK_TAB, eng::key::TAB},
        {SDLK_BACKSPACE, eng::key::BACKSPACE},
        {SDLK_DELETE, eng::key::DELETE},
        {SDLK_F5, eng::key::F5},
        {SDLK_UP, eng::key::UP},
        {SDLK_KP_ENTER, eng::key::KP_ENTER},
        {SDLK_LSHIFT, eng::key::SHIFT},
        {SDLK_SLASH, '/'},
        {0xE9, 0xE9},  // a French layout's é key gives its own character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(eng::key_from_keycode(c.kc), c.code);
        // Compares codes and not keycodes, since keys sharing a code, such as the two shifts, need
        // not return the keycode they started from.
        EXPECT_EQ(eng::key_from_keycode(eng::keycode_from_key(c.code)), c.code);
    }
    EXPECT_EQ(eng::key_from_keycode(SDLK_UNKNOWN), eng::key::NONE);
    // A character code is named by its UTF-8 text: 0xE9 becomes the two bytes C3 A9.
    EXPECT_EQ(eng::key_name(0xE9), "\xC3\xA9");
}

TEST(Keys, NamesOfOddCodes) {
    // Zero, meaning no key, has an empty name, while a code that is merely not recognised is
    // "Unknown".
    EXPECT_EQ(eng::key_name(0), "");
    EXPECT_EQ(eng::key_name(-5), "Unknown");
    EXPECT_EQ(eng::key_name(eng::key::SPECIAL | 0x3000), "Unknown");
    // Lookup by name ignores case here: the key's own name is "Space".
    EXPECT_EQ(eng::key_from_name("space"), eng::key::SPACE);
    EXPECT_EQ(eng::key_from_name("no such key"), eng::key::NONE);
    EXPECT_EQ(eng::scancode_from_key(123456789), SDL_SCANCODE_UNKNOWN);
    EXPECT_EQ(eng::key_from_scancode(SDL_SCANCODE_UNKNOWN), eng::key::NONE);
}

}  // namespace
