// zentrovan: the game. With --headless --stdio it runs without a window and is driven one
// command per line (see the README).
#include <SDL.h>
#include <malloc.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
#include <string>
#include <string_view>

#include "app/GameRegistry.h"
#include "platform/App.h"
#include "platform/BigPages.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/headless/Driver.h"
#include "round/Question.h"
#include "services/SendNati.h"

namespace {

const char* kUsage =
    "usage: zentrovan [--headless --stdio] [--data-dir DIR] [--assets DIR] [--lang CODE]\n"
    "                 [--seed N] [--dt SECONDS] [--scene NAME] [--size WxH]\n"
    "                 [--exit-after SECONDS] [--screenshot FILE.png] [--mixer RATExCHANNELS]\n"
    "                 [--board URL|off]\n"
    "  --headless      run without a window (needs --stdio to be driven)\n"
    "  --stdio         read one driver command per line on stdin, answer JSON on stdout\n"
    "  --data-dir DIR  where the profile, log and question marks live\n"
    "                  (default: $XDG_DATA_HOME/zentrovan, else ~/.local/share/zentrovan)\n"
    "  --assets DIR    the packaged asset folder (default: assets beside the binary, else\n"
    "                  ../share/games/zentrovan from the binary's folder, where it is installed)\n"
    "  --lang CODE     the device language: a two-letter code, optionally with a region or\n"
    "                  encoding (tr, en, fr_FR, de-DE, en_GB.UTF-8); tr plays in Turkish, any\n"
    "                  other in English (default: from the locale)\n"
    "  --seed N        fixed random seed, a whole number from 0 to 18446744073709551615\n"
    "  --dt SECONDS    headless frame time, from 0.001 to 0.1 (default 1/60)\n"
    "  --scene NAME    start in that scene instead of the bootstrap scene\n"
    "  --size WxH      window or screenshot size in pixels, from 90x160 to 8192x8192\n"
    "                  (default 540x960)\n"
    "  --exit-after SECONDS  close the window after that much real time (up to 86400)\n"
    "  --screenshot FILE.png  save the window's last frame on closing\n"
    "  --mixer RATExCHANNELS  open the sound device at exactly that rate and 1 or 2 channels,\n"
    "                  such as 48000x2, headless too (default: what the device prefers,\n"
    "                  headless silent)\n"
    "  --help          show this and exit\n";

// The settings' own lines: every setting takes its flag with one value.
std::string usageText() {
    std::string text = kUsage;
    for (const zv::Settings::Setting* s : zv::Settings::all())
        text += "  " + std::string(s->flag) + " VALUE  " + s->help + " (also " + s->env + ", or \"" + s->key +
                "\" in settings.json)\n";
    return text;
}

int usage(const std::string& problem) {
    std::fprintf(stderr, "zentrovan: %s\n%s", problem.c_str(), usageText().c_str());
    return 2;
}

// Strict number parsing: the whole text, nothing before or after, no sign on a whole number.
bool parseWhole(std::string_view text, unsigned long long& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}
bool parseInt(std::string_view text, int& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && text[0] != '-' && r.ec == std::errc() && r.ptr == text.data() + text.size();
}
bool parseSeconds(std::string_view text, double lo, double hi, double& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size() && out >= lo && out <= hi;
}

// WIDTHxHEIGHT, each in its range.
bool parseSize(std::string_view text, int& w, int& h) {
    auto x = text.find('x');
    return x != std::string_view::npos && parseInt(text.substr(0, x), w) && parseInt(text.substr(x + 1), h) &&
           w >= 90 && h >= 160 && w <= 8192 && h <= 8192;
}

// A language code as a locale names it: two letters, then optionally a region ("_TR", "-GB"),
// an encoding (".UTF-8") or a modifier ("@euro").
bool isLanguageCode(std::string_view code) {
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (code.size() < 2 || !letter(code[0]) || !letter(code[1])) return false;
    std::string_view rest = code.substr(2);
    if (rest.empty()) return true;
    if (std::string_view("_-.@").find(rest[0]) == std::string_view::npos || rest.size() < 2) return false;
    for (char c : rest)
        if (!letter(c) && !(c >= '0' && c <= '9') && std::string_view("_-.@").find(c) == std::string_view::npos)
            return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Blocks under a megabyte come from the heap: mapping and unmapping each one takes the
    // process's memory-map lock, which every thread's page faults wait on. (SDL's bitmaps of a
    // megabyte and more are mapped alone, by BigPages.)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    zv::BigPages::installForSdl();  // before SDL allocates anything
    static const std::set<std::string> kTakesValue{"--data-dir", "--assets",     "--lang",       "--scene", "--seed",
                                                   "--dt",       "--size",       "--exit-after", "--screenshot",
                                                   "--mixer"};
    zv::AppOptions o;
    bool stdio = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // The next argument as this option's value; an empty one counts as missing, since an
        // empty folder or scene name would silently mean the default.
        const char* v = nullptr;
        auto value = [&] {
            if (i + 1 >= argc || !*argv[i + 1]) return false;
            v = argv[++i];
            return true;
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--stdio") stdio = true;
        else if (a == "--help" || a == "-h") { std::fputs(usageText().c_str(), stdout); return 0; }
        else if (!kTakesValue.count(a) && !zv::Settings::byFlag(a)) return usage("unknown option '" + a + "'");
        else if (!value()) return usage(a + " needs a value");
        else if (a == "--data-dir") o.dataDir = v;
        else if (a == "--assets") o.assetsDir = v;
        else if (a == "--scene") o.scene = v;
        else if (a == "--screenshot") o.screenshot = v;
        else if (const zv::Settings::Setting* s = zv::Settings::byFlag(a)) {
            if (std::string problem = zv::Settings::problem(*s, v); !problem.empty()) return usage(a + ": " + problem);
            o.settings[s->key] = v;
        }
        else if (a == "--lang") {
            if (!isLanguageCode(v)) return usage("--lang takes a language code such as tr, en or fr_FR, not '" + std::string(v) + "'");
            o.lang = v;
        } else if (a == "--seed") {
            unsigned long long s = 0;
            if (!parseWhole(v, s)) return usage("--seed takes a whole number from 0 to 18446744073709551615");
            o.seed = s;
        } else if (a == "--dt") {
            // Longer frames than the window ever takes (it clamps to 0.1 s) skip timed steps of
            // a run; much shorter ones only make every wait cost millions of frames.
            double dt = 0;
            if (!parseSeconds(v, 0.001, 0.1, dt)) return usage("--dt takes seconds from 0.001 to 0.1");
            o.dt = dt;
        } else if (a == "--size") {
            if (!parseSize(v, o.width, o.height))
                return usage("--size takes WIDTHxHEIGHT from 90x160 to 8192x8192, such as 540x960");
        } else if (a == "--mixer") {
            const std::string_view text(v);
            const auto x = text.find('x');
            int rate = 0, channels = 0;
            if (x == std::string_view::npos || !parseInt(text.substr(0, x), rate) ||
                !parseInt(text.substr(x + 1), channels) || rate < 8000 || rate > 192000 || channels < 1 || channels > 2)
                return usage("--mixer takes RATExCHANNELS, a rate from 8000 to 192000 Hz and 1 or 2 channels, such as 48000x2");
            o.mixerRate = rate;
            o.mixerChannels = channels;
        } else if (a == "--exit-after") {
            double t = 0;
            if (!parseSeconds(v, 0, 86400, t) || !(t > 0)) return usage("--exit-after takes a number of seconds up to 86400");
            o.exitAfter = t;
        }
    }
    if (stdio && !o.headless) return usage("--stdio goes with --headless");
    if (o.headless && !stdio) return usage("--headless needs --stdio to be driven");
    if (o.headless && (o.exitAfter > 0 || !o.screenshot.empty()))
        return usage("--exit-after and --screenshot are for the window; headless, use the screenshot command");

    if (!o.headless) {
        // SDL falls back to its offscreen driver when there is no display; unless someone asked
        // for that driver, it means nobody would see the window.
        const char* wanted = std::getenv("SDL_VIDEODRIVER");
        auto unset = [](const char* name) {
            const char* v = std::getenv(name);
            return !v || !*v;
        };
        // With no display named at all, probing would only add the window systems' own
        // complaints (libwayland prints about XDG_RUNTIME_DIR) to our one line.
        if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER")) {
            std::fprintf(stderr, "zentrovan: no display available (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                                 "use --headless --stdio to run without a window\n");
            return 1;
        }
        bool ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        std::string driver = ok && SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (!ok || ((driver == "offscreen" || driver == "dummy") && !(wanted && driver == wanted))) {
            std::fprintf(stderr, "zentrovan: no display available (%s); use --headless --stdio to run without a window\n",
                         ok ? "no window system found" : SDL_GetError());
            return 1;
        }
        o.realAudio = true;
    }
    o.echoLog = !o.headless;  // headless stdout is the driver's; the log stays in the file and `log`
    zv::registerGameComponents();
    try {
        zv::App app(o);
        // A damaged question bank in the package would leave every run without questions.
        zv::checkPackagedDatabase(zv::Question::kDatabaseFile);
        // Opening the game is coming back: a reminder left by the last time goes.
        zv::SendNati::comeBack();
        if (o.headless) {
            zv::Driver driver(app);
            return driver.runStdio();
        }
        int rc = app.runWindow();
        SDL_Quit();
        return rc;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zentrovan: %s\n", e.what());
        return 1;
    }
}
