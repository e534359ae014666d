// The background music: a calm 16-bar pentatonic loop of pads, bass, plucks and a soft brush.
#include <string_view>
#include <utility>

#include "clips.h"
#include "voices.h"

namespace sfx {

namespace {

constexpr int kRate = 44100;
constexpr int kBeatSamples = kRate * 2 / 3;  // 90 beats per minute
constexpr double kBeat = 2.0 / 3.0;
constexpr int kBars = 16;
constexpr std::size_t kLoop = static_cast<std::size_t>(kBars) * 4 * kBeatSamples;
constexpr double kTail = 6.0;  // longest ring-out of a note past the loop end, in seconds

// Two bars per chord: C, Am, F, G, twice. Pads leave the root to the bass.
struct Chord {
  int bass;
  int pad[4];
};
constexpr Chord kChords[] = {
    {48, {55, 60, 62, 64}},  // C add9
    {45, {57, 60, 64, 67}},  // Am7
    {41, {53, 57, 60, 64}},  // Fmaj7
    {43, {55, 62, 64, 69}},  // G6/9 without its third
};

// C major pentatonic from C4; a melody character names a step of it ('.' rests).
constexpr int kScale[] = {60, 62, 64, 67, 69, 72, 74, 76, 79, 81, 84};
// One string per bar, eight eighth notes each.
constexpr std::string_view kMelody[kBars] = {
    "5.7.8.7.", "9...8...", "4.5.7.5.", "8...7...", "5.4.5.7.", "7...5...", "6.8.9.8.", "6.......",
    "a..9..8.", "7.8.....", "7..5..4.", "5.7.....", "4.5.7.9.", "8...7...", "6.5.6.8.", "6...3...",
};

double BeatTime(double beat) { return beat * kBeat; }

Tone Pluck(double start, double hz, double velocity) {
  Tone t;
  t.start = start;
  t.hz = hz;
  t.attack = 0.002;
  t.decay = 0.35;
  t.length = 1.2;
  t.gain = 0.22 * velocity;
  t.partials = {{1, 1}, {2, 0.18}, {3, 0.05}};
  t.brightDecay = 2;
  t.fmRatio = 1;
  t.fmIndex = 1.5;
  t.fmDecay = 0.06;
  return t;
}

Tone Bass(double start, double hz, double length, double gain) {
  Tone t;
  t.start = start;
  t.hz = hz;
  t.attack = 0.03;
  t.decay = 1.0;
  t.length = length;
  t.gain = gain;
  t.partials = {{1, 1}, {2, 0.3}, {3, 0.08}};
  return t;
}

// Notes that ring past the loop end come back in at its start, so the loop has no seam.
void Fold(Buffer& b) {
  for (std::size_t i = kLoop; i < b.size(); ++i) b[i - kLoop] += b[i];
  b.resize(kLoop);
}

// Runs `process` over the loop twice and keeps the second pass: filters, echoes and the room
// then start in the state the loop's end leaves them in, exactly as when the music repeats.
template <typename Process>
void AroundTheLoop(Buffer& b, Process process) {
  for (std::size_t i = 0; i < kLoop; ++i) process(b[i]);
  for (std::size_t i = 0; i < kLoop; ++i) b[i] = process(b[i]);
}

}  // namespace

Clip MakeMusic() {
  const std::size_t rendered = kLoop + static_cast<std::size_t>(kTail * kRate);
  // Bass and brush need no processing of their own and share one buffer.
  Buffer pads(rendered, 0.0), plucks(rendered, 0.0), rest(rendered, 0.0);

  for (int slot = 0; slot < kBars / 2; ++slot) {
    const Chord& chord = kChords[slot % 4];
    const double start = BeatTime(slot * 8.0);
    for (int note : chord.pad) {
      AddPad(pads, kRate, {.start = start, .hz = NoteHz(note), .hold = BeatTime(8), .attack = 1.2,
                           .release = 1.8, .gain = 0.09, .detuneCents = 5});
    }
    for (int bar = 0; bar < 2; ++bar) {
      const double barStart = start + BeatTime(bar * 4.0);
      AddTone(rest, kRate, Bass(barStart, NoteHz(chord.bass), BeatTime(2.9), 0.35));
      AddTone(rest, kRate, Bass(barStart + BeatTime(3), NoteHz(chord.bass + 7), BeatTime(0.9), 0.2));
    }
  }

  for (int bar = 0; bar < kBars; ++bar) {
    for (int step = 0; step < 8; ++step) {
      const char c = kMelody[bar][step];
      if (c == '.') continue;
      const int degree = c >= 'a' ? 10 + (c - 'a') : c - '0';
      const double velocity = step == 0 ? 1.05 : (step % 2 == 0 ? 1.0 : 0.85);
      AddTone(plucks, kRate, Pluck(BeatTime(bar * 4 + step * 0.5), NoteHz(kScale[degree]), velocity));
    }
    for (int beat : {1, 3}) {
      AddHiss(rest, kRate, {.start = BeatTime(bar * 4 + beat), .length = 0.12, .attack = 0.004,
                             .decay = 0.03, .gain = 0.03, .fromHz = 7000, .toHz = 7000, .q = 0.7,
                             .highpass = true, .seed = static_cast<std::uint64_t>(bar * 4 + beat + 1)});
    }
  }

  Fold(pads);
  Fold(plucks);
  Fold(rest);
  OnePoleLowpass padTone;
  padTone.Set(1800, kRate);
  AroundTheLoop(pads, [&](double x) { return padTone.Process(x); });
  Echo echo(kRate, BeatTime(0.75), 0.3, 3000);
  AroundTheLoop(plucks, [&](double x) { return x + 0.35 * echo.Process(x); });

  Buffer& mix = pads;
  for (std::size_t i = 0; i < kLoop; ++i) mix[i] += plucks[i] + rest[i];
  Room room(kRate, 2.2, 0.4);
  DcBlocker dc(kRate);
  AroundTheLoop(mix, [&](double x) { return dc.Process(x + 0.2 * room.Process(x)); });

  Clip clip;
  clip.name = "sound_bg";
  clip.rate = kRate;
  clip.format = Format::Ogg;
  clip.loop = true;
  clip.pcm = MasterLoop(std::move(mix), -10);
  return clip;
}

}  // namespace sfx
