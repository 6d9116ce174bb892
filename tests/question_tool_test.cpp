// zentrovan-questions, run as the build runs it: its refusals, the database it builds (which the
// game's draw must be able to read), the balance and reproducibility of the answer placement,
// and the text wrap it measures with.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/FontFaces.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/ProfileStore.h"
#include "platform/TextLayout.h"
#include "round/LozengeMetrics.h"
#include "round/Question.h"
#include "services/PlayerProfile.h"
#include "TempDir.h"

namespace zv {
namespace {
namespace fs = std::filesystem;

// The tool is taken from the directory that holds ZV_BINARY, so the two executables have to be
// built side by side.
const fs::path kTool = fs::path(ZV_BINARY).parent_path() / "zentrovan-questions";

// Result of one run of the tool. A status of -1 stands for no usable exit code: the pipe could not
// be opened, or the process did not exit normally.
struct ToolRun {
    int status;
    std::string output;  // stdout and stderr
};

// Wraps a word in single quotes, inside which a POSIX shell takes every character literally. A
// single quote cannot be escaped there, so the quoting is closed, an escaped quote is added and
// the quoting is opened again: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Joins the quoted tool path and arguments into one shell command and reads its output until the
// pipe ends. Tests compare the exit status with 0 for success, 1 for refused content and 2 for
// wrong usage.
ToolRun runTool(const std::vector<std::string>& args) {
    std::string cmd = shellQuote(kTool.string());
    for (const auto& a : args) cmd += " " + shellQuote(a);
    // Sends stderr into the same pipe, as popen captures stdout alone. It is also why a test can
    // expect a silent run by comparing the output with an empty string.
    cmd += " 2>&1";
    ToolRun run{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return run;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.output.append(buf, n);
    // The pipe is closed after it has been read to its end, so the tool can write all its output
    // before it is waited for. The wait status also encodes death by signal, hence the WIFEXITED
    // test before the exit code is taken out of it.
    int st = pclose(p);
    run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return run;
}

// Reads in binary mode so that the comparison covers the bytes as stored. A file that cannot be
// opened reads as an empty string, so callers first assert that the build succeeded.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One source line: question, correct answer, three wrong answers, synopsis.
std::string line(const std::string& q, const std::string& right, const std::string& w1, const std::string& w2,
                 const std::string& w3, const std::string& synopsis = "A fact worth knowing.") {
    // The tab separates the fields, so none of the arguments may hold one. A test that wants a
    // wrong number of fields appends another tab and text to the result, or writes the line by
    // hand.
    return q + "\t" + right + "\t" + w1 + "\t" + w2 + "\t" + w3 + "\t" + synopsis;
}

// With 16 questions each letter can get 4, which is 25 %. One appended question makes 17, split 5,
// 4, 4 and 4, or 29.4 % and 23.5 %, so a test can add a line without setting off the balance rule.
constexpr int kPerBand = 16;  // 16 and 17 questions both split 20 % to 30 % per letter

// A valid source folder: every band file starts with a comment and holds kPerBand questions,
// some with answers that look like, but are not, references to the other answers.
class QuestionToolTest : public ::testing::Test {
protected:
    // Writes a whole folder that passes the check, so that a test can change one thing and put
    // what is reported down to that change. The allow list holds just a comment, because the check
    // wants the file to exist even when it accepts nothing.
    void SetUp() override {
        for (const char* lang : {"tr", "en"}) {
            for (int band = 1; band <= 3; ++band) writeBand(lang, band, baseLines(lang, band));
            writeList(lang, "allowed.tsv", {"# accepted pairs"});
        }
        // The first field of an entry is its kind. "use" gives a refused form and the form to
        // write instead, "keep" a name in which a refused form may stand, and "dating" a word that
        // the stats count as likely to go out of date.
        writeList("en", "style.tsv", {"# British spelling", "use\tcolor\tcolour", "use\tharbor\tharbour",
                                      "use\tDali\tDalí", "use\t\u201C\t\"", "keep\tPearl Harbor",
                                      "dating\tcurrently", "dating\tworld record"});
        // The "quote" entry names the double quote as the mark for quotations, which is what makes
        // single-quoted text a fault in Turkish. The test of quotations in single quotes relies on
        // it.
        writeList("tr", "style.tsv", {"quote\t\"", "use\tmilli\tmillî", "use\t\u201C\t\"", "dating\tgünümüzde"});
    }
    // Replaces the whole list, so a test that changes one entry drops all the others written in
    // SetUp. The directory is created first because SetUp writes each language's files through
    // these helpers.
    void writeList(const std::string& lang, const std::string& name, const std::vector<std::string>& lines) {
        fs::create_directories(root_ / "src" / lang);
        std::ofstream out(root_ / "src" / lang / name, std::ios::binary | std::ios::trunc);
        for (const auto& l : lines) out << l << "\n";
    }
    static std::vector<std::string> baseLines(const std::string& lang, int band) {
        std::vector<std::string> lines{"# geography: " + lang + " band " + std::to_string(band)};
        for (int i = 1; i <= kPerBand; ++i) {
            // Numbers run from 101 to 116 in band 1, 201 to 216 in band 2 and 301 to 316 in band
            // 3. That keeps questions distinct within a language and puts the band in the first
            // digit, which the draw test reads back. The number stands in all four answers alike,
            // so its presence in the question does not single one out.
            std::string n = std::to_string(band * 100 + i);
            if (lang == "tr")
                lines.push_back(line("Şehir sorusu numara " + n + " hangi ili soruyor?", "İzmir " + n,
                                     "Iğdır " + n, "Çorum " + n, "Ağrı " + n, "Kısa bir açıklama."));
            else
                lines.push_back(line("Which city does question number " + n + " ask about?", "All Saints " + n,
                                     "Both Sides " + n, "Vitamin A " + n, "None Such " + n));
        }
        return lines;
    }
    fs::path bandFile(const std::string& lang, int band) const {
        return root_ / "src" / lang / ("band" + std::to_string(band) + ".tsv");
    }
    // Truncates the file, so writing baseLines again undoes whatever a case appended, and also
    // recreates a file that was removed.
    void writeBand(const std::string& lang, int band, const std::vector<std::string>& lines) {
        fs::create_directories(bandFile(lang, band).parent_path());
        std::ofstream out(bandFile(lang, band), std::ios::binary | std::ios::trunc);
        for (const auto& l : lines) out << l << "\n";
    }
    // Opens in append mode and ends with a newline, so repeated calls add whole lines in order and
    // the line numbers that tests expect can be counted.
    void appendLine(const std::string& lang, int band, const std::string& text) {
        std::ofstream(bandFile(lang, band), std::ios::binary | std::ios::app) << text << "\n";
    }
    std::string src() const { return (root_ / "src").string(); }

    // Has to stand before root_, because members are initialised in the order of their declaration
    // and root_ takes its path from this one.
    test::TempDir rootDir_{"zv-qtool"};
    fs::path root_ = rootDir_.path();
};

// A pass means no output at all as well as status 0. The base answers "All Saints", "Both Sides",
// "Vitamin A" and "None Such" begin or end like references to other answers, so this also shows
// that the rule against those does not match on such words alone.
TEST_F(QuestionToolTest, CleanSourcesPass) {
    ToolRun run = runTool({"check", src()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
}

// Each case spoils one band with a single line and expects one report, made of the path, the line
// number and the rule name. The check of the amount of output matters as much as the search, since
// it shows that a fault does not set off a second rule.
TEST_F(QuestionToolTest, CheckRefusesEachRuleNamingFileLineAndRule) {
    struct Case {
        const char* lang;
        int band;
        std::string text;  // appended after the valid questions, as line kPerBand + 2
        const char* rule;
    };
    // Five lines at the smallest size: more than the question's frame holds.
    const std::string tooLongQuestion(
        "How many of the following very long words about a very long journey across a very wide land "
        "would fit into one single box of this quite narrow game screen, if every one of them were "
        "written out in full, one after the other, with no abbreviation of any kind at all?");
    // Some cases depend on the base files. The repeated question matches number 102, which is in
    // band 1, although the line is added to band 3. In the last case the byte C3 opens a two-byte
    // UTF-8 sequence but is followed by a space, so the sequence is broken.
    const std::vector<Case> cases{
        {"en", 1, "Too few fields?\tParis\tRome\tOslo\tSynopsis.", "field-count"},
        {"en", 1, line("Five answers?", "Paris", "Rome", "Oslo", "Bern") + "\tLima", "field-count"},
        {"tr", 2, line("Boş alan?", "Ankara", "  ", "Bursa", "Konya"), "empty-field"},
        {"tr", 3, line("Kısaltılmış cevap?", "Ankara", "Bursa", "Konya", "Van", ""), "empty-field"},
        // Turkish case rules: "izmir" upper-cases to "İZMİR", the same as "İzmir".
        {"tr", 1, line("Ege'nin incisi hangisidir?", "İzmir", "Bursa", "izmir", "Konya"), "equal-answers"},
        {"en", 2, line("Which city is it?", "New York", "Boston", "newyork", "Miami"), "equal-answers"},
        // Case, spacing and punctuation folded, across the bands of a language.
        {"en", 3, line("which CITY does question number 102 ask about", "Rome", "Oslo", "Bern", "Lima"),
         "repeated-question"},
        {"en", 1, line("Which is a colour?", "All of the above", "Red", "Blue", "Green"), "referring-answer"},
        {"en", 1, line("Which are primes?", "Both A and B", "Two", "Three", "Four"), "referring-answer"},
        {"tr", 1, line("Hangisi renktir?", "Hepsi", "Kırmızı", "Mavi", "Yeşil"), "referring-answer"},
        {"tr", 1, line("Hangisi meyvedir?", "Hiçbiri", "Elma", "Armut", "Ayva"), "referring-answer"},
        {"en", 2, line(tooLongQuestion, "Ten", "Five", "Six", "Nine"), "too-long"},
        // Fits in three lines as written, needs four once upper-cased as the screen shows it.
        {"en", 2, line("Which answer is narrow?", "ill fill till lilt jill tilt fill lilt jill till lilt ill fill till lilt", "A1",
                       "B1", "C1"),
         "too-long"},
        {"tr", 2, line("En uzun kelime hangisi?", "Muvaffakiyetsizleştiricileştiriveremeyebileceklerimizden",
                       "Kısa", "Orta", "Uzun"),
         "too-long"},
        {"en", 3, line("Which character is this: 漢?", "Kan", "Han", "Hon", "Ken"), "undrawable-character"},
        {"en", 3, line("Which face?", "Unicorn \xF0\x9F\xA6\x84", "Frown", "Wink", "Grin"), "undrawable-character"},
        {"en", 3, "Broken \xC3 text?\tA\tB\tC\tD\tS", "invalid-utf8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + ": " + c.text);
        writeBand(c.lang, c.band, baseLines(c.lang, c.band));
        // The blank line pushes the tested line down by one, which shows that the tool counts
        // blank lines when it reports a position.
        appendLine(c.lang, c.band, "");
        appendLine(c.lang, c.band, c.text);
        ToolRun run = runTool({"check", src()});
        EXPECT_EQ(run.status, 1);
        const std::string where = bandFile(c.lang, c.band).string() + ":" + std::to_string(kPerBand + 3) + ": ";
        EXPECT_NE(run.output.find(where + c.rule + ":"), std::string::npos) << run.output;
        // Exactly one problem, on that line.
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 2) << run.output;
        // Puts the band back, because the next case may use another file, and a fault left here
        // would then add a second report to its output.
        writeBand(c.lang, c.band, baseLines(c.lang, c.band));
    }
}

// These faults belong to a file as a whole, so the report has the path and the rule with no line
// number between them. Only the named rule is searched for, so further lines in the output do not
// fail a case.
TEST_F(QuestionToolTest, CheckRefusesBadBandsAndMissingFiles) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;  // nothing: the file is removed
        const char* rule;
    };
    // Kept in a variable because the first case takes a slice of it, and two separate calls would
    // give iterators into different vectors. It also restores the file after each case.
    auto base = baseLines("en", 2);
    // The slice of six lines is the header and five questions. Five cannot be spread over four
    // letters evenly enough: one letter gets at least 2 of 5, which is 40 % and above the 30 %
    // limit.
    const std::vector<Case> cases{
        {"five questions cannot be balanced", {base.begin(), base.begin() + 6}, "unbalanced-band"},
        {"only comments", {"# nothing yet", ""}, "empty-band"},
        {"no file", {}, "missing-file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.lines.empty())
            fs::remove(bandFile("en", 2));
        else
            writeBand("en", 2, c.lines);
        ToolRun run = runTool({"check", src()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find(bandFile("en", 2).string() + ": " + c.rule + ":"), std::string::npos)
            << run.output;
        writeBand("en", 2, base);
    }
}

// The content rules, each with a small pair of questions that shows the fault, and the near misses
// they must let through. Lines are appended to the band files, the first as line kPerBand + 2.
TEST_F(QuestionToolTest, ContentRulesReportWhatGivesAnAnswerAwayAndLetChanceMatchesThrough) {
    struct Added {
        const char* lang;
        int band;
        std::string text;
    };
    // One case is a set of added lines and the single report they should cause. The expected text
    // is a short form of that report, which the loop below expands to the real path.
    struct Case {
        const char* name;
        std::vector<Added> lines;
        std::string expected;  // "lang/bandN:LINE: rule", or "" for no problem at all
    };
    // The number of the first appended line, 18: one header and 16 questions come before it. A
    // second line added to the same band is 19, as in the case of the year 1453.
    const std::string first = std::to_string(kPerBand + 2);
    // A gives-away report points at the question whose text reveals something, not at the one
    // whose answer is revealed: Tokyo is the answer in band 3, but the report is expected in band
    // 2. The pairs with an empty expectation mark the limits of a rule, so loosening or tightening
    // it should make one of them fail.
    const std::vector<Case> cases{
        {"a synopsis states another question's answer, across bands and with diacritics and case folded",
         {{"en", 3, line("Which city is the capital of Japan?", "Tokyo", "Kyoto", "Osaka", "Nara")},
          {"en", 2, line("Which river flows past the Imperial Palace?", "Sumida", "Rhine", "Seine", "Thames",
                         "The palace stands in TŌKYŌ, the capital of Japan since 1868.")}},
         "en/band2:" + first + ": gives-away"},
        {"the answer alone, in a text about something else, matches by chance",
         {{"en", 3, line("Which city is the capital of Japan?", "Tokyo", "Kyoto", "Osaka", "Nara")},
          {"en", 2, line("Which river flows past the Imperial Palace?", "Sumida", "Rhine", "Seine", "Thames",
                         "Its banks in Tokyo are lined with cherry trees.")}},
         ""},
        {"a question's own text states another's answer, with a Turkish suffix after it",
         {{"tr", 1, line("Osmanlı Devleti'nin ilk başkenti hangi şehirdir?", "Söğüt", "Bursa", "Edirne", "Konya")},
          {"tr", 2, line("Söğüt'ten sonra Osmanlı Devleti'nin başkenti olan şehir hangisidir?", "Bursa", "Edirne",
                         "Konya", "Sivas")}},
         "tr/band2:" + first + ": gives-away"},
        {"a year is a number of 100 or more, so it counts",
         {{"en", 1, line("In which year did Constantinople fall?", "1453", "1389", "1492", "1517")},
          {"en", 1, line("Which sultan took the city?", "Mehmed II", "Murad II", "Selim I", "Bayezid I",
                         "Constantinople did fall to him in 1453.")}},
         "en/band1:" + std::to_string(kPerBand + 3) + ": gives-away"},
        {"answers shorter than four letters and numbers below 100 are left out",
         {{"en", 1, line("Which ancient city of Sumer was Abraham's home?", "Ur", "Uruk", "Kish", "Lagash")},
          {"en", 1, line("How many players make a rugby union team?", "15", "11", "13", "9")},
          {"en", 2, line("Which king built the ziggurat?", "Ur-Nammu", "Hammurabi", "Sargon", "Gilgamesh",
                         "The ancient city of Ur in Sumer was the home of Abraham; a rugby union team has 15 players.")}},
         ""},
        {"a distinctive word of the answer stands in the question",
         {{"en", 2, line("Which is the smallest instrument of the violin family?", "Violin", "Viola", "Cello", "Bass")}},
         "en/band2:" + first + ": answer-in-question"},
        {"in Turkish a suffix does not hide the answer's word",
         {{"tr", 3, line("Osmanlı Devleti'nin kurucusu kimdir?", "Osman Bey", "Orhan Bey", "Murat Bey", "Ertuğrul Gazi")}},
         "tr/band3:" + first + ": answer-in-question"},
        {"a word the wrong answers share tells nothing, and English words are not prefixes",
         {{"en", 2, line("Which sea lies north of Turkey?", "Black Sea", "Red Sea", "Dead Sea", "White Sea")},
          {"en", 2, line("Which is the highest mountain?", "Mount Everest", "K2", "Denali", "Mont Blanc")}},
         ""},
        {"a form the style list refuses",
         {{"en", 1, line("Which colour is the sky?", "Blue", "Red", "Green", "Pink", "The color comes from scattered light.")}},
         "en/band1:" + first + ": style"},
        {"a foreign name without its diacritics",
         {{"en", 1, line("Who painted melting clocks?", "Salvador Dali", "Joan Miró", "Pablo Picasso", "Juan Gris")}},
         "en/band1:" + first + ": style"},
        {"a typographic quotation mark",
         {{"tr", 1, line("Hangi şair “Kaldırımlar” şiirini yazdı?", "Necip Fazıl", "Orhan Veli", "Cemal Süreya",
                         "Attilâ İlhan")}},
         "tr/band1:" + first + ": style"},
        {"a quotation in single quotes where the style quotes with double ones; apostrophes pass",
         {{"tr", 3, line("Ankara'nın şairi hangisidir?", "Ahmet Haşim", "Yahya Kemal", "Orhan Veli", "Cahit Sıtkı",
                         "'Ankara' şiirinin ve Ankara'daki evinin sahibi.")}},
         "tr/band3:" + first + ": style"},
        {"Turkish case rules: MİLLİ is the refused form upper-cased",
         {{"tr", 2, line("MİLLİ marşımızın şairi kimdir?", "Mehmet Akif", "Namık Kemal", "Ziya Paşa", "Tevfik Fikret")}},
         "tr/band2:" + first + ": style"},
        {"a kept name holds a refused form",
         {{"en", 1, line("Which port was attacked in December 1941?", "Pearl Harbor", "Manila", "Midway", "Guam")}},
         ""},
        {"a header without a known topic",
         {{"en", 2, "# sports: Football"}, {"en", 2, line("How long is a match?", "90 minutes", "60 minutes", "80 minutes", "120 minutes")}},
         "en/band2:" + first + ": topic-header"},
        {"a header in the old form",
         {{"tr", 3, "# Spor tarihi"}},
         "tr/band3:" + first + ": topic-header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines go in one after another, so two lines for the same band get numbers 18 and 19 in
        // the order they have in the case.
        for (const Added& a : c.lines) appendLine(a.lang, a.band, a.text);
        ToolRun run = runTool({"check", src()});
        if (c.expected.empty()) {
            EXPECT_EQ(run.status, 0) << run.output;
            EXPECT_EQ(run.output, "");
        } else {
            EXPECT_EQ(run.status, 1);
            // Takes the short form apart by position. In "en/band2:18: gives-away" the first two
            // characters are the language, character 7 is the band digit and the rest from
            // character 8 is ":18: gives-away". The result ends in "/en/band2.tsv:18:
            // gives-away:". Languages of two letters and bands of one digit are therefore
            // required.
            const std::string lang = c.expected.substr(0, 2);
            const std::string where = (root_ / "src").string() + "/" + lang + "/band" + c.expected.substr(7, 1) +
                                      ".tsv" + c.expected.substr(8) + ":";
            EXPECT_NE(run.output.find(where), std::string::npos) << run.output;
            // Two newlines mean the one report and one more line of output. A second fault, such
            // as one for the question under an unknown topic header, would raise the count.
            EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 2) << run.output;
        }
        // Cases add lines to either language and several bands, so all six band files are
        // rewritten. The allow and style lists need no reset, as the cases do not change them.
        for (const char* lang : {"tr", "en"})
            for (int band = 1; band <= 3; ++band) writeBand(lang, band, baseLines(lang, band));
    }
}

// A topic holds from its header downwards, so a question above the first header has none. The
// header is still in the file, which shows that its position counts and not just its presence.
TEST_F(QuestionToolTest, QuestionsBeforeTheFirstHeaderHaveNoTopic) {
    auto lines = baseLines("en", 1);
    std::rotate(lines.begin(), lines.begin() + 1, lines.end());  // the header goes last
    writeBand("en", 1, lines);
    ToolRun run = runTool({"check", src()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(bandFile("en", 1).string() + ":1: topic-header: the question stands before"),
              std::string::npos)
        << run.output;
}

// An entry has four fields: the rule, the question that holds the revealing text, the answer it
// reveals and a reason. First a good entry silences the report, then each bad one is refused and
// also leaves the report in place.
TEST_F(QuestionToolTest, AllowListAcceptsAReviewedPairAndRefusesEntriesWithoutReasonOrUse) {
    const std::string holder = "Which river flows past the Imperial Palace?";
    appendLine("en", 3, line("Which city is the capital of Japan?", "Tokyo", "Kyoto", "Osaka", "Nara"));
    appendLine("en", 2, line(holder, "Sumida", "Rhine", "Seine", "Thames", "The palace is in Tokyo, the capital of Japan."));
    const fs::path list = root_ / "src" / "en" / "allowed.tsv";

    // The answer is written TOKYO here and Tokyo in the band file, so the run passes only if the
    // two are compared without regard to case.
    writeList("en", "allowed.tsv", {"# reviewed", "gives-away\t" + holder + "\tTOKYO\tThe river question is about the palace."});
    ToolRun run = runTool({"check", src()});
    EXPECT_EQ(run.status, 0) << run.output;

    struct Case {
        const char* name;
        std::string entry;  // line 2 of the list
    };
    // The last two entries are well formed but match no reported pair: one names a question that
    // is not in the sources, the other a rule that this pair does not break. Refusing them keeps
    // stale entries from gathering in the list.
    const std::vector<Case> cases{
        {"no reason", "gives-away\t" + holder + "\tTokyo"},
        {"an unknown rule", "giving-away\t" + holder + "\tTokyo\tA reason."},
        {"another question", "gives-away\tWhich river is it?\tTokyo\tA reason."},
        {"another rule", "answer-in-question\t" + holder + "\tTokyo\tA reason."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeList("en", "allowed.tsv", {"# reviewed", c.entry});
        run = runTool({"check", src()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find(list.string() + ":2: allow-list:"), std::string::npos) << run.output;
        // The pair itself is still reported, as nothing accepts it.
        EXPECT_NE(run.output.find(bandFile("en", 2).string() + ":" + std::to_string(kPerBand + 2) + ": gives-away"),
                  std::string::npos)
            << run.output;
    }

    // Without the list the check is refused, even though a list with nothing but comments is
    // accepted. An absent file is thus never taken for an empty list.
    fs::remove(list);
    run = runTool({"check", src()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(list.string() + ": missing-file:"), std::string::npos) << run.output;
}

TEST_F(QuestionToolTest, BrokenStyleListsAreRefusedNamingTheirLine) {
    const fs::path list = root_ / "src" / "tr" / "style.tsv";
    for (const std::string& bad : {std::string("use\tmilli"), std::string("quote\t\u201C"), std::string("spell\tmilli\tmillî")}) {
        SCOPED_TRACE(bad);
        writeList("tr", "style.tsv", {"# Turkish", bad});
        ToolRun run = runTool({"check", src()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find(list.string() + ":2: style-list:"), std::string::npos) << run.output;
    }
    // Like the allow list, the style list must exist for each language.
    fs::remove(list);
    ToolRun run = runTool({"check", src()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(list.string() + ": missing-file:"), std::string::npos) << run.output;
}

// English ends up with 49 questions: 33 under geography and 16 under screen. Turkish also has 49,
// all under geography. The percentages expected below follow from these counts, so a change of
// kPerBand changes them all.
TEST_F(QuestionToolTest, StatsPrintsTopicSharesTheSince1990ShareAndWhatMayDate) {
    auto lines = baseLines("en", 3);
    // Replaces the header of the band, so all 16 of its questions move to the topic screen. The
    // "+1990" after the topic counts them in the share since 1990 as well, and they stay in the
    // topic share.
    lines[0] = "# screen+1990: Films since 1990";
    writeBand("en", 3, lines);
    appendLine("en", 1, line("Who currently holds the record?", "Nobody", "Somebody", "Anybody", "Everybody"));
    // The style list has this dating word in lower case and the question starts with a capital, so
    // the count of 1 for Turkish shows that case is folded.
    appendLine("tr", 2, line("Günümüzde hangi il en kalabalıktır?", "İstanbul", "Ankara", "İzmir", "Bursa"));
    ToolRun run = runTool({"stats", src()});
    EXPECT_EQ(run.status, 0) << run.output;
    // 33 of 49 is 67.3 % and 16 of 49 is 32.7 %. A topic without questions is still listed, as
    // sport is here, so that a gap shows.
    EXPECT_NE(run.output.find("en topics:  geography 33 (67.3 %, above 20 %)  screen 16 (32.7 %, above 20 %)  sport 0 (0.0 %, below 6 %)\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("en since 1990 (+1990 sections): 16 (32.7 %)"), std::string::npos) << run.output;
    // One question of 49 is 2.0 %: the appended one with "currently".
    EXPECT_NE(run.output.find("en may date (holds a dating word of en/style.tsv): 1 (2.0 %)"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("tr since 1990 (+1990 sections): 0 (0.0 %, below 8 %)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("(633 short of 650)\n"), std::string::npos) << run.output;  // en band 1: 17 questions
    EXPECT_NE(run.output.find("tr may date (holds a dating word of tr/style.tsv): 1 (2.0 %)"), std::string::npos)
        << run.output;
}

// Wrong usage ends with status 2, apart from the 1 of refused content, so a build script can tell
// them apart. The sources are valid here, which leaves the arguments as the sole cause: too few,
// too many, an unknown command, an option without its value and an unknown option.
TEST_F(QuestionToolTest, BadArgumentsPrintUsage) {
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {}, {"build", src()}, {"check"}, {"check", src(), "extra"}, {"shuffle", src()},
             {"check", src(), "--font-dir"}, {"stats", src(), "--verbose"}}) {
        ToolRun run = runTool(args);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find("usage: zentrovan-questions"), std::string::npos);
    }
}

// The build applies the same rules as the check and stops before it leaves an output file. A file
// already written at that point could be mistaken for a good one by a later build step.
TEST_F(QuestionToolTest, RefusedSourcesBuildNoFile) {
    appendLine("tr", 1, line("Hangisi?", "Hepsi", "Bir", "İki", "Üç"));
    const fs::path out = root_ / "out" / "questions.bytes";
    ToolRun run = runTool({"build", src(), out.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("referring-answer"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(out));
}

// One question as stored. The field correct is an index from 0 into answers, the same order as the
// columns answer1 to answer4.
struct BuiltRow {
    std::array<std::string, 4> answers;
    int correct;
    int band;
};

// question -> its row, for one table of a built file.
std::map<std::string, BuiltRow> readTable(const fs::path& file, const std::string& table, const std::string& bandColumn) {
    std::map<std::string, BuiltRow> rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // Table and column names are joined into the text because SQLite can bind values but not
    // identifiers. The select order fixes the column numbers below: 0 is the question, 1 to 4 the
    // answers, 5 the correct index and 6 the band.
    std::string q = "SELECT question, answer1, answer2, answer3, answer4, correct_answer, " + bandColumn + " FROM " + table;
    // EXPECT rather than ASSERT, since a fatal gtest assertion returns without a value and cannot
    // stand in a function that returns one. After a failed prepare the statement is null, stepping
    // it does not give a row, and an empty map comes back.
    EXPECT_EQ(sqlite3_prepare_v2(db, q.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (sqlite3_step(st) == SQLITE_ROW) {
        BuiltRow r;
        // SQLite owns the text and may free it at the next step, so it is copied into a string at
        // once.
        for (int k = 0; k < 4; ++k) r.answers[static_cast<size_t>(k)] = reinterpret_cast<const char*>(sqlite3_column_text(st, k + 1));
        r.correct = sqlite3_column_int(st, 5);
        r.band = sqlite3_column_int(st, 6);
        // A question stored twice would overwrite its first row, which makes the map smaller than
        // the table. The size check in the placement test turns that into a failure.
        rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = r;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// Returns the last column of each row as text. For a query of one column that is the column
// itself, and for EXPLAIN QUERY PLAN it is the detail text, where the use of an index is named.
// NULL becomes an empty string.
std::vector<std::string> sqlColumn(const fs::path& file, const std::string& query) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, query.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, sqlite3_column_count(st) - 1);
        out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Checks the shape of the file as the game's SQL sees it: column names and their order, storage
// types, row counts, and an index behind each of the six draw queries.
TEST_F(QuestionToolTest, BuiltFileHasTheGameColumnsAndAServingIndex) {
    const fs::path out = root_ / "questions.bytes";
    ToolRun run = runTool({"build", src(), out.string()});
    ASSERT_EQ(run.status, 0) << run.output;

    const std::vector<std::string> columns{"id", "question", "answer1", "answer2", "answer3",
                                           "answer4", "correct_answer", "synopsis"};
    // The two tables spell the band column differently, difficulty_level and diffuculty_level. The
    // names are part of the schema, so correcting one in a single place would break the queries
    // that use it.
    for (auto [table, bandColumn] : {std::pair{"questions", "difficulty_level"}, std::pair{"questions_eng", "diffuculty_level"}}) {
        SCOPED_TRACE(table);
        auto expected = columns;
        expected.push_back(bandColumn);
        expected.push_back("used_quest");
        EXPECT_EQ(sqlColumn(out, std::string("SELECT name FROM pragma_table_info('") + table + "')"), expected);
        // SQLite stores a type with each value, not only with the column, so the types are read
        // from the rows. Band, used_quest, its value 0, correct_answer and id are joined to one
        // string, and DISTINCT leaves a single row only when all questions agree.
        EXPECT_EQ(sqlColumn(out, std::string("SELECT DISTINCT typeof(") + bandColumn + ") || typeof(used_quest) || used_quest || "
                                 "typeof(correct_answer) || typeof(id) FROM " + table),
                  std::vector<std::string>{"integerinteger0integerinteger"});
        EXPECT_EQ(sqlColumn(out, std::string("SELECT COUNT(*) FROM ") + table), std::vector<std::string>{std::to_string(3 * kPerBand)});
        for (int band = 1; band <= 3; ++band) {
            bool indexed = false;
            // Asks SQLite for its plan of the very query the game draws with. One step that names
            // an index is enough, and a plain scan of the table would leave the flag false.
            for (const auto& detail : sqlColumn(out, "EXPLAIN QUERY PLAN " + Question::drawQuery(band, std::string(table) == "questions_eng")))
                indexed = indexed || detail.find("USING INDEX") != std::string::npos;
            EXPECT_TRUE(indexed) << "band " << band;
        }
    }
}

// Builds three times: twice from the same files, then once with the lines moved around. The first
// pair must be equal byte for byte, while the third must agree in the answers and correct index of
// each question.
TEST_F(QuestionToolTest, PlacementKeepsTheAnswersBalancesTheLettersAndIsReproducible) {
    const fs::path first = root_ / "a.bytes";
    const fs::path second = root_ / "b.bytes";
    ASSERT_EQ(runTool({"build", src(), first.string()}).status, 0);
    ASSERT_EQ(runTool({"build", src(), second.string()}).status, 0);
    EXPECT_EQ(readBytes(first), readBytes(second)) << "same sources, same file";

    // The same questions in another order, with other comments: each question keeps its letters.
    for (const char* lang : {"tr", "en"})
        for (int band = 1; band <= 3; ++band) {
            auto lines = baseLines(lang, band);
            std::reverse(lines.begin() + 1, lines.end());
            // Puts the questions below it under another topic, and the blank line added next
            // shifts them further. Neither topic, position nor line number may therefore influence
            // where a question's correct answer goes.
            lines.insert(lines.begin() + 3, "# history: another topic");
            lines.insert(lines.begin() + 5, "");
            writeBand(lang, band, lines);
        }
    const fs::path reordered = root_ / "c.bytes";
    ASSERT_EQ(runTool({"build", src(), reordered.string()}).status, 0);

    for (auto [lang, table, bandColumn] : {std::tuple{"tr", "questions", "difficulty_level"},
                                           std::tuple{"en", "questions_eng", "diffuculty_level"}}) {
        SCOPED_TRACE(table);
        auto rows = readTable(first, table, bandColumn);
        EXPECT_EQ(rows.size(), static_cast<size_t>(3 * kPerBand));
        std::map<int, std::array<int, 4>> letters;
        for (int band = 1; band <= 3; ++band) {
            for (const std::string& l : baseLines(lang, band)) {
                if (l[0] == '#') continue;
                std::vector<std::string> f;
                size_t start = 0, tab;
                // Stores a field when a tab follows it, so the synopsis after the last tab is left
                // out. That gives five entries: f[0] is the question, f[1] the correct answer and
                // f[2] to f[4] the wrong ones.
                while ((tab = l.find('\t', start)) != std::string::npos) {
                    f.push_back(l.substr(start, tab - start));
                    start = tab + 1;
                }
                const BuiltRow& r = rows.at(l.substr(0, l.find('\t')));
                EXPECT_EQ(r.band, band);
                // The stored index has to lead to the answer that the source gives as correct,
                // wherever the placement has put it.
                EXPECT_EQ(r.answers[static_cast<size_t>(r.correct)], f[1]);
                // Multisets ignore order but keep duplicates, so this holds only when the same
                // four answers are stored, with none lost or repeated.
                EXPECT_EQ(std::multiset<std::string>(r.answers.begin(), r.answers.end()),
                          std::multiset<std::string>(f.begin() + 1, f.begin() + 5));
                // A band's counters start at zero, because map creates the array value-initialised
                // on first use.
                ++letters[band][static_cast<size_t>(r.correct)];
            }
            auto [lo, hi] = std::minmax_element(letters[band].begin(), letters[band].end());
            // 16 questions over four letters make 4 each. As the smallest and the largest count
            // are both 4, the two between them are as well. The expectation needs kPerBand to be a
            // multiple of four.
            EXPECT_EQ(*lo, kPerBand / 4) << "band " << band;
            EXPECT_EQ(*hi, kPerBand / 4) << "band " << band;
        }
        auto again = readTable(reordered, table, bandColumn);
        for (const auto& [question, r] : rows) {
            EXPECT_EQ(again.at(question).answers, r.answers) << question;
            EXPECT_EQ(again.at(question).correct, r.correct) << question;
        }
    }
}

// Only band 3 of English gets an extra question, so the total there is 3 times 16 plus 1, or 49.
// In a band of 16 the letter A has 4 correct answers, which is 25.0 %.
TEST_F(QuestionToolTest, StatsCountsQuestionsAndLetters) {
    appendLine("en", 3, line("One more question for the third band?", "Yes", "No", "Maybe", "Later"));
    ToolRun run = runTool({"stats", src()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("tr band 1:   16 questions"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("en band 3:   17 questions"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("en total:    49 questions"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("A   4 (25.0 %)"), std::string::npos) << run.output;
}

// The built file is what the game draws from: every band of both languages, through the game's
// own query texts.
TEST_F(QuestionToolTest, GameDrawsFromTheBuiltFile) {
    const fs::path assets = root_ / "assets";
    // The file goes into a folder that is then set as the assets directory, under the name
    // questions.bytes, so the draw reads the fresh build and not the shipped questions.
    ASSERT_EQ(runTool({"build", src(), (assets / "questions.bytes").string()}).status, 0);
    Paths::setAssetsDir(assets);
    Paths::setDataDir(root_ / "data");
    // The profile is opened in the temporary directory before the language is set, which keeps the
    // test away from a real player's profile.
    openProfile(root_ / "data" / "profile.db");
    Log::setEcho(false);
    // Flag 0 draws from the Turkish questions and 1 from the English ones, as the expected texts
    // below show.
    for (int flag : {0, 1}) {
        Prefs().setInt(profile::kLanguage, flag);
        for (int band = 1; band <= 3; ++band) {
            Question q;
            q.part = band;
            ASSERT_NO_THROW(q.GetQuestion()) << "flag " << flag << " band " << band;
            // The draw may pick any question of the band, so only the first digit of its number is
            // compared. In band 2 the text must hold "numara 2" or "number 2", which 201 to 216
            // all meet.
            EXPECT_NE(q.question.find((flag ? "number " : "numara ") + std::to_string(band)), std::string::npos)
                << q.question;
            // Lengths count bytes: "İ" takes two in UTF-8 and "All" takes three. The correct
            // answer of each base question starts this way, so the check shows that the stored
            // index was followed to the right text.
            EXPECT_EQ(q.correctAnswerText.substr(0, flag ? 3 : 2), flag ? "All" : "İ");
        }
    }
    // Closes the database before the fixture removes the directory it lies in.
    closeProfile();
}

// The wrap the tool measures with, which the game screen also draws with.
class TextLayoutTest : public ::testing::Test {
protected:
    // Falls back to the system's DejaVu folder when the assets folder lacks the font. Measurements
    // need a real font, so a failed open ends the test here and not in a call that gets a null
    // font.
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        fs::path file = fs::path(ZV_ASSETS_DIR) / "fonts" / lozenge::kFontFile;
        if (!fs::exists(file)) file = fs::path("/usr/share/fonts/truetype/dejavu") / lozenge::kFontFile;
        font_ = TTF_OpenFont(file.c_str(), lozenge::kAnswer.maxSize);
        ASSERT_NE(font_, nullptr) << TTF_GetError();
    }
    void TearDown() override {
        // TearDown runs even after a fatal failure in SetUp, when font_ can still be null. The map
        // can hold null entries too, for sizes that failed to open.
        if (font_) TTF_CloseFont(font_);
        for (auto& [size, font] : sized_)
            if (font) TTF_CloseFont(font);
    }
    // The shipped regular font opened once at each size asked for: a font of its own per size.
    TTF_Font* openedAt(int size) {
        // Inserts a null entry only for a size not seen before, so each size is opened once and
        // later calls return the same pointer. A failed open is remembered as null and not tried
        // again. The fixture owns these fonts, so callers must not close them.
        auto [it, added] = sized_.try_emplace(size, nullptr);
        if (added) it->second = TTF_OpenFont((fs::path(ZV_ASSETS_DIR) / "fonts" / lozenge::kFontFile).c_str(), size);
        return it->second;
    }
    TTF_Font* font_ = nullptr;
    std::map<int, TTF_Font*> sized_;
};

TEST_F(TextLayoutTest, WrapsGreedilyByWordsAndKeepsLinesWithinTheWidth) {
    const std::string text = "one two three four five six seven eight nine ten eleven twelve";
    // One pixel more than the first three words need, so the first line is known and the fourth
    // word cannot join it.
    const int width = textWidth(font_, "one two three") + 1;
    auto lines = wrapText(font_, text, width);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "one two three");
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(textWidth(font_, lines[i]), width) << lines[i];
        // Greedy: the next line's first word would not have fitted on this line.
        if (i + 1 < lines.size()) {
            // Takes the next line's first word, or the whole line when it is a single word, as
            // find then gives npos. Together with the width check above, this pins the result to
            // greedy wrapping.
            EXPECT_GT(textWidth(font_, lines[i] + " " + lines[i + 1].substr(0, lines[i + 1].find(' '))), width);
        }
        joined += (i ? " " : "") + lines[i];
    }
    // The space at a break is dropped from both lines. Putting one back at each break must give
    // the input again, so no word is lost or doubled.
    EXPECT_EQ(joined, text);
}

TEST_F(TextLayoutTest, BreaksLinesAtNewlinesAndLongWordsBetweenCharacters) {
    // Two newlines in a row keep an empty line between the texts, while an empty text gives no
    // lines at all instead of one empty line.
    EXPECT_EQ(wrapText(font_, "a\n\nb", 1000), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(wrapText(font_, "", 1000), std::vector<std::string>{});

    // Letters of two bytes surround one of three bytes, so a split by bytes would cut a character
    // apart. The width holds about five characters, which forces several breaks within a text that
    // has no spaces.
    const std::string word = "ÇĞİÖŞÜçğıöşü漢ÇĞİÖŞÜçğıöşü";
    const int width = textWidth(font_, "ÇĞİÖŞ");
    auto lines = wrapText(font_, word, width);
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (const auto& l : lines) {
        EXPECT_FALSE(l.empty());
        EXPECT_LE(textWidth(font_, l), width) << l;
        joined += l;
    }
    EXPECT_EQ(joined, word) << "pieces must split between whole characters";
    // A line narrower than one character still takes one character per line.
    EXPECT_EQ(wrapText(font_, "ab", 1), (std::vector<std::string>{"a", "b"}));
}

// The fitting rule the game screen draws with and the question tool measures with.
TEST_F(TextLayoutTest, FitTextShrinksBeforeItWrapsAndRefusesWhatCannotFitAtTheSmallestSize) {
    auto fontAt = [&](int size) { return openedAt(size); };
    const std::string answer = "THE ROLLING STONES";
    // Case widths are derived from the measured text instead of fixed pixels, so they follow the
    // metrics of the font in use.
    const int wide = textWidth(fontAt(34), answer);  // one line at the largest size
    struct Case {
        const char* what;
        std::string text;
        TextFrame frame;
        bool fits;
        int minSize, maxSize;  // the size chosen lies in [minSize, maxSize]
        size_t lines;
    };
    // The last three numbers of a frame are the largest size, the size down to which shrinking
    // goes before wrapping, and the smallest size. With 34, 26, 26 the text shrinks first. With
    // 34, 34, 26 it wraps at 34 straight away. At half the width no shrinking helps, as size 26
    // still needs about three quarters of the width at 34, so the text takes two lines.
    const std::vector<Case> cases{
        {"fits as it is", answer, {wide + 2, 92, 0, 0, 34, 26, 26}, true, 34, 34, 1},
        {"a little too wide: shrinks on one line", answer, {wide - 30, 92, 0, 0, 34, 26, 26}, true, 27, 33, 1},
        {"plain wrapping: wraps at the largest size", answer, {wide - 30, 92, 0, 0, 34, 34, 26}, true, 34, 34, 2},
        {"too wide on one line even at the smallest size: wraps", answer, {wide / 2, 92, 0, 0, 34, 26, 26}, true, 26, 34, 2},
        // The same width with leaning sides leaves less room at the top and bottom lines.
        {"leaning sides: the box's own width is not enough", answer, {wide + 2, 92, 0, 60, 34, 26, 26}, true, 26, 33, 1},
        {"a word wider than the box at the smallest size", "MUVAFFAKIYETSIZLESTIRICILESTIRIVEREMEYEBILECEKLERIMIZDEN",
         {376, 92, 0, 22, 34, 26, 26}, false, 26, 26, 0},
        {"more lines than the box holds at the smallest size", "ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT",
         {textWidth(fontAt(26), "THREE FOUR"), 92, 0, 0, 34, 26, 26}, false, 26, 26, 0},
        {"empty text", "", {100, 50, 0, 0, 34, 26, 26}, true, 34, 34, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FittedText f = fitText(fontAt, c.text, c.frame);
        EXPECT_EQ(f.fits, c.fits);
        // Holds for refused texts too: there both bounds are 26, so the size reported for a text
        // that does not fit is the smallest one of the frame.
        EXPECT_GE(f.size, c.minSize);
        EXPECT_LE(f.size, c.maxSize);
        if (!c.fits) continue;
        EXPECT_EQ(f.lines.size(), c.lines);
        std::string joined;
        for (const FittedLine& l : f.lines) {
            // Each line lies within the free part of the width at its own height.
            EXPECT_GE(l.left, 0);
            EXPECT_LE(l.left + l.width, c.frame.width);
            // The width of a fitted line is the room free at its height, not the width of its
            // text. The text may be narrower, which is why this is an upper bound.
            EXPECT_LE(textWidth(fontAt(f.size), l.text), l.width) << l.text;
            joined += (joined.empty() ? "" : " ") + l.text;
        }
        EXPECT_EQ(joined, c.text);
        // Lines are stacked at lineSkip, so their number times lineSkip is the height used. It
        // must not pass the height of the frame.
        EXPECT_LE(static_cast<int>(f.lines.size()) * f.lineSkip, c.frame.height);
    }
    // In a hexagon the top and bottom lines have less room than the middle one.
    TextFrame hexagon = lozenge::kQuestion;
    FittedText q = fitText(fontAt,
                           "Bobotie, a baked dish of spiced minced meat with an egg topping, is a classic of which "
                           "country? And a little more text so that it takes three lines.",
                           hexagon);
    ASSERT_TRUE(q.fits);
    ASSERT_EQ(q.lines.size(), 3u);
    EXPECT_LT(q.lines[0].width, q.lines[1].width);
    EXPECT_EQ(q.lines[0].width, q.lines[2].width);
    EXPECT_GT(q.lines[0].left, 0);
    // Balanced, the greedy "... of" / "which country?" break becomes two even lines.
    TextFrame box{textWidth(fontAt(34), "ONE TWO THREE FOUR FIVE") + 4, 92, 0, 0, 34, 34, 34};
    // The box holds five words and 4 pixels more, so greedy wrapping leaves SIX alone on the
    // second line. All three sizes are 34, which rules out shrinking to one line instead.
    FittedText greedy = fitText(fontAt, "ONE TWO THREE FOUR FIVE SIX", box);
    ASSERT_TRUE(greedy.fits);
    ASSERT_EQ(greedy.lines.size(), 2u);
    EXPECT_EQ(greedy.lines[1].text, "SIX");
    FittedText even = greedy;
    // Changes the fitted text in place, so it works on a copy and the greedy result stays for
    // comparison. Balancing moves the break to after THREE but keeps the size and the number of
    // lines.
    balanceLines(fontAt, "ONE TWO THREE FOUR FIVE SIX", box, even);
    ASSERT_EQ(even.lines.size(), 2u);
    EXPECT_EQ(even.size, greedy.size);
    EXPECT_EQ(even.lines[0].text, "ONE TWO THREE");
    EXPECT_EQ(even.lines[1].text, "FOUR FIVE SIX");
    // The moved break must come with positions and widths that still suit the new lines.
    for (const FittedLine& l : even.lines) {
        EXPECT_GE(l.left, 0);
        EXPECT_LE(l.left + l.width, box.width);
        EXPECT_LE(textWidth(fontAt(34), l.text), l.width);
    }
}

// Down to shrinkTo the fewest lines come first, and of the same number of lines the larger size:
// fitText picks what fitting at each single size ranks first, and picks the same with one font
// set to every size in turn as with a font of its own for each size.
TEST_F(TextLayoutTest, FitTextTakesTheFewestLinesThenTheLargestSize) {
    // Gives fonts that each keep one size for good. They are the reference for oneAt, whose single
    // font is resized between measurements and could return figures from an earlier size if a
    // result were kept too long.
    auto fontAt = [&](int size) { return openedAt(size); };
    FontFaces one(fs::path(ZV_ASSETS_DIR) / "fonts", FontLimits{1, 1});
    auto oneAt = [&](int size) { return one.at(false, size); };
    // The question and answer frames of a 540 x 960 screen, whose sizes go down one by one.
    const TextFrame frames[] = {scaleFrame(lozenge::kQuestion, 0.5f), scaleFrame(lozenge::kAnswer, 0.5f)};
    // Longer and longer texts, from one short line to more than either frame takes.
    const std::string words[] = {
        "Bağdat şehrinin içinden geçen ve güneyde Fırat ile birleşen nehir hangisidir?",
        "WOLFGANG AMADEUS MOZART AND THE ROLLING STONES WITH PRINCESS MONONOKE",
    };
    int shrunk = 0, wrapped = 0;
    for (const TextFrame& frame : frames)
        for (const std::string& all : words)
            for (size_t end = 0; end != std::string::npos;) {
                // Moves to the next space, so the text grows by a word each round. After the last
                // space find gives npos: substr then takes the whole text, and the loop ends after
                // that round.
                end = all.find(' ', end + 1);
                const std::string text = all.substr(0, end);
                SCOPED_TRACE(text + " in " + std::to_string(frame.width) + " x " + std::to_string(frame.height));
                int bestSize = 0;
                size_t bestLines = 0;
                // Works out the expected result by trying each size from the largest down. Fewer
                // lines replace the best so far, but an equal number does not, so the larger size
                // stays. With two lines at 17, two at 16 and one at 15, the best goes from 17 to
                // 15.
                for (int size = frame.maxSize; size >= frame.shrinkTo; --size) {
                    // Setting all three sizes to the same value leaves fitText no choice of size,
                    // so it answers for this one alone.
                    const FittedText alone = fitText(fontAt, text, {frame.width, frame.height, frame.leanLeft,
                                                                    frame.leanRight, size, size, size});
                    if (alone.fits && (!bestLines || alone.lines.size() < bestLines)) {
                        bestSize = size;
                        bestLines = alone.lines.size();
                    }
                }
                const FittedText fitted = fitText(fontAt, text, frame);
                if (bestLines) {
                    EXPECT_TRUE(fitted.fits);
                    EXPECT_EQ(fitted.size, bestSize);
                    EXPECT_EQ(fitted.lines.size(), bestLines);
                    shrunk += bestSize < frame.maxSize;
                    wrapped += bestLines > 1;
                } else {
                    // No size down to shrinkTo fits. The frame may still allow smaller ones, so
                    // the text either does not fit or has a size below shrinkTo.
                    EXPECT_TRUE(!fitted.fits || fitted.size < frame.shrinkTo);
                }
                const FittedText shared = fitText(oneAt, text, frame);
                EXPECT_EQ(shared.fits, fitted.fits);
                EXPECT_EQ(shared.size, fitted.size);
                EXPECT_EQ(shared.lineSkip, fitted.lineSkip);
                // Fatal, because the loop below uses one index for both lists.
                ASSERT_EQ(shared.lines.size(), fitted.lines.size());
                for (size_t i = 0; i < fitted.lines.size(); ++i) {
                    EXPECT_EQ(shared.lines[i].text, fitted.lines[i].text);
                    EXPECT_EQ(shared.lines[i].left, fitted.lines[i].left);
                    EXPECT_EQ(shared.lines[i].width, fitted.lines[i].width);
                }
            }
    // Guards the test itself: if every text fitted on one line at the largest size, the
    // comparisons above would pass without trying the ranking.
    EXPECT_GT(shrunk, 0) << "no text was shrunk to fit";
    EXPECT_GT(wrapped, 0) << "no text took more than one line";
}

// A newline counts as drawable here, since it breaks lines and needs no glyph. With two characters
// absent from the font the first one is reported, whole and not as a single byte. For broken UTF-8
// the offending byte itself is returned.
TEST_F(TextLayoutTest, FontCanDrawReportsTheFirstMissingCharacter) {
    std::string missing;
    EXPECT_TRUE(fontCanDraw(font_, "Türkçe: ÇĞİÖŞÜ çğıöşü âîû 'x' \"y\"\n", &missing));
    EXPECT_FALSE(fontCanDraw(font_, "Kanji 漢 and 字", &missing));
    EXPECT_EQ(missing, "漢");
    EXPECT_FALSE(fontCanDraw(font_, "bad \xC3", &missing));
    EXPECT_EQ(missing, "\xC3");
}

}  // namespace
}  // namespace zv
