#pragma once
// Masks a secret in a text that arrives in pieces (the blocks a connection delivers), so a
// secret split between two pieces is masked as surely as one inside a piece: the result
// is the whole text masked at once, written piece by piece. The end of a piece that could
// begin the secret is held back until the next piece shows whether it does. A piece may
// be read without being shown: it still completes or rules out a secret begun before it.
#include <string>
#include <string_view>
#include <vector>

class SecretMask {
public:
    SecretMask(std::string secret, std::string mask);

    // The shown text that `piece` completes, every whole secret replaced by the mask: what
    // was held back before it first, then the piece up to what it holds back in turn.
    std::string next(std::string_view piece, bool shown = true);
    // The end of the text: what is still held back never became the secret, so it is shown
    // as it is.
    std::string finish();

    // `text` with every occurrence of `secret` replaced by `mask`.
    static std::string masked(std::string_view text, std::string_view secret, std::string_view mask);

private:
    std::string secret_;
    std::string mask_;
    std::string held_;            // the end of the text so far that begins the secret
    std::vector<bool> heldShown_; // per held byte: it came in a shown piece
};
