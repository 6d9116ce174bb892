#pragma once
// The question sources of zentrovan-questions: one TSV file per language and band
// (SRC/tr/band1.tsv ... SRC/en/band3.tsv), each line a question with its correct answer, three
// wrong answers and a synopsis. Loading also places the answers in A to D.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zv::qtool {

// A refusal, named by file, line (0 for the whole file) and rule.
struct Problem {
    std::string file;
    int line = 0;
    std::string rule;
    std::string message;
};

enum Field { kQuestion, kCorrect, kWrong1, kWrong2, kWrong3, kSynopsis, kFieldCount };

struct SourceQuestion {
    std::string file;  // as shown in messages
    int line = 0;
    std::array<std::string, kFieldCount> fields;
    int section = -1;  // index into its band's sections, -1 before the first section header
    // Placement: the four answers in A..D order and the index of the correct one (0 to 3).
    std::uint64_t seed = 0;
    std::array<std::string, 4> answers;
    int correct = 0;
};

// A comment line of a band file: the header of the questions below it up to the next one.
struct Section {
    int line = 0;
    std::string text;  // without the leading '#' and spaces
};

struct Band {
    std::string language;  // "tr" or "en"
    int band = 0;          // 1 to 3
    std::string file;      // as shown in messages
    bool present = false;
    std::vector<SourceQuestion> questions;  // well-formed lines only, in file order
    std::vector<Section> sections;
};

struct QuestionSet {
    std::filesystem::path srcDir;   // where the sources were read, with each language's lists
    std::vector<Band> bands;        // tr 1..3, then en 1..3
    std::vector<Problem> problems;  // problems found while reading (missing file, field count …)
};

inline constexpr std::array<const char*, 2> kLanguages{"tr", "en"};
inline constexpr int kBands = 3;

// The culture whose case rules a language's answers are shown in.
const char* cultureOf(const std::string& language);

// Reads SRC/{tr,en}/band{1,2,3}.tsv and places every band's answers.
QuestionSet loadQuestionSet(const std::filesystem::path& srcDir);

// A stable 64-bit hash of the question text (FNV-1a), the seed of its placement.
std::uint64_t questionSeed(const std::string& text);

// Places the answers of a band: questions ordered by seed get the correct answer at letter
// (rank mod 4), so the letters are as even as the band's size allows; the wrong answers fill the
// other letters in an order shuffled from the seed. Same sources, same placement.
void placeAnswers(std::vector<SourceQuestion>& questions);

}  // namespace zv::qtool
