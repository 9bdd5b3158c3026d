// Building blocks of the sound generator: a seeded random source, sample
// buffers that may wrap around (for loops), oscillators, envelopes, filters,
// a reverb, a ping-pong delay and a WAV writer. Everything is plain double
// arithmetic so the same build always produces the same samples.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace snd {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTau = 2.0 * kPi;

// Stop the generator with a message (bad note text, unknown chord, I/O error).
[[noreturn]] void fail(const std::string& message);

// Seeded random source (splitmix64); every sound and track seeds its own.
class Rng {
public:
  explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  // Next raw 64-bit value.
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double uni() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  // Uniform in [-1, 1).
  double bi() { return uni() * 2.0 - 1.0; }
  // Uniform in [a, b).
  double range(double a, double b) { return a + (b - a) * uni(); }

private:
  uint64_t state_;
};

// Stable hash of a name, used to seed a track's random source.
uint64_t hashName(const std::string& name);

// Frequency of a (possibly fractional) MIDI note number.
inline double midiHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Seconds to samples.
inline long secs(double s) { return std::lround(s * kRate); }

// Samples to seconds.
inline double tsec(long i) { return static_cast<double>(i) / kRate; }

// A mono sample buffer. A wrapping buffer is one period of a loop: whatever is
// written past its end lands at its start, so release tails cross the seam.
class Buf {
public:
  Buf(size_t n, bool wrap) : d_(n, 0.0f), wrap_(wrap) {}
  // Mix v into sample i (wrapped, or dropped when outside a plain buffer).
  void add(long i, double v) {
    const long n = static_cast<long>(d_.size());
    if (wrap_) {
      i %= n;
      if (i < 0) i += n;
    } else if (i < 0 || i >= n) {
      return;
    }
    d_[static_cast<size_t>(i)] += static_cast<float>(v);
  }
  size_t size() const { return d_.size(); }
  bool wraps() const { return wrap_; }
  float& operator[](size_t i) { return d_[i]; }
  float operator[](size_t i) const { return d_[i]; }
  std::vector<float>& data() { return d_; }

private:
  std::vector<float> d_;
  bool wrap_;
};

// Correction that removes most aliasing from a hard edge (polyBLEP).
inline double blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Band-limited sawtooth at phase ph (0..1) advancing dt per sample.
inline double sawOsc(double ph, double dt) { return 2.0 * ph - 1.0 - blep(ph, dt); }

// Band-limited pulse with the given duty cycle.
inline double pulseOsc(double ph, double dt, double duty) {
  double v = ph < duty ? 1.0 : -1.0;
  v += blep(ph, dt);
  double p2 = ph - duty;
  if (p2 < 0.0) p2 += 1.0;
  v -= blep(p2, dt);
  return v;
}

// Triangle (its harmonics fall fast enough to need no correction here).
inline double triOsc(double ph) { return 1.0 - 4.0 * std::fabs(ph - 0.5); }

// Advance a phase by f / rate, wrapped to 0..1.
inline void step(double& ph, double f) {
  ph += f / kRate;
  ph -= std::floor(ph);
}

// Attack-decay-sustain-release envelope, in seconds; decay is exponential.
struct Adsr {
  double a = 0.005, d = 0.2, s = 0.7, r = 0.1;
  // Level t seconds after note-on of a note held for `held` seconds.
  double level(double t, double held) const {
    if (t < held) return hold(t);
    const double x = (t - held) / r;
    if (x >= 1.0) return 0.0;
    return hold(held) * (1.0 - x) * (1.0 - x);
  }

private:
  double hold(double t) const {
    if (t < a) return t / a;
    return s + (1.0 - s) * std::exp(-(t - a) / d);
  }
};

// One-pole low-pass.
struct OnePole {
  double a = 1.0, z = 0.0;
  void cutoff(double hz) { a = 1.0 - std::exp(-kTau * hz / kRate); }
  double operator()(double x) {
    z += a * (x - z);
    return z;
  }
};

// Two one-pole low-passes in a row, for a gentler 12 dB per octave slope.
struct TwoPole {
  OnePole first, second;
  void cutoff(double hz) { cutoff(hz, hz); }
  void cutoff(double hz1, double hz2) {
    first.cutoff(hz1);
    second.cutoff(hz2);
  }
  double operator()(double x) { return second(first(x)); }
};

// One-pole high-pass (the input minus its low-passed self).
struct OnePoleHp {
  OnePole lp;
  void cutoff(double hz) { lp.cutoff(hz); }
  double operator()(double x) { return x - lp(x); }
};

// State-variable filter (trapezoidal), with low, band and high outputs.
struct Svf {
  double g = 0, k = 1, a1 = 0, a2 = 0, a3 = 0, ic1 = 0, ic2 = 0;
  double low = 0, band = 0, high = 0;
  void set(double hz, double q) {
    hz = std::fmin(hz, kRate * 0.45);
    g = std::tan(kPi * hz / kRate);
    k = 1.0 / q;
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  void tick(double x) {
    const double v3 = x - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    low = v2;
    band = v1;
    high = x - k * v1 - v2;
  }
};

// Stereo room reverb: eight damped combs and four all-passes per side.
class Reverb {
public:
  // room 0..1 (tail length), damp 0..1 (darkness), width 0..1.
  Reverb(double room, double damp, double width);
  // Feed one mono sample, receive the wet stereo pair.
  void tick(double in, double& l, double& r);

private:
  struct Comb {
    std::vector<float> b;
    size_t i = 0;
    double store = 0;
  };
  struct Allpass {
    std::vector<float> b;
    size_t i = 0;
  };
  Comb combs_[2][8];
  Allpass alls_[2][4];
  double feedback_, damp_, wet1_, wet2_;
};

// Ping-pong echo: the left tap feeds the right and back, each pass darker.
class PingPong {
public:
  PingPong(long delaySamples, double feedback, double toneHz);
  // Feed one mono sample, receive the echoes.
  void tick(double in, double& l, double& r);

private:
  std::vector<float> l_, r_;
  size_t i_ = 0;
  double fb_;
  OnePole lpL_, lpR_;
};

// Largest absolute sample of one or more buffers.
double peakOf(const std::vector<const Buf*>& bufs);

// Write 16-bit PCM WAV, mono (one buffer) or stereo (two), scaled by gain,
// with a little triangular dither.
void writeWav(const std::string& path, const std::vector<const Buf*>& channels, double gain,
              uint64_t ditherSeed);

}  // namespace snd
