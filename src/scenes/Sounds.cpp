#include "scenes/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

namespace sh {

namespace {

constexpr int kRate = 44100;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

using Samples = std::vector<float>;

// The sample count is truncated, not rounded; 0.5 s gives 22050 samples. Lazy repeats this
// arithmetic so that its frame count matches.
Samples Silence(float seconds) {
    return Samples(static_cast<size_t>(seconds * kRate), 0.0f);
}

float T(size_t i) {
    return static_cast<float>(i) / kRate;
}

// Deterministic white noise: every build of a clip gives the same samples.
class Noise {
  public:
    // Zero is a fixed point of the xorshift steps below and would give a constant output forever,
    // so a zero seed becomes 1.
    explicit Noise(uint32_t seed) : s_(seed ? seed : 1u) {}
    float Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        // Dividing by 2^31 maps the 32-bit state to 0..2, and the subtraction centres it on zero,
        // giving -1..1.
        return static_cast<float>(s_) / 2147483648.0f - 1.0f;
    }

  private:
    uint32_t s_;
};

// Two-pole state-variable filter; cutoff may move per sample.
class Svf {
  public:
    // Damping is the inverse of q, so a larger q gives a narrower, more ringing band; q must not
    // be zero.
    explicit Svf(float q = 0.7f) : damp_(1.0f / q) {}
    // Each call advances the filter by one sample, so call either Band or Low once per sample, in
    // order.
    float Band(float x, float cutoff) {
        Step(x, cutoff);
        return band_;
    }
    float Low(float x, float cutoff) {
        Step(x, cutoff);
        return low_;
    }

