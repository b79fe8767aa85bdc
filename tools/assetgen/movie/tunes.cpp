/*
 * Synthesizes three short looping-style tunes as 16-bit interleaved stereo, from note lists and
 * oscillators alone. render() fetches a Score from score(), lengthens its closing notes, then has
 * renderNote() add each note into one shared floating-point Mix. Echo, end fades and peak scaling
 * follow in that order, since each works on the levels the step before it left. All tunes fill the
 * same kSamplesPerClip frames, so a tune's number of beats sets its tempo. The noise is seeded
 * from the note's position in the list, so repeated calls give the same samples.
 */
#include "tunes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace tunes {

namespace {

constexpr double kPi = 3.14159265358979323846;

// 2^(k/12), so that no pow() is needed for a pitch.
constexpr double kSemitone[12] = {1.0,
                                  1.0594630943592953,
                                  1.122462048309373,
                                  1.189207115002721,
                                  1.2599210498948732,
                                  1.3348398541700344,
                                  1.4142135623730951,
                                  1.4983070768766815,
                                  1.5874010519681994,
                                  1.681792830507429,
                                  1.7817974362806785,
                                  1.8877486253633868};

// Splits the pitch into whole octaves and a semitone remainder. Middle C, 60, is 39 semitones
// above A0: remainder 3 and 3 octaves, so 27.5 * 1.1892 * 8 = 261.63 Hz. The pitch must be at
// least 21, because a negative remainder would index before the table; the lowest pitch in the
// scores is 38.
double midiFrequency(int midi) {
  // 440 Hz is A4 = 69; start from A0 = 21 (27.5 Hz) and double per octave.
  const int fromA0 = midi - 21;
  double f = 27.5 * kSemitone[fromA0 % 12];
  for (int i = 0; i < fromA0 / 12; ++i) f *= 2.0;
  return f;
}

// Per-sample factor of an exponential decay with time constant tau seconds.
double decayFactor(double tau) { return 1.0 - 1.0 / (tau * kSampleRate); }

// The order matters: renderNote() and holdLast() tell drums from pitched voices by comparing with
// Kick, so pitched voices go before Kick and drums from Kick on.
enum class Voice { EPiano, Bass, Pad, Bell, Accordion, Lead, Pluck, Kick, Snare, Hat };

// The scores fill this by position in braces, so reordering the fields silently changes the music.
struct Note {
  // Counted from the start of the clip; fractions are off-beats.
  double beat;
  double length;  // beats
  int midi;       // pitch; unused by drums
  Voice voice;
  double gain;
  // Must stay within 0 to 1, since renderNote() takes the square root of both pan and 1 - pan.
  double pan;  // 0 left .. 1 right
};

struct Mix {
  std::vector<double> left, right;
  // Both channels start as silence, which renderNote() relies on because it only adds to them.
  explicit Mix(size_t n) : left(n), right(n) {}
};

// Deterministic white noise in [-1, 1).
struct Noise {
  // Must not be zero: the xor and shift steps would keep it at zero and next() would return -1 for
  // ever.
  uint32_t state;
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return double(state) / 2147483648.0 - 1.0;
  }
};

