#include "QuestionSources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <numeric>

namespace zv::qtool {
namespace fs = std::filesystem;
namespace {

constexpr std::array<const char*, kFieldCount> kFieldNames{
    "question", "correct answer", "wrong answer 1", "wrong answer 2", "wrong answer 3", "synopsis"};

std::string trimSpaces(std::string_view s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(' ');
    return std::string(s.substr(a, b - a + 1));
}

bool isBlank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

bool validUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        for (size_t k = 1; k < n; ++k) {
            unsigned char c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

std::uint64_t splitmix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

void readBand(Band& band, const fs::path& path, std::vector<Problem>& problems) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.push_back({band.file, 0, "missing-file", "cannot read the source file"});
        return;
    }
    band.present = true;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line(text.data() + pos, (nl == std::string::npos ? text.size() : nl) - pos);
        pos = nl == std::string::npos ? text.size() : nl + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (isBlank(line)) continue;
        if (line.front() == '#') {
            std::string_view header = line.substr(1);
            while (!header.empty() && (header.front() == ' ' || header.front() == '#')) header.remove_prefix(1);
            band.sections.push_back({lineNo, std::string(header)});
            continue;
        }
        if (!validUtf8(line)) {
            problems.push_back({band.file, lineNo, "invalid-utf8", "the line is not valid UTF-8"});
            continue;
        }
        std::vector<std::string> fields;
        size_t start = 0;
        while (true) {
            size_t tab = line.find('\t', start);
            fields.push_back(trimSpaces(line.substr(start, tab == std::string_view::npos ? tab : tab - start)));
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        if (fields.size() != kFieldCount) {
            problems.push_back({band.file, lineNo, "field-count",
                                "expected 6 TAB-separated fields (question, correct answer, three "
                                "wrong answers, synopsis), found " + std::to_string(fields.size())});
            continue;
        }
        bool complete = true;
        for (size_t f = 0; f < kFieldCount; ++f) {
            if (fields[f].empty()) {
                problems.push_back({band.file, lineNo, "empty-field",
                                    "field " + std::to_string(f + 1) + " (" + kFieldNames[f] + ") is empty"});
                complete = false;
            }
        }
        if (!complete) continue;
        SourceQuestion q;
        q.file = band.file;
        q.line = lineNo;
        q.section = static_cast<int>(band.sections.size()) - 1;
        std::move(fields.begin(), fields.end(), q.fields.begin());
        band.questions.push_back(std::move(q));
    }
}

}  // namespace

const char* cultureOf(const std::string& language) { return language == "tr" ? "tr-TR" : "en"; }

std::uint64_t questionSeed(const std::string& text) {
    std::uint64_t h = 0xCBF29CE484222325ULL;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001B3ULL;
    }
    return h;
}

void placeAnswers(std::vector<SourceQuestion>& questions) {
    std::vector<size_t> order(questions.size());
    std::iota(order.begin(), order.end(), 0);
    for (auto& q : questions) q.seed = questionSeed(q.fields[kQuestion]);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const auto& qa = questions[a];
        const auto& qb = questions[b];
        if (qa.seed != qb.seed) return qa.seed < qb.seed;
        return qa.fields[kQuestion] < qb.fields[kQuestion];
    });
    for (size_t rank = 0; rank < order.size(); ++rank) {
        SourceQuestion& q = questions[order[rank]];
        std::array<std::string, 3> wrong{q.fields[kWrong1], q.fields[kWrong2], q.fields[kWrong3]};
        std::uint64_t state = q.seed;
        for (size_t i = wrong.size() - 1; i > 0; --i)
            std::swap(wrong[i], wrong[splitmix64(state) % (i + 1)]);
        q.correct = static_cast<int>(rank % 4);
        size_t next = 0;
        for (int slot = 0; slot < 4; ++slot)
            q.answers[static_cast<size_t>(slot)] = slot == q.correct ? q.fields[kCorrect] : wrong[next++];
    }
}

QuestionSet loadQuestionSet(const fs::path& srcDir) {
    QuestionSet set;
    set.srcDir = srcDir;
    for (const char* lang : kLanguages) {
        for (int b = 1; b <= kBands; ++b) {
            Band band;
            band.language = lang;
            band.band = b;
            fs::path path = srcDir / lang / ("band" + std::to_string(b) + ".tsv");
            band.file = path.string();
            readBand(band, path, set.problems);
            placeAnswers(band.questions);
            set.bands.push_back(std::move(band));
        }
    }
    return set;
}

}  // namespace zv::qtool
