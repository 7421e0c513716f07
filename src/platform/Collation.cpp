/*
 * Orders names in up to three passes, each used only when the one before ties: by weight without
 * hyphen and apostrophe, by weight with them, then by plain bytes. The last pass makes the result
 * 0 for identical names only, so a sort by it has one possible outcome.
 */
#include "platform/Collation.h"

#include <array>
#include <cstdint>

namespace zendrel {

namespace {

// Weight of each byte in the word sort; 0 marks the ignored hyphen and apostrophe.
constexpr std::array<std::uint16_t, 256> MakeWeights() {
    std::array<std::uint16_t, 256> weights{};
    // Starts at 1, as 0 is taken by the ignored characters.
    std::uint16_t next = 1;
    for (int c = 1; c < 0x20; ++c) weights[c] = next++;
    for (char c : std::string_view(" !\"#$%&()*,./:;?@[\\]^_`{|}~+<=>")) {
        weights[static_cast<unsigned char>(c)] = next++;
    }
    weights[0x7F] = next++;
    for (char c = '0'; c <= '9'; ++c) weights[static_cast<unsigned char>(c)] = next++;
    for (char c = 'a'; c <= 'z'; ++c) {
        weights[static_cast<unsigned char>(c)] = next;
        // Only the capital moves the counter on, so both cases share a weight: 'a' and 'A' are
        // both 74.
        weights[static_cast<unsigned char>(c - 'a' + 'A')] = next++;
    }
    for (int c = 0x80; c < 0x100; ++c) weights[c] = next++;
    // Set after the bytes above ASCII, so NUL has the highest weight of all.
    weights[0] = next++;
    weights['-'] = 0;
    weights['\''] = 0;
    return weights;
}

constexpr std::array<std::uint16_t, 256> kWeights = MakeWeights();

int CompareWeights(std::string_view a, std::string_view b, bool skipIgnored) {
    std::size_t i = 0;
    std::size_t j = 0;
    for (;;) {
        if (skipIgnored) {
            while (i < a.size() && kWeights[static_cast<unsigned char>(a[i])] == 0) ++i;
            while (j < b.size() && kWeights[static_cast<unsigned char>(b[j])] == 0) ++j;
        }
        if (i == a.size() || j == b.size()) break;
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[j]);
        // Ignored characters, when they count, sort before everything else.
        const int wa = kWeights[ca] == 0 ? -256 + ca : kWeights[ca];
        // The hyphen, 45, becomes -211 and the apostrophe, 39, becomes -217: both below the lowest
        // weight, 1, and still distinct from each other.
        const int wb = kWeights[cb] == 0 ? -256 + cb : kWeights[cb];
        if (wa != wb) return wa < wb ? -1 : 1;
        ++i;
        ++j;
    }
    const bool aDone = i == a.size();
    const bool bDone = j == b.size();
    if (aDone && bDone) return 0;
    // One name is the beginning of the other, and the shorter goes first.
    return aDone ? -1 : 1;
}

}  // namespace

// "co-op" and "coop" tie in the first pass; in the second the hyphen meets an 'o' and "co-op" goes
// first. "Boss" and "boss" tie in both, and their bytes put "Boss" first.
int CompareNames(std::string_view a, std::string_view b) {
    if (const int primary = CompareWeights(a, b, true); primary != 0) return primary;
    if (const int secondary = CompareWeights(a, b, false); secondary != 0) return secondary;
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

std::string FoldCase(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        // Tested by range and not with tolower, so the locale has no say and bytes above ASCII
        // stay as they are.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

}  // namespace zendrel
