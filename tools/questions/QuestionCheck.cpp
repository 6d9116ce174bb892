#include "QuestionCheck.h"

#include <SDL_ttf.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "QuestionRules.h"
#include "Utf8Text.h"
#include "platform/Culture.h"
#include "platform/TextLayout.h"
#include "round/LozengeMetrics.h"

namespace zv::qtool {
namespace fs = std::filesystem;
namespace {

std::string codeName(const std::string& ch) {
    auto cps = codePoints(ch);
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", cps.empty() ? 0u : static_cast<unsigned>(cps[0]));
    return buf;
}

bool containsPhrase(const std::vector<std::string>& words, const std::vector<std::string>& phrase) {
    return std::search(words.begin(), words.end(), phrase.begin(), phrase.end()) != words.end();
}

// The shipped regular font, opened once at each size the fitting asks for.
struct Fonts {
    fs::path file;
    mutable std::map<int, TTF_Font*> sizes;
    TTF_Font* question = nullptr;  // at the question's size, for the characters rule
    explicit Fonts(const fs::path& dir) : file(dir / lozenge::kFontFile) {
        if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
        question = at(lozenge::kQuestion.maxSize);
        if (!question) throw std::runtime_error("cannot open the font " + file.string() + ": " + TTF_GetError());
    }
    ~Fonts() {
        for (auto& [size, font] : sizes)
            if (font) TTF_CloseFont(font);
    }
    TTF_Font* at(int size) const {
        auto [it, added] = sizes.try_emplace(size, nullptr);
        if (added) it->second = TTF_OpenFont(file.c_str(), size);
        return it->second;
    }
};

// The text's problem with its frame, or "" when it fits at every screen scale measured. The game
// shrinks and wraps the text by the same rule (fitText), so a text refused here would run past
// its frame on screen even at the smallest size.
std::string fitProblem(const Fonts& fonts, const std::string& text, const TextFrame& logical) {
    for (float scale : lozenge::kScales) {
        const TextFrame frame = scaleFrame(logical, scale);
        if (fitText([&](int size) { return fonts.at(size); }, text, frame).fits) continue;
        std::string where = "in a box " + std::to_string(frame.width) + " x " + std::to_string(frame.height) +
                            " px even at " + std::to_string(frame.minSize) + " px";
        if (scale != 1.0f) where += " (the " + std::to_string(std::lround(1080 * scale)) + " px wide screen)";
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find(' ', pos);
            if (end == std::string::npos) end = text.size();
            std::string word = text.substr(pos, end - pos);
            if (int w = textWidth(fonts.at(frame.minSize), word); w > frame.width - frame.leanRight - frame.leanLeft)
                return "the word \"" + word + "\" is " + std::to_string(w) + " px wide, too wide " + where;
            pos = end + 1;
        }
        return "does not fit " + where;
    }
    return {};
}

constexpr const char* kFieldNames[] = {"question",       "correct answer", "wrong answer 1",
                                       "wrong answer 2", "wrong answer 3", "synopsis"};

void checkQuestion(const SourceQuestion& q, const std::string& language, const Fonts& fonts,
                   std::vector<Problem>& out) {
    auto problem = [&](const char* rule, std::string message) {
        out.push_back({q.file, q.line, rule, std::move(message)});
    };
    const std::string culture = cultureOf(language);

    // Characters, in every field and in the upper case the answers are shown in.
    for (size_t f = 0; f < kFieldCount; ++f) {
        std::vector<std::string> forms{q.fields[f]};
        if (f >= kCorrect && f <= kWrong3) forms.push_back(Culture::toUpper(q.fields[f], culture));
        for (const auto& text : forms) {
            std::string missing;
            if (!fontCanDraw(fonts.question, text, &missing)) {
                problem("undrawable-character", std::string(kFieldNames[f]) + " has \"" + missing + "\" (" +
                                                    codeName(missing) + "), which the font " +
                                                    lozenge::kFontFile + " cannot draw");
                break;
            }
        }
    }

    if (auto why = fitProblem(fonts, q.fields[kQuestion], lozenge::kQuestion); !why.empty())
        problem("too-long", "question " + why);

    for (size_t f = kCorrect; f <= kWrong3; ++f) {
        const std::string shown = Culture::toUpper(q.fields[f], culture);
        if (auto why = fitProblem(fonts, shown, lozenge::kAnswer); !why.empty())
            problem("too-long", std::string(kFieldNames[f]) + " \"" + shown + "\" " + why);
        if (refersToOtherAnswers(q.fields[f], language))
            problem("referring-answer", std::string(kFieldNames[f]) + " \"" + q.fields[f] +
                                            "\" refers to the other answers");
    }

    for (size_t a = kCorrect; a <= kWrong3; ++a)
        for (size_t b = a + 1; b <= kWrong3; ++b)
            if (foldAnswer(q.fields[a], language) == foldAnswer(q.fields[b], language))
                problem("equal-answers", std::string(kFieldNames[a]) + " and " + kFieldNames[b] +
                                             " are the same (\"" + q.fields[b] + "\")");
}

void checkBalance(const Band& band, std::vector<Problem>& out) {
    if (!band.present) return;
    const size_t n = band.questions.size();
    if (n == 0) {
        out.push_back({band.file, 0, "empty-band", "the band has no questions"});
        return;
    }
    std::array<size_t, 4> count{};
    for (const auto& q : band.questions) ++count[static_cast<size_t>(q.correct)];
    std::string shares;
    bool balanced = true;
    for (size_t k = 0; k < 4; ++k) {
        // 20 % <= share <= 30 %, in whole numbers.
        balanced = balanced && count[k] * 5 >= n && count[k] * 10 <= n * 3;
        shares += std::string(shares.empty() ? "" : ", ") + static_cast<char>('A' + k) + " " +
                  std::to_string(count[k]);
    }
    if (!balanced)
        out.push_back({band.file, 0, "unbalanced-band",
                       "correct letters " + shares + " of " + std::to_string(n) +
                           "; each letter must hold 20 % to 30 % of the band"});
}

}  // namespace

