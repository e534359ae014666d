// Tone, noise and pad voices rendered additively into a clip buffer.
#include "voices.h"

#include <algorithm>
#include <cmath>

namespace sfx {

namespace {

// Rounds to the nearest sample and turns negative times into 0, which an unsigned count could not
// hold. 0.004 s at 44100 Hz is 176.4, so 176.
std::size_t ToSamples(double seconds, int rate) {
  return static_cast<std::size_t>(std::max(0.0, std::floor(seconds * rate + 0.5)));
}

// Grows the buffer so that [first, first + count) can be written.
void Reserve(Buffer& buffer, std::size_t first, std::size_t count) {
  // Never shortens the buffer, and new samples are zero, so voices can be added in any order and
  // simply sum.
  if (buffer.size() < first + count) buffer.resize(first + count, 0.0);
}

// Raised-cosine ramp 0 -> 1 over u in [0, 1].
double Ramp(double u) {
  if (u <= 0) return 0;
  if (u >= 1) return 1;
  return 0.5 - 0.5 * CosCycles(0.5 * u);
}

// The band-limited pad wave: ten harmonics falling off a little faster than a saw.
constexpr std::size_t kTableSize = 2048;

const Buffer& PadTable() {
  static const Buffer table = [] {
    // One entry more than the period, repeating its start, so that ReadTable can read table[i + 1]
    // at the last position without wrapping.
    Buffer t(kTableSize + 1, 0.0);
    double norm = 0;
    for (int h = 1; h <= 10; ++h) {
      // Equals 1 / h^1.7; the second harmonic gets about 0.31. Dividing by the sum of these
      // amplitudes afterwards keeps the wave within -1 to 1.
      const double amp = 1.0 / (h * Exp2(0.7 * Log2(h)));
      norm += amp;
      for (std::size_t i = 0; i <= kTableSize; ++i)
        t[i] += amp * SinCycles(static_cast<double>(h) * i / kTableSize);
    }
    for (double& s : t) s /= norm;
    return t;
  }();
  return table;
}

double ReadTable(const Buffer& table, double phase) {
  // Dropping the whole cycles lets callers add to the phase without wrapping it: 1.25 reads
  // position 0.25 * 2048 = 512.
  const double pos = (phase - std::floor(phase)) * kTableSize;
  const auto i = static_cast<std::size_t>(pos);
  const double frac = pos - i;
  return table[i] + frac * (table[i + 1] - table[i]);
}

}  // namespace

void AddTone(Buffer& buffer, int rate, const Tone& tone) {
  const std::size_t first = ToSamples(tone.start, rate);
  const std::size_t count = ToSamples(tone.length, rate);
  const std::size_t attack = std::max<std::size_t>(1, ToSamples(tone.attack, rate));
  // The closing fade lasts 4 ms or a quarter of the tone, whichever is shorter; at least 1,
  // because it is a divisor below, as is attack.
  const std::size_t fade = std::max<std::size_t>(1, std::min(ToSamples(0.004, rate), count / 4));
  Reserve(buffer, first, count);

  std::vector<double> phase(tone.partials.size(), 0.0), amp, factor;
  for (const Partial& p : tone.partials) {
    amp.push_back(p.amplitude);
    // Higher partials die faster. For ratio 3 with decay 0.25 s and brightDecay 4, the rate is 4 +
    // 4 * 2 = 12 per second, so 1/e is reached in 83 ms instead of 250.
    const double rateOfDecay = 1.0 / tone.decay + tone.brightDecay * std::max(0.0, p.ratio - 1.0);
    factor.push_back(Exp(-rateOfDecay / rate));
  }
  // glideTo of 0 means no glide. Otherwise glide runs from 1 towards 0 and scales the remaining
  // distance to glideTo, so the pitch nears it without passing it.
  const double glideFactor = tone.glideTo > 0 ? DecayFactor(tone.glideTime, rate) : 1.0;
  const double fmFactor = DecayFactor(tone.fmDecay, rate);
  double glide = 1.0, index = tone.fmIndex, modPhase = 0, vibPhase = 0;
  const double nyquistGuard = 0.45 * rate;

  for (std::size_t n = 0; n < count; ++n) {
    double hz = tone.glideTo > 0 ? tone.glideTo + (tone.hz - tone.glideTo) * glide : tone.hz;
    if (tone.vibratoDepth > 0) {
      hz *= 1.0 + tone.vibratoDepth * SinCycles(vibPhase);
      vibPhase += tone.vibratoHz / rate;
    }
    double offset = 0;  // phase modulation in cycles of the fundamental
    if (tone.fmRatio > 0) {
      // The index is in radians while SinCycles takes cycles, hence the division by 2 pi. Each
      // partial later scales the offset by its ratio, which shifts them all by the same time.
      offset = index * SinCycles(modPhase) / (2 * kPi);
      modPhase += tone.fmRatio * hz / rate;
      index *= fmFactor;
    }
    double sample = 0;
    for (std::size_t i = 0; i < tone.partials.size(); ++i) {
      const double ratio = tone.partials[i].ratio;
      // Partials past the Nyquist guard, or faded below -100 dB, are skipped.
      if (ratio * hz < nyquistGuard && amp[i] > 1e-5)
        sample += amp[i] * SinCycles(phase[i] + ratio * offset);
      // Advances for skipped partials too, so one that drops back below the guard during a
      // downward glide resumes in step with the others.
      phase[i] += ratio * hz / rate;
      if (n >= attack) amp[i] *= factor[i];
    }
    double env = n < attack ? Ramp(static_cast<double>(n) / attack) : 1.0;
    if (n + fade > count) env *= Ramp(static_cast<double>(count - n) / fade);
    buffer[first + n] += tone.gain * env * sample;
    glide *= glideFactor;
  }
}

void AddHiss(Buffer& buffer, int rate, const Hiss& hiss) {
  const std::size_t first = ToSamples(hiss.start, rate);
  const std::size_t count = ToSamples(hiss.length, rate);
  const std::size_t attack = std::max<std::size_t>(1, ToSamples(hiss.attack, rate));
  const std::size_t fade = std::max<std::size_t>(1, std::min(ToSamples(0.003, rate), count / 4));
  Reserve(buffer, first, count);

  Noise noise(hiss.seed);
  Svf filter;
  // Sweeping in octaves makes the motion sound even; both frequencies must be above 0 for the
  // logarithm.
  const double octaves = Log2(hiss.toHz / hiss.fromHz);
  const double decay = DecayFactor(hiss.decay, rate);
  double level = 1.0;
  for (std::size_t n = 0; n < count; ++n) {
    // Retuning every 16 samples, about 0.36 ms at 44.1 kHz, avoids an exponential per sample. Once
    // sweepTime has passed, u stays at 1 and the filter rests at toHz.
    if (n % 16 == 0) {
      const double u = std::min(1.0, static_cast<double>(n) / (hiss.sweepTime * rate));
      filter.Set(hiss.fromHz * Exp2(octaves * u), hiss.q, rate);
    }
    const Svf::Out out = filter.Process(noise.Next());
    const double shaped = hiss.highpass ? out.high : out.band / hiss.q;
    double env = n < attack ? Ramp(static_cast<double>(n) / attack) : level;
    // The level stays at 1 until the attack ramp has reached 1, so the two halves of the envelope
    // meet without a step.
    if (n >= attack) level *= decay;
    if (n + fade > count) env *= Ramp(static_cast<double>(count - n) / fade);
    buffer[first + n] += hiss.gain * env * shaped;
  }
}

void AddPad(Buffer& buffer, int rate, const PadNote& note) {
  const Buffer& table = PadTable();
  const std::size_t first = ToSamples(note.start, rate);
  const std::size_t hold = ToSamples(note.hold, rate);
  const std::size_t release = std::max<std::size_t>(1, ToSamples(note.release, rate));
  const std::size_t attack = std::max<std::size_t>(1, ToSamples(note.attack, rate));
  // The attack is counted inside hold, not added to it: hold 0.5 s and release 0.55 s make 1.05 s
  // in total.
  const std::size_t count = hold + release;
  Reserve(buffer, first, count);

  // One oscillator is raised and the other lowered by this ratio. At 6 cents, G5 becomes about
  // 786.7 and 781.3 Hz, and the pair beats some 5 times a second.
  const double spread = Exp2(note.detuneCents / 1200.0);
  const double step1 = note.hz * spread / rate, step2 = note.hz / spread / rate;
  double p1 = 0, p2 = 0.37;  // different start phases keep the pair from summing to a spike
  for (std::size_t n = 0; n < count; ++n) {
    double env = Ramp(static_cast<double>(n) / attack);
    // Multiplies the attack ramp instead of replacing it, so a note released before its attack is
    // complete falls from the level it had reached.
    if (n >= hold) env *= 1.0 - Ramp(static_cast<double>(n - hold) / release);
    buffer[first + n] += note.gain * env * 0.5 * (ReadTable(table, p1) + ReadTable(table, p2));
    p1 += step1;
    p2 += step2;
  }
}

Tone Bell(double start, double hz, double decay, double gain) {
  Tone t;
  t.start = start;
  t.hz = hz;
  t.attack = 0.0015;
  t.decay = decay;
  // Five decay times bring the tone below 1%. The cap takes over above 0.28 s: a decay of 0.35 s
  // would ask for 1.75 s and gets 1.4.
  t.length = std::min(decay * 5.0, 1.4);
  t.gain = gain;
  t.partials = {{1, 1}, {2, 0.32}, {3, 0.12}, {4.16, 0.09}, {5.43, 0.04}};
  t.brightDecay = 4.0;
  return t;
}

Tone Mallet(double start, double hz, double decay, double gain) {
  Tone t;
  t.start = start;
  t.hz = hz;
  t.attack = 0.001;
  t.decay = decay;
  t.length = std::min(decay * 5.0, 1.4);
  t.gain = gain;
  t.partials = {{1, 1}, {4, 0.06}};
  t.brightDecay = 6.0;
  t.fmRatio = 4;
  t.fmIndex = 1.3;
  // The modulation fades within a few hundredths of a second, so the strike is bright while the
  // note that follows is nearly a pure sine.
  t.fmDecay = 0.012;
  return t;
}

}  // namespace sfx
