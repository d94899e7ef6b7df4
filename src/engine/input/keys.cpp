/*
 * Translates between SDL scancodes, SDL keycodes, the game's own key codes and readable key names.
 * ROWS and NAMES are the constant sources; the first lookup that needs them builds one Tables
 * object from both, and later calls only read it. Several scancodes may share one code, so the way
 * back from a code has to settle on a single preferred key. Characters stand for themselves as key
 * codes, with letters in upper case, while SDL's letter keycodes are lower case, so the two
 * keycode functions shift between them.
 */
#include "engine/input/keys.h"

#include <array>
#include <cstdint>
#include <unordered_map>

#include "engine/core/format.h"

namespace eng {

namespace {

using L = KeyLocation;

// A row works in both directions: the scancode gives the code, and the code can give this scancode
// back. Give a location only to keys that exist on both sides, because RIGHT files the row in a
// separate map.
constexpr KeyRow row(SDL_Scancode sc, int code, L loc = L::UNSPECIFIED) {
    return KeyRow{sc, code, loc, false};
}
// An alias works in one direction only. The keypad's equals key yields '=', but '=' leads back to
// the main equals key, whatever the order of the two rows.
constexpr KeyRow alias(SDL_Scancode sc, int code) {
    return KeyRow{sc, code, L::UNSPECIFIED, true};
}

// In scancode order. Keys that only exist on some keyboards take the code of the character they
// print on the layouts that have them.
constexpr KeyRow ROWS[] = {
    row(SDL_SCANCODE_A, 'A'),
    row(SDL_SCANCODE_B, 'B'),
    row(SDL_SCANCODE_C, 'C'),
    row(SDL_SCANCODE_D, 'D'),
    row(SDL_SCANCODE_E, 'E'),
    row(SDL_SCANCODE_F, 'F'),
    row(SDL_SCANCODE_G, 'G'),
    row(SDL_SCANCODE_H, 'H'),
    row(SDL_SCANCODE_I, 'I'),
    row(SDL_SCANCODE_J, 'J'),
    row(SDL_SCANCODE_K, 'K'),
    row(SDL_SCANCODE_L, 'L'),
    row(SDL_SCANCODE_M, 'M'),
    row(SDL_SCANCODE_N, 'N'),
    row(SDL_SCANCODE_O, 'O'),
    row(SDL_SCANCODE_P, 'P'),
    row(SDL_SCANCODE_Q, 'Q'),
    row(SDL_SCANCODE_R, 'R'),
    row(SDL_SCANCODE_S, 'S'),
    row(SDL_SCANCODE_T, 'T'),
    row(SDL_SCANCODE_U, 'U'),
    row(SDL_SCANCODE_V, 'V'),
    row(SDL_SCANCODE_W, 'W'),
    row(SDL_SCANCODE_X, 'X'),
    row(SDL_SCANCODE_Y, 'Y'),
    row(SDL_SCANCODE_Z, 'Z'),
    row(SDL_SCANCODE_1, '1'),
    row(SDL_SCANCODE_2, '2'),
    row(SDL_SCANCODE_3, '3'),
    row(SDL_SCANCODE_4, '4'),
    row(SDL_SCANCODE_5, '5'),
    row(SDL_SCANCODE_6, '6'),
    row(SDL_SCANCODE_7, '7'),
    row(SDL_SCANCODE_8, '8'),
    row(SDL_SCANCODE_9, '9'),
    row(SDL_SCANCODE_0, '0'),
    row(SDL_SCANCODE_RETURN, key::ENTER),
    row(SDL_SCANCODE_ESCAPE, key::ESCAPE),
    row(SDL_SCANCODE_BACKSPACE, key::BACKSPACE),
    row(SDL_SCANCODE_TAB, key::TAB),
    row(SDL_SCANCODE_SPACE, key::SPACE),
    row(SDL_SCANCODE_MINUS, '-'),
    row(SDL_SCANCODE_EQUALS, '='),
    row(SDL_SCANCODE_LEFTBRACKET, '['),
    row(SDL_SCANCODE_RIGHTBRACKET, ']'),
    row(SDL_SCANCODE_BACKSLASH, '\\'),
    row(SDL_SCANCODE_NONUSHASH, '#'),
    row(SDL_SCANCODE_SEMICOLON, ';'),
    row(SDL_SCANCODE_APOSTROPHE, '\''),
    row(SDL_SCANCODE_GRAVE, '`'),
    row(SDL_SCANCODE_COMMA, ','),
    row(SDL_SCANCODE_PERIOD, '.'),
    row(SDL_SCANCODE_SLASH, '/'),
    row(SDL_SCANCODE_CAPSLOCK, key::CAPSLOCK),
    row(SDL_SCANCODE_F1, key::F1),
    row(SDL_SCANCODE_F2, key::F1 + 1),
    row(SDL_SCANCODE_F3, key::F1 + 2),
    row(SDL_SCANCODE_F4, key::F1 + 3),
    row(SDL_SCANCODE_F5, key::F1 + 4),
    row(SDL_SCANCODE_F6, key::F1 + 5),
    row(SDL_SCANCODE_F7, key::F1 + 6),
    row(SDL_SCANCODE_F8, key::F1 + 7),
    row(SDL_SCANCODE_F9, key::F1 + 8),
    row(SDL_SCANCODE_F10, key::F1 + 9),
    row(SDL_SCANCODE_F11, key::F1 + 10),
    row(SDL_SCANCODE_F12, key::F1 + 11),
    row(SDL_SCANCODE_PRINTSCREEN, key::PRINT),
    row(SDL_SCANCODE_SCROLLLOCK, key::SCROLLLOCK),
    row(SDL_SCANCODE_PAUSE, key::PAUSE),
    row(SDL_SCANCODE_INSERT, key::INSERT),
    row(SDL_SCANCODE_HOME, key::HOME),
    row(SDL_SCANCODE_PAGEUP, key::PAGEUP),
    row(SDL_SCANCODE_DELETE, key::DELETE),
    row(SDL_SCANCODE_END, key::END),
    row(SDL_SCANCODE_PAGEDOWN, key::PAGEDOWN),
    row(SDL_SCANCODE_RIGHT, key::RIGHT),
    row(SDL_SCANCODE_LEFT, key::LEFT),
    row(SDL_SCANCODE_DOWN, key::DOWN),
    row(SDL_SCANCODE_UP, key::UP),
    row(SDL_SCANCODE_NUMLOCKCLEAR, key::NUMLOCK),
    row(SDL_SCANCODE_KP_DIVIDE, key::KP_DIVIDE),
    row(SDL_SCANCODE_KP_MULTIPLY, key::KP_MULTIPLY),
    row(SDL_SCANCODE_KP_MINUS, key::KP_SUBTRACT),
    row(SDL_SCANCODE_KP_PLUS, key::KP_ADD),
    row(SDL_SCANCODE_KP_ENTER, key::KP_ENTER),
    row(SDL_SCANCODE_KP_1, key::KP_0 + 1),
    row(SDL_SCANCODE_KP_2, key::KP_0 + 2),
    row(SDL_SCANCODE_KP_3, key::KP_0 + 3),
    row(SDL_SCANCODE_KP_4, key::KP_0 + 4),
    row(SDL_SCANCODE_KP_5, key::KP_0 + 5),
    row(SDL_SCANCODE_KP_6, key::KP_0 + 6),
    row(SDL_SCANCODE_KP_7, key::KP_0 + 7),
    row(SDL_SCANCODE_KP_8, key::KP_0 + 8),
    row(SDL_SCANCODE_KP_9, key::KP_0 + 9),
    row(SDL_SCANCODE_KP_0, key::KP_0),
    row(SDL_SCANCODE_KP_PERIOD, key::KP_PERIOD),
    row(SDL_SCANCODE_NONUSBACKSLASH, '<'),
    row(SDL_SCANCODE_APPLICATION, key::MENU),
    alias(SDL_SCANCODE_POWER, key::STANDBY),
    alias(SDL_SCANCODE_KP_EQUALS, '='),
    row(SDL_SCANCODE_F13, key::F1 + 12),
    row(SDL_SCANCODE_F14, key::F1 + 13),
    row(SDL_SCANCODE_F15, key::F1 + 14),
    row(SDL_SCANCODE_F16, key::F1 + 15),
    row(SDL_SCANCODE_F17, key::F1 + 16),
    row(SDL_SCANCODE_F18, key::F1 + 17),
    row(SDL_SCANCODE_F19, key::F1 + 18),
    row(SDL_SCANCODE_F20, key::F1 + 19),
    row(SDL_SCANCODE_F21, key::F1 + 20),
    row(SDL_SCANCODE_F22, key::F1 + 21),
    row(SDL_SCANCODE_F23, key::F1 + 22),
    row(SDL_SCANCODE_F24, key::F1 + 23),
    row(SDL_SCANCODE_HELP, key::HELP),
    alias(SDL_SCANCODE_MENU, key::MENU),
    alias(SDL_SCANCODE_STOP, key::STOP),
    row(SDL_SCANCODE_MUTE, key::VOLUME_MUTE),
    row(SDL_SCANCODE_VOLUMEUP, key::VOLUME_UP),
    row(SDL_SCANCODE_VOLUMEDOWN, key::VOLUME_DOWN),
    alias(SDL_SCANCODE_KP_COMMA, key::KP_PERIOD),
    row(SDL_SCANCODE_INTERNATIONAL1, '_'),  // the JIS "ro" key
    row(SDL_SCANCODE_INTERNATIONAL3, 165),  // the JIS yen key
    row(SDL_SCANCODE_LANG1, key::JIS_KANA),
    row(SDL_SCANCODE_LANG2, key::JIS_EISU),
    row(SDL_SCANCODE_SYSREQ, key::SYSREQ),
    row(SDL_SCANCODE_CLEAR, key::CLEAR),
    alias(SDL_SCANCODE_RETURN2, key::ENTER),
    alias(SDL_SCANCODE_KP_TAB, key::TAB),
    alias(SDL_SCANCODE_KP_BACKSPACE, key::BACKSPACE),
    alias(SDL_SCANCODE_KP_SPACE, key::SPACE),
    alias(SDL_SCANCODE_KP_CLEAR, key::CLEAR),
    row(SDL_SCANCODE_LCTRL, key::CTRL, L::LEFT),
    row(SDL_SCANCODE_LSHIFT, key::SHIFT, L::LEFT),
    row(SDL_SCANCODE_LALT, key::ALT, L::LEFT),
    row(SDL_SCANCODE_LGUI, key::META, L::LEFT),
    row(SDL_SCANCODE_RCTRL, key::CTRL, L::RIGHT),
    row(SDL_SCANCODE_RSHIFT, key::SHIFT, L::RIGHT),
    row(SDL_SCANCODE_RALT, key::ALT, L::RIGHT),
    row(SDL_SCANCODE_RGUI, key::META, L::RIGHT),
    alias(SDL_SCANCODE_MODE, key::ALT),
    row(SDL_SCANCODE_AUDIONEXT, key::MEDIA_NEXT),
    row(SDL_SCANCODE_AUDIOPREV, key::MEDIA_PREVIOUS),
    row(SDL_SCANCODE_AUDIOSTOP, key::MEDIA_STOP),
    row(SDL_SCANCODE_AUDIOPLAY, key::MEDIA_PLAY),
    alias(SDL_SCANCODE_AUDIOMUTE, key::VOLUME_MUTE),
    row(SDL_SCANCODE_MEDIASELECT, key::LAUNCH_MEDIA),
    row(SDL_SCANCODE_WWW, key::OPEN_URL),
    row(SDL_SCANCODE_MAIL, key::LAUNCH_MAIL),
    row(SDL_SCANCODE_CALCULATOR, key::LAUNCH_0),
    row(SDL_SCANCODE_COMPUTER, key::LAUNCH_0 + 1),
    row(SDL_SCANCODE_AC_SEARCH, key::SEARCH),
    row(SDL_SCANCODE_AC_HOME, key::HOMEPAGE),
    row(SDL_SCANCODE_AC_BACK, key::BACK),
    row(SDL_SCANCODE_AC_FORWARD, key::FORWARD),
    row(SDL_SCANCODE_AC_STOP, key::STOP),
    row(SDL_SCANCODE_AC_REFRESH, key::REFRESH),
    row(SDL_SCANCODE_AC_BOOKMARKS, key::FAVORITES),
    row(SDL_SCANCODE_SLEEP, key::STANDBY),
    row(SDL_SCANCODE_APP1, key::LAUNCH_0 + 2),
    row(SDL_SCANCODE_APP2, key::LAUNCH_0 + 3),
};

// The spelling here is what key_name() shows; key_from_name() accepts it in any ASCII case.
struct Named {
    int code;
    const char* name;
};

// Digits, letters, function keys, keypad digits and launch keys are missing here because Tables
// generates their names. Some entries, such as '!', have no row in ROWS: they can be named and
// parsed but have no scancode of their own.
constexpr Named NAMES[] = {
    {key::ESCAPE, "Escape"},
    {key::TAB, "Tab"},
    {key::BACKTAB, "Backtab"},
    {key::BACKSPACE, "Backspace"},
    {key::ENTER, "Enter"},
    {key::KP_ENTER, "Kp Enter"},
    {key::INSERT, "Insert"},
    {key::DELETE, "Delete"},
    {key::PAUSE, "Pause"},
    {key::PRINT, "Print"},
    {key::SYSREQ, "SysReq"},
    {key::CLEAR, "Clear"},
    {key::HOME, "Home"},
    {key::END, "End"},
    {key::LEFT, "Left"},
    {key::UP, "Up"},
    {key::RIGHT, "Right"},
    {key::DOWN, "Down"},
    {key::PAGEUP, "PageUp"},
    {key::PAGEDOWN, "PageDown"},
    {key::SHIFT, "Shift"},
    {key::CTRL, "Ctrl"},
    {key::META, "Meta"},
    {key::ALT, "Alt"},
    {key::CAPSLOCK, "CapsLock"},
    {key::NUMLOCK, "NumLock"},
    {key::SCROLLLOCK, "ScrollLock"},
    {key::KP_MULTIPLY, "Kp Multiply"},
    {key::KP_DIVIDE, "Kp Divide"},
    {key::KP_SUBTRACT, "Kp Subtract"},
    {key::KP_PERIOD, "Kp Period"},
    {key::KP_ADD, "Kp Add"},
    {key::MENU, "Menu"},
    {key::HYPER, "Hyper"},
    {key::HELP, "Help"},
    {key::BACK, "Back"},
    {key::FORWARD, "Forward"},
    {key::STOP, "Stop"},
    {key::REFRESH, "Refresh"},
    {key::VOLUME_DOWN, "VolumeDown"},
    {key::VOLUME_MUTE, "VolumeMute"},
    {key::VOLUME_UP, "VolumeUp"},
    {key::MEDIA_PLAY, "MediaPlay"},
    {key::MEDIA_STOP, "MediaStop"},
    {key::MEDIA_PREVIOUS, "MediaPrevious"},
    {key::MEDIA_NEXT, "MediaNext"},
    {key::MEDIA_RECORD, "MediaRecord"},
    {key::HOMEPAGE, "HomePage"},
    {key::FAVORITES, "Favorites"},
    {key::SEARCH, "Search"},
    {key::STANDBY, "StandBy"},
    {key::OPEN_URL, "OpenURL"},
    {key::LAUNCH_MAIL, "LaunchMail"},
    {key::LAUNCH_MEDIA, "LaunchMedia"},
    {key::GLOBE, "Globe"},
    {key::KEYBOARD, "On-screen keyboard"},
    {key::JIS_EISU, "JIS Eisu"},
    {key::JIS_KANA, "JIS Kana"},
    {key::UNKNOWN, "Unknown"},
    {' ', "Space"},
    {'!', "Exclam"},
    {'"', "QuoteDbl"},
    {'#', "NumberSign"},
    {'$', "Dollar"},
    {'%', "Percent"},
    {'&', "Ampersand"},
    {'\'', "Apostrophe"},
    {'(', "ParenLeft"},
    {')', "ParenRight"},
    {'*', "Asterisk"},
    {'+', "Plus"},
    {',', "Comma"},
    {'-', "Minus"},
    {'.', "Period"},
    {'/', "Slash"},
    {':', "Colon"},
    {';', "Semicolon"},
    {'<', "Less"},
    {'=', "Equal"},
    {'>', "Greater"},
    {'?', "Question"},
    {'@', "At"},
    {'[', "BracketLeft"},
    {'\\', "BackSlash"},
    {']', "BracketRight"},
    {'^', "AsciiCircum"},
    {'_', "UnderScore"},
    {'`', "QuoteLeft"},
    {'{', "BraceLeft"},
    {'|', "Bar"},
    {'}', "BraceRight"},
    {'~', "AsciiTilde"},
    {165, "Yen"},
    {167, "Section"},
};

// Lookup tables for each direction, filled once by the constructor. The arrays are indexed by
// scancode and start zeroed, so a scancode without a row keeps code 0.
struct Tables {
    std::array<int, SDL_NUM_SCANCODES> code_of{};
    std::array<KeyLocation, SDL_NUM_SCANCODES> location_of{};
    // code -> scancode of its left (or only) copy, and of its right copy
    std::unordered_map<int, SDL_Scancode> primary;
    // Holds only codes that have a right-hand copy. For CTRL, primary has the left key and this
    // map the right one.
    std::unordered_map<int, SDL_Scancode> right;
    std::unordered_map<int, std::string> names;
    // The keys are folded by add_name(), so a search must fold its text in the same way.
    std::unordered_map<std::string, int> by_name;  // lower case

