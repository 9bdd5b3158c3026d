// "bossBattle": 150 bpm in D minor, 56 bars (about 90 s).
// Intro (4) | A (8) | A doubled (8) | B (8) | C half-time build (8) | A at full (8) |
// B again (8) | outro (4)
#include "music.h"

namespace snd {

namespace {

// The three progressions end on A, whose C sharp pulls back to the D minor that opens the A and C
// sections. B and C swap in an Eb at their seventh bar; kTuneB follows it with an eb6, so tune and
// chords must be changed together.
const char* kProgA = "Dm | Bb | Gm | A | Dm | Bb | Gm | A";
const char* kProgB = "Gm | Dm | Bb | A | Gm | Dm | Eb | A";
const char* kProgC = "Dm | Bb | Gm | A | Dm | Bb | Eb | A";

// As in any tune here, the lengths in each bar add up to 16 sixteenths, for example 3+3+2+3+3+2 in
// the third bar.
const char* kTuneA =
    "d5:2 a4:2 d5:2 f5:2 e5:2 d5:2 a4:4 | d5:2 bb4:2 d5:2 f5:2 g5:2 f5:2 d5:4 |"
    "bb5:3 a5:3 g5:2 f5:3 e5:3 d5:2 | c#5:4 e5:4 a5:4 g5:2 e5:2 |"
    "d5:2 a4:2 d5:2 f5:2 a5:2 g5:2 f5:2 e5:2 | f5:2 d5:2 f5:2 bb5:2 a5:2 g5:2 f5:4 |"
    "g5:3 f5:3 e5:2 d5:3 e5:3 g5:2 | a5:4 g5:2 f5:2 e5:4 c#5:4 |";

const char* kTuneB =
    "d6:6 c6:2 bb5:4 g5:4 | a5:8 f5:4 a5:4 | bb5:6 a5:2 f5:4 d5:4 | e5:4 c#5:4 e5:4 a5:4 |"
    "d6:6 c6:2 bb5:4 d6:4 | f6:6 e6:2 d6:4 a5:4 | g5:4 bb5:4 eb6:6 d6:2 | c#6:8 e6:4 a5:4 |";

// Long notes over the pedal of the half-time section.
const char* kTuneC =
    "f5:16 | f5:8 d5:8 | d5:16 | e5:8 c#5:8 | a5:16 | bb5:8 f5:8 | g5:16 | a5:8 e5:8 |";

// Ten notes in sixteen steps, on 0, 2, 3, 5, 6, 8, 10, 11, 13 and 14; the uneven gaps make the
// gallop, and the 8 near the end is the one step off the root.
const char* kBass = "1.11.11.1.11.18.";
const char* kArp = "aBcB aBcB aBcB aCbA";

}  // namespace

// Sets chords, then tracks, then notes for 56 bars numbered from 0. The text is already written in
// D minor, and the last constructor argument is 0 where the battle song, written in C but heard in
// D, passes 2.
Song bossMusic() {
  Song s("bossBattle", 150, 56, 0.0, 0);
  s.master.reverbRoom = 0.72;
  s.master.reverbDamp = 0.55;
  s.master.echoBeats = 0.75;
  s.master.echoFeedback = 0.3;
  s.master.echoTone = 3000;
  s.master.drive = 1.35;

  // The blocks cover bars 0 to 55 once each: 4 bars, six times 8, then 4. The C progression sits
  // at 28 and has to stay aligned with the pedal loop and kTuneC, which start at the same bar.
  s.chords(0, "Dm | Dm | Bb | A");
  s.chords(4, kProgA);
  s.chords(12, kProgA);
  s.chords(20, kProgB);
  s.chords(28, kProgC);
  s.chords(36, kProgA);
  s.chords(44, kProgB);
  s.chords(52, "Dm | Bb | Gm | A");

  // This reference and the ones below are used after more tracks have been added, so they rely on
  // Song not moving its tracks.
  Track& kickT = s.track("kick", kick(1.0, 0.15, 0.55));
  kickT.duckSource = true;
  kickT.gain = 0.36;
  Track& snareT = s.track("snare", snare(0.36, 185, 0.12, 3200));
  snareT.reverb = 0.15;
  snareT.gain = 0.9;
  Track& clapT = s.track("clap", clap(0.18));
  clapT.reverb = 0.2;
  Track& hatT = s.track("hat", hat(0.1, 0.024));
  hatT.pan = 0.3;
  Track& ohatT = s.track("openHat", hat(0.08, 0.1));
  ohatT.pan = -0.25;
  Track& crashT = s.track("crash", crash(0.09, 0.7));
  crashT.pan = 0.25;
  crashT.reverb = 0.2;
  Track& tomT = s.track("tom", tom(0.32));
  tomT.reverb = 0.15;

  Track& bassT = s.track("bass", synthBass(220, 1400, 0.07, 1.3, 0.5));
  bassT.duck = 0.35;
  bassT.gain = 1.12;
  bassT.gate = 0.8;

  Track& padT = s.track("pad", pad(1150, 0.11, Adsr{0.18, 1.0, 0.8, 0.45}));
  padT.pan = -0.2;
  padT.reverb = 0.4;
  padT.duck = 0.5;

  Track& arpT = s.track("arp", pluck(0.5, 0.085, 1700, 0.15));
  arpT.pan = 0.35;
  arpT.echo = 0.25;
  arpT.duck = 0.3;

  Track& stabT = s.track("stab", bell(1.414, 1.8, 0.28, 0.1));
  stabT.pan = -0.35;
  stabT.reverb = 0.3;
  stabT.echo = 0.2;
  stabT.gain = 1.6;

  LeadOpts lo;
  lo.saw = true;
  lo.cutoff = 2500;
  lo.detune = 9;
  lo.env = Adsr{0.004, 0.2, 0.75, 0.08};
  lo.vibDepth = 0.16;
  lo.vibRate = 6.0;
  lo.vibDelay = 0.14;
  lo.level = 0.17;
  Track& leadT = s.track("lead", lead(lo));
  leadT.reverb = 0.22;
  leadT.echo = 0.14;
  leadT.gain = 2.8;
  leadT.gate = 0.9;

  // Starts from the LeadOpts defaults, not from lo, so the saw setting and detune of the main lead
  // do not carry over to this voice.
  LeadOpts lo2;
  lo2.duty = 0.5;
  lo2.cutoff = 1800;
  lo2.env = Adsr{0.01, 0.25, 0.75, 0.1};
  lo2.vibDepth = 0.1;
  lo2.level = 0.13;
  Track& lowT = s.track("leadLow", lead(lo2));
  lowT.pan = -0.3;
  lowT.reverb = 0.2;
  lowT.gate = 0.9;

  const char* kKick = "X...X...X...X.x.";
  const char* kSnare = "....X.......X...";
  const char* kHat = "xoxoxoxoxoxoxoxo";
  const char* kFill = "....X...XoXoXXXX";

  // Intro: galloping bass, hats and a tense stab; the kick comes in after two bars.
  s.bassLine(bassT, 0, 4, kBass, 38, 0.75);
  s.drums(hatT, 0, 4, kHat);
  // Each bar is 2+4+2+4+4 steps, which puts the stabs on steps 0, 6 and 12. The first two repeat
  // one pitch and the third moves: A, C, B flat, then E.
  s.melody(stabT, 0, "d5:2 r:4 d5:2 r:4 a4:4 | d5:2 r:4 d5:2 r:4 c5:4 | d5:2 r:4 d5:2 r:4 bb4:4 | c#5:2 r:4 c#5:2 r:4 e5:4 |", 0.8);
  s.drums(kickT, 2, 2, kKick);
  s.drums(tomT, 3, 1, "........x.x.x.x.", 52);
  s.drums(snareT, 3, 1, "............XXXX");

  // Lays down drums and bass for one section. The snare is split so that the fill replaces the
  // last bar instead of sounding on top of it: groove(4, 8, ...) gives kSnare in bars 4 to 10 and
  // kFill in bar 11. The clap keeps the backbeat through all the bars, the fill included.
  auto groove = [&](int from, int bars, const char* hats) {
    s.drums(crashT, from, 1, "X...............");
    s.drums(kickT, from, bars, kKick);
    s.drums(snareT, from, bars - 1, kSnare);
    s.drums(snareT, from + bars - 1, 1, kFill);
    s.drums(clapT, from, bars, kSnare);
    s.drums(hatT, from, bars, hats);
    s.bassLine(bassT, from, bars, kBass, 38);
  };

  // A: the tune over the full drive.
  groove(4, 8, kHat);
  s.melody(leadT, 4, kTuneA, 0.82);
  s.comp(padT, 4, 8, "x---------------", 57, 0.55);

  // A doubled an octave down, arps join.
  groove(12, 8, kHat);
  s.drums(ohatT, 12, 8, "..x...x...x...x.");
  s.melody(leadT, 12, kTuneA, 0.82);
  s.melody(lowT, 12, kTuneA, 0.7, -12);
  s.arp(arpT, 12, 8, kArp, 62, 0.6);
  s.comp(padT, 12, 8, "x---------------", 57, 0.55);

  // B: the long wailing tune.
  groove(20, 8, "x.o.x.o.x.o.x.oo");
  s.melody(leadT, 20, kTuneB, 0.82);
  s.comp(padT, 20, 8, "x-------x-------", 57, 0.65);
  s.arp(arpT, 20, 8, kArp, 62, 0.45);

  // C: half time over a D pedal, building into a snare roll.
  s.comp(padT, 28, 8, "x---------------", 57, 0.8);
  s.melody(lowT, 28, kTuneC, 0.8);
  s.melody(stabT, 28, kTuneC, 0.5, 12);
  // The pedal is placed with note(), which counts in beats: bar 28 starts at beat 112, with hits
  // at 112 and 114 lasting 1.5 beats each. The pitch stays on 38, a low D, whatever chord the pad
  // plays above it.
  for (int b = 28; b < 36; ++b) {
    s.note(bassT, b * 4.0, 1.5, 38, 0.75);
    s.note(bassT, b * 4.0 + 2.0, 1.5, 38, 0.6);
  }
  // Kick, snare and hat hold the half-time pattern through bar 33, with the snare once per bar on
  // step 8.
  s.drums(kickT, 28, 6, "X.........X.....");
  s.drums(snareT, 28, 6, "........X.......");
  s.drums(hatT, 28, 6, "x.o.x.o.x.o.x.o.");
  // Arps enter two bars into the section and stop after bar 33 together with the hats, which thins
  // out the last two bars for the roll.
  s.arp(arpT, 30, 4, kArp, 62, 0.5);
  s.drums(kickT, 34, 2, "X...X...X...X...");
  // The roll goes from 8 hits in this bar to 16 in the next, over a kick that now falls on each
  // beat.
  s.drums(snareT, 34, 1, "o.o.o.o.x.x.x.x.");
  s.drums(snareT, 35, 1, "xxxxxxxxXXXXXXXX");
  s.drums(tomT, 35, 1, "X...x...........", 47);

  // A at full: tune, low double and arps.
  groove(36, 8, kHat);
  s.drums(ohatT, 36, 8, "..x...x...x...x.");
  s.melody(leadT, 36, kTuneA, 0.85);
  s.melody(lowT, 36, kTuneA, 0.65, -12);
  s.arp(arpT, 36, 8, kArp, 62, 0.55);
  s.comp(padT, 36, 8, "x---------------", 57, 0.6);

  // B again with the low double.
  groove(44, 8, "x.o.x.o.x.o.x.oo");
  s.melody(leadT, 44, kTuneB, 0.85);
  s.melody(lowT, 44, kTuneB, 0.6, -12);
  s.comp(padT, 44, 8, "x-------x-------", 57, 0.65);

  // Outro: drums, bass and arps lead back to the intro.
  s.drums(kickT, 52, 4, kKick);
  // Three bars of backbeat and then a busier one in bar 55. The final A chord resolves to the Dm
  // of bar 0 when the song starts over.
  s.drums(snareT, 52, 3, kSnare);
  s.drums(snareT, 55, 1, "....X...X.X.XXXX");
  s.drums(hatT, 52, 4, kHat);
  s.bassLine(bassT, 52, 4, kBass, 38);
  s.arp(arpT, 52, 4, kArp, 62, 0.6);
  s.comp(padT, 52, 4, "x---------------", 57, 0.5);
  return s;
}

}  // namespace snd
