// Deterministic signal maths for the sound generator: sine, exponentials, noise and small filters.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sfx {

// All maths here uses only +, -, *, /, floor and ldexp, so every build on every machine
// produces the same samples bit for bit (the library sin/exp may differ between versions).
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<double>;

// sin(2 pi * cycles), for any real number of cycles. Inline: it is the innermost loop of every voice.
inline double SinCycles(double cycles) {
  double c = cycles - std::floor(cycles);
  if (c > 0.75) {
    c -= 1.0;
  } else if (c > 0.25) {
    c = 0.5 - c;
  }
  const double x = 2.0 * kPi * c;  // within [-pi/2, pi/2]
  const double x2 = x * x;
  // Taylor series to x^13: error below 1e-9, far under the 16-bit step.
  double sum = 1.0 / 6227020800.0;  // 1/13!
  constexpr double kInvFactorials[] = {-1.0 / 39916800.0, 1.0 / 362880.0, -1.0 / 5040.0,
                                       1.0 / 120.0, -1.0 / 6.0, 1.0};
  for (double f : kInvFactorials) sum = sum * x2 + f;
  return sum * x;
}
inline double CosCycles(double cycles) { return SinCycles(cycles + 0.25); }
double Exp2(double x);
double Exp(double x);
double Log2(double x);  // x > 0
double Tanh(double x);
double DbToGain(double db);
double NoteHz(double midiNote);

// Per-sample factor that makes a value decay by 1/e in `seconds`.
double DecayFactor(double seconds, int rate);

// xorshift64*: the same stream of values for the same seed, uniform in [-1, 1).
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  double Next();

 private:
  std::uint64_t state_;
};

// Topology-preserving state variable filter (low, band and high outputs from one state).
class Svf {
 public:
  void Set(double cutoffHz, double q, int rate);
  struct Out {
    double low, band, high;
  };
  Out Process(double x);

 private:
  double g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
  double ic1_ = 0, ic2_ = 0;
};

class OnePoleLowpass {
 public:
  void Set(double cutoffHz, int rate);
  double Process(double x) { return z_ += a_ * (x - z_); }

 private:
  double a_ = 1, z_ = 0;
};

// Removes DC with a pole just below 1 (about 7 Hz at 44.1 kHz).
class DcBlocker {
 public:
  explicit DcBlocker(int rate);
  double Process(double x);

 private:
  double r_, x1_ = 0, y1_ = 0;
};

class DelayLine {
 public:
  explicit DelayLine(std::size_t length) : data_(length > 0 ? length : 1, 0.0) {}
  double Read() const { return data_[pos_]; }
  void Write(double x) {
    data_[pos_] = x;
    pos_ = (pos_ + 1) % data_.size();
  }
  std::size_t Length() const { return data_.size(); }

 private:
  Buffer data_;
  std::size_t pos_ = 0;
};

// Small Schroeder room: four damped combs into two allpasses. Process returns the wet signal.
class Room {
 public:
  Room(int rate, double decaySeconds, double damping);
  double Process(double x);

 private:
  std::vector<DelayLine> combs_, allpasses_;
  std::vector<double> feedback_, store_;
  double damping_;
};

// Feedback echo whose repeats darken. Process returns the echoes only.
class Echo {
 public:
  Echo(int rate, double delaySeconds, double feedback, double toneHz);
  double Process(double x);

 private:
  DelayLine line_;
  OnePoleLowpass tone_;
  double feedback_;
};

void BlockDc(Buffer& buffer, int rate);
void AddRoom(Buffer& buffer, int rate, double decaySeconds, double wet, double damping = 0.3);

double Peak(const Buffer& buffer);
void Scale(Buffer& buffer, double gain);

}  // namespace sfx
