/*
 * Turns text patterns into notes timed in beats, then renders them as a seamless stereo loop.
 * Chords are kept by sixteenth from the start of the song, and the bass, chord and arpeggio
 * writers look them up while they run, so the progression must be set before them. Drums and
 * chords draw from one shared random generator, so reordering those calls changes their
 * velocities. Rendering goes from tracks to echo, reverb and master effects, and passes stateful
 * filters over the loop twice so that its end runs into its start.
 */
#include "song.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace snd {

namespace {

// Semitones above C for a note letter in either case, or -1 for any other character, which callers
// use to reject bad input.
int letterPc(char c) {
  switch (std::tolower(static_cast<unsigned char>(c))) {
    case 'c': return 0;
    case 'd': return 2;
    case 'e': return 4;
    case 'f': return 5;
    case 'g': return 7;
    case 'a': return 9;
    case 'b': return 11;
    default: return -1;
  }
}

// Run a stateful per-sample process over one period of a loop twice and keep
// the second pass, so its state at the start is the state the end left.
template <class F>
void circular(Buf& b, F&& f) {
  // This pass only warms up f and must leave b alone, because the second pass needs the same input
  // again.
  for (size_t i = 0; i < b.size(); ++i) f(static_cast<double>(b[i]));
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<float>(f(static_cast<double>(b[i])));
}

// The same for a mono-in, stereo-out process such as an echo or a reverb:
// run it over the loop twice and hand each sample of the second pass to out.
template <class P, class Out>
void circular(const Buf& in, P& proc, Out&& out) {
  // The out callback must not write to in, or the loop would feed on its own output; the echo pass
  // writes to the mix and the reverb send instead.
  for (int pass = 0; pass < 2; ++pass) {
    for (long i = 0; i < static_cast<long>(in.size()); ++i) {
      double l, r;
      proc.tick(in[static_cast<size_t>(i)], l, r);
      if (pass == 1) out(i, l, r);
    }
  }
}

}  // namespace

// Reads a capital root letter, an optional # or b, and takes the rest as the quality, which must
// match a table key exactly. "Bbmaj7" gives root 11 + 11 = 22, modulo 12 = 10, with intervals 0,
// 4, 7, 11.
Chord parseChord(const std::string& name) {
  static const std::map<std::string, std::vector<int>> kQualities = {
      {"", {0, 4, 7}},           {"m", {0, 3, 7}},           {"7", {0, 4, 7, 10}},
      {"maj7", {0, 4, 7, 11}},   {"m7", {0, 3, 7, 10}},      {"maj9", {0, 4, 7, 11, 14}},
      {"m9", {0, 3, 7, 10, 14}}, {"9", {0, 4, 7, 10, 14}},   {"sus4", {0, 5, 7}},
      {"sus2", {0, 2, 7}},       {"7sus4", {0, 5, 7, 10}},   {"dim", {0, 3, 6}},
      {"m6", {0, 3, 7, 9}},      {"add9", {0, 4, 7, 14}},    {"6", {0, 4, 7, 9}},
      {"m7b5", {0, 3, 6, 10}},   {"madd9", {0, 3, 7, 14}},   {"5", {0, 7}},
  };
  if (name.empty() || letterPc(name[0]) < 0 || !std::isupper(static_cast<unsigned char>(name[0])))
    fail("bad chord '" + name + "'");
  Chord c;
  c.root = letterPc(name[0]);
  size_t i = 1;
  if (i < name.size() && (name[i] == '#' || name[i] == 'b')) {
    // A flat adds 11 instead of subtracting 1, so that the value stays positive for the modulo: Cb
    // becomes 11.
    c.root = (c.root + (name[i] == '#' ? 1 : 11)) % 12;
    ++i;
  }
  auto q = kQualities.find(name.substr(i));
  if (q == kQualities.end()) fail("unknown chord quality in '" + name + "'");
  c.intervals = q->second;
  return c;
}

