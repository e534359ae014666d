// A finished clip (16-bit samples and its file format), mastering, and the checks every clip must pass.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dsp.h"

namespace sfx {

enum class Format { Wav, Ogg };

struct Clip {
  std::string name;  // file stem, also the sound's name in the sound table
  int rate = 44100;
  Format format = Format::Wav;
  bool loop = false;
  std::vector<std::int16_t> pcm;  // mono

  std::string FileName() const { return name + (format == Format::Wav ? ".wav" : ".ogg"); }
  double Seconds() const { return static_cast<double>(pcm.size()) / rate; }
};

// Cuts or pads to `seconds`, removes DC, fades both ends and scales the peak to `peakDb`.
std::vector<std::int16_t> MasterEffect(Buffer samples, int rate, double seconds, double peakDb,
                                       double fadeOutSeconds);
// Scales to `peakDb` without fades: a loop's ends must stay as they are to join.
std::vector<std::int16_t> MasterLoop(Buffer samples, double peakDb);

struct Levels {
  double peakDb = -200;
  double rmsDb = -200;
  double dc = 0;        // mean, as a fraction of full scale
  double seamStep = 0;  // |last - first| of a loop, full scale 1
  double maxStep = 0;   // largest step between neighbours inside the clip
};
Levels Measure(const Clip& clip);

// Empty when the clip keeps the rules (length, headroom, no DC, clean ends or a smooth seam).
std::vector<std::string> Problems(const Clip& clip);

}  // namespace sfx
