#pragma once
// The game's own key numbering. Settings files store keys by these numbers, so they must never
// change: printable keys use their (capitalised) character, every other key sits above bit 22.
// Both the physical position (SDL scancode, named as on a US keyboard) and the layout-dependent
// logical key (SDL keycode) translate to the same numbering.
#include <SDL.h>

#include <span>
#include <string>
#include <string_view>

namespace eng {

namespace key {
inline constexpr int NONE = 0;
inline constexpr int SPECIAL = 1 << 22;

inline constexpr int ESCAPE = SPECIAL | 0x01;
inline constexpr int TAB = SPECIAL | 0x02;
inline constexpr int BACKTAB = SPECIAL | 0x03;
inline constexpr int BACKSPACE = SPECIAL | 0x04;
inline constexpr int ENTER = SPECIAL | 0x05;
inline constexpr int KP_ENTER = SPECIAL | 0x06;
inline constexpr int INSERT = SPECIAL | 0x07;
inline constexpr int DELETE = SPECIAL | 0x08;
inline constexpr int PAUSE = SPECIAL | 0x09;
inline constexpr int PRINT = SPECIAL | 0x0A;
inline constexpr int SYSREQ = SPECIAL | 0x0B;
inline constexpr int CLEAR = SPECIAL | 0x0C;
inline constexpr int HOME = SPECIAL | 0x0D;
inline constexpr int END = SPECIAL | 0x0E;
inline constexpr int LEFT = SPECIAL | 0x0F;
inline constexpr int UP = SPECIAL | 0x10;
inline constexpr int RIGHT = SPECIAL | 0x11;
inline constexpr int DOWN = SPECIAL | 0x12;
inline constexpr int PAGEUP = SPECIAL | 0x13;
inline constexpr int PAGEDOWN = SPECIAL | 0x14;
inline constexpr int SHIFT = SPECIAL | 0x15;
inline constexpr int CTRL = SPECIAL | 0x16;
inline constexpr int META = SPECIAL | 0x17;
inline constexpr int ALT = SPECIAL | 0x18;
inline constexpr int CAPSLOCK = SPECIAL | 0x19;
inline constexpr int NUMLOCK = SPECIAL | 0x1A;
inline constexpr int SCROLLLOCK = SPECIAL | 0x1B;
inline constexpr int F1 = SPECIAL | 0x1C;  // F1..F35 follow on
inline constexpr int F5 = F1 + 4;
inline constexpr int F7 = F1 + 6;
inline constexpr int F8 = F1 + 7;
inline constexpr int F9 = F1 + 8;
inline constexpr int F10 = F1 + 9;
inline constexpr int F12 = F1 + 11;
inline constexpr int F24 = F1 + 23;
inline constexpr int F35 = F1 + 34;
inline constexpr int KP_MULTIPLY = SPECIAL | 0x81;
inline constexpr int KP_DIVIDE = SPECIAL | 0x82;
inline constexpr int KP_SUBTRACT = SPECIAL | 0x83;
inline constexpr int KP_PERIOD = SPECIAL | 0x84;
inline constexpr int KP_ADD = SPECIAL | 0x85;
inline constexpr int KP_0 = SPECIAL | 0x86;  // KP_0..KP_9 follow on
inline constexpr int KP_9 = KP_0 + 9;
inline constexpr int MENU = SPECIAL | 0x42;
inline constexpr int HYPER = SPECIAL | 0x43;
inline constexpr int HELP = SPECIAL | 0x45;
inline constexpr int BACK = SPECIAL | 0x48;
inline constexpr int FORWARD = SPECIAL | 0x49;
inline constexpr int STOP = SPECIAL | 0x4A;
inline constexpr int REFRESH = SPECIAL | 0x4B;
inline constexpr int VOLUME_DOWN = SPECIAL | 0x4C;
inline constexpr int VOLUME_MUTE = SPECIAL | 0x4D;
inline constexpr int VOLUME_UP = SPECIAL | 0x4E;
inline constexpr int MEDIA_PLAY = SPECIAL | 0x54;
inline constexpr int MEDIA_STOP = SPECIAL | 0x55;
inline constexpr int MEDIA_PREVIOUS = SPECIAL | 0x56;
inline constexpr int MEDIA_NEXT = SPECIAL | 0x57;
inline constexpr int MEDIA_RECORD = SPECIAL | 0x58;
inline constexpr int HOMEPAGE = SPECIAL | 0x59;
inline constexpr int FAVORITES = SPECIAL | 0x5A;
inline constexpr int SEARCH = SPECIAL | 0x5B;
inline constexpr int STANDBY = SPECIAL | 0x5C;
inline constexpr int OPEN_URL = SPECIAL | 0x5D;
inline constexpr int LAUNCH_MAIL = SPECIAL | 0x5E;
inline constexpr int LAUNCH_MEDIA = SPECIAL | 0x5F;
inline constexpr int LAUNCH_0 = SPECIAL | 0x60;  // LAUNCH_0..LAUNCH_F follow on
inline constexpr int LAUNCH_F = LAUNCH_0 + 15;
inline constexpr int GLOBE = SPECIAL | 0x70;
inline constexpr int KEYBOARD = SPECIAL | 0x71;
inline constexpr int JIS_EISU = SPECIAL | 0x72;
inline constexpr int JIS_KANA = SPECIAL | 0x73;
inline constexpr int UNKNOWN = SPECIAL | 0x3FFFFF;

inline constexpr int SPACE = 32;
inline constexpr int A = 65;
inline constexpr int Z = 90;
}  // namespace key

// Left and right copies of a key share one code; the location tells them apart.
enum class KeyLocation { UNSPECIFIED, LEFT, RIGHT };

struct KeyRow {
    SDL_Scancode scancode;
    int code;
    KeyLocation location;
    // An alias maps its scancode to the code, but the code maps back to another scancode.
    bool alias;
};

// Every scancode a keyboard can send that has a code, in scancode order.
std::span<const KeyRow> key_rows();

// Physical codes: scancode <-> code. An unmapped scancode gives key::NONE; an unmapped code gives
// SDL_SCANCODE_UNKNOWN. With UNSPECIFIED the left copy of a doubled key is returned.
int key_from_scancode(SDL_Scancode sc);
KeyLocation key_location(SDL_Scancode sc);
SDL_Scancode scancode_from_key(int code, KeyLocation where = KeyLocation::UNSPECIFIED);

// Logical codes: keycode <-> code. Letters give their capital; other characters their code point.
int key_from_keycode(SDL_Keycode kc);
SDL_Keycode keycode_from_key(int code);

// The name shown to the player ("Space", "W", "Shift", "F5", "Kp Enter"); printable keys without a
// name of their own show their character. Unknown codes give "Unknown", 0 gives "".
std::string key_name(int code);
// The code of a name from key_name (case-insensitive), or key::NONE.
int key_from_name(std::string_view name);

}  // namespace eng
