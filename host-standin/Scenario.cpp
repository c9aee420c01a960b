// Scenario files: one command a line, '#' starts a comment.
//
//   title TEXT                      frames N          repeat N
//   player X Y Z [heading DEGREES]
//   character|vehicle|object NAME X Y Z [in VEHICLE]
//   settings LINE | LINE ...        the settings file at the start
//   at FRAME EVENT                  see applyEvent in Runner.cpp
//   expect CHECK                    see checkExpectation in Runner.cpp

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "StandIn.h"

namespace {

// Splits on runs of whitespace and has no quoting, so a name is always one word. A line of blanks,
// or one that held only a comment, gives an empty list, which loadScenario skips.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace

// Throws and never returns, so the readers below go straight on after a check as if the value were
// good.
[[noreturn]] void scenarioFail(const Scenario& scenario, int line, const std::string& message) {
    throw ScenarioError(scenario.path + ":" + std::to_string(line) + ": " + message);
}

int scenarioInt(const Scenario& scenario, int line, const std::string& text) {
    int value = 0;
    // from_chars skips no blanks and stops at the first character that does not fit, so the end is
    // checked too: "12x" reads 12 but leaves the x and is refused. A number too big for an int
    // sets the error, and "-3" reads well but fails the test for a negative value.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        scenarioFail(scenario, line, "expected a whole number, got '" + text + "'");
    }
    return value;
}

float scenarioFloat(const Scenario& scenario, int line, const std::string& text) {
    float value = 0;
    // Takes a sign, a fraction and an exponent whatever the locale: "-1.5e2" gives -150. Text left
    // over after the number, as in "1.5m", is refused.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        scenarioFail(scenario, line, "expected a number, got '" + text + "'");
    }
    return value;
}

namespace {

// `least` counts the command word itself, so "player X Y Z" needs 4. Only the lower bound is
// checked here; readPlayer and readEntity test for optional words on their own.
void needWords(const Scenario& scenario, int line, const std::vector<std::string>& words,
               std::size_t least, const char* usage) {
    if (words.size() < least) scenarioFail(scenario, line, std::string("usage: ") + usage);
}

// Returns the text as written, with its inner spacing, which joining the split words would lose.
// For "at 30 key  45" with 2 words to skip, `at` moves 0, 2, 3, 5 and then 6, and the result is
// "key  45" with both blanks.
std::string restAfter(const std::string& line, std::size_t wordsToSkip) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < wordsToSkip; ++i) {
        at = line.find_first_not_of(" \t", at);
        at = line.find_first_of(" \t", at);
        // The line ends with a skipped word, so nothing follows it.
        if (at == std::string::npos) return "";
    }
    at = line.find_first_not_of(" \t", at);
    if (at == std::string::npos) return "";
    return line.substr(at, line.find_last_not_of(" \t") + 1 - at);
}

}  // namespace

// Searches by name, since the map is keyed by handle. readEntity refuses a second entity of the
// same name, so at most one can match. An unknown name is reported against `line`, the line that
// uses it.
std::int32_t entityHandle(const Scenario& scenario, const std::string& name, int line) {
    for (const auto& [handle, entity] : scenario.world.entities) {
        if (entity.name == name) return handle;
    }
    scenarioFail(scenario, line, "no entity named '" + name + "'");
}

