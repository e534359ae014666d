// Mastering of rendered clips to 16 bits, and the level measurements behind the clip rules.
#include "clip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sfx {

namespace {

// Turns rendered samples into 16-bit clips and judges finished ones. MasterEffect and MasterLoop
// measure the peak, derive one gain from it and let ToPcm round and clamp to the same limit on
// both sides of zero. Problems works on the stored samples instead: it takes the figures from
// Measure and holds them against limits that differ for loops and effects.
std::vector<std::int16_t> ToPcm(const Buffer& samples, double gain) {
  std::vector<std::int16_t> pcm;
  pcm.reserve(samples.size());
  for (double s : samples) {
    const double v = std::clamp(std::floor(s * gain * 32767.0 + 0.5), -32767.0, 32767.0);
    pcm.push_back(static_cast<std::int16_t>(v));
  }
  return pcm;
}

// Dividing by log2(10) turns the binary logarithm into a decimal one: 0.5 gives about -6.02. Zero
// has no logarithm, so silence reads as -200.
double ToDb(double value) { return value > 0 ? 20.0 * Log2(value) / 3.32192809488736234787 : -200; }

std::string Format1(const char* format, double value) {
  char text[96];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

std::vector<std::int16_t> MasterEffect(Buffer samples, int rate, double seconds, double peakDb,
                                       double fadeOutSeconds) {
  samples.resize(static_cast<std::size_t>(seconds * rate), 0.0);
  // The order matters: the blocker changes the end samples, so the fades follow it, and the peak
  // is measured after both because both change it.
  BlockDc(samples, rate);
  // At 44100 Hz this is 22 samples: the first is scaled to 0 and the rest rise along half a cosine
  // wave.
  const std::size_t fadeIn = static_cast<std::size_t>(0.0005 * rate);
  const std::size_t fadeOut = std::min(samples.size(), static_cast<std::size_t>(fadeOutSeconds * rate));
  for (std::size_t n = 0; n < fadeIn && n < samples.size(); ++n)
    samples[n] *= 0.5 - 0.5 * CosCycles(0.5 * n / fadeIn);
  for (std::size_t n = 0; n < fadeOut; ++n) {
    const double u = static_cast<double>(n) / fadeOut;  // 0 at the very last sample
    samples[samples.size() - 1 - n] *= 0.5 - 0.5 * CosCycles(0.5 * u);
  }
  const double peak = Peak(samples);
  return ToPcm(samples, peak > 0 ? DbToGain(peakDb) / peak : 0.0);
}

std::vector<std::int16_t> MasterLoop(Buffer samples, double peakDb) {
  // A silent buffer has no peak to divide by, so it gets a gain of 0 and stays silent.
  const double peak = Peak(samples);
  return ToPcm(samples, peak > 0 ? DbToGain(peakDb) / peak : 0.0);
}

Levels Measure(const Clip& clip) {
  Levels levels;
  if (clip.pcm.empty()) return levels;
  double peak = 0, sum = 0, squares = 0, maxStep = 0;
  for (std::size_t i = 0; i < clip.pcm.size(); ++i) {
    const double s = clip.pcm[i] / 32768.0;
    peak = std::max(peak, std::fabs(s));
    sum += s;
    squares += s * s;
    if (i > 0) maxStep = std::max(maxStep, std::fabs(s - clip.pcm[i - 1] / 32768.0));
  }
  const double n = static_cast<double>(clip.pcm.size());
  levels.peakDb = ToDb(peak);
  levels.rmsDb = ToDb(std::sqrt(squares / n));
  levels.dc = sum / n;
  levels.seamStep = std::fabs(clip.pcm.back() - clip.pcm.front()) / 32768.0;
  levels.maxStep = maxStep;
  return levels;
}

std::vector<std::string> Problems(const Clip& clip) {
  std::vector<std::string> problems;
  const Levels levels = Measure(clip);
  const double seconds = clip.Seconds();
  const double minSeconds = clip.loop ? 30 : 0.05, maxSeconds = clip.loop ? 60 : 1.5;
  if (seconds < minSeconds || seconds > maxSeconds)
    problems.push_back(Format1("lasts %.3f s", seconds));
  // An empty clip reads as -200 dB, so it is reported here as well as for its length.
  const double loudest = clip.loop ? -6 : -1, softest = clip.loop ? -20 : -7;
  if (levels.peakDb > loudest || levels.peakDb < softest)
    problems.push_back(Format1("peaks at %.2f dBFS", levels.peakDb));
  if (std::fabs(levels.dc) > 0.001) problems.push_back(Format1("has a DC offset of %.5f", levels.dc));
  // The limit is half the largest step inside the clip: if that step is 0.02, a seam of 0.011 is
  // reported.
  if (clip.loop) {
    // The jump from the last sample back to the first must look like any other step.
    if (levels.seamStep > levels.maxStep * 0.5)
      problems.push_back(Format1("jumps by %.5f where the loop joins", levels.seamStep));
  } else if (!clip.pcm.empty() && (std::abs(clip.pcm.front()) > 32 || std::abs(clip.pcm.back()) > 32)) {
    // The limit of 32 is about a thousandth of full scale, near -60 dBFS. Empty clips are ruled
    // out first because front and back need a sample.
    problems.push_back("does not start and end near silence");
  }
  return problems;
}

}  // namespace sfx
