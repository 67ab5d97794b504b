/*
 * Makes a short sine tone for a clip from its name and length. toneFor() hashes the name to one of
 * kSteps pitches and bounds the length; samples() turns such a tone into PCM data for a given rate
 * and channel count. Nothing is stored between calls, so equal arguments give equal results.
 */
#include "engine/backend/ToneGenerator.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The 32-bit FNV-1a hash. Unsigned overflow in the multiplication wraps, as the hash requires, and
// reading bytes as unsigned char keeps non-ASCII names alike on every platform.
std::uint32_t fnv1a(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

constexpr float kFadeSeconds = 0.005f;
constexpr double kTwoPi = 6.283185307179586;

} // namespace

ToneGenerator::Tone ToneGenerator::toneFor(std::string_view clipName, float clipLength) {
    Tone t;
    int step = static_cast<int>(fnv1a(clipName) % static_cast<std::uint32_t>(kSteps));
    // Twelve steps double the frequency: step 0 is 220 Hz, step 12 is 440 Hz. Two names can share
    // a step.
    t.frequency = kLowest * std::exp2(static_cast<float>(step) / 12.0f);
    float length = std::isfinite(clipLength) ? clipLength : 0.0f;
    t.seconds = std::clamp(length, kShortest, kLongest);
    return t;
}

std::vector<std::int16_t> ToneGenerator::samples(const Tone& tone, int sampleRate, int channels, float amplitude) {
    if (sampleRate < 1 || channels < 1) return {};
    auto frames = static_cast<std::size_t>(std::lround(static_cast<double>(tone.seconds) * sampleRate));
    // At least one frame, or the envelope would divide by zero: at 100 Hz, 0.005 s is half a frame
    // and truncates to 0. At 44100 Hz the fade takes 220 frames.
    auto fade = std::max<std::size_t>(1, static_cast<std::size_t>(kFadeSeconds * static_cast<float>(sampleRate)));
    double peak = 32767.0 * std::clamp(amplitude, 0.0f, 1.0f);
    std::vector<std::int16_t> out(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        // Rises from 0 on the first frame and returns to 0 on the last; a tone shorter than two
        // fades does not reach full height.
        double envelope = std::min({1.0, static_cast<double>(i) / static_cast<double>(fade),
                                    static_cast<double>(frames - 1 - i) / static_cast<double>(fade)});
        double v = peak * envelope * std::sin(kTwoPi * tone.frequency * static_cast<double>(i) / sampleRate);
        auto sample = static_cast<std::int16_t>(std::lround(v));
        for (int c = 0; c < channels; ++c) out[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = sample;
    }
    return out;
}

} // namespace engine
