#include "QuestionRules.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <unordered_map>

#include "Utf8Text.h"
#include "platform/Culture.h"

namespace zv::qtool {
namespace fs = std::filesystem;
namespace {

// Splits text into words of letters and digits; with DROPMARKS the text is
// decomposed first and its combining marks left out, so "DALÍ" and "DALI" are one word.
std::vector<std::string> splitWords(const std::string& upper, bool dropMarks) {
    std::vector<UChar32> cps;
    if (dropMarks) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
        icu::UnicodeString decomposed = nfd->normalize(icu::UnicodeString::fromUTF8(upper), status);
        std::string bytes;
        decomposed.toUTF8String(bytes);
        cps = codePoints(U_SUCCESS(status) ? bytes : upper);
    } else {
        cps = codePoints(upper);
    }
    // Letters that do not decompose into a base and a mark.
    static const std::map<UChar32, const char*> kBase{{U'Ø', "O"}, {U'Ł', "L"}, {U'Đ', "D"}, {U'Æ', "AE"},
                                                       {U'Œ', "OE"}, {U'ß', "SS"}, {U'ı', "I"}, {U'Þ', "TH"}};
    std::vector<std::string> words(1);
    for (UChar32 c : cps) {
        if (dropMarks && u_charType(c) == U_NON_SPACING_MARK) continue;
        if (auto it = kBase.find(c); dropMarks && it != kBase.end()) {
            words.back() += it->second;
        } else if (u_isalnum(c)) {
            append(words.back(), c);
        } else if (!words.back().empty()) {
            words.emplace_back();
        }
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

std::vector<std::string> styleWords(const std::string& text, const std::string& language) {
    return splitWords(Culture::toUpper(text, cultureOf(language)), false);
}

bool isNumber(const std::string& word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

size_t letterCount(const std::vector<std::string>& words) {
    size_t n = 0;
    for (const auto& w : words)
        for (UChar32 c : codePoints(w)) n += u_isalpha(c) ? 1 : 0;
    return n;
}

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    for (auto& f : fields) {
        size_t a = f.find_first_not_of(' '), b = f.find_last_not_of(' ');
        f = a == std::string::npos ? std::string() : f.substr(a, b - a + 1);
    }
    return fields;
}

// Reads a list file: its non-comment lines split at TABs, with their line numbers.
std::vector<std::pair<int, std::vector<std::string>>> readList(const fs::path& path, const std::string& shown,
                                                               std::vector<Problem>& out) {
    std::vector<std::pair<int, std::vector<std::string>>> rows;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out.push_back({shown, 0, "missing-file", "cannot read the list file"});
        return rows;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
        rows.emplace_back(lineNo, splitTabs(line));
    }
    return rows;
}

// A written form of the style list, matched as whole words (or, when it holds no letter or digit,
// as characters anywhere).
struct Form {
    int line = 0;
    std::string text;
    std::vector<std::string> words;  // empty for a character form
};

struct StyleRule {
    Form wrong;
    std::string right;
};

struct Allowance {
    std::string file;
    int line = 0;
    std::string rule, question, answer;
    bool used = false;
};

struct LanguageLists {
    std::string quote;  // the one quotation mark the style writes, or "" when the list names none
    std::vector<StyleRule> use;
    std::vector<Form> keep;
    std::vector<Form> dating;
    std::vector<Allowance> allowed;
};

Form makeForm(int line, const std::string& text, const std::string& language, bool folded) {
    Form f{line, text, folded ? matchWords(text, language) : styleWords(text, language)};
    return f;
}

LanguageLists readLists(const fs::path& srcDir, const std::string& language, std::vector<Problem>& out) {
    LanguageLists lists;
    const fs::path style = srcDir / language / "style.tsv";
    for (auto& [line, f] : readList(style, style.string(), out)) {
        auto bad = [&, line = line](const std::string& why) { out.push_back({style.string(), line, "style-list", why}); };
        if (f[0] == "use" && f.size() == 3 && !f[1].empty() && !f[2].empty())
            lists.use.push_back({makeForm(line, f[1], language, false), f[2]});
        else if (f[0] == "keep" && f.size() == 2 && !f[1].empty())
            lists.keep.push_back(makeForm(line, f[1], language, false));
        else if (f[0] == "quote" && f.size() == 2 && (f[1] == "\"" || f[1] == "'"))
            lists.quote = f[1];
        else if (f[0] == "dating" && f.size() == 2 && !f[1].empty())
            lists.dating.push_back(makeForm(line, f[1], language, true));
        else
            bad("expected \"use<TAB>WRONG<TAB>RIGHT\", \"keep<TAB>PHRASE\", \"quote<TAB>MARK\" (\" or ') or "
                "\"dating<TAB>PHRASE\"");
    }
    const fs::path allowed = srcDir / language / "allowed.tsv";
    for (auto& [line, f] : readList(allowed, allowed.string(), out)) {
        if (f.size() == 4 && (f[0] == "gives-away" || f[0] == "answer-in-question") && !f[1].empty() &&
            !f[2].empty() && !f[3].empty())
            lists.allowed.push_back({allowed.string(), line, f[0], f[1], f[2]});
        else
            out.push_back({allowed.string(), line, "allow-list",
                           "expected \"gives-away|answer-in-question<TAB>QUESTION<TAB>ANSWER<TAB>REASON\", with a "
                           "reason"});
    }
    return lists;
}

// Positions where PHRASE starts in WORDS.
template <typename F>
void forEachMatch(const std::vector<std::string>& words, const std::vector<std::string>& phrase, F&& f) {
    if (phrase.empty() || phrase.size() > words.size()) return;
    for (size_t i = 0; i + phrase.size() <= words.size(); ++i)
        if (std::equal(phrase.begin(), phrase.end(), words.begin() + static_cast<long>(i))) f(i);
}

bool containsWords(const std::vector<std::string>& words, const std::vector<std::string>& phrase) {
    bool found = false;
    forEachMatch(words, phrase, [&](size_t) { found = true; });
    return found;
}

constexpr const char* kFieldName[] = {"question", "correct answer", "wrong answer 1",
                                      "wrong answer 2", "wrong answer 3", "synopsis"};

// True when an ASCII MARK at AT opens a quotation: it starts the text or follows a space or a
// bracket, and a letter or digit follows it (an apostrophe stands after a letter: Ankara'nın).
bool opensQuotation(const std::string& text, size_t at) {
    const bool after = at == 0 || text[at - 1] == ' ' || text[at - 1] == '(';
    return after && at + 1 < text.size() && text[at + 1] != ' ';
}

void checkStyle(const SourceQuestion& q, const std::string& language, const LanguageLists& lists,
                std::vector<Problem>& out) {
    for (size_t f = 0; f < kFieldCount; ++f) {
        const std::string& text = q.fields[f];
        if (!lists.quote.empty()) {
            const char other = lists.quote == "\"" ? '\'' : '"';
            for (size_t at = text.find(other); at != std::string::npos; at = text.find(other, at + 1))
                if (opensQuotation(text, at)) {
                    out.push_back({q.file, q.line, "style",
                                   std::string(kFieldName[f]) + " opens a quotation with " + other + "; the " +
                                       language + " style quotes with " + lists.quote + "..." + lists.quote});
                    break;
                }
        }
        const auto words = styleWords(text, language);
        std::vector<bool> kept(words.size(), false);
        for (const Form& k : lists.keep)
            forEachMatch(words, k.words, [&](size_t at) {
                std::fill(kept.begin() + static_cast<long>(at), kept.begin() + static_cast<long>(at + k.words.size()), true);
            });
        for (const StyleRule& r : lists.use) {
            bool hit = false;
            if (r.wrong.words.empty())
                hit = text.find(r.wrong.text) != std::string::npos;
            else
                forEachMatch(words, r.wrong.words, [&](size_t at) {
                    hit = hit || !std::any_of(kept.begin() + static_cast<long>(at),
                                              kept.begin() + static_cast<long>(at + r.wrong.words.size()),
                                              [](bool b) { return b; });
                });
            if (hit)
                out.push_back({q.file, q.line, "style",
                               std::string(kFieldName[f]) + " writes \"" + r.wrong.text + "\"; the " + language +
                                   " style writes \"" + r.right + "\""});
        }
    }
}

// Words of four letters or more that say nothing about an answer.
const std::set<std::string>& commonWords(const std::string& language) {
    static const std::set<std::string> kEn{
        "THE", "THAT", "THIS", "THESE", "THOSE", "WITH", "FROM", "INTO", "ONTO", "UPON", "OVER", "UNDER", "THAN",
        "THEN", "THEIR", "THEY", "THEM", "WHAT", "WHICH", "WHEN", "WHERE", "WHOSE", "BEEN", "BEING", "WERE",
        "HAVE", "HAS", "ONLY", "ALSO", "MORE", "MOST", "LESS", "SOME", "EACH", "EVERY", "ABOUT", "AFTER",
        "BEFORE", "YEAR", "YEARS", "CALLED", "NAMED", "KNOWN", "FIRST", "SECOND", "THIRD", "GREAT", "SMALL",
        "LARGE", "LONG", "SHORT", "HIGH", "MADE", "PART", "KIND", "TYPE", "TIME", "TIMES", "WORD", "WORDS",
        "NAME", "NAMES", "CENTURY", "ONES", "SAME", "OTHER", "MANY", "MUCH", "SUCH", "VERY", "USED", "FORM",
        "CITY", "TOWN", "FOUR", "FIVE", "NINE", "THREE", "SEVEN", "EIGHT", "TWELVE", "HUNDRED", "THOUSAND", "MILLION"};
    static const std::set<std::string> kTr{
        "OLAN", "OLARAK", "ICIN", "GIBI", "DEGIL", "DAHA", "KADAR", "SONRA", "ONCE", "HANGI", "HANGISI",
        "HANGISIDIR", "NEDIR", "NEREDE", "NERESI", "NERESIDIR", "KIMDIR", "TARAFINDAN", "ILGILI", "YILI",
        "YILINDA", "YUZYIL", "YUZYILDA", "ADLI", "ADINI", "ADIYLA", "ADI", "BUYUK", "KUCUK", "BIRI", "BIRINCI",
        "IKINCI", "UCUNCU", "DORT", "ALTI", "YEDI", "SEKIZ", "DOKUZ", "YIRMI", "OTUZ", "KIRK", "ELLI", "ALTMIS",
        "YETMIS", "SEKSEN", "DOKSAN", "BINDE", "MILYON", "TANE", "KISI", "SADECE", "YALNIZ", "ILKI", "ILK", "HALK",
        "TURK", "TURKIYE", "OSMANLI", "DUNYA", "DUNYANIN", "TURKIYENIN", "UNLU", "ESKI", "YENI", "TURKCE"};
    return language == "tr" ? kTr : kEn;
}

// The words of the correct answer that tell it from the wrong ones: four letters or more (or a
// number of three digits or more), not a common word, not in any wrong answer.
std::vector<std::string> distinctiveWords(const SourceQuestion& q, const std::string& language) {
    std::set<std::string> wrong;
    for (size_t f = kWrong1; f <= kWrong3; ++f)
        for (auto& w : matchWords(q.fields[f], language)) wrong.insert(w);
    std::vector<std::string> out;
    for (auto& w : matchWords(q.fields[kCorrect], language)) {
        bool longEnough = isNumber(w) ? w.size() >= 3 : letterCount({w}) >= 4;
        if (longEnough && !wrong.count(w) && !commonWords(language).count(w)) out.push_back(w);
    }
    return out;
}

bool allowedPair(LanguageLists& lists, const char* rule, const SourceQuestion& holder, const std::string& answer,
                 const std::string& language) {
    const auto folded = matchWords(answer, language);
    for (Allowance& a : lists.allowed)
        if (a.rule == rule && a.question == holder.fields[kQuestion] && matchWords(a.answer, language) == folded) {
            a.used = true;
            return true;
        }
    return false;
}

void checkAnswerInQuestion(const SourceQuestion& q, const std::string& language, LanguageLists& lists,
                           std::vector<Problem>& out) {
    const auto question = matchWords(q.fields[kQuestion], language);
    const auto answer = matchWords(q.fields[kCorrect], language);
    std::string found;
    if (letterCount(answer) >= 4 && containsWords(question, answer)) found = q.fields[kCorrect];
    for (const auto& w : distinctiveWords(q, language)) {
        if (!found.empty()) break;
        for (const auto& qw : question)
            // Whole words, or in Turkish the start of a longer one where suffixes follow ("OSMANLILAR").
            if (qw == w || (language == "tr" && letterCount({w}) >= 5 && qw.size() > w.size() &&
                            qw.compare(0, w.size(), w) == 0)) {
                found = w;
                break;
            }
    }
    // Name the word as the answer writes it, not folded.
    for (const auto& written : splitWords(q.fields[kCorrect], false))
        if (!found.empty() && matchWords(written, language) == std::vector<std::string>{found}) found = written;
    if (found.empty() || allowedPair(lists, "answer-in-question", q, q.fields[kCorrect], language)) return;
    out.push_back({q.file, q.line, "answer-in-question",
                   "the question's own text holds \"" + found + "\" of its correct answer \"" + q.fields[kCorrect] + "\""});
}

struct Target {
    const SourceQuestion* q;
    std::vector<std::string> words;  // the folded answer
    std::set<std::string> topic;     // the content words of its question
};

// Words of a question that say what it asks about: four letters or more, not common words, not
// the words of its own answers.
std::set<std::string> contentWords(const SourceQuestion& q, const std::string& language) {
    std::set<std::string> answers;
    for (size_t f = kCorrect; f <= kWrong3; ++f)
        for (auto& w : matchWords(q.fields[f], language)) answers.insert(w);
    std::set<std::string> out;
    for (auto& w : matchWords(q.fields[kQuestion], language))
        if (!isNumber(w) && letterCount({w}) >= 4 && !answers.count(w) && !commonWords(language).count(w)) out.insert(w);
    return out;
}

// An answer alone matches by chance ("Japan" stands in many synopses); it gives the other
// question away when the text also speaks of what that question asks about, which two of its
// content words show.
constexpr size_t kSharedTopicWords = 2;

// How many of the target question's content words the text also holds (a word of the text counts
// when it starts with one, so Turkish suffixes do not hide it).
size_t sharedTopic(const std::set<std::string>& topic, const std::vector<std::string>& words) {
    size_t n = 0;
    for (const auto& t : topic)
        for (const auto& w : words)
            if (w == t || (t.size() >= 5 && w.size() > t.size() && w.compare(0, t.size(), t) == 0)) {
                ++n;
                break;
            }
    return n;
}

void checkGivesAway(const std::vector<const SourceQuestion*>& questions, const std::string& language,
                    LanguageLists& lists, std::vector<Problem>& out) {
    // Answers worth looking for, indexed by their first word.
    std::vector<Target> targets;
    for (const SourceQuestion* q : questions) {
        auto words = matchWords(q->fields[kCorrect], language);
        if (words.empty()) continue;
        const bool number = std::all_of(words.begin(), words.end(), isNumber);
        if (number ? std::stoll(std::string(words.back().substr(0, 15))) < 100 && words.size() == 1
                   : letterCount(words) < 4)
            continue;
        targets.push_back({q, std::move(words), contentWords(*q, language)});
    }
    std::unordered_map<std::string, std::vector<size_t>> byFirst;
    for (size_t t = 0; t < targets.size(); ++t) byFirst[targets[t].words[0]].push_back(t);

    for (const SourceQuestion* q : questions) {
        const auto own = matchWords(q->fields[kCorrect], language);
        auto all = matchWords(q->fields[kQuestion], language);
        for (auto& w : matchWords(q->fields[kSynopsis], language)) all.push_back(w);
        std::set<size_t> reported;
        for (size_t f : {static_cast<size_t>(kQuestion), static_cast<size_t>(kSynopsis)}) {
            const auto words = matchWords(q->fields[f], language);
            for (size_t i = 0; i < words.size(); ++i) {
                auto it = byFirst.find(words[i]);
                if (it == byFirst.end()) continue;
                for (size_t t : it->second) {
                    const Target& target = targets[t];
                    // A question that shares the answer has shown it already.
                    if (target.q == q || reported.count(t)) continue;
                    if (i + target.words.size() > words.size() ||
                        !std::equal(target.words.begin(), target.words.end(), words.begin() + static_cast<long>(i)))
                        continue;
                    reported.insert(t);
                    if (sharedTopic(target.topic, all) < kSharedTopicWords) continue;
                    if (allowedPair(lists, "gives-away", *q, target.q->fields[kCorrect], language)) continue;
                    out.push_back({q->file, q->line, "gives-away",
                                   std::string(f == kQuestion ? "the question" : "the synopsis") + " holds \"" +
                                       target.q->fields[kCorrect] + "\", the answer of " + target.q->file + ":" +
                                       std::to_string(target.q->line) + " (\"" + target.q->fields[kQuestion] + "\")"});
                }
            }
        }
    }
}

struct Topic {
    std::string name;  // "" when the header names none
    bool since1990 = false;
};

// "music+1990: Pop since 1990" -> {music, true}; anything else -> {"", false}.
Topic parseHeader(const std::string& text) {
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 >= text.size() || text[colon + 1] != ' ' ||
        text.find_first_not_of(' ', colon + 1) == std::string::npos)
        return {};
    std::string name = text.substr(0, colon);
    bool since = false;
    if (name.size() > 5 && name.compare(name.size() - 5, 5, "+1990") == 0) {
        since = true;
        name.resize(name.size() - 5);
    }
    const auto& topics = knownTopics();
    if (std::find(topics.begin(), topics.end(), name) == topics.end()) return {};
    return {name, since};
}

void checkSections(const Band& band, std::vector<Problem>& out) {
    std::string list;
    for (const auto& t : knownTopics()) list += (list.empty() ? "" : ", ") + t;
    for (const Section& s : band.sections)
        if (parseHeader(s.text).name.empty())
            out.push_back({band.file, s.line, "topic-header",
                           "the header \"# " + s.text + "\" must read \"# <topic>: <title>\" (\"+1990\" after the topic "
                           "for film, music, series, games or the internet since 1990), the topic one of " + list});
    for (const SourceQuestion& q : band.questions)
        if (q.section < 0) {
            out.push_back({q.file, q.line, "topic-header", "the question stands before the file's first section header"});
            break;
        }
}

bool mayDate(const SourceQuestion& q, const std::string& language, const LanguageLists& lists) {
    for (size_t f : {static_cast<size_t>(kQuestion), static_cast<size_t>(kCorrect), static_cast<size_t>(kSynopsis)}) {
        const auto words = matchWords(q.fields[f], language);
        for (const Form& d : lists.dating)
            if (containsWords(words, d.words)) return true;
    }
    return false;
}

}  // namespace

