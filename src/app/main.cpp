// zentrovan: the game. With --headless --stdio it runs without a window and is driven one
// command per line (see the README).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "app/GameRegistry.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/headless/Driver.h"
#include "round/Question.h"

namespace {

const char* kUsage =
    "usage: zentrovan [--headless --stdio] [--data-dir DIR] [--assets DIR] [--lang CODE]\n"
    "                 [--seed N] [--dt SECONDS] [--scene NAME] [--size WxH]\n"
    "                 [--exit-after SECONDS] [--screenshot FILE.png]\n"
    "  --headless      run without a window (needs --stdio to be driven)\n"
    "  --stdio         read one driver command per line on stdin, answer JSON on stdout\n"
    "  --data-dir DIR  where the profile, log and question marks live\n"
    "  --assets DIR    the packaged asset folder (default: assets beside the binary)\n"
    "  --lang CODE     the device language, such as tr or en (default: from the locale)\n"
    "  --seed N        fixed random seed\n"
    "  --dt SECONDS    headless frame time (default 1/60)\n"
    "  --scene NAME    start in that scene instead of the bootstrap scene\n"
    "  --size WxH      window or screenshot size in pixels (default 540x960)\n"
    "  --exit-after SECONDS  close the window after that much real time\n"
    "  --screenshot FILE.png  save the window's last frame on closing\n";

int usage(const std::string& problem) {
    std::fprintf(stderr, "zentrovan: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    zv::AppOptions o;
    bool stdio = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)name;
            return argv[++i];
        };
        const char* v = nullptr;
        if (a == "--headless") o.headless = true;
        else if (a == "--stdio") stdio = true;
        else if (a == "--help" || a == "-h") { std::fputs(kUsage, stdout); return 0; }
        else if (a == "--data-dir") { if (!(v = value("--data-dir"))) return usage(a + " needs a value"); o.dataDir = v; }
        else if (a == "--assets") { if (!(v = value("--assets"))) return usage(a + " needs a value"); o.assetsDir = v; }
        else if (a == "--lang") { if (!(v = value("--lang"))) return usage(a + " needs a value"); o.lang = v; }
        else if (a == "--scene") { if (!(v = value("--scene"))) return usage(a + " needs a value"); o.scene = v; }
        else if (a == "--seed") {
            if (!(v = value("--seed"))) return usage(a + " needs a value");
            char* end = nullptr;
            unsigned long long s = std::strtoull(v, &end, 10);
            if (!end || *end) return usage("--seed takes a whole number");
            o.seed = s;
        } else if (a == "--dt") {
            if (!(v = value("--dt"))) return usage(a + " needs a value");
            char* end = nullptr;
            double dt = std::strtod(v, &end);
            if (!end || *end || !(dt > 0 && dt <= 1)) return usage("--dt takes seconds between 0 and 1");
            o.dt = dt;
        } else if (a == "--size") {
            if (!(v = value("--size"))) return usage(a + " needs a value");
            int w = 0, h = 0;
            if (std::sscanf(v, "%dx%d", &w, &h) != 2 || w < 90 || h < 160 || w > 8192 || h > 8192)
                return usage("--size takes WIDTHxHEIGHT, such as 540x960");
            o.width = w;
            o.height = h;
        } else if (a == "--exit-after") {
            if (!(v = value("--exit-after"))) return usage(a + " needs a value");
            char* end = nullptr;
            double t = std::strtod(v, &end);
            if (!end || *end || !(t > 0 && t <= 86400)) return usage("--exit-after takes a number of seconds");
            o.exitAfter = t;
        } else if (a == "--screenshot") {
            if (!(v = value("--screenshot"))) return usage(a + " needs a value");
            o.screenshot = v;
        } else {
            return usage("unknown option '" + a + "'");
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
