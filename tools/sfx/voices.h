// Building blocks of every clip: an additive/FM tone, filtered noise and a soft pad voice.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "dsp.h"

namespace sfx {

struct Partial {
  double ratio;      // frequency as a multiple of the tone's pitch
  double amplitude;
};

// One struck or blown note. Times are in seconds from the clip start.
struct Tone {
  double start = 0;
  double hz = 440;
  double glideTo = 0;       // pitch the note slides to exponentially; 0 keeps it steady
  double glideTime = 0.05;  // time constant of that slide
  double length = 0.3;      // the note is cut here with a short fade
  double attack = 0.002;
  double decay = 0.2;       // time constant of the exponential decay after the attack
  double gain = 1;
  std::vector<Partial> partials = {{1, 1}};
  double brightDecay = 0;   // extra decay rate per unit of ratio above 1 (high partials die first)
  double fmRatio = 0;       // modulator frequency / pitch; 0 turns FM off
  double fmIndex = 0;
  double fmDecay = 0.05;    // time constant of the modulation index
  double vibratoHz = 0;
  double vibratoDepth = 0;  // relative pitch deviation, e.g. 0.004
};

void AddTone(Buffer& buffer, int rate, const Tone& tone);

// A burst of noise through a band-pass whose centre glides from `fromHz` to `toHz`.
struct Hiss {
  double start = 0;
  double length = 0.05;
  double attack = 0.001;
  double decay = 0.01;
  double gain = 1;
  double fromHz = 2000;
  double toHz = 2000;
  double sweepTime = 0.05;  // linear in log-frequency over this time
  double q = 1;
  bool highpass = false;    // take the high-pass output instead of the band-pass
  std::uint64_t seed = 1;
};

void AddHiss(Buffer& buffer, int rate, const Hiss& hiss);

// A sustained chord voice: two slightly detuned band-limited oscillators, slow swell and release.
struct PadNote {
  double start = 0;
  double hz = 220;
  double hold = 2;      // seconds from start until the release begins
  double attack = 0.8;
  double release = 1.5;
  double gain = 0.1;
  double detuneCents = 4;
};

void AddPad(Buffer& buffer, int rate, const PadNote& note);

// Ready-made timbres used by several clips.
Tone Bell(double start, double hz, double decay, double gain);
Tone Mallet(double start, double hz, double decay, double gain);

}  // namespace sfx
