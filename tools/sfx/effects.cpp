// The sound effects: interface taps, pops, chimes, merges, props and the short fanfares.
#include <cmath>
#include <string>
#include <utility>

#include "clips.h"
#include "voices.h"

namespace sfx {

namespace {

// Every time in seconds below becomes a sample count through this rate, and clip.rate carries the
// same value on to the encoder; the two must agree for pitch and length to come out right.
constexpr int kRate = 44100;

// MIDI note numbers used below.
enum Note : int {
  C4 = 60, A4 = 69, C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, A5 = 81, B5 = 83,
  C6 = 84, D6 = 86, E6 = 88, G6 = 91, A6 = 93, C7 = 96, D7 = 98, E7 = 100, G7 = 103, C8 = 108
};

double Hz(int note) { return NoteHz(note); }

// A glide-up sine with a touch of FM: the "bloop" of a bubble.
Tone Bubble(double start, double fromHz, double toHz, double decay, double gain) {
  Tone t;
  t.start = start;
  t.hz = fromHz;
  t.glideTo = toHz;
  // AddTone shrinks the gap to glideTo by a factor of e per glideTime. From 380 to 980 Hz, the
  // pitch after 30 ms is 980 - 600 * 0.37, about 759 Hz.
  t.glideTime = 0.03;
  t.attack = 0.003;
  t.decay = decay;
  // Four decay times leave the fundamental near 2% of its level, so the short fade at the end of
  // the tone has little left to remove.
  t.length = decay * 4;
  t.gain = gain;
  t.partials = {{1, 1}, {2, 0.2}, {3, 0.05}};
  t.fmRatio = 1;
  t.fmIndex = 0.6;
  t.fmDecay = 0.03;
  return t;
}

// Brass-like note for fanfares: harmonics that open with the FM index, then mellow.
Tone Horn(double start, double hz, double length, double decay, double gain) {
  Tone t;
  t.start = start;
  t.hz = hz;
  t.attack = 0.012;
  t.decay = decay;
  t.length = length;
  t.gain = gain;
  t.partials = {{1, 1}, {2, 0.38}, {3, 0.18}, {4, 0.08}};
  // Adds 1.5 * (ratio - 1) per second to a partial's decay rate. With a decay of 0.45 s the
  // fundamental fades at 2.2 per second and the fourth harmonic at 6.7, which is the mellowing.
  t.brightDecay = 1.5;
  t.fmRatio = 1;
  t.fmIndex = 1.1;
  t.fmDecay = 0.15;
  t.vibratoHz = 5.5;
  t.vibratoDepth = 0.0025;
  return t;
}

void Button(Buffer& b) {
  Tone tick;
  tick.hz = 1850;
  tick.glideTo = 1250;
  tick.glideTime = 0.012;
  tick.attack = 0.0012;
  tick.decay = 0.016;
  tick.length = 0.08;
  tick.partials = {{1, 1}, {2, 0.15}};
  AddTone(b, kRate, tick);
  // The copy keeps the tick's glide time, attack and length, so both layers start and stop
  // together; retiming the tick retimes the body too.
  Tone body = tick;
  body.hz = 430;
  body.glideTo = 300;
  body.decay = 0.02;
  body.gain = 0.35;
  body.partials = {{1, 1}};
  AddTone(b, kRate, body);
  // Equal fromHz and toHz give a sweep of zero octaves, so the noise band stays at one pitch.
  AddHiss(b, kRate, {.length = 0.012, .attack = 0.0004, .decay = 0.003, .gain = 0.3,
                     .fromHz = 4200, .toHz = 4200, .q = 1.2, .seed = 11});
}

void Popup(Buffer& b) {
  AddTone(b, kRate, Bubble(0.0, 380, 980, 0.07, 1.0));
  AddTone(b, kRate, Bubble(0.055, 620, 1400, 0.05, 0.45));
  AddTone(b, kRate, Bell(0.07, Hz(E7), 0.05, 0.1));
  // The room works on what the buffer already holds, so it comes after the voices; a voice added
  // later would stay dry.
  AddRoom(b, kRate, 0.5, 0.08);
}

void Coin(Buffer& b) {
  Tone first = Bell(0.0, Hz(B5), 0.05, 0.75);
  // Bell would ring for 5 * 0.05 = 0.25 s. Cutting it to 75 ms leaves a 5 ms overlap with the next
  // note at 70 ms, so the two pitches follow each other instead of blurring.
  first.length = 0.075;
  AddTone(b, kRate, first);
  AddTone(b, kRate, Bell(0.07, Hz(E6), 0.16, 1.0));
  AddTone(b, kRate, Bell(0.07, Hz(E7), 0.06, 0.12));  // glint an octave up
  AddRoom(b, kRate, 0.8, 0.12);
}

void LevelUp(Buffer& b) {
  const int arpeggio[] = {C5, E5, G5, C6};
  // Notes start at 0, 75, 150 and 225 ms, which puts the chord at 0.3 s on the next step of the
  // same rhythm. The last one lasts until 0.425 s and bridges into the chord.
  for (int i = 0; i < 4; ++i) AddTone(b, kRate, Horn(i * 0.075, Hz(arpeggio[i]), 0.2, 0.12, 0.5));
  for (int note : {C5, E5, G5, C6, E6}) AddTone(b, kRate, Horn(0.3, Hz(note), 0.9, 0.45, 0.3));
  AddTone(b, kRate, Horn(0.3, Hz(C4), 0.9, 0.5, 0.3));
  AddTone(b, kRate, Bell(0.33, Hz(G6), 0.25, 0.22));
  AddTone(b, kRate, Bell(0.40, Hz(C7), 0.25, 0.2));
  AddHiss(b, kRate, {.start = 0.3, .length = 0.6, .attack = 0.02, .decay = 0.15, .gain = 0.05,
                     .fromHz = 7000, .toHz = 7000, .q = 0.7, .highpass = true, .seed = 21});
  AddRoom(b, kRate, 1.2, 0.2);
}

void Victory(Buffer& b) {
  const int motif[] = {G5, C6, E6};
  for (int i = 0; i < 3; ++i) {
    AddTone(b, kRate, Mallet(i * 0.1, Hz(motif[i]), 0.18, 0.6));
    AddTone(b, kRate, Bell(i * 0.1, Hz(motif[i]), 0.12, 0.25));
  }
  AddTone(b, kRate, Mallet(0.3, Hz(G6), 0.4, 0.7));
  AddTone(b, kRate, Bell(0.3, Hz(G6), 0.35, 0.3));
  for (int note : {C5, E5, G5}) {
    // The pads enter 20 ms ahead of the final strike because of their 60 ms attack: at 0.3 s they
    // have reached a quarter of their level, and they are full at 0.34 s.
    AddPad(b, kRate, {.start = 0.28, .hz = Hz(note), .hold = 0.5, .attack = 0.06, .release = 0.55,
                      .gain = 0.35, .detuneCents = 6});
  }
  AddTone(b, kRate, Horn(0.3, Hz(C4), 1.0, 0.4, 0.35));
  const int sparkle[] = {C7, E7, G7, C8};
  // C8 is about 4186 Hz, so its 5.43 partial would lie near 22.7 kHz; AddTone skips it because it
  // is above 0.45 * kRate = 19845 Hz.
  for (int i = 0; i < 4; ++i) AddTone(b, kRate, Bell(0.55 + i * 0.07, Hz(sparkle[i]), 0.12, 0.12));
  AddRoom(b, kRate, 1.4, 0.22);
}

void Achievement(Buffer& b) {
  int i = 0;
  for (int note : {F5, A5, C6}) AddTone(b, kRate, Bell(0.025 * i++, Hz(note), 0.22, 0.45));
  // Without this reset the second roll would carry on from 3 and start at 0.29 s, late against the
  // mallet and hiss at 0.2 s.
  i = 0;
  for (int note : {C6, E6, G6, C7}) AddTone(b, kRate, Bell(0.2 + 0.03 * i++, Hz(note), 0.35, 0.45));
  AddTone(b, kRate, Mallet(0.2, Hz(C5), 0.3, 0.3));
  AddHiss(b, kRate, {.start = 0.2, .length = 0.5, .attack = 0.03, .decay = 0.12, .gain = 0.05,
                     .fromHz = 6500, .toHz = 6500, .q = 0.7, .highpass = true, .seed = 31});
  AddRoom(b, kRate, 1.1, 0.2);
}

void Task(Buffer& b) {
  AddTone(b, kRate, Mallet(0.0, Hz(A5), 0.12, 0.7));
  AddTone(b, kRate, Bell(0.0, Hz(A5), 0.08, 0.3));
  // A fifth above the first note. Each note is a mallet for the strike plus a quieter bell at the
  // same pitch and time for the ring, so the pair must be moved together.
  AddTone(b, kRate, Mallet(0.085, Hz(E6), 0.22, 0.8));
  AddTone(b, kRate, Bell(0.085, Hz(E6), 0.18, 0.35));
  AddRoom(b, kRate, 0.8, 0.14);
}

void PiecePlaced(Buffer& b) {
  Tone knock;
  knock.hz = 900;
  knock.glideTo = 620;
  knock.glideTime = 0.01;
  knock.attack = 0.001;
  knock.decay = 0.014;
  knock.length = 0.07;
  knock.partials = {{1, 1}, {2.7, 0.2}};
  // The 2.7 partial decays at 1 / 0.014 + 20 * 1.7 = 105 per second, gone in under 10 ms steps of
  // 1/e, while the fundamental keeps its 14 ms.
  knock.brightDecay = 20;
  AddTone(b, kRate, knock);
  // Inherits the knock's timing. The inherited brightDecay has no effect here, since it scales
  // with ratio - 1 and the single partial has ratio 1.
  Tone thump = knock;
  thump.hz = 170;
  thump.glideTo = 120;
  thump.decay = 0.022;
  thump.gain = 0.6;
  thump.partials = {{1, 1}};
  AddTone(b, kRate, thump);
  AddHiss(b, kRate, {.length = 0.01, .attack = 0.0003, .decay = 0.003, .gain = 0.35,
                     .fromHz = 2200, .toHz = 2200, .q = 1.5, .seed = 41});
}

void PathStep(Buffer& b) {
  Tone blip;
  blip.hz = Hz(E6);
  // Written as a share of the start pitch, so the drop stays the same interval if the note is
  // changed.
  blip.glideTo = Hz(E6) * 0.9;
  blip.glideTime = 0.02;
  blip.attack = 0.001;
  blip.decay = 0.02;
  blip.length = 0.065;
  blip.partials = {{1, 1}, {2, 0.12}};
  blip.fmRatio = 2;
  blip.fmIndex = 0.8;
  blip.fmDecay = 0.01;
  AddTone(b, kRate, blip);
}

void ClearGame1(Buffer& b) {
  // The sweep moves evenly in octaves: halfway, at 80 ms, the band is at sqrt(600 * 5000), about
  // 1730 Hz, and the attack peaks. It nears 5000 Hz as the bells strike at 0.15 s.
  AddHiss(b, kRate, {.length = 0.2, .attack = 0.08, .decay = 0.05, .gain = 0.3, .fromHz = 600,
                     .toHz = 5000, .sweepTime = 0.16, .q = 1.4, .seed = 51});
  AddTone(b, kRate, Bubble(0.0, 330, 880, 0.08, 0.45));
  AddTone(b, kRate, Bubble(0.14, 520, 1040, 0.04, 0.7));
  AddTone(b, kRate, Bell(0.15, Hz(C6), 0.18, 0.6));
  AddTone(b, kRate, Bell(0.15, Hz(G6), 0.16, 0.45));
  AddTone(b, kRate, Bell(0.18, Hz(E7), 0.08, 0.15));
  AddRoom(b, kRate, 0.8, 0.14);
}

void ClearGame2(Buffer& b) {
  AddTone(b, kRate, Bubble(0.0, 500, 900, 0.04, 0.55));
  AddTone(b, kRate, Bubble(0.045, 650, 1200, 0.04, 0.6));
  AddTone(b, kRate, Bubble(0.09, 800, 1500, 0.045, 0.65));
  AddTone(b, kRate, Bell(0.12, Hz(D6), 0.17, 0.55));
  AddTone(b, kRate, Bell(0.12, Hz(A6), 0.15, 0.4));
  AddTone(b, kRate, Mallet(0.12, Hz(D7), 0.07, 0.2));
  AddRoom(b, kRate, 0.8, 0.14);
}

void NewNumber(Buffer& b) {
  const int run[] = {C6, D6, E6, G6, A6, C7};
  // Strikes come 35 ms apart while the gain climbs from 0.3 to 0.6, so the run leans towards its
  // last note at 0.175 s.
  for (int i = 0; i < 6; ++i) AddTone(b, kRate, Bell(0.035 * i, Hz(run[i]), 0.2, 0.3 + 0.06 * i));
  AddHiss(b, kRate, {.start = 0.03, .length = 0.4, .attack = 0.1, .decay = 0.08, .gain = 0.06,
                     .fromHz = 6000, .toHz = 9000, .sweepTime = 0.25, .q = 0.8, .seed = 61});
  AddRoom(b, kRate, 1.0, 0.18);
}

void Bomb(Buffer& b) {
  // Built in a buffer of its own that starts empty and grows as voices are added; the silent
  // buffer passed in is replaced at the end.
  Buffer boom;
  Tone body;
  body.hz = 110;
  body.glideTo = 38;
  body.glideTime = 0.09;
  body.attack = 0.002;
  body.decay = 0.22;
  body.length = 0.8;
  body.partials = {{1, 1}, {2, 0.35}, {3, 0.1}};
  AddTone(boom, kRate, body);
  AddHiss(boom, kRate, {.length = 0.7, .attack = 0.001, .decay = 0.12, .gain = 0.9, .fromHz = 2500,
                        .toHz = 150, .sweepTime = 0.35, .q = 0.7, .seed = 71});
  // Needs a seed different from the long blast's: both bursts start together, and the same seed
  // would feed the same noise stream to both layers.
  AddHiss(boom, kRate, {.length = 0.03, .attack = 0.0005, .decay = 0.008, .gain = 0.4,
                        .fromHz = 3000, .toHz = 3000, .q = 1, .seed = 72});
  // Soft saturation rounds the blast off; two gentle low-passes keep it warm rather than harsh.
  OnePoleLowpass first, second;
  first.Set(3500, kRate);
  second.Set(3500, kRate);
  // Saturation comes first so that the low-passes also soften the harmonics it creates. Tanh keeps
  // the signal within 1 however many layers pile up: an input of 1.0 becomes about 0.92.
  for (double& s : boom) s = second.Process(first.Process(Tanh(1.6 * s)));
  // The longest voice ends at 0.8 s, so this adds 50 ms of silence for the room to ring into and
  // cuts nothing. Keep it in step with this sound's seconds in kDesigns.
  boom.resize(static_cast<std::size_t>(0.85 * kRate), 0.0);
  AddRoom(boom, kRate, 1.0, 0.15, 0.5);
  b = std::move(boom);
}

void Hammer(Buffer& b) {
  Tone thunk;
  thunk.hz = 240;
  thunk.glideTo = 120;
  thunk.glideTime = 0.02;
  thunk.attack = 0.001;
  thunk.decay = 0.05;
  thunk.length = 0.25;
  thunk.partials = {{1, 1}, {2, 0.3}};
  AddTone(b, kRate, thunk);
  AddHiss(b, kRate, {.length = 0.06, .attack = 0.0005, .decay = 0.02, .gain = 0.5,
                     .fromHz = 1200, .toHz = 700, .sweepTime = 0.05, .q = 1.5, .seed = 81});
  Tone ping;
  ping.start = 0.003;
  ping.hz = 1480;
  ping.attack = 0.001;
  ping.decay = 0.09;
  ping.length = 0.35;
  ping.gain = 0.28;
  // Ratios that are not whole numbers keep the partials from fusing into one musical note, which
  // makes the ping sound like struck metal.
  ping.partials = {{1, 1}, {2.76, 0.5}, {5.4, 0.25}};
  ping.brightDecay = 4;
  AddTone(b, kRate, ping);
  AddRoom(b, kRate, 0.7, 0.12);
}

void StarProp(Buffer& b) {
  const int twinkle[] = {G6, C7, A6, E7, D7, G7, E7, C8};
  for (int i = 0; i < 8; ++i)
    AddTone(b, kRate, Bell(0.02 + 0.05 * i, Hz(twinkle[i]), 0.12, 0.4 - 0.02 * i));
  AddHiss(b, kRate, {.length = 0.5, .attack = 0.15, .decay = 0.12, .gain = 0.08, .fromHz = 3000,
                     .toHz = 9000, .sweepTime = 0.4, .q = 0.9, .seed = 91});
  for (int note : {C6, E6, G6}) {
    // Starts from a Horn and slows its attack to 0.1 s, so the chord swells in behind the
    // twinkles. AddTone holds off the decay until the attack is over.
    Tone glow = Horn(0.05, Hz(note), 0.8, 0.4, 0.12);
    glow.attack = 0.1;
    glow.vibratoHz = 6;
    glow.vibratoDepth = 0.004;
    AddTone(b, kRate, glow);
  }
  AddRoom(b, kRate, 1.2, 0.22);
}

void Stars(Buffer& b) {
  const int dings[] = {C6, E6, G6};
  for (int i = 0; i < 3; ++i) {
    AddTone(b, kRate, Mallet(0.14 * i, Hz(dings[i]), 0.3, 0.55));
    AddTone(b, kRate, Bell(0.14 * i, Hz(dings[i]), 0.25, 0.3));
  }
  // The closing chord falls at 0.42 s, where a fourth ding would have been (3 * 0.14), rolled in
  // steps of 20 ms.
  int i = 0;
  for (int note : {C6, G6, C7, E7}) AddTone(b, kRate, Bell(0.42 + 0.02 * i++, Hz(note), 0.4, 0.22));
  AddHiss(b, kRate, {.start = 0.42, .length = 0.5, .attack = 0.05, .decay = 0.15, .gain = 0.05,
                     .fromHz = 7000, .toHz = 7000, .q = 0.7, .highpass = true, .seed = 101});
  AddRoom(b, kRate, 1.2, 0.2);
}

struct Design {
  const char* name;
  // Sets the starting buffer size and the length handed to MasterEffect. Voices may run longer and
  // grow the buffer: the last coin bell ends at 0.87 s against 0.55 s here.
  double seconds;
  double peakDb;
  double fadeOut;  // seconds of fade at the end
  // Receives a zeroed buffer and may add to it, lengthen it or swap it for another, as Bomb does.
  void (*render)(Buffer&);
};

// Frequent taps sit a little lower than rewards so that they never tire the ear.
constexpr Design kDesigns[] = {
    {"sound_eff_button", 0.09, -4.5, 0.01, Button},
    {"sound_eff_popup", 0.26, -3.5, 0.04, Popup},
    {"sound_eff_coin", 0.55, -3, 0.12, Coin},
    {"sound_eff_levelUp", 1.3, -3, 0.3, LevelUp},
    {"sound_eff_victory", 1.45, -3, 0.3, Victory},
    {"sound_eff_achive", 1.0, -3, 0.25, Achievement},
    {"sound_eff_task", 0.65, -3, 0.15, Task},
    {"sound_eff_click_1", 0.075, -4.5, 0.01, PiecePlaced},
    {"sound_eff_click_2", 0.07, -5, 0.01, PathStep},
    {"sound_eff_clear_1", 0.55, -3, 0.12, ClearGame1},
    {"sound_eff_clear_2", 0.5, -3, 0.12, ClearGame2},
    {"sound_eff_newNum", 0.75, -3, 0.2, NewNumber},
    {"sound_eff_item_bomb", 0.85, -3, 0.2, Bomb},
    {"sound_eff_item_hammer", 0.45, -3, 0.1, Hammer},
    {"sound_eff_item_star", 0.95, -3, 0.25, StarProp},
    {"sound_eff_star_2", 1.1, -3, 0.3, Stars},
};

}  // namespace

// Gives each design a fresh buffer, so no sound can leak into the next, and returns the clips in
// table order.
std::vector<Clip> MakeEffects() {
  std::vector<Clip> clips;
  for (const Design& d : kDesigns) {
    Buffer buffer(static_cast<std::size_t>(d.seconds * kRate), 0.0);
    d.render(buffer);
    Clip clip;
    clip.name = d.name;
    clip.rate = kRate;
    clip.pcm = MasterEffect(std::move(buffer), kRate, d.seconds, d.peakDb, d.fadeOut);
    clips.push_back(std::move(clip));
  }
  return clips;
}

std::vector<Clip> MakeAll() {
  std::vector<Clip> clips = MakeEffects();
  clips.push_back(MakeMusic());
  return clips;
}

}  // namespace sfx