// The generator is seeded from name_, so name_ must be declared before human_ in the class. The
// same name gives the same variations on each run.
Song::Song(std::string name, double bpm, int bars, double swing, int transpose)
    : name_(std::move(name)), bpm_(bpm), bars_(bars), swing_(swing), transpose_(transpose),
      human_(hashName(name_) ^ 0x5eed) {
  // An entry at sixteenth 0 guarantees that chordAt finds something at or before any beat from 0
  // on.
  chords_[0] = Chord{};
}

// Converts beats to a sample position, with swing applied inside each half beat: its midpoint
// moves from 0.5 to 0.5 + swing while its ends stay put. With swing 0.1, beat 0.25 becomes 0.3,
// which at 120 bpm is 0.15 s instead of 0.125 s. Swing must stay below 0.5 for later beats to
// remain later.
long Song::at(double beat) const {
  double b = beat;
  if (swing_ > 0.0) {
    const double e = b * 2.0;
    const double k = std::floor(e);
    double u = e - k;
    u = u < 0.5 ? u * (0.5 + swing_) / 0.5 : (0.5 + swing_) + (u - 0.5) * (0.5 - swing_) / 0.5;
    b = (k + u) / 2.0;
  }
  return std::lround(b * 60.0 / bpm_ * kRate);
}

Track& Song::track(const std::string& name, Voice voice) {
  tracks_.push_back(Track{});
  Track& t = tracks_.back();
  t.name = name;
  t.voice = std::move(voice);
  return t;
}

// Bars are separated by '|' and the chords within one share it evenly. "F | C G" from bar 0 stores
// F at sixteenth 0, C at 16 and G at 24. Storing at a position already filled replaces that chord.
void Song::chords(int bar, const std::string& progression) {
  std::stringstream bars(progression);
  std::string one;
  int b = bar;
  while (std::getline(bars, one, '|')) {
    std::stringstream words(one);
    std::vector<std::string> names;
    std::string w;
    while (words >> w) names.push_back(w);
    if (names.empty()) fail("empty bar in chords '" + progression + "'");
    // Integer division puts three chords at sixteenths 0, 5 and 10.
    for (size_t k = 0; k < names.size(); ++k)
      chords_[b * 16L + static_cast<long>(k * 16 / names.size())] = parseChord(names[k]);
    ++b;
  }
}

// A chord lasts until the next entry, so this takes the last one at or before the beat. The small
// offset keeps a beat that rounding left just under a sixteenth from falling into the previous
// one. Beats must not be negative, since nothing precedes entry 0.
const Chord& Song::chordAt(double beat) const {
  const long s = static_cast<long>(std::floor(beat * 4.0 + 1e-9));
  auto it = chords_.upper_bound(s);
  --it;
  return it->second;
}

void Song::note(Track& t, double beat, double len, double midi, double vel) {
  t.notes.push_back(Note{beat, len, midi, vel});
}

