// Deterministic sine, exponentials, noise, filters and the two small ambience effects.
#include "dsp.h"

#include <algorithm>
#include <cmath>

namespace sfx {

// Supplies the maths and filters for the clips, using short series and exact splitting of
// exponents in place of the library's exp and log. Exp2 carries Exp, Tanh, DbToGain, NoteHz and
// DecayFactor. The filters, Room and Echo take one sample per call and keep state between calls,
// so samples must arrive in order; BlockDc and AddRoom run a fresh one over a whole buffer in
// place.
double Exp2(double x) {
  // Keeps the result within the normal range of a double, so ldexp neither overflows nor loses
  // digits near zero.
  x = std::clamp(x, -1000.0, 1000.0);
  // Splits off the nearest whole number: 3.7 becomes 4 and -0.3, and so small a rest needs only 12
  // terms.
  const double n = std::floor(x + 0.5);
  const double y = (x - n) * 0.69314718055994530942;  // |y| <= ln2 / 2
  double sum = 1.0;
  for (int k = 12; k >= 1; --k) sum = 1.0 + sum * y / k;
  return std::ldexp(sum, static_cast<int>(n));
}

double Exp(double x) { return Exp2(x * 1.44269504088896340736); }

double Log2(double x) {
  int e = 0;
  double m = std::frexp(x, &e);  // x = m * 2^e, m in [0.5, 1)
  // Moves m to between 0.707 and 1.414, where z is small. For x = 8, frexp gives 0.5 and 4, which
  // become 1 and 3, and the result is exactly 3.
  if (m < 0.70710678118654752440) {
    m *= 2;
    --e;
  }
  // ln m = 2 atanh(z) with |z| <= 0.172: the odd series to z^21 is exact to double precision.
  const double z = (m - 1) / (m + 1);
  const double z2 = z * z;
  double sum = 0;
  for (int k = 21; k >= 1; k -= 2) sum = sum * z2 + 1.0 / k;
  return e + 2 * z * sum * 1.44269504088896340736;
}

double Tanh(double x) {
  if (x > 20) return 1;
  if (x < -20) return -1;
  const double e = Exp(2 * x);
  return (e - 1) / (e + 1);
}

double DbToGain(double db) { return Exp2(db * 3.32192809488736234787 / 20.0); }

double NoteHz(double midiNote) { return 440.0 * Exp2((midiNote - 69.0) / 12.0); }

// A value multiplied by this once per sample falls to 1/e after the given seconds.
double DecayFactor(double seconds, int rate) { return Exp(-1.0 / (seconds * rate)); }

// The state must not be 0: it would stay 0 and give -1 on every call. Results run from -1 up to,
// but not including, 1.
double Noise::Next() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  const std::uint64_t bits = (state_ * 0x2545F4914F6CDD1Dull) >> 11;  // 53 bits
  return static_cast<double>(bits) / 4503599627370496.0 - 1.0;        // 2^52
}

void Svf::Set(double cutoffHz, double q, int rate) {
  // The tangent grows without bound at half the sample rate, so the cutoff stops just short of it.
  const double half = std::min(cutoffHz / rate, 0.49) * 0.5;
  g_ = SinCycles(half) / CosCycles(half);  // tan(pi * f / rate)
  k_ = 1.0 / q;
  a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
  a2_ = g_ * a1_;
  a3_ = g_ * a2_;
}

Svf::Out Svf::Process(double x) {
  const double v3 = x - ic2_;
  // v1 and v2 both need the old states, so neither state may be updated before both are known.
  const double v1 = a1_ * ic1_ + a2_ * v3;
  const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  return {v2, v1, x - k_ * v1 - v2};
}

void OnePoleLowpass::Set(double cutoffHz, int rate) {
  a_ = 1.0 - Exp(-2.0 * kPi * cutoffHz / rate);
}

DcBlocker::DcBlocker(int rate) : r_(1.0 - 2.0 * kPi * 7.0 / rate) {}

double DcBlocker::Process(double x) {
  // A constant input cancels in x - x1_, and what is left in y1_ shrinks by r_ with each sample.
  const double y = x - x1_ + r_ * y1_;
  x1_ = x;
  y1_ = y;
  return y;
}

namespace {

std::size_t Scaled(int samplesAt44k, int rate) {
  return static_cast<std::size_t>(samplesAt44k * static_cast<double>(rate) / 44100.0);
}

}  // namespace

Room::Room(int rate, double decaySeconds, double damping) : damping_(damping) {
  for (int d : {1116, 1188, 1277, 1356}) {
    combs_.emplace_back(Scaled(d, rate));
    const double delay = static_cast<double>(combs_.back().Length());
    // Each pass through a comb loses 60 dB per decaySeconds.
    feedback_.push_back(Exp2(-3.0 * 3.32192809488736234787 * delay / (decaySeconds * rate)));
  }
  store_.assign(combs_.size(), 0.0);
  for (int d : {556, 441}) allpasses_.emplace_back(Scaled(d, rate));
}

double Room::Process(double x) {
  double out = 0;
  for (std::size_t i = 0; i < combs_.size(); ++i) {
    const double y = combs_[i].Read();
    // Smooths what goes back into the comb, so more damping takes more treble from each round
    // trip.
    store_[i] = y * (1.0 - damping_) + store_[i] * damping_;
    combs_[i].Write(x * 0.25 + store_[i] * feedback_[i]);
    out += y;
  }
  for (DelayLine& ap : allpasses_) {
    const double y = ap.Read();
    ap.Write(out + y * 0.5);
    out = y - out;
  }
  return out;
}

Echo::Echo(int rate, double delaySeconds, double feedback, double toneHz)
    : line_(static_cast<std::size_t>(delaySeconds * rate)), feedback_(feedback) {
  tone_.Set(toneHz, rate);
}

double Echo::Process(double x) {
  const double tap = tone_.Process(line_.Read());
  // The filtered tap is fed back, so each repeat passes the tone filter once more. The result
  // holds only echoes, not the input itself.
  line_.Write(x + feedback_ * tap);
  return tap;
}

void BlockDc(Buffer& buffer, int rate) {
  DcBlocker blocker(rate);
  for (double& s : buffer) s = blocker.Process(s);
}

void AddRoom(Buffer& buffer, int rate, double decaySeconds, double wet, double damping) {
  Room room(rate, decaySeconds, damping);
  // The buffer keeps its length, so a tail that outlasts it is cut off.
  for (double& s : buffer) s += wet * room.Process(s);
}

double Peak(const Buffer& buffer) {
  double peak = 0;
  for (double s : buffer) peak = std::max(peak, std::fabs(s));
  return peak;
}

void Scale(Buffer& buffer, double gain) {
  for (double& s : buffer) s *= gain;
}

}  // namespace sfx
