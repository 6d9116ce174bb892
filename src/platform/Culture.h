#pragma once
// Locale-aware text through ICU: upper case by culture (Turkish "i" becomes "İ") and number
// formatting by culture and pattern. ICU is opened the first time a text needs it.
#include <string>
#include <string_view>

namespace zv::Culture {

// Upper case of UTF-8 text in a culture: "tr-TR"/"tr" follow Turkish rules, anything else the
// root rules.
std::string toUpper(std::string_view utf8, std::string_view culture);
// The same, always written by ICU. toUpper writes the characters most texts are made of (ASCII,
// Latin-1, the Turkish letters, general punctuation) itself, so that a screen needs no ICU
// loaded; the culture tests hold the two to the same text for every such character.
std::string toUpperByIcu(std::string_view utf8, std::string_view culture);

// Formats a number as .NET-style patterns do: "C0" currency without decimals ("$10,000" in
// "en-US"), "0" (a whole number, no grouping), "0.00" (two decimals, no grouping), "P0" (percent
// of a fraction, "45 %" by culture), "N0" (grouped whole number).
std::string format(double value, std::string_view pattern, std::string_view culture = "en-US");

// The same, always written by ICU. format writes the patterns every screen uses ("0" and
// "0.00" in English and Turkish, "C0" in US English) itself, the way ICU does, so that a screen
// needs no ICU loaded; the culture tests hold the two to the same text.
std::string formatByIcu(double value, std::string_view pattern, std::string_view culture = "en-US");

}  // namespace zv::Culture
