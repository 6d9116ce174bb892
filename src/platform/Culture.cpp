#include "platform/Culture.h"

#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <set>
#include <unordered_map>

#include "platform/Log.h"

namespace zv::Culture {
namespace {

// "tr-TR", "tr_TR", "TR" -> "tr".
std::string language(std::string_view culture) {
    std::string lang;
    for (char c : culture) {
        if (c == '-' || c == '_') break;
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lang;
}

// A culture name as a ICU locale; an empty or malformed name is US English, the game's default.
icu::Locale locale(std::string_view culture) {
    std::string tag(culture);
    for (char& c : tag)
        if (c == '_') c = '-';
    if (tag.empty()) tag = "en-US";
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale loc = icu::Locale::forLanguageTag(tag, status);
    if (U_FAILURE(status) || loc.isBogus()) return icu::Locale("en", "US");
    return loc;
}

bool isCustomPattern(std::string_view pattern) {
    if (pattern.find_first_of("0#") == std::string_view::npos) return false;
    return pattern.find_first_not_of("0#.,") == std::string_view::npos;
}

// Builds the formatter for PATTERN, or nothing when the pattern is not one we understand.
//  - "C", "N", "P", "F" with an optional digit count (.NET standard formats: currency, grouped
//    number, percent of a fraction, fixed without grouping); the count defaults to 2 as in .NET.
//  - Custom patterns of '0', '#', '.' and ',' only ("0", "0.00", "#,##0"), with the culture's
//    separators; their meaning is the same in ICU as in .NET for these characters.
// Every formatter rounds half away from zero, as .NET does (ICU's default is half to even).
std::unique_ptr<icu::NumberFormat> makeFormat(std::string_view pattern, const icu::Locale& loc) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> fmt;
    if (!pattern.empty() && std::isalpha(static_cast<unsigned char>(pattern[0]))) {
        std::string_view digits = pattern.substr(1);
        if (digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string_view::npos) return nullptr;
        int places = digits.empty() ? 2 : std::stoi(std::string(digits));
        switch (std::toupper(static_cast<unsigned char>(pattern[0]))) {
            case 'C': fmt.reset(icu::NumberFormat::createCurrencyInstance(loc, status)); break;
            case 'N': fmt.reset(icu::NumberFormat::createInstance(loc, status)); break;
            case 'P': fmt.reset(icu::NumberFormat::createPercentInstance(loc, status)); break;
            case 'F':
                fmt.reset(icu::NumberFormat::createInstance(loc, status));
                if (fmt) fmt->setGroupingUsed(false);
                break;
            default: return nullptr;
        }
        if (U_FAILURE(status) || !fmt) return nullptr;
        fmt->setMinimumFractionDigits(places);
        fmt->setMaximumFractionDigits(places);
    } else if (isCustomPattern(pattern)) {
        auto* symbols = new icu::DecimalFormatSymbols(loc, status);
        if (U_FAILURE(status)) {
            delete symbols;
            return nullptr;
        }
        // DecimalFormat adopts the symbols, also when it fails.
        fmt = std::make_unique<icu::DecimalFormat>(
            icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
            symbols, status);
        if (U_FAILURE(status)) return nullptr;
    } else {
        return nullptr;
    }
    fmt->setRoundingMode(icu::NumberFormat::kRoundHalfUp);
    return fmt;
}

// Formatters are costly to build (tens of microseconds) and a screen formats the same few
// patterns again and again, so each (culture, pattern) is built once per thread.
icu::NumberFormat* formatter(std::string_view pattern, std::string_view culture) {
    thread_local std::unordered_map<std::string, std::unique_ptr<icu::NumberFormat>> cache;
    std::string key = std::string(culture) + '|' + std::string(pattern);
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    if (cache.size() > 256) cache.clear();  // only reached if callers build patterns on the fly
    icu::Locale loc = locale(culture);
    auto fmt = makeFormat(pattern, loc);
    if (!fmt) {
        // An unknown pattern prints the number as a whole number without grouping (as "0"
        // does), so a text still shows the right amount; the log names the pattern once.
        thread_local std::set<std::string> reported;
        if (reported.insert(std::string(pattern)).second)
            Log::error("Culture::format: unknown pattern \"" + std::string(pattern) +
                       "\"; writing a whole number instead");
        fmt = makeFormat("0", loc);
    }
    return cache.emplace(std::move(key), std::move(fmt)).first->second.get();
}

}  // namespace

std::string toUpper(std::string_view utf8, std::string_view culture) {
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    // Turkish (and only Turkish, as the game knows two languages) maps i to İ; every other
    // culture uses the root rules, which are the English ones.
    if (language(culture) == "tr")
        text.toUpper(icu::Locale("tr"));
    else
        text.toUpper(icu::Locale::getRoot());
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string format(double value, std::string_view pattern, std::string_view culture) {
    icu::NumberFormat* fmt = formatter(pattern, culture);
    if (!fmt) return std::isfinite(value) ? std::to_string(std::llround(value)) : std::string("NaN");
    icu::UnicodeString text;
    fmt->format(value, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace zv::Culture
