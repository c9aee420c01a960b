#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <vector>

#include "settings/Settings.h"
#include "support/FakeHost.h"
#include "support/ReferenceSettings.h"

namespace {

// Files built from the pieces the rules care about, so that random
// combinations hit the interesting cases often: every setting's name, by
// the reference's list, then names that are not settings, and the rest.
std::vector<std::string_view> settingsTextPieces() {
    using namespace std::string_view_literals;
    std::vector<std::string_view> pieces;
    for (const ReferenceKeySetting& key : referenceKeySettings) pieces.emplace_back(key.name);
    for (const ReferenceSpeedSetting& speed : referenceSpeedSettings) pieces.emplace_back(speed.name);
    for (const std::string_view piece : {
             "Speed_"sv, "bhover"sv, "bH"sv, "Throw"sv, "d_"sv, ":"sv, ":"sv, " "sv, "\t"sv, "\n"sv, "\r\n"sv, "\r"sv,
             "="sv, "0x"sv, "0X"sv, "-"sv, "+"sv, "45"sv, "A0"sv, "zz"sv, "7FFFFFFF"sv, "80000000"sv, "1e3"sv, "2e"sv,
             "e+"sv, "e-9"sv, "1e39"sv, "1e-50"sv, "1e-40"sv, "."sv, ".5"sv, "5."sv, "1,5"sv, "1234567"sv,
             "12345678"sv, "0.1"sv, "3.4028235e38"sv, "abc"sv, "x"sv, "#"sv, "\v"sv, "\f"sv, "\0"sv,
         }) {
        pieces.push_back(piece);
    }
    return pieces;
}

std::string randomSettingsText(std::mt19937& random) {
    static const std::vector<std::string_view> pieces = settingsTextPieces();
    std::string text;
    const int count = std::uniform_int_distribution<int>(0, 40)(random);
    for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    if (random() % 8 == 0) text += std::string(1, '\0') + "bHover: 3";  // a NUL inside a line
    return text;
}

TEST(ReaderAgainstReference, AgreeOnRandomFilesWhateverTheChunks) {
    std::mt19937 random(20261222);
    for (int round = 0; round < 20000 && !HasFailure(); ++round) {
        const std::string text = randomSettingsText(random);
        EXPECT_EQ(disagreementWithReference(text, 1 + random() % 20), "") << testing::PrintToString(text);
    }
}

// How many random sequences of versions the next test plays: a few
// thousand in the test command, a million when measured on purpose
// (KELVANSPUR_VERSION_SEQUENCES=1000000).
int versionSequences() {
    const char* told = std::getenv("KELVANSPUR_VERSION_SEQUENCES");
    return told != nullptr ? std::atoi(told) : 50000;
}

// The file as an editor leaves it, one step at a time: often the next part
// of a save in place (the version before is its beginning), often a fresh
// file, sometimes nothing at all; and passes that find the file unchanged,
// which the change check need not read.
struct Editor {
    std::mt19937& random;
    MemoryFile& file;
    std::string finished;  // what the save under way will end as
    std::ostringstream log;

    std::size_t below(std::size_t bound) { return bound == 0 ? 0 : random() % bound; }
    void save(std::string bytes, const char* how) {
        file.exists = true;
        file.bytes = std::move(bytes);
        ++file.stamp.lastWriteTime;
        log << how << " " << testing::PrintToString(file.bytes) << "\n";
    }
    void step() {
        const bool underWay = file.exists && finished.size() > file.bytes.size() && finished.starts_with(file.bytes);
        switch (below(10)) {
        case 0:
        case 1:
            finished = randomSettingsText(random);
            save(finished.substr(0, below(finished.size() + 1)), "begun");
            break;
        case 2:
        case 3:
            if (underWay) {
                save(finished.substr(0, file.bytes.size() + 1 + below(finished.size() - file.bytes.size())), "more");
                break;
            }
            [[fallthrough]];
        case 4: save(file.bytes + randomSettingsText(random), "appended"); break;
        case 5: save(randomSettingsText(random), "fresh"); break;
        case 6: save(file.bytes, "copied"); break;
        case 7:
            file.exists = false;
            log << "deleted\n";
            break;
        case 8:
            // A copy that keeps the size and the time: seen at the read once in 30 passes.
            if (!file.bytes.empty()) file.bytes[below(file.bytes.size())] ^= 0x20;
            log << "kept its stamp " << testing::PrintToString(file.bytes) << "\n";
            break;
        default: log << "unchanged\n"; break;
        }
    }
};

std::string sameValues(const Settings& reader, const Settings& reference) {
    const std::string apart = valuesApart(reader, reference, false);
    return apart.empty() ? "" : "reader, then reference:" + apart;
}

TEST(ReaderAgainstReference, AgreeOnRandomSequencesOfVersionsPassByPass) {
    resetFakeHost();
    std::mt19937 random(20261225);
    const int sequences = versionSequences();
    for (int sequence = 0; sequence < sequences && !HasFailure(); ++sequence) {
        FakeFiles& files = fakeHost().files;
        files.memory = MemoryFile{};
        files.stampUnknown = random() % 8 == 0;
        Editor editor{random, *files.memory};
        Settings reader = shippedSettings(), reference = shippedSettings();
        SettingsFileCheck check;
        ReferencePasses passes;
        const int steps = 1 + static_cast<int>(random() % 8);
        for (int step = 0; step < steps && !HasFailure(); ++step) {
            editor.step();
            const int passCount = random() % 16 == 0 ? settingsReadAtLeastEvery : 1 + static_cast<int>(random() % 2);
            for (int pass = 0; pass < passCount && !HasFailure(); ++pass) {
                readSettings(reader, check);
                releaseSettingTexts(reader);
                const MemoryFile& file = *files.memory;
                FileStamp stamp = file.stamp;
                stamp.size = file.bytes.size();
                referencePass(passes, {file.exists, file.bytes, stamp, !files.stampUnknown}, reference);
                EXPECT_EQ(sameValues(reader, reference), "")
                    << "sequence " << sequence << ", after pass " << pass + 1 << " of:\n" << editor.log.str();
            }
        }
    }
    fakeHost().files = {};
}

}  // namespace
