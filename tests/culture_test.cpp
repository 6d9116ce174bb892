// Upper case and number formatting by culture.
#include <gtest/gtest.h>

#include "platform/Culture.h"
#include "platform/Log.h"

#include <cmath>

namespace zv {
namespace {

TEST(CultureTest, UpperCaseFollowsTheCulture) {
    struct Case {
        const char* text;
        const char* culture;
        const char* upper;
    };
    const Case cases[] = {
        {"istanbul", "tr-TR", "İSTANBUL"},
        {"istanbul", "en-US", "ISTANBUL"},
        {"istanbul", "tr", "İSTANBUL"},
        {"istanbul", "TR_tr", "İSTANBUL"},
        {"ığdır iğde", "tr-TR", "IĞDIR İĞDE"},  // dotless ı stays dotless, dotted i keeps its dot
        {"ığdır iğde", "en-US", "IĞDIR IĞDE"},
        {"şükrü çöğüş", "en-US", "ŞÜKRÜ ÇÖĞÜŞ"},
        {"straße", "en-US", "STRASSE"},  // one letter becomes two
        {"Oyuncu 42 / x2", "tr-TR", "OYUNCU 42 / X2"},
        {"", "tr-TR", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Culture::toUpper(c.text, c.culture), c.upper) << c.text << " / " << c.culture;
}

TEST(CultureTest, FormatsNumbersByPatternAndCulture) {
    struct Case {
        double value;
        const char* pattern;
        const char* culture;
        const char* text;
    };
    const Case cases[] = {
        {10000, "C0", "en-US", "$10,000"},
        {1000000, "C0", "en-US", "$1,000,000"},
        {0, "C0", "en-US", "$0"},
        {999.5, "C0", "en-US", "$1,000"},
        {32000, "0", "en-US", "32000"},
        {1234567, "0", "tr-TR", "1234567"},
        {2.5, "0", "en-US", "3"},  // half away from zero, as .NET rounds
        {-2.5, "0", "en-US", "-3"},
        {3.5, "0.00", "en-US", "3.50"},
        {3.5, "0.00", "tr-TR", "3,50"},
        {0.45, "P0", "en-US", "45%"},
        {0.45, "P0", "tr-TR", "%45"},
        {0.125, "P0", "en-US", "13%"},
        {1, "P0", "en-US", "100%"},
        {1234567, "N0", "en-US", "1,234,567"},
        {1234567, "N0", "tr-TR", "1.234.567"},
        {1234.5, "N2", "en-US", "1,234.50"},
        {1234.5, "F1", "en-US", "1234.5"},
        {1234567, "#,##0", "en-US", "1,234,567"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Culture::format(c.value, c.pattern, c.culture), c.text)
            << c.value << " / " << c.pattern << " / " << c.culture;
    EXPECT_EQ(Culture::format(10000, "C0"), "$10,000");  // US English by default
}

// What the game writes without ICU ("0" and "0.00" in English and Turkish, "C0" in US English,
// plain letters upper-cased) is what ICU writes, to the character, rounding on the number's
// shortest decimal form included; everything else goes to ICU.
TEST(CultureTest, TheNumbersAndLettersWrittenWithoutIcuAreWhatIcuWrites) {
    const double values[] = {0, 1, -1, 0.5, -0.5, 1.5, 2.5, -2.5, 0.4, -0.4, -0.0, 2.675, 1.005, 0.125, 12.345, 99.995,
                             999.5, 999.49, 1000, 1234567, -1234567.5, 32000.4, 1e14 + 0.5, 123456789012.345,
                             0.1 + 0.2, 1.0 / 3, 2.0 / 3, 1e15, -1e15, 1e300, std::nan(""), HUGE_VAL, -HUGE_VAL};
    struct Use {
        const char* pattern;
        const char* culture;
    };
    const Use uses[] = {{"0", "en-US"}, {"0", "tr-TR"}, {"0.00", "en-US"}, {"0.00", "tr-TR"}, {"0.00", "tr"},
                        {"C0", "en-US"}, {"C0", "en_US"}, {"C0", "tr-TR"}, {"0", "de-DE"}, {"N0", "en-US"}};
    for (const Use& u : uses)
        for (double v : values)
            EXPECT_EQ(Culture::format(v, u.pattern, u.culture), Culture::formatByIcu(v, u.pattern, u.culture))
                << v << " / " << u.pattern << " / " << u.culture;
    // Plain and Turkish letters against ICU's own upper case, which the other letters of the
    // test above already use.
    for (const char* text : {"kocaeli", "Istanbul", "izmir iGDIR", "x2 / 50:50", "quiz", "", "çğıöşü ÇĞİÖŞÜ",
                             "Iğdır'ın şöförü", "İzmir üzüm", "ı i İ I", "Salvador Dalí", "kâr ve hikâye",
                             "“René” – Magritte…", "Straße", "ÿ µ", "Dvořák", "Čapek", "\xC3", "a\xE2\x80"})
        for (const char* culture : {"tr-TR", "en-US"})
            EXPECT_EQ(Culture::toUpper(text, culture), Culture::toUpperByIcu(text, culture)) << text << " / " << culture;
}

// Every character of Latin-1 and of general punctuation, between an i and a small letter, is
// upper-cased as ICU does it in both cultures: the characters written without ICU are exactly
// right, whatever surrounds them.
TEST(CultureTest, EveryLatin1AndPunctuationCharacterIsUpperCasedAsIcuDoesIt) {
    auto utf8 = [](char32_t c) {
        std::string s;
        if (c < 0x800) {
            s += static_cast<char>(0xC0 | (c >> 6));
        } else {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        s += static_cast<char>(0x80 | (c & 0x3F));
        return s;
    };
    std::vector<char32_t> chars;
    for (char32_t c = 0x80; c <= 0xFF; ++c) chars.push_back(c);
    for (char32_t c = 0x100; c <= 0x17F; ++c) chars.push_back(c);  // Latin Extended-A: ğ ı ş and the rest
    for (char32_t c = 0x2000; c <= 0x203F; ++c) chars.push_back(c);
    for (char32_t c : chars) {
        const std::string text = "i" + utf8(c) + "a";
        for (const char* culture : {"tr-TR", "en-US"})
            EXPECT_EQ(Culture::toUpper(text, culture), Culture::toUpperByIcu(text, culture))
                << "U+" << std::hex << static_cast<unsigned>(c) << " / " << culture;
    }
}

TEST(CultureTest, UnknownPatternWritesAWholeNumberAndSaysSoOnce) {
    Log::setEcho(false);
    Log::drain();
    // A pattern of its own for each run, as the once-per-pattern note lasts for the process.
    static int run = 0;
    const std::string pattern = "Q" + std::to_string(++run) + "?";
    EXPECT_EQ(Culture::format(32000.4, pattern, "en-US"), "32000");
    EXPECT_EQ(Culture::format(1234.6, pattern, "tr-TR"), "1235");
    EXPECT_EQ(Culture::format(-7, pattern, "en-US"), "-7");
    auto lines = Log::drain();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"" + pattern + "\""), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace zv