std::string foldAnswer(const std::string& text, const std::string& language) {
    std::string out;
    for (UChar32 c : codePoints(Culture::toUpper(text, cultureOf(language))))
        if (!u_isUWhiteSpace(c)) append(out, c);
    return out;
}

std::string foldQuestion(const std::string& text, const std::string& language) {
    std::string out;
    for (UChar32 c : codePoints(Culture::toUpper(text, cultureOf(language))))
        if (u_isalnum(c)) append(out, c);
    return out;
}

bool refersToOtherAnswers(const std::string& answer, const std::string& language) {
    using Words = std::vector<std::string>;
    // Answers that are nothing but a reference to the others.
    static const std::set<Words> kWhole{
        {"ALL"}, {"NONE"}, {"BOTH"}, {"NEITHER"}, {"EITHER"}, {"ALL", "CORRECT"}, {"NONE", "CORRECT"},
        {"IKISI", "DE"}, {"HICBIR"}, {"HICBIRI", "DEGIL"}, {"TUMU"}, {"HEPSI", "DOGRU"}};
    // Phrases that refer to the others wherever they stand.
    static const std::vector<Words> kPhrases{
        {"ALL", "OF", "THESE"},  {"ALL", "OF", "THE", "ABOVE"}, {"ALL", "THE", "ABOVE"},
        {"ALL", "OF", "THEM"},   {"NONE", "OF", "THESE"},       {"NONE", "OF", "THE", "ABOVE"},
        {"NONE", "OF", "THEM"},  {"NEITHER", "OF", "THESE"},    {"NEITHER", "OF", "THEM"},
        {"BOTH", "OF", "THESE"}, {"THE", "ABOVE"},              {"HEPSI"},
        {"HICBIRI"},             {"HER", "IKISI"},              {"YUKARIDAKILER"},
        {"YUKARIDAKILERIN"},     {"YUKARIDAKILERDEN"},          {"TUMU", "DOGRU"}};
    const Words words = matchWords(answer, language);
    if (words.empty()) return false;
    if (kWhole.count(words)) return true;
    for (const auto& phrase : kPhrases)
        if (containsPhrase(words, phrase)) return true;
    // Letters of the other answers: "A and B", "both B and D", "sadece A ve C", "A, B or C".
    static const std::set<std::string> kLead{"BOTH", "ONLY", "JUST", "HEM", "SADECE", "YALNIZ", "YALNIZCA"};
    static const std::set<std::string> kJoin{"AND", "OR", "VE", "VEYA", "ILE", "YA", "DA", "HEM"};
    size_t letters = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w.size() == 1 && w[0] >= 'A' && w[0] <= 'D')
            ++letters;
        else if (!kJoin.count(w) && !(i == 0 && kLead.count(w)))
            return false;
    }
    return letters >= 2;
}

std::vector<Problem> checkQuestionSet(const QuestionSet& set, const fs::path& fontDir) {
    std::vector<Problem> out = set.problems;
    Fonts fonts(fontDir);
    for (const char* language : kLanguages) {
        // Folded question -> where it first appeared, across the bands of the language.
        std::map<std::string, const SourceQuestion*> seen;
        for (const Band& band : set.bands) {
            if (band.language != language) continue;
            for (const SourceQuestion& q : band.questions) {
                checkQuestion(q, language, fonts, out);
                auto [it, fresh] = seen.emplace(foldQuestion(q.fields[kQuestion], language), &q);
                if (!fresh)
                    out.push_back({q.file, q.line, "repeated-question",
                                   "the question repeats " + it->second->file + ":" +
                                       std::to_string(it->second->line)});
            }
            checkBalance(band, out);
        }
    }
    checkContentRules(set, out);
    std::stable_sort(out.begin(), out.end(), [](const Problem& a, const Problem& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    return out;
}

}  // namespace zv::qtool
