// "commonBattle": 126 bpm, written in C and played in D major, 48 bars (about 91 s).
// Intro (4) | A (8) | A with arps and pad (8) | B (8) | C breakdown and build (8) |
// A at full (8) | turnaround (4)
#include "music.h"

namespace snd {

namespace {

// Each entry is one bar of harmony, so an 8-entry string fills an 8-bar section exactly. Changing
// the number of entries means moving the start bars given to s.chords() below.
const char* kProgA = "C | G | Am | F | C | G | Am | F";
const char* kProgB = "F | G | Em | Am | F | G | Am | G";
const char* kProgC = "Am | F | C | G | Am | F | C | G";
const char* kProgTurn = "F | G | Am | G";

// The lengths after the colons are sixteenths and add up to 16 between bar lines: the first bar is
// 2+2+2+2+3+3+2. Keep that sum when editing, because the drums, bass and chords are laid out on
// the same 16-step bar.
const char* kTuneA =
    "e5:2 g5:2 c6:2 g5:2 a5:3 g5:3 e5:2 | d5:2 g5:2 b5:2 g5:2 a5:3 g5:3 d5:2 |"
    "c5:2 e5:2 a5:2 e5:2 g5:3 e5:3 c5:2 | f5:3 e5:3 d5:2 c5:2 d5:2 e5:4 |"
    "e5:2 g5:2 c6:2 g5:2 a5:3 g5:3 e5:2 | d5:2 g5:2 b5:2 d6:2 c6:3 b5:3 g5:2 |"
    "a5:3 g5:3 e5:2 c6:3 b5:3 a5:2 | a5:2 g5:2 f5:2 e5:2 d5:2 c5:2 d5:4 |";

const char* kTuneB =
    "a5:6 g5:2 f5:4 c5:4 | d5:6 e5:2 g5:4 d5:4 | e5:4 g5:4 b5:6 a5:2 | a5:8 r:4 e5:2 g5:2 |"
    "a5:6 g5:2 f5:4 a5:4 | b5:6 a5:2 g5:4 b5:4 | c6:6 b5:2 a5:4 e5:4 | d5:4 g5:4 b5:4 d6:4 |";

const char* kTuneC =
    "e5:4 a5:4 c6:4 b5:4 | a5:8 c6:4 a5:4 | g5:4 e5:4 g5:4 c6:4 | b5:8 d6:4 b5:4 |"
    "c6:4 b5:4 a5:4 e5:4 | c6:4 a5:4 f5:4 a5:4 | g5:4 c6:4 e6:8 | d6:8 b5:4 g5:4 |";

// Without its spaces this is 16 letters, one for each sixteenth of a bar, the same length as the
// bass and drum strings.
const char* kArp = "abcB Acba abcB Acba";
const char* kBass = "1.1.8.1.1.1.8.5.";
// Hits crowd towards the end of the bar: one on each of steps 4, 8 and 10, then four in a row from
// 12 to 15, the last two in capitals.
const char* kFill = "....x...x.x.xxXX";

}  // namespace

// Builds the song in three stages: chords for the whole length, then tracks with their sound and
// mix settings, then notes section by section. Bars count from 0, so bar 47 is the last, and a
// section of 8 bars from 4 ends with bar 11.
Song battleMusic() {
  Song s("commonBattle", 126, 48, 0.0, 2);
  s.master.reverbRoom = 0.7;
  s.master.reverbDamp = 0.45;
  s.master.echoBeats = 0.75;
  s.master.echoFeedback = 0.33;
  s.master.echoTone = 3800;
  s.master.drive = 1.3;

  // These calls tile the song without a gap or overlap: 4 bars from 0, five blocks of 8 from 4 to
  // 43, and 4 from 44. Moving one section means moving the ones after it and the total in the
  // constructor.
  s.chords(0, "C | G | Am | F");
  s.chords(4, kProgA);
  s.chords(12, kProgA);
  s.chords(20, kProgB);
  s.chords(28, kProgC);
  s.chords(36, kProgA);
  s.chords(44, kProgTurn);

  // The references returned by s.track() are still used after later tracks have been added, so
  // Song has to keep its tracks at stable addresses.
  Track& kickT = s.track("kick", kick(0.95, 0.16, 0.45));
  // The kick is the one track marked as duck source here; the open hat, bass, arp and pad set the
  // duck amounts that go with it.
  kickT.duckSource = true;
  kickT.gain = 0.45;
  Track& clapT = s.track("clap", clap(0.32));
  clapT.reverb = 0.18;
  Track& snareT = s.track("snare", snare(0.28, 210, 0.1, 3600));
  snareT.reverb = 0.12;
  Track& hatT = s.track("hat", hat(0.1, 0.028));
  hatT.pan = 0.3;
  hatT.gain = 1.25;
  Track& ohatT = s.track("openHat", hat(0.085, 0.11));
  ohatT.pan = -0.2;
  ohatT.duck = 0.3;
  Track& crashT = s.track("crash", crash(0.09, 0.6));
  crashT.pan = -0.3;
  crashT.reverb = 0.2;
  Track& tomT = s.track("tom", tom(0.3));
  tomT.reverb = 0.15;

  Track& bassT = s.track("bass", synthBass(280, 1700, 0.09, 1.1, 0.5));
  bassT.duck = 0.45;
  bassT.gain = 1.25;
  bassT.gate = 0.85;

  Track& arpT = s.track("arp", pluck(0.25, 0.11, 2100, 0.17));
  arpT.pan = 0.35;
  arpT.echo = 0.28;
  arpT.duck = 0.35;

  Track& padT = s.track("pad", pad(1700, 0.11, Adsr{0.06, 0.7, 0.75, 0.35}));
  padT.pan = -0.25;
  padT.reverb = 0.35;
  padT.duck = 0.6;
  padT.gain = 1.25;

  LeadOpts lo;
  lo.duty = 0.33;
  lo.cutoff = 3600;
  lo.detune = 6;
  lo.blip = 0.6;
  lo.env = Adsr{0.004, 0.16, 0.72, 0.08};
  lo.vibDepth = 0.11;
  lo.vibDelay = 0.16;
  lo.level = 0.2;
  Track& leadT = s.track("lead", lead(lo));
  leadT.reverb = 0.18;
  leadT.echo = 0.16;
  leadT.gain = 1.4;
  leadT.gate = 0.92;

  // Starts as a copy of lo, so the envelope and vibrato settings carry over to the low voice
  // unless they are set again below. A later change to those in lo changes both leads.
  LeadOpts lo2 = lo;
  lo2.duty = 0.5;
  lo2.detune = 0;
  lo2.blip = 0;
  lo2.cutoff = 2200;
  lo2.level = 0.14;
  Track& lowT = s.track("leadLow", lead(lo2));
  lowT.pan = -0.35;
  lowT.reverb = 0.15;
  lowT.gate = 0.9;

  Track& bellT = s.track("bell", bell(2.0, 1.6, 0.32, 0.16));
  bellT.pan = 0.3;
  bellT.reverb = 0.35;
  bellT.echo = 0.3;

  const char* kKick = "X...x...X...x...";
  const char* kClap = "....x.......x...";
  // Closed hats fall on steps 0, 3, 4, 7 and so on, while kOpen uses 2, 6, 10 and 14, so the two
  // never strike on the same step.
  const char* kHat = "o..go..go..go..g";
  const char* kOpen = "..x...x...x...x.";

  // Intro: kick, hats and arps; bass and clap join in the second half.
  s.drums(kickT, 0, 4, kKick);
  s.drums(hatT, 0, 4, kHat);
  s.drums(ohatT, 2, 2, kOpen);
  s.arp(arpT, 0, 4, kArp, 60, 0.75);
  s.bassLine(bassT, 2, 2, kBass, 36);
  s.drums(clapT, 3, 1, kClap);
  s.drums(snareT, 3, 1, kFill);

  // Lays down the shared rhythm of the A sections. The snare plays just in the last bar: groove(4,
  // 8, ...) puts the fill in bar 11. Inside the lambda, crash is the pattern argument and hides
  // the instrument function of that name.
  auto groove = [&](int from, int bars, const char* crash) {
    s.drums(crashT, from, 1, crash);
    s.drums(kickT, from, bars, kKick);
    s.drums(clapT, from, bars, kClap);
    s.drums(hatT, from, bars, kHat);
    s.drums(ohatT, from, bars, kOpen);
    s.drums(snareT, from + bars - 1, 1, kFill);
    s.bassLine(bassT, from, bars, kBass, 36);
  };

  // A: the tune over the groove.
  groove(4, 8, "x...............");
  s.melody(leadT, 4, kTuneA, 0.82);

  // A again, thicker: low double, arps and pad.
  groove(12, 8, "x...............");
  s.melody(leadT, 12, kTuneA, 0.82);
  s.melody(lowT, 12, kTuneA, 0.75, -12);
  s.arp(arpT, 12, 8, kArp, 60, 0.6);
  s.comp(padT, 12, 8, "x---------------", 55, 0.7);

  // B: longer notes, a different bass step, the bell doubling above.
  s.drums(crashT, 20, 1, "x...............");
  s.drums(kickT, 20, 8, kKick);
  s.drums(clapT, 20, 8, kClap);
  // Seven bars of the light pattern, then the fill in bar 27, so the two snare parts do not stack
  // up.
  s.drums(snareT, 20, 7, "....o.......o..o");
  s.drums(snareT, 27, 1, kFill);
  s.drums(hatT, 20, 8, "xoxoxoxoxoxoxoxo");
  s.bassLine(bassT, 20, 8, "1--.1--.1-.15-8.", 36);
  s.melody(leadT, 20, kTuneB, 0.82);
  s.melody(bellT, 20, kTuneB, 0.5, 12);
  s.comp(padT, 20, 8, "x-------x-------", 55, 0.65);

  // C: breakdown on pad, bell tune and arps, then kick and a snare roll build back.
  s.comp(padT, 28, 8, "x---------------", 55, 0.8);
  s.arp(arpT, 28, 8, kArp, 60, 0.55);
  s.melody(bellT, 28, kTuneC, 0.85);
  // One held note per bar under the build, each taken from the chord of its bar: E over Am, C over
  // F, C over C and B over G.
  s.melody(lowT, 32, "e5:16 | c5:16 | c5:16 | b4:16 |", 0.6);
  s.drums(hatT, 28, 4, "..o...o...o...o.");
  s.bassLine(bassT, 28, 4, "1---------------", 36, 0.55);
  s.drums(kickT, 32, 2, kKick);
  s.drums(kickT, 34, 1, "X...x...X...x.x.");
  s.drums(hatT, 32, 4, kHat);
  s.bassLine(bassT, 32, 4, kBass, 36);
  // The roll doubles its hits in every bar: 2, 4, 8, then 16. The kick stops after bar 34, which
  // leaves the last bar to the snare and toms.
  s.drums(snareT, 32, 1, "o.......o.......");
  s.drums(snareT, 33, 1, "o...o...o...o...");
  s.drums(snareT, 34, 1, "o.o.o.o.x.x.x.x.");
  s.drums(snareT, 35, 1, "xxxxxxxxXXXXXXXX");
  // Together with the next call this alternates two pitches every two steps: 50 at step 8, 45 at
  // 10, 50 at 12 and 45 at 14.
  s.drums(tomT, 35, 1, "........x...x...", 50);
  s.drums(tomT, 35, 1, "..........x...x.", 45);

  // A at full: tune with the bell an octave up, everything in.
  groove(36, 8, "X...............");
  s.melody(leadT, 36, kTuneA, 0.85);
  s.melody(bellT, 36, kTuneA, 0.4, 12);
  s.melody(lowT, 36, kTuneA, 0.7, -12);
  s.arp(arpT, 36, 8, kArp, 60, 0.55);
  s.comp(padT, 36, 8, "x---------------", 55, 0.7);

  // Turnaround: groove without the tune, back into the intro.
  s.drums(kickT, 44, 4, kKick);
  s.drums(clapT, 44, 4, kClap);
  s.drums(hatT, 44, 4, kHat);
  // One bar shorter than the other parts, so the open hat is out while the snare plays its closing
  // figure in bar 47. The last chord, G, leads back to the C of bar 0 when the song repeats.
  s.drums(ohatT, 44, 3, kOpen);
  s.drums(snareT, 47, 1, "....x...x.x.x.x.");
  s.bassLine(bassT, 44, 4, kBass, 36);
  s.arp(arpT, 44, 4, kArp, 60, 0.7);
  s.comp(padT, 44, 4, "x---------------", 55, 0.55);
  return s;
}

}  // namespace snd
