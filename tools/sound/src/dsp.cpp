/*
 * Implements the stateful and file-writing parts of the sound toolkit. Reverb and PingPong are fed
 * one sample per tick() and keep their history in ring buffers, so each signal needs its own
 * object and its samples in order. peakOf() gives the level from which a caller can work out a
 * gain, and writeWav() applies such a gain while turning float buffers into 16-bit samples. Errors
 * go through fail(), which ends the process.
 */
#include "dsp.h"

#include <cstdio>
#include <cstdlib>

namespace snd {

void fail(const std::string& message) {
  std::fprintf(stderr, "sound: %s\n", message.c_str());
  std::exit(1);
}

uint64_t hashName(const std::string& name) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  // Reading the bytes as unsigned keeps the hash the same whether plain char is signed or not.
  for (unsigned char c : name) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

namespace {
const int kCombTuning[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
const int kAllpassTuning[4] = {556, 441, 341, 225};
const int kStereoSpread = 23;
}  // namespace

// Room 0..1 maps to a comb feedback of 0.7 to 0.98, which stays below 1 so that the tail dies out.
// The right side's delays are 23 samples longer, which makes the two sides differ. Width 1 gives
// wet gains 3 and 0, width 0 gives 1.5 and 1.5, so both outputs are then equal.
Reverb::Reverb(double room, double damp, double width)
    : feedback_(room * 0.28 + 0.7), damp_(damp * 0.4) {
  for (int side = 0; side < 2; ++side) {
    for (int c = 0; c < 8; ++c) combs_[side][c].b.assign(kCombTuning[c] + side * kStereoSpread, 0.0f);
    for (int a = 0; a < 4; ++a) alls_[side][a].b.assign(kAllpassTuning[a] + side * kStereoSpread, 0.0f);
  }
  const double wet = 3.0;
  wet1_ = wet * (width / 2.0 + 0.5);
  wet2_ = wet * ((1.0 - width) / 2.0);
}

void Reverb::tick(double in, double& l, double& r) {
  const double x = in * 0.015;
  double out[2] = {0.0, 0.0};
  for (int side = 0; side < 2; ++side) {
    for (Comb& c : combs_[side]) {
      // The oldest sample is read before its slot is overwritten, so the buffer length is the
      // delay.
      const double y = c.b[c.i];
      c.store = y * (1.0 - damp_) + c.store * damp_;
      c.b[c.i] = static_cast<float>(x + c.store * feedback_);
      if (++c.i >= c.b.size()) c.i = 0;
      out[side] += y;
    }
    for (Allpass& a : alls_[side]) {
      const double bo = a.b[a.i];
      const double y = -out[side] + bo;
      a.b[a.i] = static_cast<float>(out[side] + bo * 0.5);
      if (++a.i >= a.b.size()) a.i = 0;
      // Each all-pass takes the previous one's output, while the combs above are summed in
      // parallel.
      out[side] = y;
    }
  }
  l = out[0] * wet1_ + out[1] * wet2_;
  r = out[1] * wet1_ + out[0] * wet2_;
}

// The delay must be at least one sample, because tick() reads slot 0 before it checks the index.
PingPong::PingPong(long delaySamples, double feedback, double toneHz)
    : l_(static_cast<size_t>(delaySamples), 0.0f), r_(static_cast<size_t>(delaySamples), 0.0f),
      fb_(feedback) {
  lpL_.cutoff(toneHz);
  lpR_.cutoff(toneHz);
}

void PingPong::tick(double in, double& l, double& r) {
  const double dl = l_[i_];
  const double dr = r_[i_];
  l = dl;
  r = dr;
  // Input enters on the left only. An impulse comes out left after one delay, right after two,
  // left again after three, filtered and scaled by fb_ at each crossing.
  l_[i_] = static_cast<float>(in + lpR_(dr) * fb_);
  r_[i_] = static_cast<float>(lpL_(dl) * fb_);
  if (++i_ >= l_.size()) i_ = 0;
}

// Returns 0 for no buffers or empty ones, so callers must check before dividing by it.
double peakOf(const std::vector<const Buf*>& bufs) {
  double p = 0.0;
  for (const Buf* b : bufs)
    for (size_t i = 0; i < b->size(); ++i) p = std::fmax(p, std::fabs((*b)[i]));
  return p;
}

namespace {
void put16(std::FILE* f, uint32_t v) {
  const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  std::fwrite(b, 1, 2, f);
}
// Writes the low half first, giving the little-endian order WAV needs on any host.
void put32(std::FILE* f, uint32_t v) {
  put16(f, v & 0xFFFF);
  put16(f, v >> 16);
}
}  // namespace

// Needs at least one channel. Lengths are compared before the file is opened, so a mismatch leaves
// an existing file untouched.
void writeWav(const std::string& path, const std::vector<const Buf*>& channels, double gain,
              uint64_t ditherSeed) {
  const uint32_t ch = static_cast<uint32_t>(channels.size());
  const size_t frames = channels[0]->size();
  for (const Buf* b : channels)
    if (b->size() != frames) fail(path + ": channels differ in length");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) fail("cannot write " + path);
  const uint32_t dataBytes = static_cast<uint32_t>(frames * ch * 2);
  std::fwrite("RIFF", 1, 4, f);
  put32(f, 36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  put32(f, 16);
  put16(f, 1);  // PCM
  put16(f, ch);
  put32(f, kRate);
  put32(f, kRate * ch * 2);
  put16(f, ch * 2);
  put16(f, 16);
  std::fwrite("data", 1, 4, f);
  put32(f, dataBytes);
  Rng rng(ditherSeed);
  std::vector<unsigned char> out;
  out.reserve(dataBytes);
  for (size_t i = 0; i < frames; ++i) {
    for (const Buf* b : channels) {
      // The difference of two uniform draws is triangular noise within one 16-bit step either way.
      // It can push a full-scale sample over the limit, hence the clamps.
      const double x = (*b)[i] * gain * 32767.0 + (rng.uni() - rng.uni());
      long v = std::lround(x);
      if (v > 32767) v = 32767;
      if (v < -32768) v = -32768;
      const uint16_t u = static_cast<uint16_t>(static_cast<int16_t>(v));
      out.push_back(static_cast<unsigned char>(u & 0xFF));
      out.push_back(static_cast<unsigned char>(u >> 8));
    }
  }
  std::fwrite(out.data(), 1, out.size(), f);
  if (std::fclose(f) != 0) fail("cannot write " + path);
}

}  // namespace snd
