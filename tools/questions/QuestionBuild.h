#pragma once
// Writes a checked question set as the SQLite database the game ships (questions.bytes).
#include <filesystem>
#include <string>

#include "QuestionSources.h"

namespace zv::qtool {

// Writes the tables `questions` (Turkish) and `questions_eng` (English) to OUT, replacing it
// only once the whole file is written. Returns "" or the reason it failed.
std::string writeDatabase(const QuestionSet& set, const std::filesystem::path& out);

}  // namespace zv::qtool
