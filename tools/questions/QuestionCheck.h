#pragma once
// The rules every question source must meet before it is built into questions.bytes.
#include <filesystem>
#include <vector>

#include "QuestionSources.h"

namespace zv::qtool {

// Checks a loaded set against every rule, measuring texts with the shipped font found in
// FONTDIR. Returns the problems of loading and checking, ordered by file and line.
std::vector<Problem> checkQuestionSet(const QuestionSet& set, const std::filesystem::path& fontDir);

// Folded forms used by the equality rules: an answer with case and white space folded, and a
// question with case, white space and punctuation folded (only letters and digits remain).
std::string foldAnswer(const std::string& text, const std::string& language);
std::string foldQuestion(const std::string& text, const std::string& language);

// True when the answer refers to the other answers ("all of these", "both A and B", "hepsi").
bool refersToOtherAnswers(const std::string& answer, const std::string& language);

}  // namespace zv::qtool