namespace {

// A character seated in a vehicle named before or after it: its handle, the
// vehicle's name and the line that seats it.
struct Seat {
    std::int32_t character;
    std::string vehicle;
    // Kept because seats are resolved only after the whole file is read, when the loader's line
    // counter already stands at the end.
    int line;
};

void readPlayer(Scenario& scenario, int lineNumber, const std::vector<std::string>& words) {
    needWords(scenario, lineNumber, words, 4, "player X Y Z [heading DEGREES]");
    scenario.world.playerPosition = {scenarioFloat(scenario, lineNumber, words[1]),
                                     scenarioFloat(scenario, lineNumber, words[2]),
                                     scenarioFloat(scenario, lineNumber, words[3])};
    // "player 0 0 0 heading" has five words: too few for this branch and not the plain four, so it
    // ends in the usage error.
    if (words.size() >= 6 && words[4] == "heading") {
        scenario.world.playerHeading = scenarioFloat(scenario, lineNumber, words[5]);
    } else if (words.size() != 4) {
        scenarioFail(scenario, lineNumber, "usage: player X Y Z [heading DEGREES]");
    }
}

// Fills in one entity and stores it under the handle the caller chose, only after every check has
// passed. A seat is only noted in `seats`, because its vehicle may come later in the file.
void readEntity(Scenario& scenario, int lineNumber, const std::vector<std::string>& words, std::int32_t handle,
                std::vector<Seat>& seats) {
    const std::string& command = words[0];
    const char* usage = "character|vehicle|object NAME X Y Z [in VEHICLE]";
    needWords(scenario, lineNumber, words, 5, usage);
    WorldEntity entity;
    entity.name = words[1];
    // loadScenario sends only the three entity commands here, so whatever is neither a character
    // nor a vehicle is an object.
    entity.kind = command == "character" ? Kind::character : command == "vehicle" ? Kind::vehicle : Kind::object;
    entity.position = {scenarioFloat(scenario, lineNumber, words[2]), scenarioFloat(scenario, lineNumber, words[3]),
                       scenarioFloat(scenario, lineNumber, words[4])};
    // Names must be unique because entityHandle finds entities by name alone.
    for (const auto& [otherHandle, other] : scenario.world.entities) {
        if (other.name == entity.name) scenarioFail(scenario, lineNumber, "'" + entity.name + "' is named twice");
    }
    // Seven words are the command, the name, three coordinates, "in" and the vehicle. Only a
    // character may be seated: "vehicle a 0 0 0 in b" fails this test and, not being five words
    // long, is refused below.
    if (words.size() == 7 && words[5] == "in" && command == "character") {
        seats.push_back({handle, words[6], lineNumber});
    } else if (words.size() != 5) {
        scenarioFail(scenario, lineNumber, std::string("usage: ") + usage);
    }
    scenario.world.entities[handle] = entity;
}

// Must run after the last line is read, so that every vehicle has its handle. Both handles used as
// keys are already in the map, so operator[] adds no entity.
void seatCharacters(Scenario& scenario, const std::vector<Seat>& seats) {
    for (const Seat& seat : seats) {
        const std::int32_t vehicle = entityHandle(scenario, seat.vehicle, seat.line);
        if (scenario.world.entities[vehicle].kind != Kind::vehicle) {
            scenarioFail(scenario, seat.line, "'" + seat.vehicle + "' is not a vehicle");
        }
        scenario.world.entities[seat.character].seatedIn = vehicle;
    }
}

}  // namespace

// Reads the file in one pass, then sorts the events and seats the characters. A repeated title,
// frames, repeat or settings line replaces the earlier one, while events and expectations add up.
// The first bad line ends the load with a ScenarioError.
Scenario loadScenario(const std::string& path) {
    Scenario scenario;
    scenario.path = path;
    std::ifstream in(path);
    if (!in) throw ScenarioError(path + ": cannot open the scenario file");

    // Handles count up from 100 in file order, clear of 0, which means not seated, and of 1, the
    // player's character.
    std::int32_t nextHandle = 100;
    std::vector<Seat> seats;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        // A file with Windows line ends can leave a carriage return here. restAfter trims only
        // blanks and tabs, so it would stay at the end of titles, settings and event texts.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Cut before the words are split, so no title, settings line or event can contain a '#'.
        if (std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        const std::vector<std::string> words = splitWords(line);
        if (words.empty()) continue;
        const std::string& command = words[0];

        if (command == "title") {
            scenario.title = restAfter(line, 1);
        } else if (command == "frames" || command == "repeat") {
            needWords(scenario, lineNumber, words, 2, command == "frames" ? "frames N" : "repeat N");
            (command == "frames" ? scenario.frames : scenario.repeat) = scenarioInt(scenario, lineNumber, words[1]);
        } else if (command == "player") {
            readPlayer(scenario, lineNumber, words);
        } else if (command == "character" || command == "vehicle" || command == "object") {
            readEntity(scenario, lineNumber, words, nextHandle++, seats);
        } else if (command == "settings") {
            // A bare "settings" stores an empty string, which differs from having no such line:
            // then the optional stays unset.
            scenario.settings = restAfter(line, 1);
        } else if (command == "at") {
            needWords(scenario, lineNumber, words, 3, "at FRAME EVENT");
            // The words start after "at N", so words[0] is the event's name; the text keeps the
            // spacing of the file.
            scenario.events.push_back({.line = lineNumber,
                                       .frame = scenarioInt(scenario, lineNumber, words[1]),
                                       .words = {words.begin() + 2, words.end()},
                                       .text = restAfter(line, 2)});
        } else if (command == "expect") {
            needWords(scenario, lineNumber, words, 2, "expect CHECK");
            scenario.expectations.push_back(
                {.line = lineNumber, .words = {words.begin() + 1, words.end()}, .text = restAfter(line, 1)});
        } else {
            scenarioFail(scenario, lineNumber, "unknown command '" + command + "'");
        }
    }
    // Events may stand in any order in the file. The stable sort keeps file order within a frame:
    // events at 10, 5 and 10 run as the second, the first, then the third.
    std::stable_sort(scenario.events.begin(), scenario.events.end(),
                     [](const ScenarioStep& a, const ScenarioStep& b) { return a.frame < b.frame; });
    seatCharacters(scenario, seats);
    return scenario;
}
