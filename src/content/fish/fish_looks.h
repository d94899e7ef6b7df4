#pragma once
// How each species looks: body plan, profile, fins, tail, colours and markings, one row per
// species of the catalog. The fish generator reads these rows; the catalog's own sizes
// (length and weight) set how stout each body is.
#include <cstdint>
#include <string_view>

namespace game::fish_looks {

enum class Plan { FISH, EEL, SEAHORSE, RAY, MANTA, FLATFISH };
enum class Tail { FORKED, LUNATE, ROUNDED, TRUNCATE, SHARK, POINTED, FAN, TRILOBE, CLAVUS, WHIP, NONE };
enum class Dorsal { NORMAL, TALL, TRIANGLE, LONG, SAIL, SPINY, DOUBLE, CREST, NONE };
enum class Mark { NONE, BANDS, STRIPE, SADDLES, MASK, SCALES, HEAD, BLOTCHES, LINES, ZIGZAG };

// Extras, or-ed together.
enum Extra : uint32_t {
    BARBELS = 1u << 0,     // whiskers at the mouth
    CHIN_BARBEL = 1u << 1, // one or two under the chin
    BILL = 1u << 2,        // both jaws drawn out into a spear
    LOWER_BILL = 1u << 3,  // only the lower jaw (halfbeak)
    SAW = 1u << 4,         // a toothed blade
    PADDLE = 1u << 5,      // a flat spoon snout
    SNOUT = 1u << 6,       // a tube snout
    HAMMER = 1u << 7,      // a hammer head with the eyes at its ends
    SPIKES = 1u << 8,      // spines all over
    LURE = 1u << 9,        // a glowing lure on a stalk
    LEAVES = 1u << 10,     // leafy flaps
    HORNS = 1u << 11,      // two horns over the eyes
    HORN = 1u << 12,       // one horn on the forehead
    SCUTES = 1u << 13,     // rows of bony plates
    GLOW = 1u << 14,       // glowing spots (light organs)
    TEETH = 1u << 15,      // a row of teeth
    FANGS = 1u << 16,      // long fangs
    STALK_EYES = 1u << 17, // eyes on top of the head
    WINGS = 1u << 18,      // long wing pectorals
    FANS = 1u << 19,       // wide fan pectorals
    SPOTS = 1u << 20,      // spots in the mark colour
    OCELLUS = 1u << 21,    // one big eye spot
    ADIPOSE = 1u << 22,    // a small fin before the tail
    FINLETS = 1u << 23,    // a row of little fins before the tail
    SUCKER = 1u << 24,     // a sucking disc on the head
    SHARDS = 1u << 25,     // crystal shards on the back
    BEAK = 1u << 26,       // a parrot beak
    CROWN = 1u << 27,      // tufts over the eyes
    GILLS = 1u << 28,      // shark gill slits
    FILAMENTS = 1u << 29,  // long trailing rays from the fins
    WARTS = 1u << 30,      // lumps
    JAW = 1u << 31,        // a big undershot jaw
};

struct Look {
    std::string_view id;
    Plan plan;
    float depth;    // body depth as a share of the whole length
    float width;    // half width as a share of the half depth (1 round, 0.4 flat-sided)
    float peak;     // where the body is deepest, 0 nose .. 1 tail end of the body
    float blunt;    // 0 pointed .. 1 square head
    float body;     // share of the length that is body (the rest is tail fin)
    uint32_t back, side, belly;  // colours, 0xRRGGBB
    uint32_t fin, mark_color, eye;
    Mark mark;
    int mark_n;     // bands, saddles or lines
    Tail tail;
    Dorsal dorsal;
    float fin_size; // scales every fin
    uint32_t extras;
};

// The row for a species id, or null.
const Look* look_for(std::string_view id);
// Every row, in catalog order.
const Look* all_looks(int& count);

}  // namespace game::fish_looks
