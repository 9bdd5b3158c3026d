// The short sound effects.
#pragma once

#include <string>
#include <vector>

#include "dsp.h"

namespace snd {

struct Effect {
  std::string name;  // resource name under voice/
  double peakDb;     // loudest sample, dBFS
  bool loop;         // one period of a loop: kept whole, never trimmed
  Buf (*make)();     // synthesise it (mono)
};

// Every effect the game plays, in a fixed order.
const std::vector<Effect>& effects();

// Trim trailing silence, fade the very end and scale to the effect's peak.
void finishEffect(Buf& b, const Effect& e);

}  // namespace snd