  private:
    void Step(float x, float cutoff) {
        // Capping the cutoff at a sixth of the rate, 7350 Hz, keeps f at or below 2 * sin(pi / 6)
        // = 1. Larger steps push this kind of filter towards instability.
        float f = 2.0f * std::sin(std::numbers::pi_v<float> * std::min(cutoff, kRate / 6.0f) / kRate);
        float high = x - low_ - damp_ * band_;
        // The band is updated before the low output, which integrates the new band value; swapping
        // the two changes the filter.
        band_ += f * high;
        low_ += f * band_;
    }
    float damp_;
    float low_ = 0.0f, band_ = 0.0f;
};

// Gain rises linearly from 0 to 1 over `attack` seconds, then falls to about 37% every `tau`
// seconds. With attack 0.002 and tau 0.07 it is back to 0.37 at t = 0.072. A zero attack skips the
// rise, but tau must not be zero.
float Decay(float t, float attack, float tau) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

// A tone gliding exponentially from f0 to f1 over `dur`, with a few harmonics of falling weight.
void AddTone(Samples& out, float start, float dur, float f0, float f1, float amp, float attack, float tau,
             int harmonics = 1) {
    size_t first = static_cast<size_t>(start * kRate);
    size_t count = static_cast<size_t>(dur * kRate);
    float phase = 0.0f;
    // Samples past the end of the buffer are dropped, so a note may overrun the clip without
    // writing out of bounds.
    for (size_t k = 0; k < count && first + k < out.size(); ++k) {
        float t = T(k);
        // Equal times give equal pitch ratios: a glide from 160 to 45 Hz passes about 85 Hz
        // halfway, not 102.5. Both frequencies must be positive.
        float f = f0 * std::pow(f1 / f0, std::min(t / dur, 1.0f));
        // Phase is accumulated from the current frequency because computing it as f * t would bend
        // the pitch wrongly while f changes.
        phase += kTwoPi * f / kRate;
        // Removing 64 whole turns leaves the sine of every integer harmonic unchanged and keeps
        // the phase small enough for float precision.
        if (phase > kTwoPi * 64.0f) phase -= kTwoPi * 64.0f;
        float v = 0.0f;
        for (int h = 1; h <= harmonics; ++h)
            v += std::sin(phase * static_cast<float>(h)) / static_cast<float>(h * h);
        out[first + k] += amp * Decay(t, attack, tau) * v;
    }
}

// A bell-like note: partials at inharmonic ratios, the higher ones dying sooner.
void AddBell(Samples& out, float start, float dur, float f, float amp) {
    static constexpr float kRatios[] = {1.0f, 2.0f, 3.01f, 4.2f};
    static constexpr float kGains[] = {1.0f, 0.45f, 0.22f, 0.12f};
    for (int p = 0; p < 4; ++p) {
        // Equal start and end frequencies mean no glide. A 0.42 s note gives its partials decay
        // times of 0.28, 0.168, 0.12 and about 0.093 s.
        AddTone(out, start, dur, f * kRatios[p], f * kRatios[p], amp * kGains[p], 0.004f, dur / (1.5f + p));
    }
}

// A square-ish buzz (odd harmonics) for the refusal sound.
void AddBuzz(Samples& out, float start, float dur, float f, float amp) {
    size_t first = static_cast<size_t>(start * kRate);
    size_t count = static_cast<size_t>(dur * kRate);
    for (size_t k = 0; k < count && first + k < out.size(); ++k) {
        float t = T(k);
        // The pitch is constant, so phase can come straight from time with no accumulator.
        float ph = kTwoPi * f * t;
        float v = std::sin(ph) + std::sin(3 * ph) / 3 + std::sin(5 * ph) / 5 + std::sin(7 * ph) / 7;
        // Rises over the first 10 ms and falls over the last 40 ms, so each buzz ends near silence
        // even in the middle of a clip.
        float env = std::min(t / 0.01f, 1.0f) * std::min((dur - t) / 0.04f, 1.0f);
        out[first + k] += amp * env * v;
    }
}

// A noise burst shaped by a band-pass whose centre follows `centre(t)`.
void AddNoise(Samples& out, uint32_t seed, float start, float dur, float amp, float attack, float tau,
              const std::function<float(float)>& centre, float q = 1.0f) {
    // The generator and filter start afresh on each call, so a burst depends only on its arguments
    // and not on what was added before.
    Noise noise(seed);
    Svf filter(q);
    size_t first = static_cast<size_t>(start * kRate);
    size_t count = static_cast<size_t>(dur * kRate);
    for (size_t k = 0; k < count && first + k < out.size(); ++k) {
        float t = T(k);
        out[first + k] += amp * Decay(t, attack, tau) * filter.Band(noise.Next(), centre(t));
    }
}

// A crowd: many detuned voices gliding together, each with its own wobble, through a soft low-pass,
// over a bed of filtered noise. Made a stretch at a time: `Add` mixes up to `count` more samples of
// its voices in, one voice after the other, then the noise bed in a call of its own, and says when
// all is in.
class Crowd {
  public:
    Crowd(size_t length, uint32_t seed, float baseHz, float glide, float brightness, float amp)
        : rnd_(seed),
          seed_(seed),
          baseHz_(baseHz),
          log2Glide_(std::log2(glide)),
          brightness_(brightness),
          amp_(amp),
          dur_(T(length)) {}

    bool Add(Samples& out, size_t count) {
        if (voice_ == kVoices) {
            AddNoise(
                out, seed_ + 7, 0.0f, dur_, amp_ * 0.6f, 0.1f, dur_,
                [b = brightness_](float) { return b * 1.5f; }, 0.5f);
            ++voice_;
        }
        if (voice_ > kVoices) return true;
        while (count > 0 && voice_ < kVoices) {
            if (k_ == 0) BeginVoice();
            const size_t end = std::min(out.size(), k_ + count);
            count -= end - k_;
            for (; k_ < end; ++k_) {
                float t = T(k_);
                if (t < onset_) continue;
                float u = (t - onset_) / dur_;
                float hz = f_ * std::exp2(log2Glide_ * u) *
                           (1.0f + 0.02f * std::sin(kTwoPi * wobbleHz_ * t + wobblePh_));
                phase_ += kTwoPi * hz / kRate;
                if (phase_ > kTwoPi * 64.0f) phase_ -= kTwoPi * 64.0f;
                // The harmonics by the sine recurrence: two calls a sample instead of six.
                const float first = std::sin(phase_), twiceCos = 2.0f * std::cos(phase_);
                float before = 0.0f, harmonic = first, saw = first;
                for (int h = 2; h <= 6; ++h) {
                    const float next = twiceCos * harmonic - before;
                    before = harmonic;
                    harmonic = next;
                    saw += harmonic / static_cast<float>(h);
                }
                out[k_] += amp_ / 24.0f * lp_.Low(saw, brightness_);
            }
            if (k_ >= out.size()) {
                ++voice_;
                k_ = 0;
            }
        }
        return false;
    }

