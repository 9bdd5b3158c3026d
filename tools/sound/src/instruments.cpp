/*
 * Builds each instrument as a closure that copies its settings and adds one note into a buffer,
 * sample by sample, on top of what is already there. Oscillator phases and filter memories are
 * locals of the call, so notes share no state except the random generator passed in, which makes
 * noise depend on the order of calls. The sustained voices run for the held length plus a release,
 * or less for the pluck, while the bell and the drums ignore the length and stop after a time
 * fixed by their own decay. Velocity and level scale the finished sample, after any saturation.
 */
#include "instruments.h"

#include <algorithm>

namespace snd {

namespace {
double clamp01(double x) { return std::min(1.0, std::max(0.0, x)); }
}  // namespace

Voice lead(const LeadOpts& o) {
  return [o](Buf& out, long start, long len, double hz, double vel, Rng& rng) {
    const double held = tsec(len);
    const long total = len + secs(o.env.r);
    // The second oscillator starts at a random phase so that the pair does not line up the same
    // way on each note. The draw happens even without detune, so switching detune on does not
    // shift the random sequence for later notes.
    double ph1 = 0.0, ph2 = rng.uni();
    TwoPole lp;
    lp.cutoff(o.cutoff);
    // Cents to a frequency ratio: 12 cents give 2^0.01, about 1.007.
    const double det = std::exp2(o.detune / 1200.0);
    for (long i = 0; i < total; ++i) {
      const double t = tsec(i);
      // The vibrato takes 0.25 s to reach full depth. With a delay of 0.15 s it is nil until 0.15
      // s, half at 0.275 s and full from 0.4 s.
      const double vib = o.vibDepth * clamp01((t - o.vibDelay) / 0.25) * std::sin(kTau * o.vibRate * t);
      // Vibrato and blip are both in semitones, so they add before the conversion to a ratio. The
      // pitch moves during the note, which is why phase is accumulated with step() instead of
      // being computed from hz * t.
      const double f = hz * std::exp2((vib + o.blip * std::exp(-t / 0.015)) / 12.0);
      double s = o.saw ? sawOsc(ph1, f / kRate) : pulseOsc(ph1, f / kRate, o.duty);
      step(ph1, f);
      if (o.detune != 0.0) {
        const double g = f * det;
        // Weights of 0.6 make the pair a little louder than one oscillator alone, up to 1.2 times
        // when they coincide.
        s = 0.6 * s + 0.6 * (o.saw ? sawOsc(ph2, g / kRate) : pulseOsc(ph2, g / kRate, o.duty));
        step(ph2, g);
      }
      s = lp(s);
      out.add(start + i, s * o.env.level(t, held) * vel * o.level);
    }
  };
}

Voice epiano(double level, double decay, double bright) {
  return [=](Buf& out, long start, long len, double hz, double vel, Rng&) {
    const double held = tsec(len);
    const double rel = 0.15;
    const long total = len + secs(rel);
    // Higher notes die sooner: at 523.2 Hz, an octave above the reference, the decay is 0.5^0.3,
    // about 0.81 of the given one.
    const double dec = decay * std::pow(261.6 / hz, 0.3);
    for (long i = 0; i < total; ++i) {
      const double t = tsec(i);
      double env = std::exp(-t / dec) * std::min(1.0, t / 0.002);
      if (t > held) {
        // Squared release, down to a quarter at its midpoint. The square would rise again past x =
        // 1, so the loop must end with the release.
        const double x = (t - held) / rel;
        env *= (1.0 - x) * (1.0 - x);
      }
      // The modulation index sets the brightness. At full velocity it falls from 1.85 to 0.35
      // times bright, and soft notes get as little as half of that.
      const double idx = bright * (0.35 + 1.5 * std::exp(-t / 0.3)) * (0.5 + 0.5 * vel);
      const double car = std::sin(kTau * hz * t + idx * std::sin(kTau * hz * t));
      // Velocity counts here and again in the output, so the tine fades faster than the body as
      // notes get softer.
      const double tine = 0.1 * vel * std::exp(-t / 0.025) * std::sin(kTau * hz * 7.0 * t);
      const double trem = 1.0 + 0.07 * std::sin(kTau * 4.6 * t);
      out.add(start + i, (car + tine) * env * trem * vel * level);
    }
  };
}

Voice pad(double cutoff, double level, Adsr env) {
  return [=](Buf& out, long start, long len, double hz, double vel, Rng& rng) {
    const double held = tsec(len);
    const long total = len + secs(env.r);
    double ph[3] = {rng.uni(), rng.uni(), rng.uni()};
    // The offsets of -9 and +8 cents are unequal, so the outer saws beat against the middle one at
    // different rates.
    const double mul[3] = {std::exp2(-9.0 / 1200.0), 1.0, std::exp2(8.0 / 1200.0)};
    Svf f;
    f.set(cutoff, 0.7);
    for (long i = 0; i < total; ++i) {
      const double t = tsec(i);
      double s = 0.0;
      for (int k = 0; k < 3; ++k) {
        const double fk = hz * mul[k];
        s += sawOsc(ph[k], fk / kRate);
        step(ph[k], fk);
      }
      f.tick(s / 3.0);
      out.add(start + i, f.low * env.level(t, held) * vel * level);
    }
  };
}

Voice softBass(double level) {
  return [=](Buf& out, long start, long len, double hz, double vel, Rng&) {
    const Adsr env{0.008, 0.45, 0.55, 0.07};
    const double held = tsec(len);
    const long total = len + secs(env.r);
    OnePole lp;
    lp.cutoff(700);
    for (long i = 0; i < total; ++i) {
      const double t = tsec(i);
      const double w = kTau * hz * t;
      // The tanh rounds the peaks of the summed partials and adds some harmonics; the low-pass
      // after it softens those.
      const double s = std::tanh(1.4 * (std::sin(w) + 0.28 * std::sin(2 * w) + 0.08 * std::sin(3 * w)));
      out.add(start + i, lp(s) * env.level(t, held) * vel * level);
    }
  };
}

Voice synthBass(double cutoff, double envHz, double envDecay, double q, double level) {
  return [=](Buf& out, long start, long len, double hz, double vel, Rng&) {
    const Adsr env{0.003, 0.25, 0.65, 0.04};
    const double held = tsec(len);
    const long total = len + secs(env.r);
    double ph1 = 0.0, ph2 = 0.0;
    Svf f;
    for (long i = 0; i < total; ++i) {
      const double t = tsec(i);
      // The filter is retuned once in 16 samples to save work. The test also holds at i = 0, so
      // the filter is set before its first tick. With cutoff 300, envHz 1200 and velocity 0.5 the
      // sweep starts at 900 Hz and sinks towards 300.
      if ((i & 15) == 0) f.set(cutoff + envHz * vel * std::exp(-t / envDecay), q);
      const double s = sawOsc(ph1, hz / kRate) + 0.55 * pulseOsc(ph2, 0.5 * hz / kRate, 0.5);
      step(ph1, hz);
      step(ph2, 0.5 * hz);
      f.tick(s * 0.5);
      out.add(start + i, std::tanh(1.2 * f.low) * env.level(t, held) * vel * level);
    }
  };
}

Voice pluck(double duty, double decay, double cutoff, double level) {
  return [=](Buf& out, long start, long len, double hz, double vel, Rng&) {
    const double held = tsec(len);
    const double rel = 0.03;
    // After six decay times the note is down to e^-6, about 0.25 %, so a long held note stops
    // there instead of rendering near silence.
    const long total = std::min(len + secs(rel), secs(decay * 6.0));
    double ph = 0.0;
    Svf f;
    for (long i = 0; i < total; ++i) {
      const double t = tsec(i);
      if ((i & 15) == 0) f.set(cutoff * (1.0 + 2.0 * std::exp(-t / 0.04)), 0.9);
      double env = std::exp(-t / decay) * std::min(1.0, t / 0.002);
      // The clamp keeps the gain from turning negative if rounding carries the last sample past
      // the release.
      if (t > held) env *= std::max(0.0, 1.0 - (t - held) / rel);
      f.tick(pulseOsc(ph, hz / kRate, duty));
      step(ph, hz);
      out.add(start + i, f.low * env * vel * level);
    }
  };
}

Voice bell(double ratio, double index, double decay, double level) {
  return [=](Buf& out, long start, long, double hz, double vel, Rng&) {
    const long total = secs(decay * 4.0);
    for (long i = 0; i < total; ++i) {
      const double t = tsec(i);
      const double env = std::exp(-t / decay) * std::min(1.0, t / 0.002);
      // The modulation fades in about a third of the decay time, so the strike is bright and the
      // tail is close to a pure sine.
      const double m = index * std::exp(-t / (decay * 0.35)) * std::sin(kTau * hz * ratio * t);
      out.add(start + i, std::sin(kTau * hz * t + m) * env * vel * level);
    }
  };
}

Voice kick(double level, double decay, double click) {
  return [=](Buf& out, long start, long, double, double vel, Rng& rng) {
    const long total = secs(decay * 4.0);
    double ph = 0.0;
    OnePole lp;
    lp.cutoff(3000);
    for (long i = 0; i < total; ++i) {
      const double t = tsec(i);
      // The pitch drops from 161 Hz to 46 Hz with a time constant of 32 ms.
      const double f = 46.0 + 115.0 * std::exp(-t / 0.032);
      step(ph, f);
      const double body = std::sin(kTau * ph) * std::exp(-t / decay) * std::min(1.0, t / 0.0015);
      const double tick = lp(rng.bi()) * std::exp(-t / 0.003) * click;
      out.add(start + i, std::tanh(1.6 * (body + tick)) * vel * level);
    }
  };
}

Voice snare(double level, double tone, double decay, double brightHz) {
  return [=](Buf& out, long start, long, double, double vel, Rng& rng) {
    const long total = secs(decay * 5.0);
    Svf f;
    f.set(brightHz, 0.8);
    OnePole lp;
    lp.cutoff(9000);
    double ph = 0.0;
    for (long i = 0; i < total; ++i) {
      const double t = tsec(i);
      step(ph, tone * (1.0 + 0.4 * std::exp(-t / 0.012)));
      const double body = std::sin(kTau * ph) * std::exp(-t / 0.045);
      f.tick(rng.bi());
      // Band and high outputs are mixed so that the noise has a centre at brightHz but keeps some
      // air above it.
      const double noise = lp(f.band + 0.5 * f.high) * std::exp(-t / decay);
      out.add(start + i, (0.55 * body + 0.9 * noise) * std::min(1.0, t / 0.001) * vel * level);
    }
  };
}

Voice hat(double level, double decay) {
  return [=](Buf& out, long start, long, double, double vel, Rng& rng) {
    const long total = secs(decay * 6.0);
    Svf hp;
    hp.set(7500, 0.7);
    OnePole lp;
    lp.cutoff(12000);
    for (long i = 0; i < total; ++i) {
      const double t = tsec(i);
      hp.tick(rng.bi());
      out.add(start + i, lp(hp.high) * std::exp(-t / decay) * std::min(1.0, t / 0.0008) * vel * level);
    }
  };
}

Voice clap(double level) {
  return [=](Buf& out, long start, long, double, double vel, Rng& rng) {
    const long total = secs(0.4);
    Svf f;
    f.set(1300, 1.4);
    for (long i = 0; i < total; ++i) {
      const double t = tsec(i);
      double env = 0.0;
      // Three bursts start at 0, 11 and 22 ms. Taking the maximum instead of the sum keeps the
      // envelope at 1 or below where they overlap.
      for (int b = 0; b < 3; ++b) {
        const double u = t - b * 0.011;
        if (u >= 0.0) env = std::max(env, std::exp(-u / 0.0045));
      }
      // The tail starts under the third burst, at 0.8 against 1.0, and overtakes it after about 1
      // ms, so there is no gap between them.
      if (t > 0.022) env = std::max(env, 0.8 * std::exp(-(t - 0.022) / 0.08));
      f.tick(rng.bi());
      out.add(start + i, (f.band * 1.6 + f.high * 0.25) * env * vel * level);
    }
  };
}

Voice rim(double level) {
  return [=](Buf& out, long start, long, double, double vel, Rng& rng) {
    const long total = secs(0.08);
    Svf f;
    f.set(2500, 2.0);
    for (long i = 0; i < total; ++i) {
      const double t = tsec(i);
      f.tick(rng.bi());
      const double s = 0.7 * std::sin(kTau * 1650.0 * t) * std::exp(-t / 0.009) +
                       0.6 * f.band * std::exp(-t / 0.006) +
                       0.4 * std::sin(kTau * 420.0 * t) * std::exp(-t / 0.018);
      out.add(start + i, s * std::min(1.0, t / 0.0005) * vel * level);
    }
  };
}

Voice shaker(double level) {
  return [=](Buf& out, long start, long, double, double vel, Rng& rng) {
    const long total = secs(0.12);
    Svf f;
    f.set(6500, 1.2);
    for (long i = 0; i < total; ++i) {
      const double t = tsec(i);
      f.tick(rng.bi());
      // The slow 12 ms rise gives a swish instead of a hit; the decay already runs meanwhile, so
      // the peak is about 0.71.
      const double env = std::min(1.0, t / 0.012) * std::exp(-t / 0.035);
      out.add(start + i, f.band * env * vel * level);
    }
  };
}

Voice crash(double level, double decay) {
  return [=](Buf& out, long start, long, double, double vel, Rng& rng) {
    const long total = secs(decay * 4.0);
    Svf hp;
    hp.set(4500, 0.6);
    OnePole lp;
    lp.cutoff(8000);
    for (long i = 0; i < total; ++i) {
      const double t = tsec(i);
      hp.tick(rng.bi());
      // Two decays in one: a 0.4 share gone within a few tenths of a second for the strike, and a
      // 0.6 share that lasts as long as decay asks.
      const double env = std::min(1.0, t / 0.003) * (0.6 * std::exp(-t / decay) + 0.4 * std::exp(-t / 0.08));
      out.add(start + i, lp(hp.high) * env * vel * level);
    }
  };
}

Voice tom(double level) {
  return [=](Buf& out, long start, long, double hz, double vel, Rng&) {
    const long total = secs(0.6);
    double ph = 0.0;
    for (long i = 0; i < total; ++i) {
      const double t = tsec(i);
      // The pitch starts at 1.6 times hz and settles on hz.
      step(ph, hz * (1.0 + 0.6 * std::exp(-t / 0.03)));
      const double s = std::sin(kTau * ph) * std::exp(-t / 0.16) * std::min(1.0, t / 0.001);
      out.add(start + i, std::tanh(1.3 * s) * vel * level);
    }
  };
}

}  // namespace snd