    Tables() {
        for (const KeyRow& r : ROWS) {
            code_of[r.scancode] = r.code;
            location_of[r.scancode] = r.location;
            // The alias has already filled code_of, which is all it is for. Going on would let it
            // claim the code in primary: POWER comes before SLEEP in ROWS and would become the key
            // for STANDBY.
            if (r.alias) continue;
            if (r.location == KeyLocation::RIGHT) {
                right.emplace(r.code, r.scancode);
            } else {
                // emplace keeps the first entry, so if two plain rows ever share a code, the
                // earlier one is the key given back.
                primary.emplace(r.code, r.scancode);
            }
        }
        // NAMES goes in first, so its entries win over generated ones should a code or a name
        // occur twice.
        for (const Named& n : NAMES) add_name(n.code, n.name);
        // Names run from F1 to F35 while ROWS ends at F24, so the last eleven have a name but no
        // scancode.
        for (int i = 0; i < 35; ++i) add_name(key::F1 + i, "F" + std::to_string(i + 1));
        for (int i = 0; i < 10; ++i) {
            add_name('0' + i, std::string(1, char('0' + i)));
            add_name(key::KP_0 + i, "Kp " + std::to_string(i));
        }
        // Upper case only, since that is the code of a letter key. Code 'a' gets no entry, and
        // key_name() writes it out as a plain character.
        for (int c = 'A'; c <= 'Z'; ++c) add_name(c, std::string(1, char(c)));
        for (int i = 0; i < 16; ++i) {
            // Indexing the literal picks one hexadecimal digit: i = 10 gives "LaunchA" and i = 15
            // "LaunchF".
            add_name(key::LAUNCH_0 + i, std::string("Launch") + "0123456789ABCDEF"[i]);
        }
    }
    // Files the name both ways, and in both maps the first entry stays. Only A to Z are folded, so
    // the result does not depend on the locale and the bytes of UTF-8 text stay whole: "Kp Enter"
    // is found as "kp enter".
    void add_name(int code, std::string name) {
        std::string low;
        for (char c : name) low += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        by_name.emplace(std::move(low), code);
        // The original spelling is moved away last, after the folded copy has been made from it.
        names.emplace(code, std::move(name));
    }
};

// Built on the first call, and the language makes sure that happens once even if threads race for
// it. Nothing changes it afterwards, so the references and iterators the lookups take stay valid.
const Tables& tables() {
    static const Tables t;
    return t;
}

std::string utf8_of(uint32_t cp) {
    std::string s;
    append_utf8(s, cp);
    return s;
}

// Accepts Unicode code points from the space upwards, leaving out DEL (127) and the surrogates,
// which have no UTF-8 form. 233 passes; 13 and 0xD800 do not.
bool is_character(int code) {
    return code >= 32 && code < 0x110000 && code != 127 && !(code >= 0xD800 && code <= 0xDFFF);
}

}  // namespace

// The view covers a constant array, so it stays valid for the whole run. Aliases are included: a
// caller that maps codes back to keys has to check that flag itself.
std::span<const KeyRow> key_rows() {
    return ROWS;
}

int key_from_scancode(SDL_Scancode sc) {
    // The value may come from a cast, as in key_from_keycode(), so the range is checked before it
    // indexes the array.
    if (sc < 0 || sc >= SDL_NUM_SCANCODES) return key::NONE;
    return tables().code_of[sc];
}

KeyLocation key_location(SDL_Scancode sc) {
    if (sc < 0 || sc >= SDL_NUM_SCANCODES) return KeyLocation::UNSPECIFIED;
    return tables().location_of[sc];
}

// LEFT and UNSPECIFIED both read primary. The result need not be the scancode one started from:
// RETURN2 gives ENTER, and ENTER gives RETURN.
SDL_Scancode scancode_from_key(int code, KeyLocation where) {
    const Tables& t = tables();
    if (where == KeyLocation::RIGHT) {
        auto it = t.right.find(code);
        // A key without a right-hand copy falls through to its only one, so 'A' asked for on the
        // right still finds the A key.
        if (it != t.right.end()) return it->second;
    }
    auto it = t.primary.find(code);
    return it == t.primary.end() ? SDL_SCANCODE_UNKNOWN : it->second;
}

int key_from_keycode(SDL_Keycode kc) {
    // SDL marks keys that print no character with this bit and keeps the scancode in the rest.
    // Test it first: with the bit set the value lies far above the character range and would end
    // as NONE. SDLK_F1 becomes SDL_SCANCODE_F1 and then key::F1.
    if (kc & SDLK_SCANCODE_MASK) {
        return key_from_scancode(static_cast<SDL_Scancode>(kc & ~SDLK_SCANCODE_MASK));
    }
    switch (kc) {
        // SDL gives these five keys the values of control characters, which is_character()
        // rejects, so each needs a case of its own.
        case SDLK_RETURN:
            return key::ENTER;
        case SDLK_ESCAPE:
            return key::ESCAPE;
        case SDLK_BACKSPACE:
            return key::BACKSPACE;
        case SDLK_TAB:
            return key::TAB;
        case SDLK_DELETE:
            return key::DELETE;
        default:
            break;
    }
    // SDL names a letter key by its lower-case character: 'q' (113) becomes 'Q' (81). Letters
    // outside a to z pass unchanged below.
    if (kc >= 'a' && kc <= 'z') return kc - 'a' + 'A';
    return is_character(kc) ? int(kc) : key::NONE;
}

// The way back from key_from_keycode(). The order of the checks matters: special cases, letters,
// other characters, and only then the scancode tables, so a code within the character range never
// reaches those.
SDL_Keycode keycode_from_key(int code) {
    switch (code) {
        case key::ENTER:
            return SDLK_RETURN;
        case key::ESCAPE:
            return SDLK_ESCAPE;
        case key::BACKSPACE:
            return SDLK_BACKSPACE;
        case key::TAB:
            return SDLK_TAB;
        case key::DELETE:
            return SDLK_DELETE;
        default:
            break;
    }
    // Has to come before the character test, which would hand back 'A' as 65, not the 97 SDL uses
    // for that key.
    if (code >= 'A' && code <= 'Z') return code - 'A' + 'a';
    if (is_character(code)) return code;
    SDL_Scancode sc = scancode_from_key(code);
    // Sets the marker bit that key_from_keycode() strips. A code with neither a character nor a
    // row ends as SDLK_UNKNOWN.
    return sc == SDL_SCANCODE_UNKNOWN ? SDLK_UNKNOWN : SDL_Keycode(SDL_SCANCODE_TO_KEYCODE(sc));
}

std::string key_name(int code) {
    if (code == key::NONE) return "";
    const Tables& t = tables();
    auto it = t.names.find(code);
    // The table goes before the plain character, so '=' reads "Equal" and not "=".
    if (it != t.names.end()) return it->second;
    // Characters without a listed name stand for themselves: 233 gives "é". These are not entered
    // in by_name, so key_from_name() does not turn them back into a code.
    if (is_character(code)) return utf8_of(uint32_t(code));
    return "Unknown";
}

// Folds the text exactly as add_name() did, so "KP 5" and "kp 5" both give key::KP_0 + 5. Spaces
// are not trimmed, and text that is not in the table gives NONE, whereas the word "Unknown" is a
// listed name and gives key::UNKNOWN.
int key_from_name(std::string_view name) {
    std::string low;
    for (char c : name) low += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    const Tables& t = tables();
    auto it = t.by_name.find(low);
    return it == t.by_name.end() ? key::NONE : it->second;
}

}  // namespace eng