  private:
    static constexpr int kVoices = 24;
    void BeginVoice() {
        f_ = baseHz_ * (1.0f + 0.35f * rnd_.Next());
        wobbleHz_ = 3.0f + 2.0f * rnd_.Next();
        wobblePh_ = kTwoPi * rnd_.Next();
        onset_ = 0.08f * std::fabs(rnd_.Next());
        phase_ = 0.0f;
        lp_ = Svf(0.8f);
    }
    Noise rnd_;
    uint32_t seed_;
    float baseHz_, log2Glide_, brightness_, amp_, dur_;
    int voice_ = 0;
    size_t k_ = 0;
    float f_ = 0.0f, wobbleHz_ = 0.0f, wobblePh_ = 0.0f, onset_ = 0.0f, phase_ = 0.0f;
    Svf lp_{0.8f};
};

// Overall shape: rise at the start, fall at the end, so no clip clicks when it starts or stops.
void Envelope(Samples& s, float attack, float release) {
    // Gains multiply the samples in place, so a recipe's own envelope stacks with the one in
    // Finish. Attack and release must be above zero, since a zero attack would divide 0 by 0 at
    // the first sample.
    const float dur = T(s.size());
    for (size_t k = 0; k < s.size(); ++k) {
        float t = T(k);
        float g = std::min(1.0f, t / attack) * std::min(1.0f, std::max(0.0f, dur - t) / release);
        s[k] *= g;
    }
}

void FinishSamples(Samples& s, float peak) {
    Envelope(s, 0.002f, 0.02f);
    float max = 0.0f;
    for (float v : s) max = std::max(max, std::fabs(v));
    if (max > 0.0f) {
        for (float& v : s) v *= peak / max;
    }
}

AudioClipRef Finish(const char* name, Samples s, float peak = 0.9f) {
    FinishSamples(s, peak);
    return MakeClip(name, std::move(s), kRate);
}

// A crowd clip in pieces of about a millisecond each: the voices a stretch at a time, the noise bed,
// then `rest` of the recipe.
constexpr size_t kCrowdPiece = 16384;  // samples of one voice

AudioClip::Step CrowdSteps(float seconds, uint32_t seed, float baseHz, float glide, float brightness,
                           float amp, void (*rest)(Samples&)) {
    struct Making {
        Samples s;
        Crowd crowd;
        bool crowdDone = false;
    };
    Samples s = Silence(seconds);
    const size_t length = s.size();
    auto m =
        std::make_shared<Making>(Making{std::move(s), Crowd(length, seed, baseHz, glide, brightness, amp)});
    return [m, rest](Samples& out) {
        if (!m->crowdDone) {
            m->crowdDone = m->crowd.Add(m->s, kCrowdPiece);
            return false;
        }
        rest(m->s);
        out = std::move(m->s);
        return true;
    };
}

AudioClipRef MakeKick() {
    Samples s = Silence(0.28f);
    AddTone(s, 0.0f, 0.28f, 160.0f, 45.0f, 1.0f, 0.002f, 0.07f, 2);
    AddNoise(s, 11, 0.0f, 0.03f, 0.8f, 0.001f, 0.008f, [](float) { return 2500.0f; });
    return Finish("kick", std::move(s));
}

AudioClipRef MakeShoeKick() {
    Samples s = Silence(0.34f);
    AddTone(s, 0.0f, 0.2f, 320.0f, 110.0f, 0.8f, 0.002f, 0.05f, 3);
    // The noise centre slides from 1800 Hz down to 780 Hz by the end of the clip.
    AddNoise(
        s, 12, 0.0f, 0.34f, 0.9f, 0.003f, 0.06f, [](float t) { return 1800.0f - 3000.0f * t; }, 2.0f);
    AddTone(s, 0.12f, 0.2f, 140.0f, 90.0f, 0.4f, 0.002f, 0.04f);  // the shoe lands with a second knock
    return Finish("shoekick", std::move(s));
}

AudioClipRef MakeGloveHit() {
    Samples s = Silence(0.16f);
    AddNoise(
        s, 13, 0.0f, 0.16f, 1.0f, 0.001f, 0.025f, [](float) { return 900.0f; }, 0.8f);
    AddTone(s, 0.0f, 0.16f, 420.0f, 260.0f, 0.5f, 0.001f, 0.03f);
    return Finish("glovehit", std::move(s));
}

AudioClipRef MakeCatch() {
    Samples s = Silence(0.4f);
    AddTone(s, 0.0f, 0.4f, 230.0f, 150.0f, 1.0f, 0.003f, 0.09f, 2);
    AddNoise(
        s, 14, 0.0f, 0.12f, 0.6f, 0.002f, 0.02f, [](float) { return 600.0f; }, 0.6f);
    AddNoise(
        s, 15, 0.05f, 0.3f, 0.25f, 0.01f, 0.08f, [](float) { return 350.0f; }, 0.6f);  // gloves close
    return Finish("catch", std::move(s));
}

AudioClip::Step BooSteps() {
    return CrowdSteps(1.4f, 21, 140.0f, 0.7f, 700.0f, 1.0f, [](Samples& s) {
        Envelope(s, 0.15f, 0.5f);
        FinishSamples(s, 0.8f);
    });
}

AudioClip::Step CheerSteps() {
    return CrowdSteps(1.5f, 22, 320.0f, 1.25f, 2200.0f, 0.7f, [](Samples& s) {
        AddNoise(
            s, 23, 0.0f, 1.5f, 1.0f, 0.12f, 1.2f,
            [](float t) { return 2500.0f + 800.0f * std::sin(9.0f * t); }, 0.7f);
        Envelope(s, 0.1f, 0.45f);
        FinishSamples(s, 0.8f);
    });
}

AudioClipRef MakeWhistle() {
    Samples s = Silence(0.75f);
    // The pea in the whistle makes the pitch flip between two tones many times a second.
    float phase = 0.0f;
    Noise breath(31);
    for (size_t k = 0; k < s.size(); ++k) {
        float t = T(k);
        // Swings between 0 and 1 at 26 times a second, moving the pitch smoothly between 2900 and
        // 3320 Hz.
        float trill = 0.5f + 0.5f * std::sin(kTwoPi * 26.0f * t);
        float f = 2900.0f + 420.0f * trill;
        phase += kTwoPi * f / kRate;
        if (phase > kTwoPi * 64.0f) phase -= kTwoPi * 64.0f;
        s[k] = std::sin(phase) * 0.8f + 0.12f * std::sin(2 * phase) + 0.05f * breath.Next();
    }
    Envelope(s, 0.02f, 0.06f);
    return Finish("whistle", std::move(s), 0.5f);
}

AudioClipRef MakeBuySuccessful() {
    Samples s = Silence(0.75f);
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};  // C E G C
    // Each note starts 70 ms after the previous one and is shortened by the same amount, so all
    // end with the clip: the last starts at 0.21 s and lasts 0.54 s.
    for (int i = 0; i < 4; ++i) AddBell(s, 0.07f * static_cast<float>(i), 0.75f - 0.07f * i, notes[i], 0.6f);
    return Finish("buy", std::move(s));
}

