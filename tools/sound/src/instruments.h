// The synthesised instruments. A voice renders one note into a buffer: it
// starts at sample `start`, is held for `len` samples (its release may ring
// on past that), sounds at `hz` and at velocity `vel` (0..1).
#pragma once

#include <functional>

#include "dsp.h"

namespace snd {

using Voice = std::function<void(Buf& out, long start, long len, double hz, double vel, Rng& rng)>;

// Settings of the pulse or saw lead.
struct LeadOpts {
  bool saw = false;          // sawtooth instead of pulse
  double duty = 0.5;         // pulse width
  double cutoff = 3000;      // two-pole low-pass, Hz
  Adsr env{0.006, 0.18, 0.7, 0.09};
  double vibDepth = 0.12;    // semitones
  double vibRate = 5.5;      // Hz
  double vibDelay = 0.15;    // seconds before the vibrato fades in
  double detune = 0;         // cents of a second oscillator; 0 for one oscillator
  double blip = 0;           // semitones the note falls from in its first 15 ms
  double level = 0.3;
};

// Chiptune lead: pulse or saw, low-passed, with delayed vibrato.
Voice lead(const LeadOpts& o);

// Electric piano by two-operator FM with a short tine on the attack.
Voice epiano(double level, double decay, double bright);

// Soft pad of three detuned saws behind a low-pass.
Voice pad(double cutoff, double level, Adsr env);

// Round bass of a sine and two quiet harmonics.
Voice softBass(double level);

// Synth bass: saw plus a square an octave down, through an enveloped low-pass.
Voice synthBass(double cutoff, double envHz, double envDecay, double q, double level);

// Short pulse pluck for arpeggios.
Voice pluck(double duty, double decay, double cutoff, double level);

// FM bell; rings for about four times `decay` whatever the note length.
Voice bell(double ratio, double index, double decay, double level);

// Drums. The pitch argument is ignored except by the tom.
Voice kick(double level, double decay, double click);
Voice snare(double level, double tone, double decay, double brightHz);
Voice hat(double level, double decay);
Voice clap(double level);
Voice rim(double level);
Voice shaker(double level);
Voice crash(double level, double decay);
Voice tom(double level);

}  // namespace snd