// Adds one note to the mix, sample by sample, as waveform times envelope times channel gain. Notes
// may overlap freely, because existing content is summed with and not replaced; nothing is clipped
// here, as render() scales the finished mix.
void renderNote(const Note& note, int samplesPerBeat, uint32_t seed, Mix& mix) {
  const size_t total = mix.left.size();
  const size_t start = size_t(note.beat * samplesPerBeat + 0.5);
  const size_t held = size_t(note.length * samplesPerBeat + 0.5);
  const double f = note.voice >= Voice::Kick ? 0.0 : midiFrequency(note.midi);
  const double dt = 1.0 / kSampleRate;

  double releaseTau = 0.08, attack = 0.004, decayTau = 1.0, sustain = 0.0;
  // With a sustain of 0 the note dies away even while held; with a higher one it settles at that
  // fraction of its peak until the release. Attack and the two time constants are in seconds, so
  // they do not change with tempo.
  switch (note.voice) {
    case Voice::EPiano:
      attack = 0.003;
      decayTau = 0.9;
      sustain = 0.0;
      releaseTau = 0.09;
      break;
    case Voice::Bass:
      attack = 0.004;
      decayTau = 0.5;
      sustain = 0.55;
      releaseTau = 0.05;
      break;
    case Voice::Pad:
      attack = 0.22;
      decayTau = 1.5;
      sustain = 0.8;
      releaseTau = 0.25;
      break;
    case Voice::Bell:
      attack = 0.002;
      decayTau = 0.65;
      sustain = 0.0;
      releaseTau = 0.35;
      break;
    case Voice::Accordion:
      attack = 0.012;
      decayTau = 0.6;
      sustain = 0.8;
      releaseTau = 0.04;
      break;
    case Voice::Lead:
      attack = 0.005;
      decayTau = 0.25;
      sustain = 0.65;
      releaseTau = 0.05;
      break;
    case Voice::Pluck:
      attack = 0.002;
      decayTau = 0.22;
      sustain = 0.0;
      releaseTau = 0.05;
      break;
    case Voice::Kick:
      attack = 0.001;
      decayTau = 0.16;
      sustain = 0.0;
      releaseTau = 0.16;
      break;
    case Voice::Snare:
      attack = 0.001;
      decayTau = 0.08;
      sustain = 0.0;
      releaseTau = 0.08;
      break;
    case Voice::Hat:
      attack = 0.001;
      decayTau = 0.025;
      sustain = 0.0;
      releaseTau = 0.025;
      break;
  }
  // At least one sample, so that the division in the attack ramp is never by zero.
  const size_t attackSamples = std::max<size_t>(1, size_t(attack * kSampleRate));
  // Seven time constants bring the release down to e^-7, about 0.0009 of its start, so stopping
  // there is not heard as a cut.
  const size_t tail = size_t(7.0 * releaseTau * kSampleRate);
  const double decay = decayFactor(decayTau);
  const double release = decayFactor(releaseTau);
  // Constant-power pan without trigonometry: sqrt is exact in IEEE arithmetic.
  const double gainL = std::sqrt(1.0 - note.pan) * note.gain;
  // The squares of the two gains add up to the square of the note's gain. At pan 0.25 the factors
  // are 0.866 left and 0.5 right; at the centre both are 0.707.
  const double gainR = std::sqrt(note.pan) * note.gain;

  double level = 0.0;      // envelope after attack: 1 decaying to sustain
  double decayPart = 1.0;  // the part above sustain
  double releaseLevel = 1.0;
  double bright = 1.0;  // timbre envelope, falls faster than the level
  const double brightFall = decayFactor(note.voice == Voice::Bass ? 0.12 : 0.3);
  // Phases count cycles, not radians, and are never wrapped, since sineCycles() drops the whole
  // part itself.
  double phase = 0.0, phase2 = 0.0, phase3 = 0.0, vibPhase = 0.0;
  double kickFreq = 140.0;
  const double kickFall = decayFactor(0.03);
  // The unsigned product wraps, which is well defined and spreads consecutive seeds far apart, so
  // that neighbouring drum hits do not start with similar noise.
  Noise noise{seed * 2654435761u + 12345u};
  double lastNoise = 0.0;

  // The second condition cuts off notes and release tails that reach past the end of the clip;
  // they do not wrap round to its start.
  for (size_t i = 0; i < held + tail && start + i < total; ++i) {
    const double t = double(i) * dt;
    double env;
    if (i < attackSamples) {
      env = double(i) / double(attackSamples);
    } else {
      // decayPart is still 1 on the first pass, so the level begins at exactly 1, where the attack
      // ramp ends, and the envelope has no step.
      level = sustain + (1.0 - sustain) * decayPart;
      decayPart *= decay;
      env = level;
    }
    if (i >= held) {
      // The release multiplies whatever level the note has reached, starting from a factor of 1,
      // so letting go causes no jump even when it falls within the attack.
      env *= releaseLevel;
      releaseLevel *= release;
    }
    bright *= brightFall;

    double s = 0.0;
    switch (note.voice) {
      // Phase modulation by a sine of the same frequency. The depth falls from about 0.32 to 0.04
      // cycles, so a bright strike mellows towards a plain sine.
      case Voice::EPiano: {
        const double index = 0.28 * bright + 0.04;
        s = sineCycles(phase + index * sineCycles(phase)) + 0.12 * bright * sineCycles(phase * 7.0);
        phase += f * dt;
        break;
      }
      // Harmonic k has amplitude (0.35 + 0.65 * bright)^(k-1) / k. It starts like a sawtooth, 1/k;
      // once bright has gone, the third harmonic is down from 0.333 to 0.35^2 / 3 = 0.041.
      case Voice::Bass: {
        for (int k = 1; k <= 6; ++k) {
          double a = 1.0 / k;
          for (int j = 1; j < k; ++j) a *= 0.35 + 0.65 * bright;
          s += a * sineCycles(phase * k);
        }
        s *= 0.6;
        phase += f * dt;
        break;
      }
      // Three oscillators 0.3 percent apart start in step and drift, giving a slow swell: at
      // 261.63 Hz neighbours beat about 0.8 times a second.
      case Voice::Pad: {
        for (double* p : {&phase, &phase2, &phase3}) {
          s += sineCycles(*p) + 0.3 * sineCycles(*p * 2.0) + 0.12 * sineCycles(*p * 3.0);
        }
        s /= 3.0;
        phase += f * dt;
        phase2 += f * 1.003 * dt;
        phase3 += f * 0.997 * dt;
        break;
      }
      // The modulator runs at 3.5 times the pitch, and this non-integer ratio gives the clang of
      // partials that are not harmonics. As bright fades, only the fundamental is left.
      case Voice::Bell: {
        const double index = 0.18 * bright;
        s = 0.7 * sineCycles(phase + index * sineCycles(phase * 3.5)) +
            0.3 * sineCycles(phase * 2.0) * bright;
        phase += f * dt;
        break;
      }
      // Two sets of harmonics 0.4 percent apart beat like paired reeds, about 1.8 times a second
      // at 440 Hz, under a 5 Hz tremolo of 8 percent.
      case Voice::Accordion: {
        static constexpr double a[] = {1.0, 0.6, 0.45, 0.3, 0.2, 0.12};
        for (int k = 1; k <= 6; ++k)
          s += a[k - 1] * (sineCycles(phase * k) + sineCycles(phase2 * k));
        s *= 0.28 * (1.0 + 0.08 * sineCycles(5.0 * t));
        phase += f * dt;
        phase2 += f * 1.004 * dt;
        break;
      }
      // Odd harmonics at 1/k approach a square wave.
      case Voice::Lead: {
        for (int k = 1; k <= 7; k += 2) s += sineCycles(phase * k) / k;
        s *= 0.8;
        // The vibrato changes the phase step and not the phase itself, so the waveform stays
        // continuous when it sets in after 0.12 s.
        const double vibrato = t > 0.12 ? 0.004 * sineCycles(vibPhase) : 0.0;
        vibPhase += 5.5 * dt;
        phase += f * (1.0 + vibrato) * dt;
        break;
      }
      // Like the bass but with no floor: harmonic k has amplitude bright^(k-1) / k, so the upper
      // ones vanish and the tone ends as a sine.
      case Voice::Pluck: {
        for (int k = 1; k <= 8; ++k) {
          double a = 1.0 / k;
          for (int j = 1; j < k; ++j) a *= bright;
          s += a * sineCycles(phase * k);
        }
        s *= 0.5;
        phase += f * dt;
        break;
      }
      // The pitch drops from 190 Hz towards 50 Hz with a time constant of 0.03 s, and is about 101
      // Hz after that time.
      case Voice::Kick:
        s = sineCycles(phase);
        phase += (50.0 + kickFreq) * dt;
        kickFreq *= kickFall;
        break;
      // Subtracting half the previous noise value thins out the low frequencies; a fading 185 Hz
      // tone supplies the body of the drum.
      case Voice::Snare: {
        const double n = noise.next();
        s = 0.6 * (n - 0.5 * lastNoise) + 0.5 * sineCycles(phase) * bright;
        lastNoise = n;
        phase += 185.0 * dt;
        break;
      }
      // The full difference of successive noise values cancels slow movement entirely, leaving
      // mostly hiss.
      case Voice::Hat: {
        const double n = noise.next();
        s = n - lastNoise;
        lastNoise = n;
        break;
      }
    }
    s *= env;
    mix.left[start + i] += s * gainL;
    mix.right[start + i] += s * gainR;
  }
}

