/*
 * Synthesises the game's short sound effects and brings them to their final level. effects() lists
 * each one with its name, peak level, loop flag and builder function; a builder returns a raw
 * buffer, and finishEffect() then scales and trims it. Builders compute samples directly, play
 * instrument voices through play(), or do both, and several add room() and then fadeTail(). Those
 * that use randomness seed their own Rng with a fixed number, so a changed draw alters the later
 * draws of that effect but no other effect.
 */
#include "effects.h"

#include <algorithm>

#include "instruments.h"

namespace snd {

namespace {

// A buffer that does not wrap: Buf::add() drops anything past the end, so long notes and tails are
// simply cut at this length.
Buf plain(double seconds) { return Buf(static_cast<size_t>(secs(seconds)), false); }

// Play one note of a voice at a time in seconds.
void play(Buf& b, const Voice& v, double t, double dur, double midi, double vel, Rng& rng) {
  // The duration is held to at least one sample, so a very short note never reaches the voice with
  // length 0.
  v(b, secs(t), std::max(1L, secs(dur)), midiHz(midi), vel, rng);
}

// Mix in a mono room: the dry signal plus `wet` of the reverb.
void room(Buf& b, double wet, double size, double damp) {
  Reverb r(size, damp, 0.0);
  for (size_t i = 0; i < b.size(); ++i) {
    double l, rr;
    r.tick(b[i], l, rr);
    b[i] = static_cast<float>(b[i] + wet * 0.5 * (l + rr));
  }
}

// Fade the last `seconds` of a buffer to silence.
void fadeTail(Buf& b, double seconds) {
  const long n = static_cast<long>(b.size());
  const long f = std::min(n, secs(seconds));
  for (long i = 0; i < f; ++i) {
    const double g = static_cast<double>(i) / f;
    b[static_cast<size_t>(n - 1 - i)] *= static_cast<float>(g * g);
  }
}

// The common starting point for the chip-style leads: quick attack and no vibrato. Builders
// override single fields afterwards, before they pass the options to lead().
LeadOpts chip(double duty, double cutoff, double level) {
  LeadOpts o;
  o.duty = duty;
  o.cutoff = cutoff;
  o.level = level;
  o.env = Adsr{0.003, 0.1, 0.75, 0.05};
  o.vibDepth = 0.0;
  return o;
}

// UI tap: a soft, bubbly tick.
Buf click() {
  Buf b = plain(0.09);
  Rng rng(1);
  double ph = 0.0;
  OnePoleHp hp;
  hp.cutoff(3000);
  for (long i = 0; i < static_cast<long>(b.size()); ++i) {
    const double t = tsec(i);
    // The pitch drops from 2050 Hz towards 1150 Hz; after 6 ms it is already near 1480 Hz.
    step(ph, 1150.0 + 900.0 * std::exp(-t / 0.006));
    const double body = std::sin(kTau * ph) * std::exp(-t / 0.016) * std::min(1.0, t / 0.0008);
    const double over = 0.25 * std::sin(kTau * 2.7 * ph) * std::exp(-t / 0.006);
    const double tick = 0.18 * hp(rng.bi()) * std::exp(-t / 0.0015);
    b.add(i, body + over + tick);
  }
  return b;
}

// Victory: a rising run, a pickup and a held major chord with sparkles.
Buf win() {
  // The held chord starts at 0.99 s, lasts 1.1 s and has a 0.25 s release, so it ends at about
  // 2.34 s and fits in the 2.5 s buffer.
  Buf b = plain(2.5);
  Rng rng(2);
  LeadOpts lo = chip(0.25, 5000, 0.3);
  lo.blip = 0.5;
  const Voice top = lead(lo);
  LeadOpts held = lo;
  held.vibDepth = 0.18;
  held.vibDelay = 0.25;
  held.env = Adsr{0.003, 0.3, 0.65, 0.25};
  const Voice topHeld = lead(held);
  LeadOpts ho = chip(0.5, 3000, 0.16);
  ho.env = Adsr{0.005, 0.3, 0.6, 0.25};
  const Voice harm = lead(ho);
  const Voice low = softBass(0.5);
  const Voice sparkle = bell(2.0, 1.2, 0.22, 0.12);
  const Voice k = kick(0.6, 0.16, 0.3);
  const Voice sn = snare(0.18, 220, 0.07, 4000);
  const Voice cr = crash(0.12, 0.5);

  const double run[4] = {72, 76, 79, 84};
  // Notes sit on a grid of 0.11 s. The fourth, at 0.33 s, is held for 0.3 s and fills the time
  // until the pickup starts at 0.66 s.
  for (int i = 0; i < 4; ++i) play(b, top, 0.11 * i, i == 3 ? 0.3 : 0.1, run[i], 0.9, rng);
  play(b, harm, 0.33, 0.3, 79, 0.8, rng);
  const double pick[3] = {79, 81, 83};
  for (int i = 0; i < 3; ++i) {
    // The three pickup notes fall at 0.66, 0.77 and 0.88 s, so the chord at 0.99 s lands on the
    // next grid point. The snare under them grows from 0.5 to 0.8.
    play(b, top, 0.66 + 0.11 * i, 0.08, pick[i], 0.85, rng);
    play(b, sn, 0.66 + 0.11 * i, 0.05, 60, 0.5 + 0.15 * i, rng);
  }
  play(b, topHeld, 0.99, 1.1, 84, 1.0, rng);
  play(b, harm, 0.99, 1.1, 76, 0.8, rng);
  play(b, harm, 0.99, 1.1, 79, 0.8, rng);
  play(b, low, 0.0, 0.3, 48, 0.9, rng);
  play(b, low, 0.33, 0.3, 48, 0.8, rng);
  play(b, low, 0.66, 0.3, 43, 0.8, rng);
  play(b, low, 0.99, 1.1, 48, 0.9, rng);
  for (double t : {0.0, 0.33, 0.99}) play(b, k, t, 0.1, 36, 0.9, rng);
  play(b, cr, 0.99, 0.1, 60, 0.7, rng);
  const double spark[5] = {96, 91, 88, 96, 103};
  for (int i = 0; i < 5; ++i) play(b, sparkle, 1.02 + 0.08 * i, 0.1, spark[i], 0.8 - 0.1 * i, rng);
  room(b, 0.3, 0.6, 0.4);
  fadeTail(b, 0.35);
  return b;
}

// Defeat: four falling "wah" notes, the last one sagging.
Buf loss() {
  Buf b = plain(2.5);
  Rng rng(3);
  struct N {
    double t, dur, midi;
  };
  const N notes[4] = {{0.0, 0.36, 67}, {0.4, 0.36, 66}, {0.8, 0.36, 65}, {1.2, 0.95, 64}};
  double ph = 0.0;
  Svf f;
  for (long i = 0; i < static_cast<long>(b.size()); ++i) {
    const double t = tsec(i);
    // Finds the note that is sounding: at t = 0.9 s the loop stops at k = 2. The k < 3 test comes
    // first and keeps notes[k + 1] inside the array.
    int k = 0;
    while (k < 3 && t >= notes[k + 1].t) ++k;
    const N& n = notes[k];
    const double u = t - n.t;
    double midi = n.midi;
    // The sag starts 0.45 s into the last note and is complete at 0.95 s, the end of its duration,
    // taking the pitch from 64 down to 62.8.
    if (k == 3) midi -= 1.2 * std::max(0.0, std::min(1.0, (u - 0.45) / 0.5));  // sag
    const double vib = (k == 3 ? 0.3 : 0.12) * std::min(1.0, u / 0.3) * std::sin(kTau * 5.0 * u);
    const double hz = midiHz(midi + vib);
    // A 30 ms attack, a flat hold, then a 40 ms linear release. For the first three notes 0.36 +
    // 0.04 equals the 0.4 s spacing, so the level is back at zero when k moves on and the pitch
    // jumps.
    double env = std::min(1.0, u / 0.03) * (u < n.dur ? 1.0 : std::max(0.0, 1.0 - (u - n.dur) / 0.04));
    if (k == 3) env *= std::exp(-u / 1.2);
    // The filter opens from 500 Hz to 2000 Hz at the middle of the note and closes again, which
    // makes the "wah". The last note peaks at 1700 Hz.
    const double wah = 500.0 + 1500.0 * std::sin(kPi * std::min(1.0, u / n.dur)) * (k == 3 ? 0.8 : 1.0);
    // New coefficients are computed once every 16 samples, which avoids a tan() per sample. The
    // test is true at i = 0, and it has to be: until set() runs, the filter's coefficients are
    // zero and no low or band signal comes out.
    if ((i & 15) == 0) f.set(wah, 2.2);
    f.tick(0.6 * pulseOsc(ph, hz / kRate, 0.5) + 0.4 * triOsc(ph));
    step(ph, hz);
    b.add(i, f.low * env * 0.35);
  }
  const Voice low = softBass(0.45);
  const double bass[4] = {48, 47, 46, 45};
  // The bass takes its times and lengths from the same notes table, so it follows when the melody
  // timing is edited.
  for (int i = 0; i < 4; ++i) play(b, low, notes[i].t, notes[i].dur, bass[i], 0.8, rng);
  play(b, tom(0.3), 1.2, 0.1, 43, 0.7, rng);
  room(b, 0.25, 0.55, 0.5);
  fadeTail(b, 0.35);
  return b;
}

// One soft footstep: a low thump, a brush of dark noise and a little scuff.
void footstep(Buf& b, double t0, double pitch, double vel, Rng& rng) {
  const long s0 = secs(t0);
  double ph = 0.0;
  TwoPole dark;
  dark.cutoff(1100);
  Svf scuff;
  scuff.set(2800, 1.0);
  for (long i = 0; i < secs(0.12); ++i) {
    const double t = tsec(i);
    step(ph, 72.0 * pitch * (1.0 + 0.8 * std::exp(-t / 0.01)));
    const double thump = std::sin(kTau * ph) * std::exp(-t / 0.028) * std::min(1.0, t / 0.002);
    const double brush = dark(rng.bi()) * std::exp(-t / 0.022) * std::min(1.0, t / 0.003) * 1.6;
    // The scuff filter runs from the first sample although it is heard only after 6 ms, so by then
    // it has settled and does not start from rest.
    scuff.tick(rng.bi());
    const double sc = t > 0.006 ? scuff.band * std::exp(-(t - 0.006) / 0.008) * 0.12 : 0.0;
    b.add(s0 + i, (thump + brush + sc) * vel);
  }
}

// Two steps that loop: left, right.
Buf walk() {
  // The buffer length is the loop period: steps at 0 and 0.28 s in 0.56 s come back at an even
  // pace. Each step lasts 0.12 s. To change the pace, change both numbers together.
  Buf b(static_cast<size_t>(secs(0.56)), true);
  Rng rng(4);
  footstep(b, 0.0, 1.0, 1.0, rng);
  footstep(b, 0.28, 0.9, 0.85, rng);
  return b;
}

// A long volley: a swelling whoosh with a chatter of flying characters.
Buf longDanmu() {
  Buf b = plain(1.0);
  Rng rng(5);
  Svf f;
  for (long i = 0; i < static_cast<long>(b.size()); ++i) {
    const double t = tsec(i);
    // The cutoff climbs from 500 Hz to 3500 Hz in 0.35 s, then falls to 1575 Hz at 0.95 s. Both
    // branches give 3500 at the joint, so the sweep has no jump.
    const double c = t < 0.35 ? 500.0 * std::pow(7.0, t / 0.35) : 3500.0 * std::pow(0.45, (t - 0.35) / 0.6);
    if ((i & 15) == 0) f.set(c, 1.6);
    f.tick(rng.bi());
    const double env = std::min(1.0, t / 0.08) * std::exp(-std::max(0.0, t - 0.12) / 0.25);
    b.add(i, f.band * env * 0.9);
    // A low sine under the noise. Because t also multiplies the changing term, the pitch heard is
    // 110 + 120t, about 122 Hz at 0.1 s.
    b.add(i, 0.35 * std::sin(kTau * (110.0 + 60.0 * t) * t) * std::exp(-t / 0.12) * std::min(1.0, t / 0.01));
  }
  const Voice blip = pluck(0.25, 0.03, 4500, 0.22);
  const double scale[6] = {84, 86, 88, 91, 93, 96};
  for (int i = 0; i < 12; ++i) {
    // The jitter is at most 8 ms on a 40 ms spacing, so the blips keep their order and the first
    // cannot start before time 0.
    const double t = 0.03 + i * 0.04 + rng.range(-0.008, 0.008);
    // Two blips share each scale entry, the second a whole tone higher: i = 5 takes scale[2] = 88
    // and plays 90.
    play(b, blip, t, 0.03, scale[std::min(5, i / 2)] + (i % 2) * 2, 0.5 + 0.4 * rng.uni(), rng);
  }
  room(b, 0.2, 0.4, 0.4);
  return b;
}

// Power-up: a fast rising arpeggio into a shimmer.
Buf newBuff() {
  Buf b = plain(1.2);
  Rng rng(6);
  LeadOpts lo = chip(0.25, 6000, 0.3);
  lo.blip = 0.7;
  const Voice up = lead(lo);
  const Voice shine = bell(3.0, 1.0, 0.25, 0.14);
  const double arp[6] = {72, 76, 79, 84, 88, 91};
  for (int i = 0; i < 6; ++i) {
    // Run and bell are struck together, the bell an octave higher. The run's velocity rises from
    // 0.6 to 0.95 while the bell stays at 0.5.
    play(b, up, 0.045 * i, 0.07, arp[i], 0.6 + 0.07 * i, rng);
    play(b, shine, 0.045 * i, 0.05, arp[i] + 12, 0.5, rng);
  }
  // A soft sine glide underneath.
  double ph = 0.0;
  for (long i = 0; i < secs(0.4); ++i) {
    const double t = tsec(i);
    // Four times the frequency in 0.4 s is two octaves, 400 Hz to 1600 Hz. The linear fade below
    // reaches zero at the same moment, so the glide ends without a click.
    step(ph, 400.0 * std::pow(4.0, t / 0.4));
    b.add(i, 0.2 * std::sin(kTau * ph) * std::min(1.0, t / 0.02) * (1.0 - t / 0.4));
  }
  const Voice tink = bell(2.0, 0.6, 0.12, 0.12);
  // Pitches are drawn from a continuous range, not from a scale; midiHz() accepts fractional
  // notes.
  for (int i = 0; i < 7; ++i) play(b, tink, 0.28 + 0.06 * i + rng.range(0, 0.03), 0.05, rng.range(96, 104), 0.7 - 0.07 * i, rng);
  room(b, 0.35, 0.6, 0.3);
  fadeTail(b, 0.2);
  return b;
}

// Likes paid out: three coins, each a short note and a higher ring.
Buf reward() {
  Buf b = plain(1.1);
  Rng rng(7);
  LeadOpts lo = chip(0.5, 5500, 0.26);
  // With sustain at 0 the note dies away by its decay even while it is held, like a struck coin.
  lo.env = Adsr{0.002, 0.25, 0.0, 0.05};
  const Voice coin = lead(lo);
  const Voice ring = bell(1.0, 0.8, 0.18, 0.18);
  const double base[3] = {0, 2, 5};
  for (int i = 0; i < 3; ++i) {
    const double t = 0.13 * i;
    // Each coin is a short note followed 55 ms later by one five semitones higher, with the bell
    // an octave above that. Coins start 0.13 s apart but the second note lasts 0.35 s, so they
    // overlap.
    play(b, coin, t, 0.05, 83 + base[i], 0.9, rng);
    play(b, coin, t + 0.055, 0.35, 88 + base[i], 0.9, rng);
    play(b, ring, t + 0.055, 0.1, 100 + base[i], 0.5, rng);
  }
  room(b, 0.25, 0.5, 0.3);
  fadeTail(b, 0.2);
  return b;
}

// A hit landed: a light, bright tick.
Buf damage() {
  Buf b = plain(0.09);
  Rng rng(8);
  Svf f;
  f.set(3200, 1.2);
  double ph = 0.0;
  for (long i = 0; i < static_cast<long>(b.size()); ++i) {
    const double t = tsec(i);
    f.tick(rng.bi());
    step(ph, 450.0 + 500.0 * std::exp(-t / 0.01));
    const double s = 0.9 * f.band * std::exp(-t / 0.011) + 0.5 * std::sin(kTau * ph) * std::exp(-t / 0.022);
    // The 0.7 ms ramp starts the sound from zero and avoids a click, yet is short enough to keep
    // the hit sharp.
    b.add(i, s * std::min(1.0, t / 0.0007));
  }
  return b;
}

// Enemy hit: a short cartoon squeak, up then down.
Buf enemyHurt() {
  Buf b = plain(0.17);
  double ph = 0.0;
  OnePole lp;
  lp.cutoff(5000);
  for (long i = 0; i < static_cast<long>(b.size()); ++i) {
    const double t = tsec(i);
    const double rise = std::min(1.0, t / 0.04);
    // Rises from 950 Hz to 1700 Hz in 40 ms, then falls to 1200 Hz at 0.17 s. Both branches meet
    // at 1700. A 32 Hz wobble of 2.5 percent is laid over it.
    const double hz = (t < 0.04 ? 950.0 + 750.0 * rise : 1700.0 - 500.0 * std::min(1.0, (t - 0.04) / 0.13)) *
                      (1.0 + 0.025 * std::sin(kTau * 32.0 * t));
    step(ph, hz);
    const double s = 0.7 * std::sin(kTau * ph) + 0.3 * triOsc(ph);
    // The envelope reaches zero just at the buffer's 0.17 s length, so no tail fade is needed.
    // Change the two numbers together.
    const double env = std::min(1.0, t / 0.005) * (1.0 - std::pow(t / 0.17, 2.0));
    b.add(i, lp(s) * env);
  }
  return b;
}

// Player hurt: a dull thud and a small falling "oof".
Buf selfHurt() {
  Buf b = plain(0.6);
  Rng rng(9);
  double ph1 = 0.0, ph2 = 0.0;
  TwoPole dull;
  OnePole tone;
  dull.cutoff(450);
  tone.cutoff(1400);
  for (long i = 0; i < static_cast<long>(b.size()); ++i) {
    const double t = tsec(i);
    step(ph1, 45.0 + 75.0 * std::exp(-t / 0.03));
    const double thud = std::sin(kTau * ph1) * std::exp(-t / 0.14) * std::min(1.0, t / 0.002);
    const double dust = dull(rng.bi()) * std::exp(-t / 0.04) * 2.0;
    // Falls from 520 Hz to 330 Hz along an even musical slope, passing about 414 Hz halfway at
    // 0.19 s, and stays at 330 Hz after 0.38 s.
    const double hz = 520.0 * std::pow(330.0 / 520.0, std::min(1.0, t / 0.38));
    step(ph2, hz);
    // The voice enters 20 ms late and takes 30 ms to reach full level, so the thud is heard first.
    const double oof = tone(0.5 * triOsc(ph2) + 0.5 * pulseOsc(ph2, hz / kRate, 0.5)) *
                       std::min(1.0, std::max(0.0, t - 0.02) / 0.03) * std::exp(-std::max(0.0, t - 0.05) / 0.22);
    // Only the thud goes through tanh, which rounds its peaks and adds weight; noise and voice are
    // mixed in afterwards and stay undistorted.
    b.add(i, std::tanh(1.3 * thud) * 0.9 + dust * 0.5 + oof * 0.35);
  }
  fadeTail(b, 0.08);
  return b;
}

// Shield breaks: a sharp crack, then shards of glass ringing out.
Buf lostProtect() {
  Buf b = plain(0.9);
  Rng rng(10);
  OnePoleHp hp;
  hp.cutoff(2500);
  double ph = 0.0;
  for (long i = 0; i < secs(0.06); ++i) {
    const double t = tsec(i);
    // Two bursts of the same noise: one at the start and one at half strength centred on 18 ms, so
    // the crack sounds doubled.
    const double crack = hp(rng.bi()) * (std::exp(-t / 0.006) + 0.5 * std::exp(-std::fabs(t - 0.018) / 0.003));
    step(ph, 180.0);
    b.add(i, crack * 0.9 + 0.4 * std::sin(kTau * ph) * std::exp(-t / 0.02));
  }
  // Shards: inharmonic high partials with scattered starts and decays.
  for (int k = 0; k < 16; ++k) {
    const double f = rng.range(2200.0, 6800.0);
    // The first five shards start within 12 ms and belong to the crack; the others scatter over
    // the first 120 ms.
    const double t0 = rng.range(0.0, 0.12) * (k < 5 ? 0.1 : 1.0);
    const double dec = rng.range(0.04, 0.3);
    const double amp = rng.range(0.08, 0.2);
    const long s0 = secs(t0);
    // Five decay times bring a shard below one percent of its level. A late shard with a long
    // decay can run past the 0.9 s buffer, and Buf::add() drops the excess.
    for (long i = 0; i < secs(dec * 5.0); ++i) {
      const double t = tsec(i);
      b.add(s0 + i, amp * std::sin(kTau * f * t) * std::exp(-t / dec) * std::min(1.0, t / 0.0005));
    }
  }
  // A thin glassy ring underneath.
  for (double f : {1850.0, 1850.0 * 2.76, 1850.0 * 5.4}) {
    for (long i = 0; i < secs(0.8); ++i) {
      const double t = tsec(i);
      // Higher partials are quieter in proportion to their frequency: 0.12, about 0.043 and about
      // 0.022.
      b.add(i, 0.12 * (1850.0 / f) * std::sin(kTau * f * t) * std::exp(-t / 0.22) * std::min(1.0, t / 0.001));
    }
  }
  room(b, 0.2, 0.45, 0.2);
  fadeTail(b, 0.1);
  return b;
}

// Healed: a soft chime rising G-C-E-G over a warm sine swell, with a faint shimmer.
Buf heal() {
  Buf b = plain(0.9);
  Rng rng(14);
  const Voice chime = bell(1.0, 0.45, 0.15, 0.3);
  const Voice air = bell(3.0, 0.3, 0.06, 0.08);
  const double notes[4] = {79, 84, 88, 91};
  for (int i = 0; i < 4; ++i) {
    // Chime notes start 70 ms apart and grow from 0.6 to 0.9, each followed 10 ms later by a
    // fainter bell an octave above.
    play(b, chime, 0.07 * i, 0.05, notes[i], 0.6 + 0.1 * i, rng);
    play(b, air, 0.07 * i + 0.01, 0.03, notes[i] + 12, 0.5, rng);
  }
  // The swell: a sine gliding up an octave, fading in and out.
  double ph = 0.0;
  for (long i = 0; i < secs(0.45); ++i) {
    const double t = tsec(i);
    step(ph, 520.0 * std::pow(2.0, t / 0.45));
    // The half sine is zero at both ends of the 0.45 s, so it serves as fade-in and fade-out in
    // one.
    b.add(i, 0.12 * std::sin(kTau * ph) * std::sin(kPi * t / 0.45));
  }
  for (int i = 0; i < 3; ++i) play(b, air, 0.3 + 0.05 * i + rng.range(0, 0.02), 0.03, rng.range(100, 104), 0.6 - 0.15 * i, rng);
  room(b, 0.3, 0.5, 0.4);
  fadeTail(b, 0.15);
  return b;
}

// The six enemy volleys. Each stays well under 0.3 s.
Buf shotPew() {
  // The pitch falls from 1780 Hz towards 280 Hz. At the end of the buffer the decay still leaves
  // about 5 percent of the level, so the closing fade is what prevents a click.
  Buf b = plain(0.16);
  double ph = 0.0;
  OnePole lp;
  lp.cutoff(5000);
  for (long i = 0; i < static_cast<long>(b.size()); ++i) {
    const double t = tsec(i);
    const double hz = 280.0 + 1500.0 * std::exp(-t / 0.035);
    const double s = pulseOsc(ph, hz / kRate, 0.25);
    step(ph, hz);
    b.add(i, lp(s) * std::exp(-t / 0.055) * std::min(1.0, t / 0.002));
  }
  fadeTail(b, 0.02);
  return b;
}

Buf shotBlip() {
  Buf b = plain(0.1);
  double ph = 0.0;
  OnePole lp;
  lp.cutoff(4000);
  for (long i = 0; i < static_cast<long>(b.size()); ++i) {
    const double t = tsec(i);
    // The second pitch is 1.5 times the first, a fifth up. The phase runs on through the change,
    // so the jump in pitch causes no break in the wave.
    const double hz = t < 0.035 ? 880.0 : 1320.0;
    const double s = pulseOsc(ph, hz / kRate, 0.5);
    step(ph, hz);
    const double env = std::min(1.0, t / 0.002) * (t < 0.035 ? 1.0 : std::exp(-(t - 0.035) / 0.03));
    b.add(i, lp(s) * env * 0.8);
  }
  fadeTail(b, 0.015);
  return b;
}

Buf shotZap() {
  Buf b = plain(0.17);
  Rng rng(11);
  double ph = 0.0, am = 0.0;
  Svf f;
  for (long i = 0; i < static_cast<long>(b.size()); ++i) {
    const double t = tsec(i);
    const double hz = 110.0 + 1700.0 * std::exp(-t / 0.03);
    if ((i & 15) == 0) f.set(1200.0 + 3000.0 * std::exp(-t / 0.04), 2.0);
    // The 60 Hz modulation swings the saw's level between 0.2 and 1.0 and gives the electric
    // rattle; the noise is added outside it and stays steady.
    const double s = sawOsc(ph, hz / kRate) * (0.6 + 0.4 * std::sin(kTau * am)) + 0.3 * rng.bi();
    step(ph, hz);
    step(am, 60.0);
    f.tick(s);
    b.add(i, (f.low + 0.4 * f.band) * std::exp(-t / 0.05) * std::min(1.0, t / 0.0015));
  }
  fadeTail(b, 0.02);
  return b;
}

Buf shotPop() {
  Buf b = plain(0.09);
  Rng rng(12);
  double ph = 0.0;
  OnePoleHp hp;
  hp.cutoff(2000);
  for (long i = 0; i < static_cast<long>(b.size()); ++i) {
    const double t = tsec(i);
    // The pitch rises, from 320 Hz towards 1000 Hz, which gives a bubble-like pop where the other
    // shots fall or sweep noise.
    step(ph, 320.0 + 680.0 * (1.0 - std::exp(-t / 0.012)));
    const double s = std::sin(kTau * ph) * std::exp(-t / 0.028) * std::min(1.0, t / 0.001) +
                     0.25 * hp(rng.bi()) * std::exp(-t / 0.002);
    b.add(i, s);
  }
  fadeTail(b, 0.01);
  return b;
}

Buf shotBuzz() {
  Buf b = plain(0.22);
  double p1 = 0.0, p2 = 0.0, p3 = 0.0;
  TwoPole lp;
  lp.cutoff(1800);
  for (long i = 0; i < static_cast<long>(b.size()); ++i) {
    const double t = tsec(i);
    // The two saws are 1.7 Hz apart and start in phase, so in 0.22 s they drift by just over a
    // third of a cycle. The pulse sits an octave below.
    const double s = sawOsc(p1, 150.0 / kRate) + sawOsc(p2, 151.7 / kRate) + 0.6 * pulseOsc(p3, 75.0 / kRate, 0.5);
    step(p1, 150.0);
    step(p2, 151.7);
    step(p3, 75.0);
    // Moves the level between 0.3 and 1.0 36 times a second, the flutter that makes the buzz.
    const double trem = 0.65 + 0.35 * std::sin(kTau * 36.0 * t);
    const double env = std::min(1.0, t / 0.006) * std::exp(-t / 0.09);
    b.add(i, lp(s) * trem * env * 0.5);
  }
  fadeTail(b, 0.03);
  return b;
}

Buf shotWhoosh() {
  Buf b = plain(0.26);
  Rng rng(13);
  Svf f;
  for (long i = 0; i < static_cast<long>(b.size()); ++i) {
    const double t = tsec(i);
    // The cutoff rises sevenfold in 0.22 s, from 400 Hz to 2800 Hz, and keeps climbing until the
    // buffer ends at 0.26 s, where the sine in the envelope closes to zero.
    if ((i & 15) == 0) f.set(400.0 * std::pow(7.0, t / 0.22), 2.0);
    f.tick(rng.bi());
    const double env = std::sin(kPi * std::min(1.0, t / 0.26)) * std::exp(-t / 0.15);
    b.add(i, f.band * env);
  }
  return b;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so references into it
// stay valid. The loop flag has to agree with the builder: walk is the one entry set to true and
// the one that returns a wrapping buffer.
const std::vector<Effect>& effects() {
  static const std::vector<Effect> kAll = {
      {"click", -5.0, false, click},
      {"win", -1.0, false, win},
      {"loss", -1.0, false, loss},
      {"walk", -11.0, true, walk},
      {"longDanmu", -3.0, false, longDanmu},
      {"newBuff", -2.0, false, newBuff},
      {"reward", -2.0, false, reward},
      {"damage", -6.0, false, damage},
      {"enemyHurt", -5.0, false, enemyHurt},
      {"selfHurt", -1.0, false, selfHurt},
      {"lostProtect", -2.0, false, lostProtect},
      {"heal", -4.0, false, heal},
      {"enemyShot1", -8.0, false, shotPew},
      {"enemyShot2", -9.0, false, shotBlip},
      {"enemyShot3", -8.0, false, shotZap},
      {"enemyShot4", -8.0, false, shotPop},
      {"enemyShot5", -9.0, false, shotBuzz},
      {"enemyShot6", -8.0, false, shotWhoosh},
  };
  return kAll;
}

// Sets the final level, so builders need only get the balance between their own layers right. A
// silent buffer stops the program, as the gain would otherwise divide by zero.
void finishEffect(Buf& b, const Effect& e) {
  const double p = peakOf({&b});
  if (p <= 0.0) fail(e.name + " is silent");
  // Turns decibels into a factor and divides by the measured peak: at -6 dB the target is about
  // 0.5, so a raw peak of 2.0 gives a gain near 0.25.
  const double gain = std::pow(10.0, e.peakDb / 20.0) / p;
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<float>(b[i] * gain);
  // A loop must keep its exact length and its level at the seam; trimming would change the period
  // and the fade would leave a gap at each repeat.
  if (e.loop) return;
  // Cut where it has died away (below -70 dBFS), fading the last 5 ms.
  size_t end = b.size();
  while (end > 0 && std::fabs(b[end - 1]) < 3.2e-4f) --end;
  // The cut comes after scaling because the threshold is measured against full scale, not against
  // the raw level. The fade then works on the new end.
  b.data().resize(end);
  fadeTail(b, 0.005);
}

}  // namespace snd
