#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// The stand-in sound of a clip that names no file: a short sine tone whose pitch comes from
// the clip's name, so each sound of the game is audible and tells itself apart from the others.
class ToneGenerator {
public:
    static constexpr float kLongest = 0.3f;   // seconds
    static constexpr float kShortest = 0.05f; // a clip of no length still gives a blip
    static constexpr float kLowest = 220.0f;  // Hz; pitches run two octaves up from here
    static constexpr int kSteps = 24;         // semitones

    struct Tone {
        float frequency = kLowest;
        float seconds = kLongest;
    };

    // Same name, same pitch, on every run. The length is the clip's, capped at kLongest.
    static Tone toneFor(std::string_view clipName, float clipLength);
    // Signed 16-bit samples, interleaved over `channels`, at `amplitude` (0 to 1) with short
    // fades at both ends so the tone does not click.
    static std::vector<std::int16_t> samples(const Tone& tone, int sampleRate, int channels, float amplitude = 0.25f);
};

} // namespace engine
