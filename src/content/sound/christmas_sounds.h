#pragma once
// The Christmas rod's six sounds: the silhouette's shimmer, the music-box reel's clicks and
// tines, the sleigh bells shaken, the gift opening in a sparkle, the piano run of the cast
// and the music box playing the old sleigh-ride song on its comb.
#include <vector>

#include "content/sound/sound_recipe.h"

namespace game::christmas_sounds {

std::vector<SoundRecipe> recipes();

// The tune's notes (seconds, MIDI note, beats long), melody and accompaniment, as the music
// box plays them; exposed so the tests can hear it is the right song.
struct Note {
    double start, midi, beats;
};
std::vector<Note> music_box_melody();
inline constexpr double MUSIC_BOX_BEAT = 0.36;
inline constexpr double MUSIC_BOX_START = 0.75;

}  // namespace game::christmas_sounds
