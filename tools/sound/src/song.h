// A looping piece of music: tracks of notes on a bar/beat grid, a chord
// timeline that bass lines, chords and arpeggios follow, and a mixer that
// renders one period of the loop so that its end runs straight into its start.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "dsp.h"
#include "instruments.h"

namespace snd {

// A chord: root pitch class (0 = C) and intervals above it.
struct Chord {
  int root = 0;
  std::vector<int> intervals{0, 4, 7};
};

// Parse "F", "Em7", "Bbmaj7", "C#m7b5", "Gsus4"...
Chord parseChord(const std::string& name);

// One note on the grid, in beats; midi is a note number.
struct Note {
  double beat = 0, len = 0, midi = 60, vel = 0.8;
};

// A track: one instrument, its notes and its place in the mix.
struct Track {
  std::string name;
  Voice voice;
  double gain = 1.0;      // level into the mix
  double pan = 0.0;       // -1 left .. 1 right
  double reverb = 0.0;    // send to the reverb
  double echo = 0.0;      // send to the ping-pong echo
  double duck = 0.0;      // how far the kick pushes it down (0..1)
  double gate = 1.0;      // fraction of each note's length that is held
  double lowpass = 0.0;   // extra track low-pass, Hz (0: none)
  bool duckSource = false;  // this track's notes drive the ducking
  std::vector<Note> notes;
};

// Effects on the whole mix.
struct MasterOpts {
  double reverbRoom = 0.75, reverbDamp = 0.5, reverbWidth = 1.0;
  double echoBeats = 0.75, echoFeedback = 0.35, echoTone = 3500;
  double lowpass = 0.0;   // Hz, 0 for none
  double wobble = 0.0;    // tape wobble depth, seconds of delay swing
  double crackle = 0.0;   // vinyl crackle and hiss level
  double drive = 1.2;     // soft saturation amount
  double peak = 0.5;      // final peak (0.5 is about -6 dBFS)
  double preRoll = 0.03;  // the file starts this many seconds before bar 1, so the
                          // loop point falls between notes rather than on a downbeat
};

class Song {
public:
  // bpm in quarter notes, length in 4/4 bars; swing delays every second
  // sixteenth by that fraction of an eighth.
  Song(std::string name, double bpm, int bars, double swing, int transpose);

  // Samples in one period of the loop.
  long length() const { return at(bars_ * 4.0); }
  // Sample index of a beat position (swing applied).
  long at(double beat) const;

  // Add a track; references stay valid while the song lives.
  Track& track(const std::string& name, Voice voice);

  // Set the chords from `bar` on: bars separated by '|', several chords in
  // one bar share it equally. Example: "Fmaj7 | Em7 A7 | Dm9 | Gm7 C7".
  void chords(int bar, const std::string& progression);
  // The chord sounding at a beat.
  const Chord& chordAt(double beat) const;

  // Melody from text: "c5:2 e5:2 g5:4 r:4 bb4:4 |" — note or r (rest), then
  // ':' and a length in sixteenths (kept until changed); '>' after a note
  // accents it. '|' checks that a bar ends there. shift moves every note.
  void melody(Track& t, int bar, const std::string& text, double vel = 0.8, int shift = 0);

  // Step patterns, one character per sixteenth, repeated to fill `bars`;
  // spaces are ignored. '.' is silence, '-' holds the previous note.
  // drums: X loud, x normal, o soft, g ghost; midi pitches the tom.
  void drums(Track& t, int bar, int bars, const std::string& pattern, double midi = 60);
  // bass: 1 root, 3 third, 5 fifth, 7 seventh, 8 octave of the current
  // chord, the root placed in [lo, lo + 12).
  void bassLine(Track& t, int bar, int bars, const std::string& pattern, int lo, double vel = 0.8);
  // chords: x strikes the chord voiced in [lo, lo + 12), o strikes it softly.
  void comp(Track& t, int bar, int bars, const std::string& pattern, int lo, double vel = 0.7);
  // arpeggio: a..f pick the chord tones upward from lo, capitals an octave up.
  void arp(Track& t, int bar, int bars, const std::string& pattern, int lo, double vel = 0.7);
  // A single note.
  void note(Track& t, double beat, double len, double midi, double vel);

  MasterOpts master;

  // Mix one period of the loop into two wrapping buffers of length().
  void render(Buf& left, Buf& right);

private:
  struct Step {
    double beat, len;
    char c;
  };
  std::vector<Step> steps(int bar, int bars, const std::string& pattern) const;
  std::vector<int> voicing(const Chord& c, int lo) const;

  std::string name_;
  double bpm_;
  int bars_;
  double swing_;
  int transpose_;
  std::deque<Track> tracks_;
  std::map<long, Chord> chords_;  // keyed by sixteenth step
  Rng human_;
};

}  // namespace snd
