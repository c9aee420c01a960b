// Writes settings-checker/UnicodeTables.inc to standard output, from ICU:
// each character that a person reads in a setting's name as one plain
// ASCII letter, digit or "_" (its NFKC form, or its UTS #39 confusable
// skeleton: Cyrillic and Greek look-alikes, full-width and mathematical
// letters), and each default-ignorable one, which shows as nothing; and
// each that a person reads in a value as a plain digit (a decimal digit of
// any script, by its value), a blank (any space), a minus (any dash), a
// quote (any quotation mark), or a plain letter (its NFKC form: full-width
// and mathematical letters); and the characters of Windows-1252 ("ANSI",
// as Notepad saved it), by byte. The checker, a static Windows program,
// cannot link ICU: it compiles the table in. The test
// UnicodeTables.AreWhatICUGives runs this and compares.

#include <unicode/uchar.h>
#include <unicode/uclean.h>
#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/uspoof.h>
#include <unicode/utf16.h>
#include <unicode/uversion.h>

#include <cctype>
#include <cstdio>

namespace {

// The one ASCII character `text` is, or 0.
char asciiOf(const UChar* text, int32_t length) {
    if (length != 1 || text[0] >= 0x80) return 0;
    const char c = static_cast<char>(text[0]);
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' ? c : 0;
}

// A code point as ICU's UTF-16 strings take it.
struct Utf16 {
    UChar units[2];
    int32_t length = 0;
    explicit Utf16(UChar32 c) { U16_APPEND_UNSAFE(units, length, c); }
};

// The one ASCII character that `c`'s NFKC form is, or 0.
char plainByNfkc(const UNormalizer2* nfkc, const Utf16& c) {
    UChar out[32];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t size = unorm2_normalize(nfkc, c.units, c.length, out, 32, &error);
    return U_SUCCESS(error) ? asciiOf(out, size) : 0;
}

// The one ASCII character that `c`'s UTS #39 confusable skeleton is, or 0.
char plainBySkeleton(const USpoofChecker* spoof, const Utf16& c) {
    UChar out[32];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t size = uspoof_getSkeleton(spoof, 0, c.units, c.length, out, 32, &error);
    return U_SUCCESS(error) ? asciiOf(out, size) : 0;
}

}  // namespace

int main() {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfkc = unorm2_getNFKCInstance(&status);
    USpoofChecker* spoof = uspoof_open(&status);
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "ICU: %s\n", u_errorName(status));
        return 1;
    }
    std::printf("// Made by tools/make-unicode-tables from ICU %s (Unicode %s): do not edit.\n", U_ICU_VERSION,
                U_UNICODE_VERSION);
    std::printf("#if defined(KELVANSPUR_VALUE_CHARACTERS)\n");
    std::printf("// In a value: { code point, the plain character: a digit of any script as its value, any space\n");
    std::printf("// as a blank, any dash and the minus sign as a minus, any quotation mark as a quote, a letter\n");
    std::printf("// as its NFKC form }\n");
    for (UChar32 c = 0x80; c <= 0x10FFFF; ++c) {
        if (U_IS_SURROGATE(c)) continue;
        const int8_t type = u_charType(c);
        char plain = 0;
        if (type == U_DECIMAL_DIGIT_NUMBER && u_charDigitValue(c) >= 0) {
            plain = static_cast<char>('0' + u_charDigitValue(c));
        } else if (type == U_SPACE_SEPARATOR) {
            plain = ' ';
        } else if (type == U_DASH_PUNCTUATION || c == 0x2212) {
            plain = '-';
        } else if (u_hasBinaryProperty(c, UCHAR_QUOTATION_MARK)) {
            plain = '"';
        } else if (u_isalpha(c)) {
            plain = plainByNfkc(nfkc, Utf16(c));
            if (!std::isalpha(static_cast<unsigned char>(plain))) plain = 0;
        }
        // A quote is written escaped, as the character literal needs.
        if (plain == '"') std::printf("{0x%04X, '\\\"'},\n", static_cast<unsigned>(c));
        else if (plain != 0) std::printf("{0x%04X, '%c'},\n", static_cast<unsigned>(c), plain);
    }
    std::printf("#elif defined(KELVANSPUR_WINDOWS_1252)\n");
    std::printf("// Windows-1252: the code point of each byte from 0x80 to 0xFF, or 0 where it has none\n");
    UConverter* ansi = ucnv_open("windows-1252", &status);
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "ICU: %s\n", u_errorName(status));
        return 1;
    }
    ucnv_setToUCallBack(ansi, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const char in = static_cast<char>(byte);
        UChar out[4];
        UErrorCode error = U_ZERO_ERROR;
        const int32_t size = ucnv_toUChars(ansi, out, 4, &in, 1, &error);
        const unsigned code = U_SUCCESS(error) && size == 1 ? out[0] : 0;
        std::printf("0x%04X,%s", code, byte % 8 == 7 ? "\n" : " ");
    }
    ucnv_close(ansi);
    std::printf("#else\n");
    std::printf("// In a name: { code point, the plain character a person reads, or 0: it shows as nothing }\n");
    for (UChar32 c = 0x80; c <= 0x10FFFF; ++c) {
        if (U_IS_SURROGATE(c) || u_charType(c) == U_UNASSIGNED) continue;
        if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
            std::printf("{0x%04X, 0},\n", static_cast<unsigned>(c));
            continue;
        }
        const Utf16 text(c);
        char plain = plainByNfkc(nfkc, text);
        if (plain == 0) plain = plainBySkeleton(spoof, text);
        if (plain != 0) std::printf("{0x%04X, '%c'},\n", static_cast<unsigned>(c), plain);
    }
    std::printf("#endif\n");
    uspoof_close(spoof);
    u_cleanup();
    return 0;
}