const std::vector<std::string>& knownTopics() {
    static const std::vector<std::string> kTopics{
        "geography", "history", "science", "nature",  "health", "technology", "space",     "art",     "literature",
        "music",     "screen",  "games",   "sport",   "food",   "language",   "mythology", "everyday"};
    return kTopics;
}

std::vector<std::string> matchWords(const std::string& text, const std::string& language) {
    return splitWords(Culture::toUpper(text, cultureOf(language)), true);
}

void checkContentRules(const QuestionSet& set, std::vector<Problem>& out) {
    for (const char* language : kLanguages) {
        LanguageLists lists = readLists(set.srcDir, language, out);
        std::vector<const SourceQuestion*> questions;
        for (const Band& band : set.bands) {
            if (band.language != language) continue;
            checkSections(band, out);
            for (const SourceQuestion& q : band.questions) {
                questions.push_back(&q);
                checkStyle(q, language, lists, out);
                checkAnswerInQuestion(q, language, lists, out);
            }
        }
        checkGivesAway(questions, language, lists, out);
        for (const Allowance& a : lists.allowed)
            if (!a.used)
                out.push_back({a.file, a.line, "allow-list",
                               "no question \"" + a.question + "\" holds \"" + a.answer + "\" under " + a.rule +
                                   " any more: remove the entry"});
    }
}