// Each token is a letter, an optional accidental and an octave, then optionally ':' with a length
// in sixteenths and '>' for an accent, as in "f#5:2>"; "r" is a rest. A length stays in force for
// later tokens until another is given, and starts at 4, one beat.
void Song::melody(Track& t, int bar, const std::string& text, double vel, int shift) {
  std::string spaced;
  for (char c : text) {
    // Spaces around '|' let it be read as a token of its own even when written tight against a
    // note.
    if (c == '|') spaced += " | ";
    else spaced += c;
  }
  std::stringstream in(spaced);
  std::string tok;
  double pos = 0.0;  // sixteenths from the bar
  double len = 4.0;
  while (in >> tok) {
    if (tok == "|") {
      // The comparison is exact, so lengths within a bar must add up without rounding error; 1.5
      // does, a decimal third may not.
      if (std::fmod(pos, 16.0) != 0.0)
        fail("melody bar is " + std::to_string(std::fmod(pos, 16.0)) + " sixteenths off at '|' in: " + text);
      continue;
    }
    bool accent = false;
    // The accent must come off first, since it stands after the length and would otherwise end up
    // in the number.
    if (tok.back() == '>') {
      accent = true;
      tok.pop_back();
    }
    const size_t colon = tok.find(':');
    if (colon != std::string::npos) {
      len = std::stod(tok.substr(colon + 1));
      tok = tok.substr(0, colon);
    }
    if (tok != "r") {
      const int pc = letterPc(tok[0]);
      if (pc < 0 || tok.size() < 2) fail("bad note '" + tok + "' in: " + text);
      size_t i = 1;
      int acc = 0;
      if (tok[i] == '#') {
        acc = 1;
        ++i;
      } else if (tok[i] == 'b' && i + 1 < tok.size()) {
        acc = -1;
        ++i;
      }
      const int octave = std::stoi(tok.substr(i));
      // Octave 4 starts at MIDI 60: "c4" is 12 * 5 + 0, and "bb3" is 12 * 4 + 11 - 1 = 58.
      const int midi = 12 * (octave + 1) + pc + acc + shift;
      const bool strong = std::fmod(pos, 4.0) == 0.0;
      const double v = std::min(1.0, vel * (strong ? 1.0 : 0.88) * (accent ? 1.15 : 1.0));
      note(t, bar * 4.0 + pos / 4.0, len / 4.0, midi, v);
    }
    pos += len;
  }
  if (std::fmod(pos, 16.0) != 0.0) fail("melody does not end on a bar line: " + text);
}

std::vector<Song::Step> Song::steps(int bar, int bars, const std::string& pattern) const {
  std::string p;
  for (char c : pattern)
    if (c != ' ') p += c;
  const long total = bars * 16L;
  // Only whole repeats are accepted: two bars are 32 sixteenths, so 8 or 16 characters fit and 12
  // do not.
  if (p.empty() || total % static_cast<long>(p.size()) != 0)
    fail("pattern length " + std::to_string(p.size()) + " does not fill " + std::to_string(bars) + " bars: " + pattern);
  std::vector<Step> out;
  for (long s = 0; s < total; ++s) {
    const char c = p[static_cast<size_t>(s) % p.size()];
    if (c == '-') {
      if (!out.empty()) out.back().len += 0.25;
      continue;
    }
    if (c == '.') {
      // A rest ends the note before it; later holds have nothing to extend.
      out.push_back(Step{bar * 4.0 + s / 4.0, 0.25, '.'});
      continue;
    }
    out.push_back(Step{bar * 4.0 + s / 4.0, 0.25, c});
  }
  // Rests were kept only to stop later holds from reaching the note before them.
  out.erase(std::remove_if(out.begin(), out.end(), [](const Step& s) { return s.c == '.'; }), out.end());
  return out;
}

// Folds each chord tone into the octave from lo to lo + 11 and sorts them, so successive chords
// stay in one register and the root need not be lowest. Dm7 with lo 60 becomes 60, 62, 65, 69.
std::vector<int> Song::voicing(const Chord& c, int lo) const {
  std::vector<int> v;
  for (int iv : c.intervals) {
    const int pc = (c.root + iv) % 12;
    const int m = lo + ((pc - lo) % 12 + 12) % 12;
    if (std::find(v.begin(), v.end(), m) == v.end()) v.push_back(m);
  }
  std::sort(v.begin(), v.end());
  return v;
}

void Song::drums(Track& t, int bar, int bars, const std::string& pattern, double midi) {
  for (const Step& s : steps(bar, bars, pattern)) {
    double v;
    switch (s.c) {
      case 'X': v = 1.0; break;
      case 'x': v = 0.78; break;
      case 'o': v = 0.45; break;
      case 'g': v = 0.28; break;
      default: fail(std::string("bad drum step '") + s.c + "' in " + pattern);
    }
    // Up to 7 % of random variation either way keeps repeated hits from sounding identical.
    v *= 1.0 + 0.07 * human_.bi();
    note(t, s.beat, s.len, midi, std::min(1.0, v));
  }
}

