/*
 * Finds the known name nearest to a typed one, ignoring case. An equal name counts as distance 0,
 * others are measured in edits, and the best within a limit wins; didYouMean turns that result
 * into a phrase.
 */
#include "engine/core/NameSuggestion.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // tolower is undefined for negative values, which a plain char may hold.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Edits between two names (insert, delete, replace, swap of neighbours).
std::size_t distance(const std::string& a, const std::string& b) {
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    // Three rows are enough, since a swap of neighbours looks back two rows and the other edits
    // one.
    std::vector<std::size_t> before(m + 1), previous(m + 1), current(m + 1);
    for (std::size_t j = 0; j <= m; ++j) previous[j] = j;
    for (std::size_t i = 1; i <= n; ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= m; ++j) {
            std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            // For "hte" against "the" the swap costs 1, where replacing both letters would cost 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        // After both swaps previous holds the row just filled and before the one above it; current
        // is overwritten next.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[m];
}

std::string_view withoutNamespace(std::string_view name) {
    auto colons = name.rfind("::");
    return colons == std::string_view::npos ? name : name.substr(colons + 2);
}

} // namespace

std::string closestName(std::string_view typed, const std::vector<std::string_view>& known) {
    if (typed.empty()) return {};
    const std::string wanted = lower(typed);
    // A name this far off is another name, not a slip: a third of the letters, at most 3.
    const std::size_t allowed = std::clamp<std::size_t>(wanted.size() / 3, 1, 3);
    std::string_view best;
    // Starting one past the limit rejects anything further off: six letters allow 2 edits, so 3
    // find nothing. On a tie the earlier known name stays.
    std::size_t bestDistance = allowed + 1;
    for (std::string_view name : known) {
        std::string candidate = lower(name);
        std::size_t d = candidate == wanted || lower(withoutNamespace(name)) == wanted ? 0 : distance(wanted, candidate);
        if (d < bestDistance) {
            best = name;
            bestDistance = d;
        }
    }
    return std::string(best);
}

std::string didYouMean(std::string_view typed, const std::vector<std::string_view>& known) {
    std::string name = closestName(typed, known);
    return name.empty() ? std::string() : ", did you mean \"" + name + "\"?";
}

} // namespace engine
