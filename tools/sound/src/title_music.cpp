// "startBgm": 84 bpm, swung sixteenths, 32 bars (about 91 s).
// Intro (4) | A: main tune (8) | B: second tune (8) | A again with bells (8) | outro (4)
#include "music.h"

namespace snd {

namespace {

const char* kProgA = "Fmaj9 | Em7 A7 | Dm9 | Gm7 C7";
const char* kProgB = "Bbmaj7 | Am7 | Gm7 | Fmaj7 | Bbmaj7 | A7 | Dm9 | Gm7 C7";

// The main tune, eight bars over kProgA twice.
const char* kTuneA =
    "r:2 c5:2 e5:2 g5:4 e5:2 f5:2 e5:2 | d5:3 e5:1 b4:4 r:2 c#5:2 e5:2 g5:2 |"
    "f5:6 e5:2 d5:2 c5:2 a4:4 | bb4:4 a4:2 g4:2 e4:4 g4:4 |"
    "r:2 c5:2 e5:2 g5:4 a5:2 g5:2 e5:2 | d5:3 e5:1 g5:4 r:2 a5:2 g5:2 e5:2 |"
    "f5:4 e5:2 d5:2 e5:2 c5:2 a4:4 | g4:4 bb4:2 a4:2 g4:2 e4:2 f4:4 |";

// The second tune, over kProgB.
const char* kTuneB =
    "d5:4 f5:4 a5:6 g5:2 | e5:4 c5:2 e5:2 g5:4 r:4 | f5:2 e5:2 d5:4 bb4:4 d5:4 |"
    "c5:8 r:4 a4:2 c5:2 | d5:4 f5:4 a5:4 c6:4 | c#6:3 a5:1 g5:4 e5:4 c#5:4 |"
    "d5:4 e5:2 f5:2 a5:6 f5:2 | g5:4 f5:2 e5:2 d5:2 c5:2 bb4:2 g4:2 |";

// Bell answers in the gaps of the second tune.
const char* kBellB =
    "r:14 c6:2 | r:12 a5:2 c6:2 | r:14 f5:2 | r:8 e6:2 c6:2 a5:2 f5:2 |"
    "r:16 | r:16 | r:12 a5:2 d6:2 | r:16 |";

// A small falling figure for the outro.
const char* kBellOutro = "c6:2 a5:2 g5:2 e5:2 r:8 | r:16 | a5:2 f5:2 e5:2 d5:2 r:8 | r:12 c5:4 |";

}  // namespace

Song titleMusic() {
  Song s("startBgm", 84, 32, 0.08, 0);
  s.master.reverbRoom = 0.8;
  s.master.reverbDamp = 0.6;
  s.master.echoBeats = 0.75;
  s.master.echoFeedback = 0.38;
  s.master.echoTone = 2200;
  s.master.lowpass = 6500;
  s.master.wobble = 0.0011;
  s.master.crackle = 0.012;
  s.master.drive = 1.1;

  s.chords(0, kProgA);
  s.chords(4, kProgA);
  s.chords(8, kProgA);
  s.chords(12, kProgB);
  s.chords(20, kProgA);
  s.chords(24, kProgA);
  s.chords(28, kProgA);

  Track& keys = s.track("keys", epiano(0.2, 1.9, 0.85));
  keys.pan = -0.15;
  keys.reverb = 0.35;
  keys.gate = 0.95;
  keys.gain = 0.9;

  Track& bass = s.track("bass", softBass(0.55));
  bass.reverb = 0.03;
  bass.gate = 0.92;
  bass.gain = 0.7;

  LeadOpts lo;
  lo.duty = 0.5;
  lo.cutoff = 1700;
  lo.env = Adsr{0.025, 0.35, 0.7, 0.16};
  lo.vibDepth = 0.14;
  lo.vibRate = 5.0;
  lo.vibDelay = 0.2;
  lo.level = 0.26;
  Track& lead = s.track("lead", snd::lead(lo));
  lead.pan = 0.12;
  lead.reverb = 0.3;
  lead.echo = 0.22;
  lead.gate = 0.9;
  lead.gain = 1.25;

  Track& bells = s.track("bells", bell(2.0, 1.3, 0.55, 0.12));
  bells.pan = 0.4;
  bells.reverb = 0.45;
  bells.echo = 0.3;
  bells.gain = 1.4;

  Track& pads = s.track("pad", pad(1000, 0.1, Adsr{0.7, 1.6, 0.8, 1.1}));
  pads.pan = -0.3;
  pads.reverb = 0.4;

  Track& kick = s.track("kick", snd::kick(0.75, 0.2, 0.15));
  kick.gain = 0.8;
  Track& snareT = s.track("snare", snare(0.32, 190, 0.11, 2600));
  snareT.reverb = 0.12;
  snareT.gain = 1.4;
  snareT.pan = 0.05;
  Track& rimT = s.track("rim", rim(0.2));
  rimT.pan = -0.2;
  Track& hats = s.track("hat", hat(0.11, 0.03));
  hats.pan = 0.25;
  hats.gain = 1.25;
  Track& shake = s.track("shaker", shaker(0.09));
  shake.pan = -0.3;

  // Chords and bass, bar by bar: a split bar changes chord at its half.
  auto harmony = [&](int from, int bars, bool withBass) {
    for (int b = from; b < from + bars; ++b) {
      const bool split = s.chordAt(b * 4.0).root != s.chordAt(b * 4.0 + 2.0).root;
      s.comp(keys, b, 1, split ? "x-------x-------" : "x-------x--o----", 53, 0.72);
      if (withBass) s.bassLine(bass, b, 1, split ? "1-----..1-----.5" : "1-----.1--5-----", 36, 0.8);
    }
  };
  const char* kKick = "x.........x..... x......x..x.....";
  const char* kSnare = "....x.......x..g";
  const char* kHat = "x.o.x.o.x.o.x.oo";
  const char* kFill = "....x.......x.oo";

  // Intro: keys alone, then bass, hats and shaker come in.
  harmony(0, 2, false);
  harmony(2, 2, true);
  s.drums(hats, 2, 2, "o...o...o...o.o.");
  s.drums(shake, 2, 2, "..o...o...o...o.");
  s.drums(snareT, 3, 1, "............x.oo");

  // A: the main tune over the full groove.
  harmony(4, 8, true);
  s.drums(kick, 4, 8, kKick);
  s.drums(snareT, 4, 7, "....x.......x...");
  s.drums(snareT, 11, 1, kFill);
  s.drums(hats, 4, 8, kHat);
  s.drums(rimT, 4, 8, "..........g..... ......g.........");
  s.melody(lead, 4, kTuneA, 0.8);

  // B: the second tune with a pad and bell answers; the hats give way to shaker.
  harmony(12, 8, true);
  s.comp(pads, 12, 8, "x---------------", 57, 0.6);
  s.drums(kick, 12, 8, kKick);
  s.drums(snareT, 12, 7, kSnare);
  s.drums(snareT, 19, 1, kFill);
  s.drums(shake, 12, 8, "o.x.o.x.o.x.o.xo");
  s.drums(hats, 12, 8, "x.......x.......");
  s.melody(lead, 12, kTuneB, 0.8);
  s.melody(bells, 12, kBellB, 0.7);

  // A again: the tune doubled by bells an octave up, a busier kick.
  harmony(20, 8, true);
  s.drums(kick, 20, 8, "x.........x..x.. x......x..x.....");
  s.drums(snareT, 20, 7, kSnare);
  s.drums(snareT, 27, 1, kFill);
  s.drums(hats, 20, 8, kHat);
  s.drums(shake, 20, 8, "..o...o...o...o.");
  s.drums(rimT, 20, 8, "......g...g.....");
  s.melody(lead, 20, kTuneA, 0.8);
  s.melody(bells, 20, kTuneA, 0.45, 12);

  // Outro: the groove thins out to keys and hats, ready for the intro again.
  harmony(28, 2, true);
  harmony(30, 2, false);
  s.bassLine(bass, 30, 1, "1---------------", 36, 0.6);
  s.drums(kick, 28, 2, kKick);
  s.drums(snareT, 28, 2, "....x.......x...");
  s.drums(hats, 28, 4, kHat);
  s.melody(bells, 28, kBellOutro, 0.6);
  return s;
}

}  // namespace snd