// One tune before rendering. The order of the notes does not affect their timing, but it does
// decide the noise seed each drum hit gets.
struct Score {
  TuneInfo info;
  std::vector<Note> notes;
  double echo;  // feedback of the ping-pong echo
  // The echo delay as a fraction of a beat: 3 and 4 mean three quarters of a beat. It must come to
  // more than zero samples.
  int echoBeatsNum, echoBeatsDen;
};

struct MelodyNote {
  double beat, length;
  int midi;
};

// Appends the line with one voice, gain and pan for all its notes; transpose is in semitones, so
// 12 is an octave up.
void addMelody(Score& s, const std::vector<MelodyNote>& m, Voice v, double gain, double pan,
               int transpose = 0) {
  for (const auto& n : m) s.notes.push_back({n.beat, n.length, n.midi + transpose, v, gain, pan});
}

// The last note of a clip holds to its end, so the tune never falls silent before the gap.
void holdLast(Score& s) {
  const double end = s.info.beats;
  // Applies to each pitched note that ends within the last 1.01 beats, not just one; the extra
  // 0.01 takes in notes ending exactly a beat early. In the waltz, the note at beat 21 with length
  // 2 ends at 23, past 22.99, and becomes 24 - 21 + 1 = 4 beats long. The added beat puts its
  // release beyond the clip.
  for (auto& n : s.notes)
    if (n.voice < Voice::Kick && n.beat + n.length > end - 1.01) n.length = end - n.beat + 1.0;
}