AudioClipRef MakeGetCoins() {
    Samples s = Silence(0.5f);
    AddBell(s, 0.0f, 0.09f, 987.77f, 0.8f);   // B5
    AddBell(s, 0.08f, 0.42f, 1318.5f, 0.9f);  // E6
    return Finish("coins", std::move(s));
}

AudioClipRef MakeNotEnoughCoins() {
    Samples s = Silence(0.5f);
    AddBuzz(s, 0.0f, 0.2f, 220.0f, 0.6f);
    // The second, lower buzz follows 40 ms of silence and ends exactly at the clip's 0.5 s.
    AddBuzz(s, 0.24f, 0.26f, 164.8f, 0.6f);
    return Finish("notenough", std::move(s), 0.5f);
}

AudioClipRef MakeGoalpost() {
    Samples s = Silence(1.3f);
    // A struck metal tube: strongly inharmonic partials with long, unequal rings.
    const float ratios[] = {1.0f, 2.76f, 5.40f, 8.93f};
    const float taus[] = {0.55f, 0.35f, 0.2f, 0.1f};
    for (int p = 0; p < 4; ++p)
        AddTone(s, 0.0f, 1.3f, 880.0f * ratios[p], 880.0f * ratios[p], 0.5f / (p + 1), 0.001f, taus[p]);
    AddNoise(s, 41, 0.0f, 0.02f, 0.5f, 0.0005f, 0.004f, [](float) { return 4000.0f; });
    return Finish("goalpost", std::move(s));
}

