// zentrovan-questions: checks the question sources and builds them into questions.bytes.
//
//   zentrovan-questions build SRC_DIR OUT_FILE [--font-dir DIR]
//   zentrovan-questions check SRC_DIR [--font-dir DIR]
//   zentrovan-questions stats SRC_DIR
//
// Exit status: 0 done, 1 the sources were refused (or the file could not be written), 2 bad
// arguments.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "QuestionBuild.h"
#include "QuestionCheck.h"
#include "QuestionRules.h"
#include "QuestionSources.h"

#ifndef ZV_DEFAULT_FONT_DIR
#define ZV_DEFAULT_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace {
using namespace zv::qtool;

int usage() {
    std::fputs("usage: zentrovan-questions build SRC_DIR OUT_FILE [--font-dir DIR]\n"
               "       zentrovan-questions check SRC_DIR [--font-dir DIR]\n"
               "       zentrovan-questions stats SRC_DIR\n"
               "SRC_DIR holds tr/band1.tsv ... tr/band3.tsv and en/band1.tsv ... en/band3.tsv.\n",
               stderr);
    return 2;
}

// Prints the problems; true when there were none.
bool report(const std::vector<Problem>& problems, const std::string& srcDir) {
    for (const Problem& p : problems) {
        if (p.line > 0)
            std::printf("%s:%d: %s: %s\n", p.file.c_str(), p.line, p.rule.c_str(), p.message.c_str());
        else
            std::printf("%s: %s: %s\n", p.file.c_str(), p.rule.c_str(), p.message.c_str());
    }
    if (!problems.empty())
        std::fprintf(stderr, "zentrovan-questions: %zu problem(s) in %s\n", problems.size(), srcDir.c_str());
    return problems.empty();
}

int stats(const QuestionSet& set) {
    for (const char* language : kLanguages) {
        size_t total = 0;
        for (const Band& band : set.bands) {
            if (band.language != language) continue;
            const size_t n = band.questions.size();
            total += n;
            std::array<size_t, 4> count{};
            for (const auto& q : band.questions) ++count[static_cast<size_t>(q.correct)];
            std::printf("%s band %d: %4zu questions  ", language, band.band, n);
            for (size_t k = 0; k < 4; ++k)
                std::printf("  %c %3zu (%4.1f %%)", static_cast<char>('A' + k), count[k],
                            n ? 100.0 * static_cast<double>(count[k]) / static_cast<double>(n) : 0.0);
            // The size each band of a language aims at.
            static constexpr size_t kAim[] = {650, 850, 500};
            if (size_t aim = kAim[band.band - 1]; n < aim) std::printf("  (%zu short of %zu)", aim - n, aim);
            std::printf("\n");
        }
        std::printf("%s total:  %4zu questions\n", language, total);
    }
    printContentStats(set, stdout);
    if (!set.problems.empty())
        std::printf("%zu problem(s) while reading the sources; run check for details\n", set.problems.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string fontDir = ZV_DEFAULT_FONT_DIR;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--font-dir") {
            if (i + 1 >= args.size()) return usage();
            fontDir = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
            --i;
        } else if (args[i].rfind("--", 0) == 0) {
            return usage();
        }
    }
    if (args.empty()) return usage();
    const std::string& command = args[0];
    try {
        if (command == "check" && args.size() == 2) {
            return report(checkQuestionSet(loadQuestionSet(args[1]), fontDir), args[1]) ? 0 : 1;
        }
        if (command == "stats" && args.size() == 2) {
            return stats(loadQuestionSet(args[1]));
        }
        if (command == "build" && args.size() == 3) {
            QuestionSet set = loadQuestionSet(args[1]);
            if (!report(checkQuestionSet(set, fontDir), args[1])) return 1;
            if (std::string error = writeDatabase(set, args[2]); !error.empty()) {
                std::fprintf(stderr, "zentrovan-questions: %s\n", error.c_str());
                return 1;
            }
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zentrovan-questions: %s\n", e.what());
        return 1;
    }
    return usage();
}
