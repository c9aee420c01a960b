/*
 * Translates between Windows virtual-key codes and what people call the keys. virtualKeyName goes
 * from code to name through an array; virtualKeyCodeNamed goes the other way through hash maps
 * keyed by folded names. Both sides of a lookup must pass through folded(), or equal names would
 * not meet. The array and the maps are function-local statics built on first use: longestKeyText
 * needs both maps, and keysByFoldedName needs virtualKeyName.
 */
#include "VirtualKeyNames.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "CheckText.h"

namespace {

// The views point at string literals, so a copy stays valid. A code in namedKeys must lie in 0 to
// 255, because virtualKeyName uses it as an array index without a test.
struct NamedKey {
    std::int32_t code;
    std::string_view name;
};

// makeRangeNames fills gaps such as 0x30 to 0x39; a code in neither, such as 0x07, has no name.
// Order does not matter, but a code entered twice would keep its last name.
constexpr NamedKey namedKeys[] = {
    {0x01, "Left mouse button"}, {0x02, "Right mouse button"}, {0x03, "Ctrl+Break"},
    {0x04, "Middle mouse button"}, {0x05, "Mouse button 4"}, {0x06, "Mouse button 5"},
    {0x08, "Backspace"}, {0x09, "Tab"}, {0x0C, "Clear"}, {0x0D, "Enter"}, {0x10, "Shift"},
    {0x11, "Ctrl"}, {0x12, "Alt"}, {0x13, "Pause"}, {0x14, "Caps Lock"}, {0x15, "IME Kana"},
    {0x17, "IME Junja"}, {0x18, "IME Final"}, {0x19, "IME Kanji"}, {0x1B, "Esc"},
    {0x1C, "IME Convert"}, {0x1D, "IME Nonconvert"}, {0x1E, "IME Accept"},
    {0x1F, "IME Mode Change"}, {0x20, "Space"}, {0x21, "Page Up"}, {0x22, "Page Down"},
    {0x23, "End"}, {0x24, "Home"}, {0x25, "Left arrow"}, {0x26, "Up arrow"},
    {0x27, "Right arrow"}, {0x28, "Down arrow"}, {0x29, "Select"}, {0x2A, "Print"},
    {0x2B, "Execute"}, {0x2C, "Print Screen"}, {0x2D, "Insert"}, {0x2E, "Delete"},
    {0x2F, "Help"}, {0x5B, "Left Windows"}, {0x5C, "Right Windows"}, {0x5D, "Menu"},
    {0x5F, "Sleep"}, {0x6A, "Numpad *"}, {0x6B, "Numpad +"}, {0x6C, "Numpad separator"},
    {0x6D, "Numpad -"}, {0x6E, "Numpad ."}, {0x6F, "Numpad /"}, {0x90, "Num Lock"},
    {0x91, "Scroll Lock"}, {0xA0, "Left Shift"}, {0xA1, "Right Shift"}, {0xA2, "Left Ctrl"},
    {0xA3, "Right Ctrl"}, {0xA4, "Left Alt"}, {0xA5, "Right Alt"}, {0xA6, "Browser Back"},
    {0xA7, "Browser Forward"}, {0xA8, "Browser Refresh"}, {0xA9, "Browser Stop"},
    {0xAA, "Browser Search"}, {0xAB, "Browser Favorites"}, {0xAC, "Browser Home"},
    {0xAD, "Volume Mute"}, {0xAE, "Volume Down"}, {0xAF, "Volume Up"}, {0xB0, "Next Track"},
    {0xB1, "Previous Track"}, {0xB2, "Stop Media"}, {0xB3, "Play/Pause Media"},
    {0xB4, "Start Mail"}, {0xB5, "Select Media"}, {0xB6, "Start Application 1"},
    {0xB7, "Start Application 2"}, {0xBA, "; :"}, {0xBB, "= +"}, {0xBC, ", <"}, {0xBD, "- _"},
    {0xBE, ". >"}, {0xBF, "/ ?"}, {0xC0, "` ~"}, {0xDB, "[ {"}, {0xDC, "\\ |"}, {0xDD, "] }"},
    {0xDE, "' \""}, {0xDF, "OEM 8"}, {0xE2, "< > (102nd key)"}, {0xE5, "IME Process"},
    {0xE7, "Packet"}, {0xF6, "Attn"}, {0xF7, "CrSel"}, {0xF8, "ExSel"}, {0xF9, "Erase EOF"},
    {0xFA, "Play"}, {0xFB, "Zoom"}, {0xFD, "PA1"}, {0xFE, "OEM Clear"},
};

constexpr const char* numpadNames[] = {"Numpad 0", "Numpad 1", "Numpad 2", "Numpad 3", "Numpad 4",
                                       "Numpad 5", "Numpad 6", "Numpad 7", "Numpad 8", "Numpad 9"};
// The index is the code less 0x70, so F5 at index 4 is 0x74. The loop in makeRangeNames ends at
// 0x87, the 24th name; both must change together.
constexpr const char* functionKeyNames[] = {"F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                            "F9",  "F10", "F11", "F12", "F13", "F14", "F15", "F16",
                                            "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};

// Digits, letters, the keypad digits and the function keys, by range.
std::array<std::string, 256> makeRangeNames() {
    std::array<std::string, 256> names;
    for (int c = 0x30; c <= 0x39; ++c) names[c] = std::string(1, static_cast<char>(c));
    for (int c = 0x41; c <= 0x5A; ++c) names[c] = std::string(1, static_cast<char>(c));
    for (int c = 0x60; c <= 0x69; ++c) names[c] = numpadNames[c - 0x60];
    for (int c = 0x70; c <= 0x87; ++c) names[c] = functionKeyNames[c - 0x70];
    return names;
}

}  // namespace

std::string_view virtualKeyName(std::int32_t code) {
    // Built once, on the first call, and alive until the program ends, so callers may keep the
    // views returned below.
    static const std::array<std::string, 256> names = [] {
        std::array<std::string, 256> all = makeRangeNames();
        for (const NamedKey& key : namedKeys) all[static_cast<std::size_t>(key.code)] = key.name;
        return all;
    }();
    // Tested before the cast, which would turn -1 into a huge index. A code in range without a
    // name gives an empty view too, from its empty string.
    if (code < 0 || code > 255) return {};
    return names[static_cast<std::size_t>(code)];
}

namespace {

// Names players write that the table above spells otherwise.
constexpr NamedKey aliases[] = {
    {0x01, "LButton"}, {0x02, "RButton"}, {0x04, "MButton"}, {0x05, "XButton1"}, {0x06, "XButton2"},
    {0x01, "LMB"}, {0x02, "RMB"}, {0x04, "MMB"}, {0x01, "Mouse1"}, {0x02, "Mouse2"}, {0x04, "Mouse3"},
    {0x05, "Mouse4"}, {0x06, "Mouse5"}, {0x01, "MB1"}, {0x02, "MB2"}, {0x04, "MB3"}, {0x05, "MB4"}, {0x06, "MB5"},
    {0x01, "Left click"}, {0x02, "Right click"}, {0x04, "Middle click"}, {0x04, "Wheel click"},
    {0x01, "Left mouse"}, {0x02, "Right mouse"}, {0x04, "Middle mouse"},
    {0x0D, "Return"},  {0x11, "Control"}, {0x1B, "Escape"},  {0xA0, "LShift"},
    {0xA1, "RShift"},  {0xA2, "LCtrl"},   {0xA3, "RCtrl"},   {0xA4, "LAlt"},     {0xA5, "RAlt"},
    {0xA2, "Left Control"}, {0xA3, "Right Control"}, {0xA5, "AltGr"},
    {0x25, "Left"},    {0x26, "Up"},      {0x27, "Right"},   {0x28, "Down"},     {0x2E, "Del"},
    {0x2D, "Ins"},     {0x20, "Spacebar"}, {0x09, "Tabulator"},
    {0x21, "PgUp"}, {0x22, "PgDn"}, {0x2C, "PrtSc"}, {0x2C, "PrintScreen"}, {0x2C, "Print Scrn"},
    {0x2C, "PrtScn"}, {0x2C, "PrtScr"}, {0x2C, "Prt Scr"}, {0x2C, "Print Scr"},
    {0x0D, "Numpad Enter"}, {0x0D, "Keypad Enter"},
    // As mouse software names the side buttons.
    {0x05, "Back"}, {0x06, "Forward"}, {0x05, "Mouse back"}, {0x06, "Mouse forward"}, {0x05, "Back button"},
    {0x06, "Forward button"}, {0x05, "Side button"}, {0x05, "Thumb button"},
    {0x25, "Arrow left"}, {0x26, "Arrow up"}, {0x27, "Arrow right"}, {0x28, "Arrow down"},
    {0x60, "Num 0"}, {0x61, "Num 1"}, {0x62, "Num 2"}, {0x63, "Num 3"}, {0x64, "Num 4"},
    {0x65, "Num 5"}, {0x66, "Num 6"}, {0x67, "Num 7"}, {0x68, "Num 8"}, {0x69, "Num 9"},
    {0x60, "Keypad 0"}, {0x61, "Keypad 1"}, {0x62, "Keypad 2"}, {0x63, "Keypad 3"}, {0x64, "Keypad 4"},
    {0x65, "Keypad 5"}, {0x66, "Keypad 6"}, {0x67, "Keypad 7"}, {0x68, "Keypad 8"}, {0x69, "Keypad 9"},
};

// The legends on the keys, and the mouse buttons' names, of the keyboards
// and languages most players have: German, French, Spanish, Italian,
// Portuguese, Polish and Russian.
constexpr NamedKey keyLegends[] = {
    // German
    {0x20, "Leertaste"}, {0x0D, "Eingabe"}, {0x0D, "Eingabetaste"}, {0x2E, "Entf"}, {0x2D, "Einfg"},
    {0x11, "Strg"}, {0xA2, "Strg links"}, {0xA3, "Strg rechts"}, {0x10, "Umschalt"}, {0x10, "Umschalttaste"},
    {0x10, "Hochstelltaste"}, {0x08, "R\xC3\xBC" "cktaste"}, {0x24, "Pos1"}, {0x23, "Ende"}, {0x21, "Bild auf"},
    {0x22, "Bild ab"}, {0x2C, "Druck"}, {0x91, "Rollen"}, {0x14, "Feststelltaste"}, {0x1B, "Abbrechen"},
    {0x01, "Linke Maustaste"}, {0x02, "Rechte Maustaste"}, {0x04, "Mittlere Maustaste"}, {0x25, "Pfeil links"},
    {0x26, "Pfeil hoch"}, {0x27, "Pfeil rechts"}, {0x28, "Pfeil runter"},
    // French
    {0x20, "Espace"}, {0x0D, "Entr\xC3\xA9" "e"}, {0x10, "Maj"}, {0xA0, "Maj gauche"}, {0xA1, "Maj droite"},
    {0x2E, "Suppr"}, {0x1B, "\xC3\x89" "chap"}, {0x2D, "Inser"}, {0x24, "D\xC3\xA9" "but"}, {0x23, "Fin"},
    {0x14, "Verr Maj"}, {0x08, "Retour arri\xC3\xA8re"}, {0x21, "Pg pr\xC3\xA9" "c"}, {0x22, "Pg suiv"},
    {0x2C, "Impr \xC3\xA9" "cran"}, {0x01, "Clic gauche"}, {0x02, "Clic droit"}, {0x04, "Clic molette"},
    {0x04, "Clic milieu"}, {0x01, "Bouton gauche"}, {0x02, "Bouton droit"},
    // Spanish
    {0x20, "Espacio"}, {0x20, "Barra espaciadora"}, {0x0D, "Intro"}, {0x10, "May\xC3\xBA" "s"}, {0x2E, "Supr"},
    {0x24, "Inicio"}, {0x21, "Re P\xC3\xA1g"}, {0x22, "Av P\xC3\xA1g"}, {0x14, "Bloq May\xC3\xBA" "s"},
    {0x08, "Retroceso"}, {0x2C, "Impr Pant"}, {0x01, "Clic izquierdo"}, {0x02, "Clic derecho"},
    {0x01, "Bot\xC3\xB3n izquierdo"}, {0x02, "Bot\xC3\xB3n derecho"},
    // Italian
    {0x20, "Spazio"}, {0x20, "Barra spaziatrice"}, {0x0D, "Invio"}, {0x10, "Maiusc"}, {0x2E, "Canc"},
    {0x23, "Fine"}, {0x21, "Pag su"}, {0x22, "Pag gi\xC3\xB9"}, {0x14, "Bloc Maiusc"}, {0x2C, "Stamp"},
    {0x01, "Tasto sinistro"}, {0x02, "Tasto destro"},
    // Portuguese
    {0x20, "Espa\xC3\xA7o"}, {0x20, "Barra de espa\xC3\xA7o"}, {0x01, "Bot\xC3\xA3o esquerdo"},
    {0x02, "Bot\xC3\xA3o direito"},
    // Polish
    {0x20, "Spacja"}, {0x01, "Lewy przycisk myszy"}, {0x02, "Prawy przycisk myszy"},
    // Russian
    {0x20, "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB1\xD0\xB5\xD0\xBB"},  // Пробел
    {0x0D, "\xD0\x92\xD0\xB2\xD0\xBE\xD0\xB4"},                        // Ввод
};

// Windows' own constants that differ from the names above: VK_MENU is Alt,
// where a player's "Menu" is the key beside the right Windows key.
constexpr NamedKey windowsConstants[] = {
    {0x01, "LBUTTON"}, {0x02, "RBUTTON"}, {0x03, "CANCEL"}, {0x04, "MBUTTON"}, {0x05, "XBUTTON1"},
    {0x06, "XBUTTON2"}, {0x08, "BACK"}, {0x0D, "RETURN"}, {0x10, "SHIFT"}, {0x11, "CONTROL"}, {0x12, "MENU"},
    {0x14, "CAPITAL"}, {0x1B, "ESCAPE"}, {0x21, "PRIOR"}, {0x22, "NEXT"}, {0x2C, "SNAPSHOT"}, {0x5B, "LWIN"},
    {0x5C, "RWIN"}, {0x5D, "APPS"}, {0x6A, "MULTIPLY"}, {0x6B, "ADD"}, {0x6C, "SEPARATOR"}, {0x6D, "SUBTRACT"},
    {0x6E, "DECIMAL"}, {0x6F, "DIVIDE"}, {0x90, "NUMLOCK"}, {0x91, "SCROLL"}, {0xA0, "LSHIFT"}, {0xA1, "RSHIFT"},
    {0xA2, "LCONTROL"}, {0xA3, "RCONTROL"}, {0xA4, "LMENU"}, {0xA5, "RMENU"},
    {0xBA, "OEM_1"}, {0xBB, "OEM_PLUS"}, {0xBC, "OEM_COMMA"}, {0xBD, "OEM_MINUS"}, {0xBE, "OEM_PERIOD"},
    {0xBF, "OEM_2"}, {0xC0, "OEM_3"}, {0xDB, "OEM_4"}, {0xDC, "OEM_5"}, {0xDD, "OEM_6"}, {0xDE, "OEM_7"},
    {0xDF, "OEM_8"}, {0xE2, "OEM_102"},
    {0xB0, "MEDIA_NEXT_TRACK"}, {0xB1, "MEDIA_PREV_TRACK"}, {0xB2, "MEDIA_STOP"}, {0xB3, "MEDIA_PLAY_PAUSE"},
    {0xB4, "LAUNCH_MAIL"}, {0xB5, "LAUNCH_MEDIA_SELECT"}, {0xB6, "LAUNCH_APP1"}, {0xB7, "LAUNCH_APP2"},
    {0x15, "KANA"}, {0x15, "HANGEUL"}, {0x15, "HANGUL"}, {0x17, "JUNJA"}, {0x18, "FINAL"}, {0x19, "HANJA"},
    {0x19, "KANJI"}, {0x1C, "CONVERT"}, {0x1D, "NONCONVERT"}, {0x1E, "ACCEPT"}, {0x1F, "MODECHANGE"},
    {0xE5, "PROCESSKEY"}, {0xF9, "EREOF"},
    {0x60, "NUMPAD0"}, {0x61, "NUMPAD1"}, {0x62, "NUMPAD2"}, {0x63, "NUMPAD3"}, {0x64, "NUMPAD4"},
    {0x65, "NUMPAD5"}, {0x66, "NUMPAD6"}, {0x67, "NUMPAD7"}, {0x68, "NUMPAD8"}, {0x69, "NUMPAD9"},
};

// Case and blanks never matter. A "-" or "_" between two letters or digits
// does not matter either ("Caps-Lock", "Page_Up", "Numpad-1"), but one that
// is the key's own ("Numpad -", "- _") does.
// Past `limit` characters the rest is left out.
std::string folded(std::string_view name, std::size_t limit = std::string::npos) {
    std::string result;
    const auto isWordChar = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    // Appends at most one character past the limit, so a caller can tell a text that was cut from
    // one that just fits by a size greater than the limit.
    for (std::size_t i = 0; i < name.size() && result.size() <= limit; ++i) {
        const char c = name[i];
        if (c == ' ' || c == '\t') continue;
        // The character before is taken from the result, where blanks are already gone, the one
        // after from the name itself. "Caps-Lock" becomes "capslock"; in "Numpad -" nothing
        // follows the dash, giving "numpad-"; in "- _" the result is empty at the dash and ends in
        // that dash at the underscore, giving "-_".
        const bool joiner = (c == '-' || c == '_') && !result.empty() && isWordChar(result.back()) &&
                            i + 1 < name.size() && isWordChar(name[i + 1]);
        if (!joiner) result += lowerAscii(c);
    }
    return result;
}

using FoldedNames = std::unordered_map<std::string, std::int32_t>;

FoldedNames foldedNames(std::span<const NamedKey> keys) {
    FoldedNames names;
    // emplace keeps the entry already there, so of two names that fold alike the first in the
    // table wins. "PrtScr" and "Prt Scr" both become "prtscr", here with the same code.
    for (const NamedKey& key : keys) names.emplace(folded(key.name), key.code);
    return names;
}

std::optional<std::int32_t> codeIn(const FoldedNames& names, const std::string& wanted) {
    const auto found = names.find(wanted);
    return found == names.end() ? std::nullopt : std::optional<std::int32_t>(found->second);
}

// 'E', "E", and the typographic quotes a word processor puts around them.
std::string_view withoutQuotes(std::string_view name) {
    constexpr std::string_view quotes[] = {"'", "\"", "`", "\xE2\x80\x98", "\xE2\x80\x99", "\xE2\x80\x9C", "\xE2\x80\x9D"};
    for (const std::string_view quote : quotes) {
        // Longer than two of the opening quote, so a lone quote or an empty pair such as "''"
        // comes back unchanged.
        if (name.size() > 2 * quote.size() && name.starts_with(quote)) {
            for (const std::string_view closing : quotes) {
                // The closing quote need not match the opening one and may differ in length, so
                // each is taken off by its own size. At most one pair is removed.
                if (name.ends_with(closing)) return name.substr(quote.size(), name.size() - quote.size() - closing.size());
            }
        }
    }
    return name;
}

// An alias before a key's own name, and of two keys of one name the lower code.
const FoldedNames& keysByFoldedName() {
    static const FoldedNames names = [] {
        // emplace replaces nothing, so the order of filling is the order of precedence: aliases,
        // then legends, then the keys' own names from the lowest code up.
        FoldedNames all = foldedNames(aliases);
        for (auto& [name, code] : foldedNames(keyLegends)) all.emplace(name, code);
        // 0 and 255 are left out, as in isNoKey. The digit keys go in too, so "5" is in the map
        // with 0x35; virtualKeyCodeNamed turns bare digits away before it looks here.
        for (std::int32_t code = 1; code <= 254; ++code) {
            if (const std::string_view name = virtualKeyName(code); !name.empty()) all.emplace(folded(name), code);
        }
        return all;
    }();
    return names;
}

std::optional<std::int32_t> codeOfFolded(const std::string& wanted) { return codeIn(keysByFoldedName(), wanted); }

// Kept apart from keysByFoldedName because the two disagree: "BACK" is 0x08 here and 0x05 there,
// "MENU" 0x12 here and 0x5D there. One map could hold only one code for each.
const FoldedNames& windowsConstantNames() {
    static const FoldedNames constants = foldedNames(windowsConstants);
    return constants;
}

// The longest text that can name a key: the longest name, behind the
// longest type ("VirtualKey.") and within quotes of three bytes each.
std::size_t longestKeyText() {
    static const std::size_t longest = [] {
        std::size_t name = 0;
        for (const FoldedNames* names : {&keysByFoldedName(), &windowsConstantNames()}) {
            for (const auto& [folded, code] : *names) name = std::max(name, folded.size());
        }
        // The type counts in its folded form, 11 characters with the dot. If virtualKeyCodeNamed
        // gets a longer type, this must grow too, or long names behind it would be turned away.
        return name + std::string_view("virtualkey.").size() + 2 * 3;
    }();
    return longest;
}

}  // namespace

std::optional<std::int32_t> virtualKeyCodeNamed(std::string_view name) {
    if (name.empty() || name.find_first_not_of("0123456789") == std::string_view::npos) return std::nullopt;
    // Most notes are longer than that: no name is looked up for them.
    const std::string whole = folded(name, longestKeyText());
    if (whole.size() > longestKeyText()) return std::nullopt;
    // A key whose name is punctuation, such as "' \"", is named as it is first.
    if (const auto code = codeOfFolded(whole)) return code;
    // Quotes come off only after the whole text has failed: taken off first, the key name "' ""
    // would shrink to a single blank.
    const std::string_view unquoted = withoutQuotes(name);
    // A digit in quotes ("'1'") is the key 1; unquoted, or "'02'", digits are a code.
    if (unquoted.size() == 1 && unquoted.size() < name.size() && unquoted[0] >= '0' && unquoted[0] <= '9') {
        return 0x30 + (unquoted[0] - '0');
    }
    name = unquoted;
    // Asked again because quotes may have hidden it: "'02'" is all digits once they are gone, and
    // a "'" closed at once by a typographic quote leaves nothing.
    if (name.empty() || name.find_first_not_of("0123456789") == std::string_view::npos) return std::nullopt;
    // Folding takes the "_" out of "VK_LSHIFT" and "KEY_E", leaving "vklshift" and "keye", so the
    // prefixes below have none; the dot of "Key.E" stays. "Keypad 5" is found by the next lookup
    // and does not reach the "key" prefix.
    std::string wanted = folded(name);
    if (const auto code = codeOfFolded(wanted)) return code;
    // Key.E, Keys.F, KeyCode.LeftShift: the names of programming languages' key types.
    for (const std::string_view type : {"keycode.", "keys.", "key.", "virtualkey."}) {
        // Final either way: an unknown rest gives nothing. "KeyCode.LeftShift" is
        // "keycode.leftshift" by now, and its rest, "leftshift", is the own name of 0xA0.
        if (wanted.size() > type.size() && wanted.starts_with(type)) return codeOfFolded(wanted.substr(type.size()));
    }
    // KP_5, KP_Enter: the keypad, as X11 and SDL name its keys.
    if (wanted.size() > 2 && wanted.starts_with("kp")) {
        // "KP_5" is "kp5" by now and becomes "numpad5", which is 0x65; "KP_Enter" meets the alias
        // "Numpad Enter" and gives 0x0D.
        if (const auto code = codeOfFolded("numpad" + wanted.substr(2))) return code;
    }
    // VK_F, VK_LSHIFT, KEY_E: Windows' constants and game engines' names.
    for (const std::string_view prefix : {"vk", "key"}) {
        if (wanted.size() <= prefix.size() || !wanted.starts_with(prefix)) continue;
        const std::string rest = wanted.substr(prefix.size());
        // Constants go first, so "VK_MENU" is Alt, 0x12, where "Menu" alone is 0x5D. "VK_BACK"
        // likewise is Backspace, 0x08, and not the mouse button that the alias "Back" names.
        if (const auto code = codeIn(windowsConstantNames(), rest)) return code;
        // VK_5 and KEY_5: the digit key, not the code 0x05.
        if (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '9') return 0x30 + (rest[0] - '0');
        // Letters and function keys have no entry among the constants: "KEY_E" leaves "e", which
        // is 0x45, and "VK_F5" leaves "f5", which is 0x74.
        return codeOfFolded(rest);
    }
    return std::nullopt;
}

std::vector<std::string_view> virtualKeyAliases() {
    // The views point into the constant tables and stay valid. windowsConstants are not in the
    // list; virtualKeyCodeNamed looks in them only behind a "vk" or "key" prefix.
    std::vector<std::string_view> names;
    for (const NamedKey& alias : aliases) names.push_back(alias.name);
    for (const NamedKey& legend : keyLegends) names.push_back(legend.name);
    return names;
}

// The range test excludes 0 and 255, the empty name the codes between that have none, such as 0x07
// and 0x88. Naming a code in namedKeys thus makes it a key here.
bool isNoKey(std::int32_t code) { return code < 1 || code > 254 || virtualKeyName(code).empty(); }

std::string keyCodeList() {
    struct Group {
        const char* title;
        std::vector<std::int32_t> codes;
    };
    auto range = [](std::int32_t first, std::int32_t last) {
        std::vector<std::int32_t> codes;
        for (std::int32_t code = first; code <= last; ++code) codes.push_back(code);
        return codes;
    };
    // A selection, printed in this order: F13 to F24, for example, have names but are not listed.
    // A code without a name would show its number alone.
    const Group groups[] = {
        {"Mouse buttons", {0x01, 0x02, 0x04, 0x05, 0x06}},
        {"Letters", range(0x41, 0x5A)},
        {"Digits above the letters", range(0x30, 0x39)},
        {"Function keys", range(0x70, 0x7B)},
        {"Shift, Ctrl and Alt (either side, or one side)", {0x10, 0x11, 0x12, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5}},
        {"Keys around them", {0x20, 0x0D, 0x09, 0x08, 0x1B, 0x14, 0x2D, 0x2E, 0x24, 0x23, 0x21, 0x22, 0x25, 0x26, 0x27,
                              0x28}},
        {"Keypad", {0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6D, 0x6E, 0x6F, 0x90}},
        {"Media, browser and launch keys", range(0xA6, 0xB7)},
    };
    std::string keySettings;
    for (const SettingDescription& setting : settingsTable) {
        if (setting.kind != SettingKind::keyCode) continue;
        if (!keySettings.empty()) keySettings += " and ";
        keySettings += setting.name;
    }
    std::string list = "Key codes for ";
    list.append(keySettings).append(", written in hexadecimal (0x45 or 45 is E):\n");
    for (const Group& group : groups) {
        list += "\n";
        list += group.title;
        list += ":\n";
        for (std::size_t i = 0; i < group.codes.size(); ++i) {
            // A group's last entry ends its row early: the ten digits fill three rows and leave
            // the tenth alone in a fourth.
            const bool rowEnds = i % 3 == 2 || i + 1 == group.codes.size();
            // Seven characters stand before the name, and the newline and closing zero take two
            // more, so a name of up to 31 bytes fits. snprintf would cut a longer one and lose the
            // row's newline with it.
            char entry[40];
            // %s needs a closing zero, which a string_view does not promise, hence the
            // std::string; the temporary lives until the call is over.
            std::snprintf(entry, sizeof entry, rowEnds ? "  0x%02X %s\n" : "  0x%02X %-20s",
                          static_cast<unsigned>(group.codes[i]), std::string(virtualKeyName(group.codes[i])).c_str());
            list += entry;
        }
    }
    return list;
}
