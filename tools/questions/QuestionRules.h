#pragma once
// The content rules of the question sources, beside the form rules of QuestionCheck: one question
// giving away another's answer, a question naming its own answer, the spelling style of each
// language, and the topic and dating shares that stats prints.
//
// Each language folder holds two reviewed lists next to its band files:
//   style.tsv    the spelling style: "use WRONG RIGHT" (a form the sources never write, and the
//                form they write instead), "keep PHRASE" (a name that keeps a form the style
//                otherwise refuses, such as "Pearl Harbor"), "dating PHRASE" (a word that may
//                make a question date: stats counts the questions holding one).
//   allowed.tsv  accepted pairs: "RULE QUESTION ANSWER REASON", where RULE is gives-away or
//                answer-in-question, QUESTION the full text of the question whose text or synopsis
//                holds the answer, and ANSWER the correct answer it holds.
// Fields are TAB-separated; lines starting with '#' are comments.
#include <cstdio>
#include <string>
#include <vector>

#include "QuestionSources.h"

namespace zv::qtool {

// The topics a section header may name ("# <topic>: <title>" or "# <topic>+1990: <title>").
const std::vector<std::string>& knownTopics();

// Words of a text for the matching rules: upper case in the language's culture, diacritics
// dropped ("Dalí'nin" -> {"DALI", "NIN"}), split at anything that is not a letter or digit.
std::vector<std::string> matchWords(const std::string& text, const std::string& language);

// Adds the problems of the content rules for every language of the set.
void checkContentRules(const QuestionSet& set, std::vector<Problem>& out);

// Prints the topic shares, the share of sections marked +1990 and the share of questions that
// may date, per language.
void printContentStats(const QuestionSet& set, std::FILE* out);

}  // namespace zv::qtool
