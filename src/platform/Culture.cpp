#include "platform/Culture.h"

#include <unicode/uloc.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>
#include <unicode/uvernum.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/Log.h"
#include "platform/SharedLibrary.h"

namespace zv::Culture {
namespace {

// ICU is opened the first time a text needs it (SharedLibrary.h): its two libraries and their
// data cost about 4.5 MiB and a millisecond of loading, and most screens only ever write whole
// numbers and US dollars and upper-case plain and Turkish letters, which the game does itself
// the way ICU does (the culture tests check the two give the same text). Its functions carry the version
// in their names ("u_strToUpper_72"), as the headers rename them.
#define ZV_ICU_TEXT(x) #x
#define ZV_ICU_NAME(x) ZV_ICU_TEXT(x)
#define ZV_BIND_ICU(name) lib.bind(t.name, ZV_ICU_NAME(name));
#define ZV_ICU_UC_FUNCTIONS(X) X(u_strFromUTF8WithSub) X(u_strToUTF8) X(u_strToUpper) X(uloc_forLanguageTag)
#define ZV_ICU_I18N_FUNCTIONS(X) X(unum_open) X(unum_close) X(unum_setAttribute) X(unum_formatDouble)
struct IcuCommon {
    ZV_ICU_UC_FUNCTIONS(ZV_LIBRARY_FUNCTION)
};
struct IcuFormats {
    ZV_ICU_I18N_FUNCTIONS(ZV_LIBRARY_FUNCTION)
};
const char* const kCommonLibrary = "libicuuc.so." ZV_ICU_NAME(U_ICU_VERSION_MAJOR_NUM);
const char* const kFormatsLibrary = "libicui18n.so." ZV_ICU_NAME(U_ICU_VERSION_MAJOR_NUM);

// TABLE of SONAME, or nullptr after one log line saying WHAT is not available and why.
template <class Table, class Binder>
const Table* icuTable(const char* soname, const char* what, Binder binder) {
    std::string error;
    const Table* t = SharedLibrary::table<Table>(soname, error, binder);
    static std::once_flag said;
    if (!t) std::call_once(said, [&] { Log::error(std::string(what) + " not available: " + error); });
    return t;
}
const IcuCommon* common() {
    return icuTable<IcuCommon>(kCommonLibrary, "locale-aware text is",
                               [](SharedLibrary& lib, IcuCommon& t) { ZV_ICU_UC_FUNCTIONS(ZV_BIND_ICU) });
}
const IcuFormats* formats() {
    return icuTable<IcuFormats>(kFormatsLibrary, "locale-aware numbers are",
                                [](SharedLibrary& lib, IcuFormats& t) { ZV_ICU_I18N_FUNCTIONS(ZV_BIND_ICU) });
}

// "tr-TR", "tr_TR", "TR" -> "tr".
std::string language(std::string_view culture) {
    std::string lang;
    for (char c : culture) {
        if (c == '-' || c == '_') break;
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lang;
}

std::u16string toUtf16(const IcuCommon& icu, std::string_view utf8) {
    std::u16string out(utf8.size() + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = 0;
    // Bytes that are not UTF-8 become U+FFFD, as ICU's own strings take them.
    icu.u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &n, utf8.data(),
                             static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string toUtf8(const IcuCommon& icu, const UChar* text, int32_t length) {
    std::string out(static_cast<std::size_t>(length) * 3 + 1, '\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = 0;
    icu.u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &n, text, length, &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// A culture name as an ICU locale ID; an empty or malformed name is US English, the game's
// default.
std::string localeId(const IcuCommon& icu, std::string_view culture) {
    std::string tag(culture);
    for (char& c : tag)
        if (c == '_') c = '-';
    if (tag.empty()) tag = "en-US";
    char id[ULOC_FULLNAME_CAPACITY] = {};
    int32_t parsed = 0;
    UErrorCode status = U_ZERO_ERROR;
    icu.uloc_forLanguageTag(tag.c_str(), id, sizeof id, &parsed, &status);
    if (U_FAILURE(status) || parsed != static_cast<int32_t>(tag.size()) || !id[0]) return "en_US";
    return id;
}

bool isCustomPattern(std::string_view pattern) {
    if (pattern.find_first_of("0#") == std::string_view::npos) return false;
    return pattern.find_first_not_of("0#.,") == std::string_view::npos;
}

struct FormatCloser {
    void operator()(UNumberFormat* f) const {
        if (const IcuFormats* icu = formats()) icu->unum_close(f);
    }
};
using FormatPtr = std::unique_ptr<UNumberFormat, FormatCloser>;

// Builds the formatter for PATTERN, or nothing when the pattern is not one we understand.
//  - "C", "N", "P", "F" with an optional digit count (.NET standard formats: currency, grouped
//    number, percent of a fraction, fixed without grouping); the count defaults to 2 as in .NET.
//  - Custom patterns of '0', '#', '.' and ',' only ("0", "0.00", "#,##0"), with the culture's
//    separators; their meaning is the same in ICU as in .NET for these characters.
// Every formatter rounds half away from zero, as .NET does (ICU's default is half to even).
FormatPtr makeFormat(const IcuCommon& uc, const IcuFormats& icu, std::string_view pattern, const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    FormatPtr fmt;
    if (!pattern.empty() && std::isalpha(static_cast<unsigned char>(pattern[0]))) {
        std::string_view digits = pattern.substr(1);
        if (digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string_view::npos) return nullptr;
        int places = digits.empty() ? 2 : std::stoi(std::string(digits));
        UNumberFormatStyle style = UNUM_DECIMAL;
        switch (std::toupper(static_cast<unsigned char>(pattern[0]))) {
            case 'C': style = UNUM_CURRENCY; break;
            case 'N':
            case 'F': style = UNUM_DECIMAL; break;
            case 'P': style = UNUM_PERCENT; break;
            default: return nullptr;
        }
        fmt.reset(icu.unum_open(style, nullptr, 0, locale.c_str(), nullptr, &status));
        if (U_FAILURE(status) || !fmt) return nullptr;
        if (std::toupper(static_cast<unsigned char>(pattern[0])) == 'F') icu.unum_setAttribute(fmt.get(), UNUM_GROUPING_USED, 0);
        icu.unum_setAttribute(fmt.get(), UNUM_MIN_FRACTION_DIGITS, places);
        icu.unum_setAttribute(fmt.get(), UNUM_MAX_FRACTION_DIGITS, places);
    } else if (isCustomPattern(pattern)) {
        const std::u16string text = toUtf16(uc, pattern);
        UParseError where{};
        fmt.reset(icu.unum_open(UNUM_PATTERN_DECIMAL, text.data(), static_cast<int32_t>(text.size()), locale.c_str(),
                                &where, &status));
        if (U_FAILURE(status) || !fmt) return nullptr;
    } else {
        return nullptr;
    }
    icu.unum_setAttribute(fmt.get(), UNUM_ROUNDING_MODE, UNUM_ROUND_HALFUP);
    return fmt;
}

// Formatters are costly to build (tens of microseconds) and a screen formats the same few
// patterns again and again, so each (culture, pattern) is built once per thread.
UNumberFormat* formatter(const IcuCommon& uc, const IcuFormats& icu, std::string_view pattern, std::string_view culture) {
    thread_local std::unordered_map<std::string, FormatPtr> cache;
    std::string key = std::string(culture) + '|' + std::string(pattern);
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    if (cache.size() > 256) cache.clear();  // only reached if callers build patterns on the fly
    const std::string locale = localeId(uc, culture);
    FormatPtr fmt = makeFormat(uc, icu, pattern, locale);
    if (!fmt) {
        // An unknown pattern prints the number as a whole number without grouping (as "0"
        // does), so a text still shows the right amount; the log names the pattern once.
        thread_local std::set<std::string> reported;
        if (reported.insert(std::string(pattern)).second)
            Log::error("Culture::format: unknown pattern \"" + std::string(pattern) +
                       "\"; writing a whole number instead");
        fmt = makeFormat(uc, icu, "0", locale);
    }
    return cache.emplace(std::move(key), std::move(fmt)).first->second.get();
}

// --- What the game writes without ICU, exactly as ICU writes it ---

// The digits of VALUE rounded half away from zero to PLACES decimals, as ICU rounds: on the
// shortest decimal form of the double (2.675 is "2.675", so it rounds to 2.68), not on its
// binary value. Empty when the value is not a finite number of a sensible size, or rounds to a
// zero with a minus sign, which ICU writes in its own way.
std::string roundedDigits(double value, int places, bool& negative) {
    if (!std::isfinite(value) || std::fabs(value) >= 1e15 || (std::signbit(value) && value == 0)) return {};
    negative = value < 0;
    std::array<char, 64> buf{};
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value), std::chars_format::fixed);
    if (ec != std::errc()) return {};
    std::string text(buf.data(), end);
    const std::size_t dot = text.find('.');
    std::string whole = text.substr(0, dot), frac = dot == std::string::npos ? "" : text.substr(dot + 1);
    const bool up = frac.size() > static_cast<std::size_t>(places) && frac[static_cast<std::size_t>(places)] >= '5';
    frac.resize(static_cast<std::size_t>(places), '0');
    std::string digits = whole + frac;
    if (up) {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i) digits[static_cast<std::size_t>(i)] = '0';
        if (i < 0) digits.insert(digits.begin(), '1');
        else ++digits[static_cast<std::size_t>(i)];
    }
    if (negative && digits.find_first_not_of('0') == std::string::npos) return {};
    return digits;  // the last PLACES of them are the decimals
}

// "0", "0.00" and "C0" in US English and Turkish, the patterns every screen of the game uses;
// false for anything else, which ICU writes.
bool formatKnown(double value, std::string_view pattern, std::string_view culture, std::string& out) {
    const std::string lang = language(culture);
    if (lang != "en" && lang != "tr") return false;
    bool negative = false;
    if (pattern == "0" || pattern == "0.00") {
        const int places = pattern == "0" ? 0 : 2;
        std::string digits = roundedDigits(value, places, negative);
        if (digits.empty()) return false;
        if (places > 0) digits.insert(digits.end() - places, lang == "tr" ? ',' : '.');
        out = (negative ? "-" : "") + digits;
        return true;
    }
    if (pattern == "C0" && (culture == "en-US" || culture == "en_US")) {
        std::string digits = roundedDigits(value, 0, negative);
        if (digits.empty()) return false;
        for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
        out = (negative ? "-$" : "$") + digits;
        return true;
    }
    return false;
}

// Upper case of what the game's texts are mostly made of: ASCII, the Latin-1 letters and signs
// (the accented letters of names and of Turkish's own â î û, and ç ö ü), ğ ı ş and their
// capitals, and general punctuation (dashes, quotes). The root rules, and the Turkish ones,
// where i becomes İ. Anything else (ß, ÿ and µ, whose upper case is not one Latin-1 letter,
// other scripts, malformed text) is ICU's; the culture tests hold this to ICU's upper case of
// every character it takes.
bool upperKnown(std::string_view utf8, bool turkish, std::string& out) {
    out.clear();
    out.reserve(utf8.size() + 2);
    auto follows = [&](std::size_t at) {
        return at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80;
    };
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            if (turkish && c == 'i') out += "\xC4\xB0";  // İ
            else out += static_cast<char>(std::toupper(c));
            continue;
        }
        if (c == 0xE2 && follows(i + 1) && follows(i + 2) && static_cast<unsigned char>(utf8[i + 1]) == 0x80) {
            out.append(utf8, i, 3);  // U+2000 to U+203F: spaces, dashes, quotes, bullets, no letters
            i += 2;
            continue;
        }
        if (!follows(i + 1)) return false;
        unsigned char d = static_cast<unsigned char>(utf8[i + 1]);
        switch (c) {
            case 0xC2:  // U+0080 to U+00BF: signs, but µ, whose upper case is Greek
                if (d == 0xB5) return false;
                break;
            case 0xC3:  // U+00C0 to U+00FF: capitals and × stay; small letters lose 0x20, but ÷
                if (d == 0x9F || d == 0xBF) return false;  // ß, ÿ
                if (d >= 0xA0 && d != 0xB7) d -= 0x20;
                break;
            case 0xC4:
                if (d == 0xB1) {  // ı I, in every culture
                    out += 'I';
                    ++i;
                    continue;
                }
                if (d == 0x9F) d = 0x9E;            // ğ Ğ
                else if (d != 0x9E && d != 0xB0) return false;  // Ğ and İ stay
                break;
            case 0xC5:
                if (d == 0x9F) d = 0x9E;            // ş Ş
                else if (d != 0x9E) return false;   // Ş stays
                break;
            default: return false;
        }
        out += static_cast<char>(c);
        out += static_cast<char>(d);
        ++i;
    }
    return true;
}

}  // namespace

std::string toUpper(std::string_view utf8, std::string_view culture) {
    // Turkish (and only Turkish, as the game knows two languages) maps i to İ; every other
    // culture uses the root rules, which are the English ones.
    std::string out;
    if (upperKnown(utf8, language(culture) == "tr", out)) return out;
    return toUpperByIcu(utf8, culture);
}

std::string toUpperByIcu(std::string_view utf8, std::string_view culture) {
    const bool turkish = language(culture) == "tr";
    const IcuCommon* icu = common();
    if (!icu) return std::string(utf8);
    const std::u16string text = toUtf16(*icu, utf8);
    // One letter may become several ("ß" is "SS"): room for three times as many, and a second
    // try with what ICU says it needs.
    std::u16string upper(text.size() * 3 + 1, u'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t n = icu->u_strToUpper(upper.data(), static_cast<int32_t>(upper.size()), text.data(),
                                            static_cast<int32_t>(text.size()), turkish ? "tr" : "", &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            upper.assign(static_cast<std::size_t>(n) + 1, u'\0');
            continue;
        }
        if (U_FAILURE(status)) return std::string(utf8);
        return toUtf8(*icu, upper.data(), n);
    }
    return std::string(utf8);
}

std::string format(double value, std::string_view pattern, std::string_view culture) {
    std::string out;
    if (formatKnown(value, pattern, culture, out)) return out;
    return formatByIcu(value, pattern, culture);
}

std::string formatByIcu(double value, std::string_view pattern, std::string_view culture) {
    const IcuCommon* uc = common();
    const IcuFormats* icu = uc ? formats() : nullptr;
    UNumberFormat* fmt = icu ? formatter(*uc, *icu, pattern, culture) : nullptr;
    if (!fmt) return std::isfinite(value) ? std::to_string(std::llround(value)) : std::string("NaN");
    std::array<UChar, 128> buf{};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = icu->unum_formatDouble(fmt, value, buf.data(), static_cast<int32_t>(buf.size()), nullptr, &status);
    if (U_FAILURE(status)) return std::isfinite(value) ? std::to_string(std::llround(value)) : std::string("NaN");
    return toUtf8(*uc, buf.data(), n);
}

}  // namespace zv::Culture
