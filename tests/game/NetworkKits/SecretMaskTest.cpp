// The mask of a secret in a text that arrives in pieces: a secret split anywhere between
// pieces, shown or not, never shows in part, and everything else shows exactly once.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/Scripts/NetworkKits/SecretMask.h"

namespace {

// Feeds the mask texts cut into pieces and compares what next() and finish() return with the text
// as it should show. Shown() sends a whole list through one mask and joins the output, while tests
// that care what a single piece releases drive the mask themselves. The mask carries held text
// from one piece to the next, so each run builds its own and calls finish() last to get the
// remainder.
const std::string kSecret = "lunetgrebwork";
const std::string kMask = "(hidden)";

// What the pieces show, piece by piece and then the end, joined.
std::string Shown(const std::vector<std::string>& pieces, const std::string& secret = kSecret) {
    SecretMask mask(secret, kMask);
    std::string out;
    for (const std::string& piece : pieces) out += mask.next(piece);
    return out + mask.finish();
}

TEST(SecretMask, ASecretSplitAtAnyPlaceBetweenTwoPiecesIsMasked) {
    const std::string text = "you said " + kSecret + ", right";
    // The bound is inclusive, so the cuts at 0 and at text.size() also cover an empty first or
    // second piece.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        SecretMask mask(kSecret, kMask);
        const std::string first = mask.next(text.substr(0, cut));
        const std::string second = mask.next(text.substr(cut));
        const std::string end = mask.finish();
        EXPECT_EQ(first + second + end, "you said (hidden), right") << "cut at " << cut;
        for (const std::string& line : {first, second})
            for (std::size_t n = 2; n <= kSecret.size(); ++n)
                EXPECT_EQ(line.find(kSecret.substr(0, n)), std::string::npos) << "cut at " << cut << ": " << line;
        // The text ends in ", right", which cannot begin the secret, so nothing may still be
        // waiting at the end.
        EXPECT_EQ(end, "");
    }
}

TEST(SecretMask, ASecretOverManySmallPiecesIsMasked) {
    // With 0 < a < b < size each of the three pieces carries part of the secret: a = 1, b = 2
    // gives "[l", "u", "netgrebwork]".
    for (std::size_t a = 1; a < kSecret.size(); ++a)
        for (std::size_t b = a + 1; b < kSecret.size(); ++b) {
            const std::vector<std::string> pieces = {"[" + kSecret.substr(0, a), kSecret.substr(a, b - a),
                                                     kSecret.substr(b) + "]"};
            EXPECT_EQ(Shown(pieces), "[(hidden)]") << a << " " << b;
        }
    std::vector<std::string> bytes;
    // Two secrets back to back, one byte per piece, need the mask to start matching afresh right
    // after a hit.
    for (char c : "echo " + kSecret + kSecret + "!") bytes.emplace_back(1, c);
    EXPECT_EQ(Shown(bytes), "echo (hidden)(hidden)!");
}

TEST(SecretMask, TextThatOnlyBeginsLikeTheSecretWaitsAndThenShows) {
    SecretMask mask(kSecret, kMask);
    EXPECT_EQ(mask.next("a level"), "a leve") << "the last l may begin the secret";
    EXPECT_EQ(mask.next("ling"), "lling");
    // All nine bytes are a prefix of the secret, so the whole piece is held.
    EXPECT_EQ(mask.next("lunetgreb"), "");
    EXPECT_EQ(mask.finish(), "lunetgreb") << "it never became the secret";
    EXPECT_EQ(mask.finish(), "");
}

TEST(SecretMask, APieceReadButNotShownStillSettlesWhatWasHeldBack) {
    struct Case {
        const char* label;
        std::string shown, hidden, after;
        std::string expected; // what all three show, joined
    };
    const std::vector<Case> cases = {
        {"secret ends in the hidden piece", "hi lunet", "grebwork ok", " bye", "hi (hidden) bye"},
        {"secret begins in the hidden piece", "hi ", "ok lunet", "grebwork bye", "hi (hidden) bye"},
        {"no secret: the held text shows", "hi lun", "ok", " bye", "hi lun bye"},
        {"the whole secret hidden", "hi ", kSecret, " bye", "hi  bye"},
    };
    for (const Case& c : cases) {
        SecretMask mask(kSecret, kMask);
        std::string out = mask.next(c.shown);
        // The false means read but not shown. In the first case "lunet" is held, the hidden
        // "grebwork" completes it and the mask shows, while " ok" is dropped. In the third "ok"
        // rules the secret out, so the held "lun" comes out although "ok" does not.
        out += mask.next(c.hidden, false);
        out += mask.next(c.after);
        out += mask.finish();
        EXPECT_EQ(out, c.expected) << c.label;
    }
}

TEST(SecretMask, WholeTextsAndOddSecrets) {
    EXPECT_EQ(SecretMask::masked("a " + kSecret + " b " + kSecret, kSecret, kMask), "a (hidden) b (hidden)");
    EXPECT_EQ(SecretMask::masked("lunetgrebwor", kSecret, kMask), "lunetgrebwor");
    EXPECT_EQ(SecretMask::masked("anything", "", kMask), "anything") << "an empty secret masks nothing";
    // After "aaa" the first a can no longer belong to "aab", but the last two still can. One a is
    // released and the b completes the match; dropping all the held text on a mismatch would miss
    // it.
    EXPECT_EQ(Shown({"aa", "ab"}, "aab"), "a(hidden)") << "a secret that repeats its own start";
    EXPECT_EQ(Shown({"xaa", "aab"}, "aab"), "xaa(hidden)");
    EXPECT_EQ(Shown({"p\xc3", "\xa9pw"}, "\xc3\xa9pw"), "p(hidden)") << "bytes, not characters";
}

} // namespace