Score sunnyDial() {
  Score s{{"Sunny Dial", 16, 4, kSamplesPerClip / 16}, {}, 0.22, 3, 4};
  // C, Am, F, G; the G leads back into the C when the section starts over.
  addMelody(s, {{0, 1, 76},    {1, 0.5, 79},    {1.5, 0.5, 76}, {2, 1, 84},     {3, 1, 79},
                {4, 1, 81},    {5, 0.5, 79},    {5.5, 0.5, 76}, {6, 1, 76},     {7, 1, 74},
                {8, 1, 72},    {9, 0.5, 74},    {9.5, 0.5, 77}, {10, 1, 81},    {11, 1, 79},
                {12, 0.5, 77}, {12.5, 0.5, 76}, {13, 1, 74},    {14, 0.75, 71}, {14.75, 0.25, 72},
                {15, 1, 74}},
            Voice::EPiano, 0.55, 0.45);
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  const int bass[4][2] = {{48, 55}, {45, 52}, {41, 48}, {43, 50}};
  for (int bar = 0; bar < 4; ++bar) {
    const double b0 = bar * 4.0;
    for (int k = 0; k < 3; ++k)
      s.notes.push_back({b0, 4.0, chords[bar][k], Voice::Pad, 0.10, k == 1 ? 0.25 : 0.75});
    for (int beat = 0; beat < 4; ++beat) {
      // Alternates the chord's root and the fifth above it, beat by beat.
      s.notes.push_back({b0 + beat, 0.9, bass[bar][beat % 2], Voice::Bass, 0.42, 0.5});
      // Drums pass 0 as their pitch, which renderNote() never looks up.
      if (beat % 2 == 0) s.notes.push_back({b0 + beat, 0.5, 0, Voice::Kick, 0.5, 0.5});
      if (beat % 2 == 1) s.notes.push_back({b0 + beat, 0.5, 0, Voice::Snare, 0.16, 0.4});
      for (double e : {0.0, 0.5})
        s.notes.push_back({b0 + beat + e, 0.2, 0, Voice::Hat, e > 0 ? 0.07 : 0.045, 0.7});
    }
    // Off-beat piano chords for a little lift.
    for (double e : {1.5, 3.5})
      for (int k = 0; k < 3; ++k)
        s.notes.push_back({b0 + e, 0.4, chords[bar][k] + 12, Voice::EPiano, 0.12, 0.65});
  }
  return s;
}