AudioClipRef MakeKickOut() {
    Samples s = Silence(0.7f);
    // The centre drops quickly at first, from 1600 Hz towards a floor of 200 Hz, and is near 370
    // Hz at the end.
    AddNoise(
        s, 51, 0.0f, 0.7f, 1.0f, 0.05f, 0.25f, [](float t) { return 1400.0f * std::exp(-3.0f * t) + 200.0f; },
        1.5f);
    AddTone(s, 0.05f, 0.6f, 500.0f, 180.0f, 0.5f, 0.06f, 0.2f, 2);  // the crowd's falling "ooh"
    return Finish("kickout", std::move(s));
}

AudioClipRef MakeSloganHold() {
    Samples s = Silence(0.8f);
    AddTone(s, 0.0f, 0.12f, 400.0f, 1600.0f, 0.35f, 0.01f, 0.1f, 2);  // rising swoosh into the chord
    const float chord[] = {523.25f, 659.25f, 783.99f};                // C major
    // The chord enters 20 ms before the swoosh stops, so there is no gap between them.
    for (float f : chord) AddTone(s, 0.1f, 0.7f, f, f, 0.5f, 0.01f, 0.25f, 4);
    return Finish("sloganhold", std::move(s));
}

AudioClipRef MakeSloganBlock() {
    Samples s = Silence(0.55f);
    const float sus[] = {587.33f, 783.99f, 880.0f};  // D G A
    const float res[] = {587.33f, 739.99f, 880.0f};  // D F# A
    for (float f : sus) AddTone(s, 0.0f, 0.16f, f, f, 0.45f, 0.005f, 0.1f, 3);
    // Only the middle note moves, from G down to F#, while D and A carry over. The 20 ms overlap
    // joins the two chords.
    for (float f : res) AddTone(s, 0.14f, 0.41f, f, f, 0.45f, 0.005f, 0.16f, 3);
    return Finish("sloganblock", std::move(s));
}

AudioClipRef MakePanelFly() {
    Samples s = Silence(0.4f);
    // The slow 0.15 s attack and narrow band make the upward sweep from 300 to 2300 Hz swell
    // before it fades.
    AddNoise(
        s, 61, 0.0f, 0.4f, 1.0f, 0.15f, 0.08f, [](float t) { return 300.0f + 5000.0f * t; }, 3.0f);
    return Finish("whoosh", std::move(s), 0.6f);
}

AudioClipRef MakeLogo() {
    Samples s = Silence(2.5f);
    // A short rising figure that lands on a held chord, so the logo screen ends as the chord fades.
    struct Note {
        // Start and length in seconds, pitch in hertz.
        float at, len, hz;
    };
    const Note melody[] = {{0.0f, 0.3f, 392.0f},   {0.18f, 0.3f, 523.25f}, {0.36f, 0.3f, 659.25f},
                           {0.54f, 0.4f, 783.99f}, {0.8f, 0.3f, 659.25f},  {0.98f, 1.52f, 1046.5f}};
    for (const Note& n : melody) AddBell(s, n.at, n.len, n.hz, 0.55f);
    const float chord[] = {261.63f, 329.63f, 392.0f};
    // Starts together with the last melody note, and both run to the end of the 2.5 s buffer.
    for (float f : chord) AddTone(s, 0.98f, 1.52f, f, f, 0.3f, 0.02f, 0.6f, 3);
    Envelope(s, 0.005f, 0.3f);
    return Finish("logo", std::move(s), 0.85f);
}

}  // namespace

