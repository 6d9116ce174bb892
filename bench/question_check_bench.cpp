// Time of `zentrovan-questions check`, which runs in every build, on the shipped sources and on a
// generated set of 2,000 questions per language (4,000 in all, the size the sets grow to): every
// rule, the text measuring with the font included, as the build runs it.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/TempDir.h"

namespace {
namespace fs = std::filesystem;

const fs::path kTool = fs::path(ZV_BINARY).parent_path() / "zentrovan-questions";
// The question sources of this checkout, found from this file's place in it.
const fs::path kShipped = fs::path(__FILE__).parent_path().parent_path() / "assets" / "questions";

// Made-up words of a few syllables, so that questions share words the way real ones do but no
// answer stands in another question's text.
std::string word(std::uint64_t& state) {
    static const char* kSyllables[] = {"ka", "lo", "mi", "ran", "te", "sor", "vu", "den", "pa", "li", "zor", "ne"};
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    std::uint64_t r = state >> 33;
    std::string w;
    for (int i = 0, n = 2 + static_cast<int>(r % 3); i < n; ++i, r /= 12) w += kSyllables[r % 12];
    return w;
}

std::string words(std::uint64_t& state, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? " " : "") + word(state);
    return out;
}

// SRC/{tr,en}/band{1,2,3}.tsv with PERLANGUAGE questions spread 650 : 850 : 500 over the bands,
// under topic headers, with the shipped style and allow lists beside them.
fs::path generatedSources(const fs::path& root, int perLanguage) {
    const fs::path src = root / ("generated_" + std::to_string(perLanguage));
    if (fs::exists(src)) return src;
    std::uint64_t state = 42;
    for (const char* lang : {"tr", "en"}) {
        fs::create_directories(src / lang);
        fs::copy_file(kShipped / lang / "style.tsv", src / lang / "style.tsv");
        std::ofstream(src / lang / "allowed.tsv") << "# nothing accepted\n";
        const int perBand[] = {perLanguage * 650 / 2000, perLanguage * 850 / 2000,
                               perLanguage - perLanguage * 650 / 2000 - perLanguage * 850 / 2000};
        for (int band = 1; band <= 3; ++band) {
            std::ofstream out(src / lang / ("band" + std::to_string(band) + ".tsv"));
            for (int i = 0; i < perBand[band - 1]; ++i) {
                if (i % 40 == 0) out << "# history: Section " << i / 40 << "\n";
                out << words(state, 8) << "?\t" << words(state, 2) << "\t" << words(state, 2) << "\t"
                    << words(state, 2) << "\t" << words(state, 2) << "\t" << words(state, 16) << ".\n";
            }
        }
    }
    return src;
}

void run(benchmark::State& state, const fs::path& src) {
    const std::string cmd = "'" + kTool.string() + "' check '" + src.string() + "' >/dev/null 2>&1";
    for (auto _ : state) {
        const int status = std::system(cmd.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) state.SkipWithError("zentrovan-questions did not run");
    }
}

void BM_CheckShippedSources(benchmark::State& state) {
    run(state, kShipped);
}
BENCHMARK(BM_CheckShippedSources)->Unit(benchmark::kMillisecond);

void BM_CheckGeneratedSources(benchmark::State& state) {
    static const zv::test::TempDir root("zv-qcheck-bench");
    run(state, generatedSources(root.path(), static_cast<int>(state.range(0))));
    state.SetLabel(std::to_string(2 * state.range(0)) + " questions");
}
BENCHMARK(BM_CheckGeneratedSources)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