Score littleWaltz() {
  Score s{{"Little Waltz", 24, 3, kSamplesPerClip / 24}, {}, 0.25, 3, 2};
  // G, D7, G, C, G, Em, D7, D7.
  const std::vector<MelodyNote> melody = {
      {0, 2, 74},  {2, 1, 71},  {3, 2, 69},  {5, 1, 72},  {6, 1, 71},  {7, 1, 74},  {8, 1, 79},
      {9, 2, 76},  {11, 1, 72}, {12, 2, 74}, {14, 1, 71}, {15, 1, 71}, {16, 1, 76}, {17, 1, 79},
      {18, 1, 78}, {19, 1, 76}, {20, 1, 74}, {21, 2, 72}, {23, 1, 69}};
  // The same melody twice: bells an octave up carry it, with a quiet accordion at written pitch on
  // the other side of the centre.
  addMelody(s, melody, Voice::Bell, 0.5, 0.4, 12);
  addMelody(s, melody, Voice::Accordion, 0.16, 0.6);
  // The bass supplies the root that the D7 chords leave out: they hold only A, C and F sharp, over
  // D = 38.
  const int roots[8] = {43, 38, 43, 48, 43, 40, 38, 38};
  const int chords[8][3] = {{59, 62, 67}, {57, 60, 66}, {59, 62, 67}, {60, 64, 67},
                            {59, 62, 67}, {59, 64, 67}, {57, 60, 66}, {57, 60, 66}};
  for (int bar = 0; bar < 8; ++bar) {
    const double b0 = bar * 3.0;
    s.notes.push_back({b0, 1.0, roots[bar], Voice::Bass, 0.5, 0.5});
    for (double beat : {1.0, 2.0})
      for (int k = 0; k < 3; ++k)
        s.notes.push_back({b0 + beat, 0.55, chords[bar][k], Voice::Accordion, 0.09, 0.7});
    s.notes.push_back({b0, 0.3, 0, Voice::Hat, 0.05, 0.8});
  }
  return s;
}

Score polkaHop() {
  Score s{{"Polka Hop", 32, 2, kSamplesPerClip / 32}, {}, 0.16, 3, 4};
  // D D A7 D | G D A7 D | D D A7 D | G D A7 A7.
  addMelody(s, {{0, .5, 69},    {.5, .5, 74},   {1, .5, 78},    {1.5, .5, 74},  {2, .5, 81},
                {2.5, .5, 78},  {3, 1, 74},     {4, .5, 76},    {4.5, .5, 79},  {5, .5, 73},
                {5.5, .5, 76},  {6, 1, 74},     {7, 1, 69},     {8, .5, 71},    {8.5, .5, 74},
                {9, .5, 79},    {9.5, .5, 83},  {10, .5, 81},   {10.5, .5, 78}, {11, 1, 74},
                {12, .5, 76},   {12.5, .5, 78}, {13, .5, 79},   {13.5, .5, 76}, {14, 1, 74},
                {15, .5, 78},   {15.5, .5, 81}, {16, .5, 69},   {16.5, .5, 74}, {17, .5, 78},
                {17.5, .5, 81}, {18, .5, 83},   {18.5, .5, 81}, {19, 1, 78},    {20, .5, 79},
                {20.5, .5, 76}, {21, .5, 73},   {21.5, .5, 76}, {22, 1, 74},    {23, .5, 78},
                {23.5, .5, 74}, {24, .5, 71},   {24.5, .5, 74}, {25, .5, 79},   {25.5, .5, 83},
                {26, .5, 81},   {26.5, .5, 78}, {27, .5, 74},   {27.5, .5, 78}, {28, .5, 76},
                {28.5, .5, 79}, {29, .5, 78},   {29.5, .5, 76}, {30, .5, 73},   {30.5, .5, 76},
                {31, 1, 69}},
            Voice::Lead, 0.36, 0.5);
  // These values index the rows of chords and bass below, so the three must keep the same order.
  enum { D, A7, G };
  const int bars[16] = {D, D, A7, D, G, D, A7, D, D, D, A7, D, G, D, A7, A7};
  const int chords[3][3] = {{62, 66, 69}, {61, 64, 67}, {59, 62, 67}};
  const int bass[3][2] = {{38, 45}, {45, 40}, {43, 50}};
  for (int bar = 0; bar < 16; ++bar) {
    const double b0 = bar * 2.0;
    const int c = bars[bar];
    // Bass and kick fall on the beat, and chord, snare and hat half a beat later, which makes the
    // polka's bounce.
    for (int beat = 0; beat < 2; ++beat) {
      s.notes.push_back({b0 + beat, 0.45, bass[c][beat], Voice::Bass, 0.5, 0.5});
      s.notes.push_back({b0 + beat, 0.4, 0, Voice::Kick, 0.42, 0.5});
      s.notes.push_back({b0 + beat + 0.5, 0.4, 0, Voice::Snare, 0.13, 0.35});
      s.notes.push_back({b0 + beat + 0.5, 0.15, 0, Voice::Hat, 0.06, 0.75});
      for (int k = 0; k < 3; ++k)
        s.notes.push_back({b0 + beat + 0.5, 0.35, chords[c][k], Voice::Pluck, 0.14, 0.7});
    }
  }
  return s;
}

