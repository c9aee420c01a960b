#include "NameScan.h"

#include <array>
#include <bit>
#include <cstring>
#include <utility>

// Setting names are found sixteen bytes at a time where the processor has
// SSE2, which every x86-64 one does; the scalar scan serves other native
// builds, and the test command builds it on purpose (KELVANSPUR_SCALAR_SCAN).
#if (defined(__SSE2__) || defined(_M_X64)) && !defined(KELVANSPUR_SCALAR_SCAN)
#define KELVANSPUR_SSE2_SCAN 1
#include <emmintrin.h>
#endif

namespace {

// A setting name is found by a pair of bytes in it: the first place where a
// lower-case letter is followed by an upper-case one or '_', the break
// between the words of a name, which prose and numbers rarely have. The scan
// below looks for those pairs, then for the names around them.
constexpr bool isNamePair(char first, char second) {
    return first >= 'a' && first <= 'z' && ((second >= 'A' && second <= 'Z') || second == '_');
}

constexpr std::size_t scannedPairEnd(std::string_view name) {
    for (std::size_t at = 1; at < name.size(); ++at) {
        if (isNamePair(name[at - 1], name[at])) return at;
    }
    return std::string_view::npos;
}

// Where in each setting's name its pair ends, worked out once.
constexpr std::array<std::size_t, settingCount> pairEnds = [] {
    std::array<std::size_t, settingCount> ends{};
    for (std::size_t i = 0; i < settingCount; ++i) ends[i] = scannedPairEnd(settingsTable[i].name);
    return ends;
}();
static_assert(std::find(pairEnds.begin(), pairEnds.end(), std::string_view::npos) == pairEnds.end(),
              "every setting's name needs a lower-case letter followed by an upper-case one or '_'");

struct BytePair {
    char first = 0, second = 0;
    constexpr bool operator==(const BytePair&) const = default;
};

// The pairs the scan looks for, each once.
struct ScannedPairs {
    std::array<BytePair, settingCount> pairs{};
    std::size_t count = 0;
};
constexpr ScannedPairs scannedPairs = [] {
    ScannedPairs distinct;
    for (std::size_t i = 0; i < settingCount; ++i) {
        const std::string_view name = settingsTable[i].name;
        const BytePair pair{name[pairEnds[i] - 1], name[pairEnds[i]]};
        const auto end = distinct.pairs.begin() + static_cast<std::ptrdiff_t>(distinct.count);
        if (std::find(distinct.pairs.begin(), end, pair) == end) distinct.pairs[distinct.count++] = pair;
    }
    return distinct;
}();

// Whether setting I's name stands in `text` with its pair ending at `at`.
// Name and place are constants here, so the comparison compiles to a few
// instructions and most names are ruled out by their pair's second byte.
template <std::size_t I>
bool settingNameAt(std::string_view text, std::size_t at) {
    constexpr std::string_view name = settingsTable[I].name;
    constexpr std::size_t pairEnd = pairEnds[I];
    return text[at] == name[pairEnd] && at >= pairEnd && text.size() - (at - pairEnd) >= name.size() &&
           std::memcmp(text.data() + at - pairEnd, name.data(), name.size()) == 0;
}

template <std::size_t... I>
SettingNames settingNamesAt(std::string_view text, std::size_t at, std::index_sequence<I...>) {
    return ((settingNameAt<I>(text, at) ? settingBit(I) : 0u) | ...);
}

// The settings whose names the second byte of a pair, at `at`, belongs to.
SettingNames namesAt(std::string_view text, std::size_t at) {
    return settingNamesAt(text, at, std::make_index_sequence<settingCount>());
}

#ifdef KELVANSPUR_SSE2_SCAN
template <std::size_t... P>
unsigned pairMask(__m128i first, __m128i second, std::index_sequence<P...>) {
    __m128i hits = _mm_setzero_si128();
    ((hits = _mm_or_si128(hits, _mm_and_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8(scannedPairs.pairs[P].first)),
                                              _mm_cmpeq_epi8(second, _mm_set1_epi8(scannedPairs.pairs[P].second))))),
     ...);
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

// Bit i set where bytes i and i + 1 of `pairs` (17 bytes) form a setting name's pair.
unsigned pairMask(const char* pairs) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + 1));
    return pairMask(first, second, std::make_index_sequence<scannedPairs.count>());
}
#else
bool isScannedPair(char first, char second) {
    for (std::size_t p = 0; p < scannedPairs.count; ++p) {
        if (scannedPairs.pairs[p].first == first && scannedPairs.pairs[p].second == second) return true;
    }
    return false;
}
#endif

// The position, from `from` on, of the next byte that ends a setting name's pair
// and belongs to a setting name. Sixteen pairs at a time where the processor
// allows, so that lines without a setting name cost little more than their copy.
std::size_t nextName(std::string_view text, std::size_t from) {
    std::size_t at = from > 0 ? from : 1;  // the second byte of a pair
#ifdef KELVANSPUR_SSE2_SCAN
    auto firstSettingName = [&](unsigned mask) -> std::size_t {
        for (; mask != 0; mask &= mask - 1) {
            const std::size_t candidate = at + static_cast<std::size_t>(std::countr_zero(mask));
            if (namesAt(text, candidate) != 0) return candidate;
        }
        return std::string_view::npos;
    };
    for (; at + 16 <= text.size(); at += 16) {
        if (const std::size_t found = firstSettingName(pairMask(text.data() + at - 1)); found != std::string_view::npos) {
            return found;
        }
    }
    if (at < text.size()) {
        // The last few pairs, from a zero-padded copy.
        char tail[17] = {};
        std::memcpy(tail, text.data() + at - 1, text.size() - at + 1);
        return firstSettingName(pairMask(tail) & ((1u << (text.size() - at)) - 1));
    }
    return std::string_view::npos;
#else
    for (; at < text.size(); ++at) {
        if (isScannedPair(text[at - 1], text[at]) && namesAt(text, at) != 0) return at;
    }
    return std::string_view::npos;
#endif
}

}  // namespace

// The scan's inner steps stay within this file, where they are inlined into
// its loop; these are their doors for the line rules.
SettingNames settingNamesAt(std::string_view text, std::size_t at) { return namesAt(text, at); }

std::size_t nextSettingName(std::string_view text, std::size_t from) { return nextName(text, from); }

SettingNames settingNamesIn(std::string_view line) {
    SettingNames found = 0;
    for (std::size_t at = nextName(line, 0); at != std::string_view::npos; at = nextName(line, at + 1)) {
        found |= namesAt(line, at);
    }
    return found;
}