void Song::bassLine(Track& t, int bar, int bars, const std::string& pattern, int lo, double vel) {
  for (const Step& s : steps(bar, bars, pattern)) {
    const Chord& c = chordAt(s.beat);
    // The lowest root at or above lo. The double modulo copes with a negative difference: for A
    // (9) and lo 36, -27 % 12 is -3, plus 12 is 9, giving 45.
    const int root = lo + ((c.root - lo) % 12 + 12) % 12;
    int m;
    switch (s.c) {
      case '1': m = root; break;
      // This is the chord's second interval, not strictly a third: a sus4 chord gives 5 semitones
      // and a "5" chord gives 7.
      case '3': m = root + c.intervals[1 % c.intervals.size()]; break;
      case '5': m = root + (c.intervals.size() > 2 ? c.intervals[2] : 7); break;
      // Chords of three tones or fewer have no fourth interval, so the octave stands in.
      case '7': m = root + (c.intervals.size() > 3 ? c.intervals[3] : 12); break;
      case '8': m = root + 12; break;
      default: fail(std::string("bad bass step '") + s.c + "' in " + pattern);
    }
    note(t, s.beat, s.len, m, vel * (std::fmod(s.beat, 1.0) == 0.0 ? 1.0 : 0.85));
  }
}

void Song::comp(Track& t, int bar, int bars, const std::string& pattern, int lo, double vel) {
  for (const Step& s : steps(bar, bars, pattern)) {
    double v;
    if (s.c == 'x') v = vel;
    else if (s.c == 'o') v = vel * 0.6;
    else fail(std::string("bad chord step '") + s.c + "' in " + pattern);
    // Notes of a strum land a few milliseconds apart.
    double spread = 0.0;
    for (int m : voicing(chordAt(s.beat), lo)) {
      note(t, s.beat + spread, s.len - spread, m, v * (1.0 + 0.05 * human_.bi()));
      // 12 ms expressed in beats, 0.024 at 120 bpm. The length shrinks by the same amount, so the
      // strummed notes still end together.
      spread += 0.012 * bpm_ / 60.0;
    }
  }
}

void Song::arp(Track& t, int bar, int bars, const std::string& pattern, int lo, double vel) {
  for (const Step& s : steps(bar, bars, pattern)) {
    const bool up = std::isupper(static_cast<unsigned char>(s.c));
    const int k = std::tolower(static_cast<unsigned char>(s.c)) - 'a';
    if (k < 0 || k > 5) fail(std::string("bad arpeggio step '") + s.c + "' in " + pattern);
    const std::vector<int> v = voicing(chordAt(s.beat), lo);
    const int n = static_cast<int>(v.size());
    // Letters beyond the chord's size wrap round an octave higher: on a triad 'd' is the lowest
    // tone plus 12. A capital adds a further octave.
    const int m = v[static_cast<size_t>(k % n)] + 12 * (k / n) + (up ? 12 : 0);
    note(t, s.beat, s.len, m, vel * (std::fmod(s.beat, 1.0) == 0.0 ? 1.0 : 0.82));
  }
}

