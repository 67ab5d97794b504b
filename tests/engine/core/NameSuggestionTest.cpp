/*
 * Runs misspelt names against a fixed list of known ones and checks which name, if any, is offered
 * back. Each Slip is one parameterised case for closestName(), while didYouMean() is checked
 * separately for the phrase it builds around that result.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/NameSuggestion.h"

namespace {

struct Slip {
    const char* typed;
    const char* expected; // "" for no suggestion
};

// "speed" and "spread" lie close together, so "sped" shows that the nearer wins: it lacks one
// letter of the first and two of the second.
const std::vector<std::string_view> kKnown = {"KvRotate", "KvRandomRotete", "SphereCollider", "BoxCollider",
                                              "shmup::Bullet", "speed", "spread"};

class NameSuggestion : public ::testing::TestWithParam<Slip> {};

TEST_P(NameSuggestion, NamesTheClosestKnownNameOrNone) {
    EXPECT_EQ(engine::closestName(GetParam().typed, kKnown), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Slips, NameSuggestion,
    ::testing::Values(Slip{"KvRotat", "KvRotate"},           // a letter missing
                      Slip{"KvRotatee", "KvRotate"},         // one too many
                      Slip{"KvRtoate", "KvRotate"},          // two swapped
                      Slip{"kvrotate", "KvRotate"},          // another case
                      Slip{"Bullet", "shmup::Bullet"},       // the namespace left out
                      Slip{"shmup::Bulet", "shmup::Bullet"}, //
                      Slip{"sped", "speed"},                 // the nearer of two
                      Slip{"SphereColider", "SphereCollider"},
                      Slip{"Spawner", ""}, // another name, not a slip
                      Slip{"xyz", ""}, Slip{"", ""}));

TEST(NameSuggestionText, IsAPhraseToAppendOrNothing) {
    EXPECT_EQ(engine::didYouMean("KvRotat", kKnown), ", did you mean \"KvRotate\"?");
    EXPECT_EQ(engine::didYouMean("Spawner", kKnown), "");
    // With no known names there is nothing to offer, and the result is empty and can still be
    // appended.
    EXPECT_EQ(engine::didYouMean("KvRotat", {}), "");
}

} // namespace