// Function-local statics: made once, on first use, safely even if two threads ask at once.
// The clip's length comes from its recipe's duration; the samples are made when first heard.
AudioClipRef Lazy(const char* name, float seconds, AudioClipRef (*make)()) {
    // `seconds` must equal the duration the recipe passes to Silence, or the declared frame count
    // will not match the samples delivered.
    const int frames = static_cast<int>(static_cast<size_t>(seconds * kRate));
    // The recipe builds a complete clip, but only its samples are used; the name and rate seen by
    // callers are the ones given here.
    return std::make_shared<const AudioClip>(name, frames, kRate, [make] { return make()->samples(); });
}

// The crowds, whose making is long enough to be spread over frames (AudioClip::MakeSome).
AudioClipRef LazyInPieces(const char* name, float seconds, AudioClip::Step (*begin)()) {
    const int frames = static_cast<int>(static_cast<size_t>(seconds * kRate));
    return std::make_shared<const AudioClip>(name, frames, kRate, AudioClip::InPieces{}, begin);
}

AudioClipRef SoundBank::Kick() {
    static const AudioClipRef c = Lazy("kick", 0.28f, &MakeKick);
    return c;
}
AudioClipRef SoundBank::ShoeKick() {
    static const AudioClipRef c = Lazy("shoekick", 0.34f, &MakeShoeKick);
    return c;
}
AudioClipRef SoundBank::GloveHit() {
    static const AudioClipRef c = Lazy("glovehit", 0.16f, &MakeGloveHit);
    return c;
}
AudioClipRef SoundBank::Catch() {
    static const AudioClipRef c = Lazy("catch", 0.4f, &MakeCatch);
    return c;
}
AudioClipRef SoundBank::Boo() {
    static const AudioClipRef c = LazyInPieces("boo", 1.4f, &BooSteps);
    return c;
}
AudioClipRef SoundBank::Cheer() {
    static const AudioClipRef c = LazyInPieces("cheer", 1.5f, &CheerSteps);
    return c;
}
AudioClipRef SoundBank::Whistle() {
    static const AudioClipRef c = Lazy("whistle", 0.75f, &MakeWhistle);
    return c;
}
AudioClipRef SoundBank::BuySuccessful() {
    static const AudioClipRef c = Lazy("buy", 0.75f, &MakeBuySuccessful);
    return c;
}
AudioClipRef SoundBank::GetCoins() {
    static const AudioClipRef c = Lazy("coins", 0.5f, &MakeGetCoins);
    return c;
}
AudioClipRef SoundBank::NotEnoughCoins() {
    static const AudioClipRef c = Lazy("notenough", 0.5f, &MakeNotEnoughCoins);
    return c;
}
AudioClipRef SoundBank::Goalpost() {
    static const AudioClipRef c = Lazy("goalpost", 1.3f, &MakeGoalpost);
    return c;
}
AudioClipRef SoundBank::KickOut() {
    static const AudioClipRef c = Lazy("kickout", 0.7f, &MakeKickOut);
    return c;
}
AudioClipRef SoundBank::SloganHold() {
    static const AudioClipRef c = Lazy("sloganhold", 0.8f, &MakeSloganHold);
    return c;
}
AudioClipRef SoundBank::SloganBlock() {
    static const AudioClipRef c = Lazy("sloganblock", 0.55f, &MakeSloganBlock);
    return c;
}
AudioClipRef SoundBank::PanelFly() {
    static const AudioClipRef c = Lazy("whoosh", 0.4f, &MakePanelFly);
    return c;
}
AudioClipRef SoundBank::Logo() {
    static const AudioClipRef c = Lazy("logo", 2.5f, &MakeLogo);
    return c;
}

// Calling this creates any clip object not yet requested. A new sound has to be added here by
// hand, in the header's order.
std::vector<AudioClipRef> SoundBank::All() {
    return {Kick(),          ShoeKick(), GloveHit(),       Catch(),    Boo(),     Cheer(),      Whistle(),
            BuySuccessful(), GetCoins(), NotEnoughCoins(), Goalpost(), KickOut(), SloganHold(), SloganBlock(),
            PanelFly(),      Logo()};
}

}  // namespace sh
