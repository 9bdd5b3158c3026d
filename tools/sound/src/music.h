// The three looping pieces of music.
#pragma once

#include "song.h"

namespace snd {

// Title screen: relaxed, warm lo-fi in F major.
Song titleMusic();
// Ordinary rooms: upbeat electro-pop in D major.
Song battleMusic();
// Boss rooms: tense and fast, D minor.
Song bossMusic();

}  // namespace snd