// Builds the whole note list afresh on each call, so the caller may change its copy. Tunes are
// numbered from 0; any other number throws, and so do info() and render().
Score score(int tune) {
  switch (tune) {
    case 0:
      return sunnyDial();
    case 1:
      return littleWaltz();
    case 2:
      return polkaHop();
  }
  throw std::out_of_range("no tune " + std::to_string(tune));
}

}  // namespace

double sineCycles(double x) {
  // Reduce to [-0.5, 0.5) cycles, then to [-0.25, 0.25] by symmetry, then a Taylor
  // polynomial of sin in radians, accurate to about 1e-9 there.
  double r = x - std::floor(x + 0.5);
  // Mirrors the outer quarters about the peaks, where the sine has the same value: 0.4 cycles
  // becomes 0.1, and both give 0.588.
  if (r > 0.25) r = 0.5 - r;
  if (r < -0.25) r = -0.5 - r;
  const double y = r * (2.0 * kPi);
  const double y2 = y * y;
  // Nested evaluation of the odd powers from y to y^13; the divisors are the factorials 3! to 13!.
  return y * (1.0 + y2 * (-1.0 / 6 +
                          y2 * (1.0 / 120 + y2 * (-1.0 / 5040 + y2 * (1.0 / 362880 +
                                                                      y2 * (-1.0 / 39916800 +
                                                                            y2 / 6227020800.0))))));
}

TuneInfo info(int tune) { return score(tune).info; }

// Returns left and right alternating, kSamplesPerClip frames and so twice as many values.
std::vector<int16_t> render(int tune) {
  Score s = score(tune);
  // Must come before the rendering loop, which reads the note lengths.
  holdLast(s);
  Mix mix(kSamplesPerClip);
  uint32_t seed = 1;
  for (const Note& n : s.notes) renderNote(n, s.info.samplesPerBeat, seed++, mix);

  // Ping-pong echo, a little room around the dry voices.
  const size_t delay =
      size_t(s.info.samplesPerBeat) * size_t(s.echoBeatsNum) / size_t(s.echoBeatsDen);
  // Working upwards in place makes the echo feed itself: the samples read at i - delay already
  // hold earlier echoes. With a factor of 0.22, a click on the left returns on the right at 0.22
  // and on the left again at 0.048.
  for (size_t i = delay; i < mix.left.size(); ++i) {
    mix.left[i] += s.echo * mix.right[i - delay];
    mix.right[i] += s.echo * mix.left[i - delay];
  }

  // Short fades at both ends so that the cut at the clip's end makes no click.
  const size_t fadeIn = 44, fadeOut = 882;
  // The clip must be at least fadeOut frames long, or the index n - 1 - i would wrap round.
  const size_t n = mix.left.size();
  for (size_t i = 0; i < fadeIn; ++i) {
    mix.left[i] *= double(i) / fadeIn;
    mix.right[i] *= double(i) / fadeIn;
  }
  for (size_t i = 0; i < fadeOut; ++i) {
    const double g = double(i) / fadeOut;
    mix.left[n - 1 - i] *= g;
    mix.right[n - 1 - i] *= g;
  }

  // Peak at -3 dBFS: headroom for the MP3 encoder's overshoot.
  double peak = 0.0;
  for (size_t i = 0; i < n; ++i)
    peak = std::max({peak, std::abs(mix.left[i]), std::abs(mix.right[i])});
  // One factor for both channels keeps the stereo balance. The loudest sample becomes about 23199,
  // so the conversion to 16 bits cannot overflow, and a silent mix gives 0 instead of a division
  // by zero.
  const double scale = peak > 0 ? 0.708 * 32767.0 / peak : 0.0;
  std::vector<int16_t> out(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = int16_t(std::lround(mix.left[i] * scale));
    out[2 * i + 1] = int16_t(std::lround(mix.right[i] * scale));
  }
  return out;
}

}  // namespace tunes