void printContentStats(const QuestionSet& set, std::FILE* out) {
    for (const char* language : kLanguages) {
        std::vector<Problem> ignored;
        LanguageLists lists = readLists(set.srcDir, language, ignored);
        std::map<std::string, size_t> byTopic;
        size_t total = 0, since1990 = 0, dating = 0, untagged = 0;
        for (const Band& band : set.bands) {
            if (band.language != language) continue;
            for (const SourceQuestion& q : band.questions) {
                ++total;
                Topic t = q.section >= 0 ? parseHeader(band.sections[static_cast<size_t>(q.section)].text) : Topic{};
                if (t.name.empty())
                    ++untagged;
                else
                    ++byTopic[t.name];
                since1990 += t.since1990 ? 1 : 0;
                dating += mayDate(q, language, lists) ? 1 : 0;
            }
        }
        auto share = [&](size_t n) { return total ? 100.0 * static_cast<double>(n) / static_cast<double>(total) : 0.0; };
        std::vector<std::pair<std::string, size_t>> rows(byTopic.begin(), byTopic.end());
        std::stable_sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.second > b.second; });
        // The shares a question set aims at: no topic above 20 %, sport at least 6 %, and at least 8 %
        // on film, music, series, games or the internet since 1990. Stats marks a share that misses.
        std::fprintf(out, "%s topics:", language);
        for (const auto& [name, n] : rows) {
            const char* miss = n * 5 > total ? ", above 20 %" : name == "sport" && n * 50 < total * 3 ? ", below 6 %" : "";
            std::fprintf(out, "  %s %zu (%.1f %%%s)", name.c_str(), n, share(n), miss);
        }
        if (!byTopic.count("sport")) std::fprintf(out, "  sport 0 (0.0 %%, below 6 %%)");
        if (untagged) std::fprintf(out, "  (no topic) %zu (%.1f %%)", untagged, share(untagged));
        std::fprintf(out, "\n%s since 1990 (+1990 sections): %zu (%.1f %%%s)\n", language, since1990, share(since1990),
                     since1990 * 25 < total * 2 ? ", below 8 %" : "");
        std::fprintf(out, "%s may date (holds a dating word of %s/style.tsv): %zu (%.1f %%)\n", language, language,
                     dating, share(dating));
    }
}

}  // namespace zv::qtool
