// The hash that tells whether one version of the settings file begins the
// next: the same bytes give the same value however they arrive, and the
// edits an editor makes give another.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "settings/ContentHash.h"

namespace {

std::uint64_t hashInPieces(std::string_view bytes, std::size_t piece) {
    ContentHash hash;
    for (std::size_t at = 0; at < bytes.size(); at += piece) addToHash(hash, bytes.substr(at, piece));
    return hashValue(hash);
}

std::string sampleText(std::size_t size) {
    std::string text;
    for (unsigned seed = 1; text.size() < size;) {
        seed = seed * 1103515245u + 12345u;
        text += static_cast<char>(' ' + (seed >> 16) % 90);
    }
    return text;
}

TEST(ContentHash, IsTheSameHoweverTheBytesArriveAndTakenOnTheWay) {
    const std::string text = sampleText(1000);
    const std::uint64_t whole = hashInPieces(text, text.size());
    for (std::size_t piece : {1, 7, 63, 64, 65, 200}) EXPECT_EQ(hashInPieces(text, piece), whole) << piece;
    // A value taken part-way is that of the bytes so far, and adding goes on.
    ContentHash hash;
    addToHash(hash, std::string_view(text).substr(0, 333));
    EXPECT_EQ(hashValue(hash), hashInPieces(std::string_view(text).substr(0, 333), 333));
    addToHash(hash, std::string_view(text).substr(333));
    EXPECT_EQ(hashValue(hash), whole);
}

TEST(ContentHash, TellsEditsApart) {
    const std::string text = sampleText(300);
    const std::uint64_t original = hashInPieces(text, 300);
    const auto edited = [&](auto edit) {
        std::string copy = text;
        edit(copy);
        return hashInPieces(copy, copy.size());
    };
    EXPECT_NE(edited([](std::string& t) { t[150] ^= 1; }), original) << "a bit";
    EXPECT_NE(edited([](std::string& t) { std::swap(t[10], t[11]); }), original) << "two bytes swapped";
    EXPECT_NE(edited([](std::string& t) { std::swap(t[0], t[64]); }), original) << "the same lane of two blocks";
    EXPECT_NE(edited([](std::string& t) { t += '\0'; }), original) << "a NUL appended";
    EXPECT_NE(edited([](std::string& t) { t.pop_back(); }), original) << "the last byte gone";
    EXPECT_NE(hashInPieces("", 1), hashInPieces(std::string(1, '\0'), 1));
}

// Two files with the same words, each in its lane but in other blocks: the
// order of the blocks counts in every lane, not only the first.
TEST(ContentHash, TellsWordsSwappedBetweenBlocksApartInEveryLane) {
    const std::string text = sampleText(4 * contentHashBlock + 10);
    const std::uint64_t original = hashInPieces(text, text.size());
    for (std::size_t lane = 0; lane < contentHashLanes; ++lane) {
        for (std::size_t block = 1; block < 4; ++block) {
            std::string swapped = text;
            const std::size_t word = lane * sizeof(std::uint64_t);
            std::swap_ranges(swapped.begin() + static_cast<std::ptrdiff_t>(word),
                             swapped.begin() + static_cast<std::ptrdiff_t>(word + sizeof(std::uint64_t)),
                             swapped.begin() + static_cast<std::ptrdiff_t>(block * contentHashBlock + word));
            EXPECT_NE(hashInPieces(swapped, swapped.size()), original) << "lane " << lane << ", block " << block;
        }
    }
}

// The value itself, written out: a build with SSE2 and one without give the
// same, so that neither takes one version for the beginning of another.
TEST(ContentHash, GivesTheSameValueWithAndWithoutVectorRegisters) {
    EXPECT_EQ(hashInPieces(sampleText(1000), 1000), 0x50101d6b41eb952cull);
    EXPECT_EQ(hashInPieces("bHover: 0x45\r\nbThrow: 0x01\r\n", 3), 0x40735b866253b290ull);
}

}  // namespace
