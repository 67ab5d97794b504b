/*
 * Checks the tone generator through its static functions alone, with no window or sound device.
 * One function turns a sound's name and clip length into a pitch and a duration; the other turns
 * such a tone into interleaved samples.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include <gtest/gtest.h>

#include "engine/backend/ToneGenerator.h"

namespace {

using engine::ToneGenerator;

TEST(ToneGenerator, ThePitchComesFromTheNameAndStaysInTwoOctaves) {
    std::set<float> pitches;
    for (const char* name : {"laser", "explosion", "pickup", "menu click", "boss roar", "coin", "shield"}) {
        auto tone = ToneGenerator::toneFor(name, 1.0f);
        EXPECT_EQ(tone.frequency, ToneGenerator::toneFor(name, 2.0f).frequency) << "same name, same pitch";
        EXPECT_GE(tone.frequency, ToneGenerator::kLowest);
        // Two octaves are a factor of four, and the bound is exclusive, so the semitone steps run
        // from 0 to 23.
        EXPECT_LT(tone.frequency, ToneGenerator::kLowest * 4.0f);
        // A semitone step above the lowest pitch.
        float step = 12.0f * std::log2(tone.frequency / ToneGenerator::kLowest);
        EXPECT_NEAR(step, std::round(step), 1e-3f) << name;
        pitches.insert(tone.frequency);
    }
    EXPECT_GE(pitches.size(), 3u) << "different sounds mostly sound different";
}

TEST(ToneGenerator, TheLengthIsTheClipsCappedAndNeverNothing) {
    struct Case {
        float clip;
        float tone;
    };
    // Long clips are capped at 0.3, but infinity is not treated as long: like zero, negative and
    // NaN lengths it gets the 0.05 minimum.
    for (const Case& c : {Case{0.1f, 0.1f}, Case{0.3f, 0.3f}, Case{4.0f, 0.3f}, Case{0.0f, 0.05f},
                          Case{-1.0f, 0.05f}, Case{NAN, 0.05f}, Case{INFINITY, 0.05f}}) {
        EXPECT_FLOAT_EQ(ToneGenerator::toneFor("x", c.clip).seconds, c.tone) << c.clip;
    }
}

TEST(ToneGenerator, SamplesFadeInAndOutAndFillEveryChannel) {
    ToneGenerator::Tone tone{440.0f, 0.1f};
    auto samples = ToneGenerator::samples(tone, 44100, 2, 0.5f);
    ASSERT_EQ(samples.size(), 4410u * 2u);
    EXPECT_EQ(samples.front(), 0);
    EXPECT_EQ(samples[samples.size() - 1], 0);
    int peak = 0;
    // Steps one stereo frame at a time, so i is the left sample and i + 1 the right.
    for (std::size_t i = 0; i < samples.size(); i += 2) {
        EXPECT_EQ(samples[i], samples[i + 1]);
        peak = std::max(peak, std::abs(int(samples[i])));
    }
    // Half of the 16-bit full scale is about 16384; the margin allows for samples that miss the
    // exact crest.
    EXPECT_NEAR(peak, 16384, 200);
    EXPECT_TRUE(ToneGenerator::samples(tone, 0, 2).empty());
    EXPECT_TRUE(ToneGenerator::samples(tone, 44100, 0).empty());
}

} // namespace