// Mixes the tracks into left and right, which need length() samples each. Echo, reverb and crackle
// are added to that mix; the filters, wobble, saturation and level then work on the whole of it,
// and the rotation comes last.
void Song::render(Buf& left, Buf& right) {
  const long n = length();
  Buf rev(static_cast<size_t>(n), true), echo(static_cast<size_t>(n), true);

  // Ducking curve: a fast dip on every note of the duck source, then recovery.
  std::vector<float> duck(static_cast<size_t>(n), 0.0f);
  // The curve needs a pass of its own before any mixing, because a ducked track may come earlier
  // in the list than its source.
  for (const Track& t : tracks_) {
    if (!t.duckSource) continue;
    for (const Note& no : t.notes) {
      const long s = at(no.beat);
      for (long i = 0; i < secs(0.35); ++i) {
        const double v = std::min(1.0, i / (0.004 * kRate)) * std::exp(-i / (0.085 * kRate));
        // The index wraps, so a hit near the end also dips the start of the loop. Keeping the
        // larger value stops overlapping dips from adding up beyond 1.
        float& d = duck[static_cast<size_t>(((s + i) % n + n) % n)];
        d = std::max(d, static_cast<float>(v));
      }
    }
  }

  for (Track& t : tracks_) {
    Buf b(static_cast<size_t>(n), true);
    // Seeding by track name means that adding or reordering other tracks leaves this one's noise
    // unchanged.
    Rng rng(hashName(name_ + "/" + t.name));
    for (const Note& no : t.notes) {
      const long s = at(no.beat);
      // Start and end both go through at(), so swing shifts them alike; the gate scales the length
      // in beats first.
      const long e = at(no.beat + no.len * t.gate);
      t.voice(b, s, std::max(1L, e - s), midiHz(no.midi + transpose_), no.vel, rng);
    }
    if (t.lowpass > 0.0) {
      TwoPole lp;
      lp.cutoff(t.lowpass);
      circular(b, lp);
    }
    if (std::getenv("SOUND_DEBUG")) {
      double sum = 0.0, pk = 0.0;
      for (size_t i = 0; i < b.size(); ++i) {
        sum += static_cast<double>(b[i]) * b[i];
        pk = std::max(pk, static_cast<double>(std::fabs(b[i])));
      }
      std::fprintf(stderr, "%s/%-9s rms %6.1f dB  peak %6.1f dB\n", name_.c_str(), t.name.c_str(),
                   10 * std::log10(sum / b.size() * t.gain * t.gain + 1e-20), 20 * std::log10(pk * t.gain + 1e-20));
    }
    // Constant-power panning, scaled so that the centre has gain 1 on both sides and a hard-panned
    // track has about 1.41 on one.
    const double th = (t.pan + 1.0) * kPi / 4.0;
    const double gl = std::cos(th) * std::sqrt(2.0) * t.gain;
    const double gr = std::sin(th) * std::sqrt(2.0) * t.gain;
    for (long i = 0; i < n; ++i) {
      double x = b[static_cast<size_t>(i)];
      if (t.duck > 0.0) x *= 1.0 - t.duck * duck[static_cast<size_t>(i)];
      left.add(i, x * gl);
      right.add(i, x * gr);
      rev.add(i, x * t.gain * t.reverb);
      echo.add(i, x * t.gain * t.echo);
    }
  }

  PingPong pp(std::lround(master.echoBeats * 60.0 / bpm_ * kRate), master.echoFeedback, master.echoTone);
  // The echo has to run before the reverb, because its repeats are also sent there.
  circular(echo, pp, [&](long i, double l, double r) {
    left.add(i, l);
    right.add(i, r);
    rev.add(i, 0.3 * (l + r));
  });
  Reverb rv(master.reverbRoom, master.reverbDamp, master.reverbWidth);
  circular(rev, rv, [&](long i, double l, double r) {
    left.add(i, l);
    right.add(i, r);
  });

  if (master.crackle > 0.0) {
    // Vinyl: a faint dark hiss and sparse little pops.
    Rng rng(hashName(name_ + "/vinyl"));
    OnePole hissL, hissR;
    hissL.cutoff(3500);
    hissR.cutoff(3500);
    for (long i = 0; i < n; ++i) {
      left.add(i, hissL(rng.bi()) * master.crackle * 0.25);
      right.add(i, hissR(rng.bi()) * master.crackle * 0.25);
    }
    const long pops = static_cast<long>(n / kRate * 4);
    for (long k = 0; k < pops; ++k) {
      const long at0 = static_cast<long>(rng.uni() * n);
      // The fourth power keeps loud pops rare: a draw of 0.5 gives 0.5 times crackle, while the
      // top of the range is 2.0.
      const double amp = master.crackle * (0.4 + 1.6 * std::pow(rng.uni(), 4.0));
      const double pan = rng.range(0.3, 0.7);
      const double sign = rng.uni() < 0.5 ? -1.0 : 1.0;
      OnePole lp;
      lp.cutoff(rng.range(2000, 6000));
      for (long i = 0; i < 60; ++i) {
        const double v = lp((i < 3 ? sign : 0.0) + 0.3 * rng.bi() * std::exp(-i / 8.0)) * amp;
        left.add(at0 + i, v * (1.0 - pan) * 2.0);
        right.add(at0 + i, v * pan * 2.0);
      }
    }
  }

  if (master.lowpass > 0.0) {
    for (Buf* b : {&left, &right}) {
      TwoPole lp;
      lp.cutoff(master.lowpass, master.lowpass * 1.3);
      circular(*b, lp);
    }
  }

  if (master.wobble > 0.0) {
    // Tape wobble: a slowly swinging delay whose cycles fit the loop exactly.
    const double loopSec = static_cast<double>(n) / kRate;
    // Rounding to whole cycles brings the delay back to its starting value at the loop point. A 20
    // s loop gets 9 slow swings here and 2 slower ones below.
    const double k1 = std::max(1.0, std::round(loopSec * 0.45));
    const double k2 = std::max(1.0, std::round(loopSec * 0.11));
    for (Buf* b : {&left, &right}) {
      // A copy is needed because the delayed position reads samples that this loop has already
      // overwritten.
      const std::vector<float> src = b->data();
      for (long i = 0; i < n; ++i) {
        const double ph = static_cast<double>(i) / n;
        const double d = (0.008 + master.wobble * (0.7 * std::sin(kTau * k1 * ph) + 0.3 * std::sin(kTau * k2 * ph + 1.0))) * kRate;
        double pos = static_cast<double>(i) - d;
        pos = std::fmod(pos, static_cast<double>(n));
        if (pos < 0) pos += n;
        const long j = static_cast<long>(pos);
        const double f = pos - j;
        const double a = src[static_cast<size_t>(j)], c = src[static_cast<size_t>((j + 1) % n)];
        (*b)[static_cast<size_t>(i)] = static_cast<float>(a + (c - a) * f);
      }
    }
  }

  // Keep the very lowest rumble out.
  for (Buf* b : {&left, &right}) {
    OnePoleHp hp;
    hp.cutoff(28);
    circular(*b, hp);
  }

  // Gentle saturation, then the final level.
  double p = peakOf({&left, &right});
  if (p <= 0.0) fail(name_ + " is silent");
  // Dividing by tanh(drive) keeps the peak at 1 while quieter parts rise: with drive 2, a sample
  // at half the peak comes out near 0.79. Both channels share one peak so that their balance
  // holds.
  const double norm = std::tanh(master.drive);
  for (Buf* b : {&left, &right})
    for (size_t i = 0; i < b->size(); ++i)
      (*b)[i] = static_cast<float>(std::tanh(master.drive * (*b)[i] / p) / norm);
  p = peakOf({&left, &right});
  for (Buf* b : {&left, &right})
    for (size_t i = 0; i < b->size(); ++i) (*b)[i] = static_cast<float>((*b)[i] / p * master.peak);

  // Rotate the period so that it starts a moment before the downbeat.
  const long lead = secs(master.preRoll);
  for (Buf* b : {&left, &right}) {
    const std::vector<float> src = b->data();
    // Old sample 0 lands at index lead, and the end of the loop fills the space before it.
    for (long i = 0; i < n; ++i) (*b)[static_cast<size_t>(i)] = src[static_cast<size_t>(((i - lead) % n + n) % n)];
  }
}

}  // namespace snd
