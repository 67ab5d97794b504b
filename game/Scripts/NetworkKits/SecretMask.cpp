#include "game/Scripts/NetworkKits/SecretMask.h"

#include <algorithm>
#include <utility>

SecretMask::SecretMask(std::string secret, std::string mask) : secret_(std::move(secret)), mask_(std::move(mask)) {}

std::string SecretMask::next(std::string_view piece, bool shown) {
    std::string text = std::move(held_);
    text.append(piece);
    std::vector<bool> flags = std::move(heldShown_);
    flags.resize(text.size(), shown);
    held_.clear();
    heldShown_.clear();

    std::string out;
    auto plain = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            if (flags[i]) out += text[i];
    };
    std::size_t from = 0;
    if (!secret_.empty()) {
        for (std::size_t at; (at = text.find(secret_, from)) != std::string::npos; from = at + secret_.size()) {
            plain(from, at);
            // Shown once if any of it is: a secret that ends in a shown piece must not show
            // its end, nor one that begins in it its start.
            const auto begin = flags.begin() + static_cast<std::ptrdiff_t>(at);
            if (std::find(begin, begin + static_cast<std::ptrdiff_t>(secret_.size()), true) !=
                begin + static_cast<std::ptrdiff_t>(secret_.size()))
                out += mask_;
        }
    }
    // The longest end of the rest that is a proper start of the secret waits for more.
    std::size_t keep = std::min(text.size() - from, secret_.empty() ? 0 : secret_.size() - 1);
    while (keep > 0 && std::string_view(text).substr(text.size() - keep) != std::string_view(secret_).substr(0, keep))
        --keep;
    const std::size_t cut = text.size() - keep;
    plain(from, cut);
    held_ = text.substr(cut);
    heldShown_.assign(flags.begin() + static_cast<std::ptrdiff_t>(cut), flags.end());
    return out;
}

std::string SecretMask::finish() {
    std::string out;
    for (std::size_t i = 0; i < held_.size(); ++i)
        if (heldShown_[i]) out += held_[i];
    held_.clear();
    heldShown_.clear();
    return out;
}

std::string SecretMask::masked(std::string_view text, std::string_view secret, std::string_view mask) {
    SecretMask whole{std::string(secret), std::string(mask)};
    std::string out = whole.next(text);
    return out + whole.finish();
}
