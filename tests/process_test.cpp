// The game as users run it: the real binary started as a child process with pipes on its
// standard streams. Covers the command line, start-up failures, the headless driver over stdin
// and stdout, the profile store across a restart, and a real window under Xvfb.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TempDir.h"
#include "TestServers.h"

extern char** environ;

namespace zv::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Deadlines only catch a hung child; they are far above what a run takes on a loaded machine.
constexpr std::chrono::seconds kDeadline{15};

void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The environment of this process with some variables removed and others set.
std::vector<std::string> environment(const std::vector<std::string>& remove,
                                     const std::map<std::string, std::string>& set) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        std::string key = kv.substr(0, kv.find('='));
        bool drop = set.count(key) > 0;
        for (auto& r : remove) drop |= key == r;
        if (!drop) out.push_back(kv);
    }
    for (auto& [k, v] : set) out.push_back(k + "=" + v);
    return out;
}

// A child process with its stdin, stdout and stderr on pipes. No shell is involved.
class Child {
public:
    struct Result {
        int exitCode = -1;  // -1 when it did not exit normally (killed, or hung and killed)
        std::string out, err;
        bool timedOut = false;
    };

    // EXTRA_FD, when set, is a write end the child receives as fd 3 (for Xvfb -displayfd).
    Child(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
          int extraFd = -1) {
        int in[2], out[2], err[2];
        if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC))
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, err[1], 2);
        if (extraFd >= 0) posix_spawn_file_actions_adddup2(&fa, extraFd, 3);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        int rc = posix_spawn(&pid_, program.c_str(), &fa, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&fa);
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        in_ = in[1];
        out_ = out[0];
        err_ = err[0];
        if (rc != 0) {
            pid_ = -1;
            throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
        }
    }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (int fd : {in_, out_, err_})
            if (fd >= 0) ::close(fd);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Asks the child to end (SIGTERM) and reaps it like finish().
    Result terminate() {
        if (pid_ > 0) ::kill(pid_, SIGTERM);
        return finish();
    }

    pid_t pid() const { return pid_; }

    void send(const std::string& text) {
        size_t done = 0;
        while (done < text.size()) {
            ssize_t n = ::write(in_, text.data() + done, text.size() - done);
            if (n <= 0) return;  // the child has gone; what it said tells the test why
            done += static_cast<size_t>(n);
        }
    }
    void closeInput() {
        if (in_ >= 0) ::close(in_);
        in_ = -1;
    }

    // The next line on stdout, or nothing when the child closed it or the deadline passed.
    std::optional<std::string> readLine() {
        auto end = Clock::now() + kDeadline;
        for (;;) {
            if (auto nl = outBuf_.find('\n'); nl != std::string::npos) {
                std::string line = outBuf_.substr(0, nl);
                outBuf_.erase(0, nl + 1);
                return line;
            }
            if (out_ < 0 || !pump(end)) return std::nullopt;
        }
    }

    // Closes stdin, reads both outputs to their end and reaps the child (killing it at the
    // deadline).
    Result finish() {
        closeInput();
        auto end = Clock::now() + kDeadline;
        Result r;
        while (out_ >= 0 || err_ >= 0) {
            if (!pump(end)) {
                r.timedOut = true;
                ::kill(pid_, SIGKILL);
                break;
            }
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        if (WIFEXITED(status) && !r.timedOut) r.exitCode = WEXITSTATUS(status);
        r.out = std::move(outBuf_);
        r.err = std::move(errBuf_);
        return r;
    }

private:
    // Waits for output on either pipe and appends it. False at the deadline.
    bool pump(Clock::time_point end) {
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return false;
        int n = ::poll(fds, 2, static_cast<int>(left));
        if (n <= 0) return n < 0 && errno == EINTR;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
            int& fd = i == 0 ? out_ : err_;
            if (got <= 0) {
                ::close(fd);
                fd = -1;
            } else {
                (i == 0 ? outBuf_ : errBuf_).append(buf, static_cast<size_t>(got));
            }
        }
        return true;
    }

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string outBuf_, errBuf_;
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) out.push_back(text.substr(at, nl - at));
    if (at < text.size()) out.push_back(text.substr(at));
    return out;
}

// A scene of the tests' own: a dark background, a red block in the top-left quarter of the
// logical screen and a label, so a drawn frame can be checked pixel by pixel.
const char* kScene = R"J({
  "nodes": [ { "name": "Canvas", "children": [
      { "name": "Background", "image": { "color": [10, 20, 60, 255] } },
      { "name": "Block", "box": [0, 0, 540, 960], "image": { "color": [220, 30, 30, 255] } },
      { "name": "Title", "box": [0, 1200, 1080, 200], "text": { "text": "Çığ İstanbul", "size": 90 } },
      { "name": "Ok", "box": [300, 1500, 480, 160], "image": {}, "button": {} } ] } ]
})J";

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::signal(SIGPIPE, SIG_IGN);  // a child that dies early must fail the test, not kill it
        fs::create_directories(assets_ / "fonts");
        for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
            fs::copy_file(fs::path(ZV_ASSETS_DIR) / "fonts" / f, assets_ / "fonts" / f);
        fs::copy_file(fs::path(ZV_ASSETS_DIR) / "settings.json", assets_ / "settings.json");
        writeFile(assets_ / "scenes" / "bootstrap.json", kScene);
    }

    // Environment for a headless child: no display, silent audio.
    static std::vector<std::string> headlessEnv() {
        return environment({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, {{"SDL_AUDIODRIVER", "dummy"}});
    }
    std::vector<std::string> headlessArgs() const {
        return {"--headless", "--stdio", "--data-dir", data_.string(), "--assets", assets_.string(), "--lang", "en"};
    }
    std::unique_ptr<Child> startHeadless() { return std::make_unique<Child>(ZV_BINARY, headlessArgs(), headlessEnv()); }

    // Runs a headless game on SCRIPT and returns each answer parsed.
    std::vector<json> script(const std::string& text, Child::Result* result = nullptr) {
        auto child = startHeadless();
        child->send(text);
        Child::Result r = child->finish();
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::vector<json> out;
        for (auto& l : lines(r.out)) out.push_back(json::parse(l));
        if (result) *result = std::move(r);
        return out;
    }

    TempDir dataDir_{"zv-proc-data"}, assetsDir_{"zv-proc-assets"};
    fs::path data_ = dataDir_.path(), assets_ = assetsDir_.path();
};

// Each option's value is taken whole or refused with the usage and exit code 2, the first line
// naming the option; the values at the ends of each range start the game.
TEST_F(ProcessTest, CommandLineTakesValuesInRangeAndRefusesTheRestWithExitCodeTwo) {
    struct Case { std::vector<std::string> args; const char* named; };  // named: nullptr when accepted
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--data-dir"}, "--data-dir"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"--assets", ""}, "--assets"},
        {{"--scene", ""}, "--scene"},
        {{"--seed", "twelve"}, "--seed"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--seed", ""}, "--seed"},
        {{"--seed", " 7"}, "--seed"},
        {{"--seed", "18446744073709551615"}, nullptr},
        {{"--seed", "0"}, nullptr},
        {{"--dt", "0"}, "--dt"},
        {{"--dt", "1e-300"}, "--dt"},
        {{"--dt", "1e-9"}, "--dt"},
        {{"--dt", "0.0009"}, "--dt"},
        {{"--dt", "0.5"}, "--dt"},
        {{"--dt", "1"}, "--dt"},
        {{"--dt", "nan"}, "--dt"},
        {{"--dt", "0.05s"}, "--dt"},
        {{"--dt", "0.001"}, nullptr},
        {{"--dt", "0.1"}, nullptr},
        {{"--size", "540x960junk"}, "--size"},
        {{"--size", "540x"}, "--size"},
        {{"--size", "-540x960"}, "--size"},
        {{"--size", "89x960"}, "--size"},
        {{"--size", "90x160"}, nullptr},
        {{"--mixer", "48000"}, "--mixer"},
        {{"--mixer", "48000x3"}, "--mixer"},
        {{"--mixer", "7999x1"}, "--mixer"},
        {{"--mixer", "48000x2 "}, "--mixer"},
        {{"--mixer", "8000x1"}, nullptr},
        {{"--mixer", "48000x2"}, nullptr},
        {{"--lang", "klingon"}, "--lang"},
        {{"--lang", "t"}, "--lang"},
        {{"--lang", "tr TR"}, "--lang"},
        {{"--lang", "fr_FR"}, nullptr},
        {{"--lang", "en_GB.UTF-8"}, nullptr},
        {{"--exit-after", "1"}, "--exit-after"},
        {{"--board", "ftp://127.0.0.1"}, "--board"},
        {{"--board", "127.0.0.1:8417"}, "--board"},
        {{"--board", ""}, "--board"},
        {{"--board", "off"}, nullptr},
        {{"--board", "http://127.0.0.1:1"}, nullptr},
    };
    // The player's own data folder, were a refused --data-dir to fall back on it.
    TempDir home("zv-proc-home");
    auto env = environment({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                           {{"SDL_AUDIODRIVER", "dummy"}, {"HOME", home.string()}, {"XDG_DATA_HOME", (home / "xdg").string()}});
    for (const Case& c : cases) {
        std::string what;
        for (auto& a : c.args) what += "'" + a + "' ";
        SCOPED_TRACE(what);
        // The folders come first, so that a refused --data-dir or --assets is what is refused.
        std::vector<std::string> args = {"--headless", "--stdio", "--assets", assets_.string()};
        if (c.args[0] != "--data-dir") args.insert(args.end(), {"--data-dir", data_.string()});
        if (c.args[0] == "--assets") args.erase(args.begin() + 2, args.begin() + 4);
        args.insert(args.end(), c.args.begin(), c.args.end());
        Child child(ZV_BINARY, args, env);
        child.send("scene\nquit\n");
        auto r = child.finish();
        ASSERT_FALSE(r.timedOut);
        if (!c.named) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(lines(r.out).size(), 2u) << r.out;
            continue;
        }
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("usage: zentrovan"), std::string::npos) << r.err;
        EXPECT_NE(lines(r.err).at(0).find(c.named), std::string::npos) << "first line names the option: " << r.err;
        EXPECT_EQ(r.out, "");
    }
    // --stdio without --headless is refused on its own.
    Child bare(ZV_BINARY, {"--stdio"}, env);
    auto r = bare.finish();
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(lines(r.err).at(0).find("--stdio"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(home / "xdg")) << "nothing was written into the player's own folder";
    EXPECT_FALSE(fs::exists(home / ".local")) << "nothing was written into the player's own folder";
}

TEST_F(ProcessTest, WindowWithoutDisplaySaysSoInOneLinePointingToHeadless) {
    auto env = environment({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, {{"SDL_AUDIODRIVER", "dummy"}});
    Child child(ZV_BINARY, {"--data-dir", data_.string(), "--assets", assets_.string()}, env);
    auto r = child.finish();
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(r.timedOut);
    auto said = lines(r.err);
    ASSERT_EQ(said.size(), 1u) << r.err;
    EXPECT_NE(said[0].find("--headless"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("display"), std::string::npos) << said[0];
}

TEST_F(ProcessTest, MissingAssetFolderOrFontIsOneClearLine) {
    TempDir noFonts("zv-proc-nofonts");
    writeFile(noFonts / "scenes" / "bootstrap.json", kScene);
    // A question bank that is not a database would leave every run without questions.
    writeFile(assets_ / "questions.bytes", std::string(5000, 'q'));
    struct Case { std::string dir; std::string named; };
    const Case cases[] = {{"/nonexistent", "/nonexistent"},
                          {noFonts.string(), (noFonts / "fonts" / "DejaVuSans.ttf").string()},
                          {assets_.string(), (assets_ / "questions.bytes").string() + " is not a database"}};
    for (const Case& c : cases) {
        Child child(ZV_BINARY, {"--headless", "--stdio", "--data-dir", data_.string(), "--assets", c.dir}, headlessEnv());
        auto r = child.finish();
        EXPECT_NE(r.exitCode, 0) << c.dir;
        EXPECT_FALSE(r.timedOut);
        auto said = lines(r.err);
        ASSERT_EQ(said.size(), 1u) << r.err;
        EXPECT_NE(said[0].find(c.named), std::string::npos) << said[0];
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(ProcessTest, BrokenSceneFileStopsTheStartNamingFileNodeAndProblem) {
    struct Case { const char* json; const char* node; const char* problem; };
    const Case cases[] = {
        {R"J({"nodes": [ {"name": "Canvas", "children": [ {"name": "Ok",, } ]} ]})J", nullptr, "syntax error"},
        {R"J({"nodes": [ {"name": "Canvas", "children": [ {"name": "Ok", "button": {"onClick": "Ghost.Hit(1)"}} ]} ]})J",
         "Canvas/Ok", "unknown binding 'Ghost.Hit(1)'"},
        {R"J({"nodes": [ {"name": "Canvas", "children": [ {"name": "Ok", "glow": true} ]} ]})J", "Canvas/Ok",
         "unknown node property 'glow'"},
    };
    const std::string file = (assets_ / "scenes" / "bootstrap.json").string();
    for (const Case& c : cases) {
        writeFile(assets_ / "scenes" / "bootstrap.json", c.json);
        auto child = startHeadless();
        child->send("scene\n");
        auto r = child->finish();
        EXPECT_NE(r.exitCode, 0) << c.problem;
        EXPECT_EQ(r.out, "") << "refused before answering any command";
        auto said = lines(r.err);
        ASSERT_EQ(said.size(), 1u) << r.err;
        EXPECT_NE(said[0].find(file), std::string::npos) << said[0];
        if (c.node) {
            EXPECT_NE(said[0].find(std::string(": ") + c.node + ": "), std::string::npos) << said[0];
        }
        EXPECT_NE(said[0].find(c.problem), std::string::npos) << said[0];
    }
}

TEST_F(ProcessTest, StdioAnswersEachLineAsItComesAndOutlivesBadCommands) {
    auto child = startHeadless();
    // One answer per command, each before the next command is sent: the driver flushes.
    struct Step { const char* line; bool ok; const char* key; };
    const Step steps[] = {
        {"scene", true, "scene"},    {"fly away", false, "error"},      {"wait soon", false, "error"},
        {"press Nowhere", false, "error"}, {"frames 3", true, "frames"}, {"press Canvas/Ok", true, "reached"},
        {"dump Canvas/Title", true, "node"},
    };
    for (const Step& s : steps) {
        child->send(std::string(s.line) + "\n");
        auto line = child->readLine();
        ASSERT_TRUE(line) << "no answer to " << s.line;
        json j = json::parse(*line);
        EXPECT_EQ(j["ok"], s.ok) << s.line << " -> " << *line;
        EXPECT_TRUE(j.contains(s.key)) << s.line << " -> " << *line;
        if (!s.ok) {
            EXPECT_FALSE(j["error"].get<std::string>().empty()) << s.line;
        }
    }
    child->send("dump Canvas/Title\n");
    auto title = json::parse(child->readLine().value_or("{}"));
    EXPECT_EQ(title["node"]["text"], "Çığ İstanbul");
    child->send("quit\nscene\n");  // nothing after quit is read
    auto quit = json::parse(child->readLine().value_or("{}"));
    EXPECT_EQ(quit["ok"], true);
    auto r = child->finish();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "") << "headless, the log goes to its file and the log command";
}

TEST_F(ProcessTest, SetprefTextKeepsSpacesAndTurkishLetters) {
    auto answers = script(
        "setpref nick_alındı text Ayşe  Nur Çığ İ ı\n"
        "setpref nick_alindi int 255\n"
        "setpref motto text kısa   ve \"tırnaklı\" söz\n"
        "prefs\nquit\n");
    ASSERT_EQ(answers.size(), 5u);
    for (auto& a : answers) EXPECT_EQ(a["ok"], true) << a.dump();
    json p = answers[3]["prefs"];
    EXPECT_EQ(p["nick_alındı"], "Ayşe  Nur Çığ İ ı");
    EXPECT_EQ(p["nick_alindi"], 255);
    EXPECT_EQ(p["motto"], "kısa   ve \"tırnaklı\" söz");
    EXPECT_EQ(p.size(), 3u);
}

TEST_F(ProcessTest, SetprefIntTakesOnlyWholeNumbersThatFitIn32Bits) {
    struct Case { const char* value; bool ok; json stored; };
    const Case cases[] = {
        {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483648LL}, {"+7", true, 7}, {"0", true, 0},
        {"1e30", false, nullptr},         {"3000000000", false, nullptr},        {"2.9", false, nullptr},
        {"-2147483649", false, nullptr},  {"12abc", false, nullptr},             {"0x10", false, nullptr},
        {"", false, nullptr},             {"nan", false, nullptr},
    };
    std::string text;
    for (const Case& c : cases) text += std::string("setpref k") + c.value + " int " + c.value + "\n";
    auto answers = script(text + "prefs\nquit\n");
    ASSERT_EQ(answers.size(), std::size(cases) + 2);
    json stored = answers[std::size(cases)]["prefs"];
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(answers[i]["ok"], c.ok) << c.value << " -> " << answers[i].dump();
        if (c.ok) {
            EXPECT_EQ(stored[std::string("k") + c.value], c.stored) << c.value;
        } else {
            EXPECT_FALSE(stored.contains(std::string("k") + c.value)) << c.value;
            EXPECT_FALSE(answers[i].value("error", "").empty()) << c.value;
        }
    }
}

TEST_F(ProcessTest, ProfileStoreSurvivesARestart) {
    script("setpref money int 1500\nsetpref nick text Gülşen Öztürk\nquit\n");
    EXPECT_TRUE(fs::exists(data_ / "profile.db"));
    auto second = script("setpref money int 2500\nprefs\nquit\n");
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[1]["prefs"]["nick"], "Gülşen Öztürk");
    EXPECT_EQ(second[1]["prefs"]["money"], 2500);
    // A third start sees the second one's write, not the first one's.
    auto third = script("prefs\nquit\n");
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(third[0]["prefs"], (json{{"money", 2500}, {"nick", "Gülşen Öztürk"}}));
}

// Two copies on one data folder would each credit from their own memory; the second is refused
// at launch, touching nothing, and the folder is free again once the first ends, even by a kill.
TEST_F(ProcessTest, SecondCopyOnTheSameDataFolderIsRefused) {
    // A lock file an earlier copy left with a longer process number than the next one writes.
    std::filesystem::create_directories(data_);
    writeFile(data_ / "zentrovan.lock", "4194304999\nleft over\n");
    auto first = startHeadless();
    first->send("setpref point int 300\n");
    ASSERT_EQ(json::parse(first->readLine().value_or("{}"))["ok"], true);

    Child second(ZV_BINARY, headlessArgs(), headlessEnv());
    second.send("setpref point int 999\nquit\n");
    auto r = second.finish();
    EXPECT_FALSE(r.timedOut);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(r.out, "") << "refused before answering any command";
    auto said = lines(r.err);
    ASSERT_EQ(said.size(), 1u) << r.err;
    EXPECT_NE(said[0].find("another copy of the game (process " + std::to_string(first->pid()) + ")"), std::string::npos)
        << said[0];
    EXPECT_NE(said[0].find(data_.string()), std::string::npos) << said[0];

    // The first copy goes on undisturbed.
    first->send("prefs\n");
    EXPECT_EQ(json::parse(first->readLine().value_or("{}"))["prefs"], (json{{"point", 300}}));
    // A killed copy leaves no stale lock.
    ::kill(first->pid(), SIGKILL);
    first->finish();
    auto third = script("prefs\nquit\n");
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(third[0]["prefs"], (json{{"point", 300}}));
}

// Moves this test process (and the games it starts) into a mount namespace of its own, once, so
// that the mounts a test makes are seen by nobody else and end with it.
bool ownMountNamespace(std::string& why) {
    static bool done = false;
    if (!done) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            why = std::string("cannot make a mount namespace: ") + std::strerror(errno);
            return false;
        }
        done = true;
    }
    return true;
}

// Makes PATH (a file or a folder) read-only for every process, root included: a read-only bind
// mount of it onto itself when the test runs as root (root ignores file modes), else its mode.
// The mount is made in a mount namespace of this test process's own, which the games it starts
// share and which ends with it. Returns how to undo it, or an empty function with WHY set.
std::function<void()> makeReadOnly(const fs::path& path, std::string& why) {
    if (geteuid() != 0) {
        const auto old = fs::status(path).permissions();
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::others_read);
        return [path, old] { fs::permissions(path, old); };
    }
    if (!ownMountNamespace(why)) return {};
    if (mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        why = std::string("cannot bind-mount read-only: ") + std::strerror(errno);
        umount2(path.c_str(), MNT_DETACH);
        return {};
    }
    return [path] { umount2(path.c_str(), MNT_DETACH); };
}

// Fills the file system holding DIR with one file, so that every later write there fails.
fs::path fillUp(const fs::path& dir) {
    fs::path filler = dir / "filler";
    int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
    return filler;
}

// The files of DIR (but the log, the lock and the filler) with their sizes and a hash of their
// bytes, short enough to print when two differ.
std::map<std::string, std::string> folderBytes(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name == "zentrovan.log" || name == "zentrovan.lock" || name == "filler") continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        out[name] = std::to_string(bytes.size()) + " bytes #" + std::to_string(std::hash<std::string>{}(bytes));
    }
    return out;
}

// A profile the data folder will not let the game write (the file or the folder read-only, the
// disk full): the menu still shows the player's own money and nick, says for a few seconds that
// progress cannot be saved, plays on from memory, and leaves the profile as it was (nothing
// moved aside, its bytes unchanged); once the folder takes writes again, the profile is the
// same as before.
TEST_F(ProcessTest, ProfileThatCannotBeWrittenIsReadAndPlayedFromMemory) {
    struct Case { const char* name; const char* what; };
    const Case cases[] = {
        {"read-only file", "file"},
        {"read-only folder", "folder"},
        {"full disk", "full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string what = c.what;
        TempDir dataDir("zv-proc-rodata");
        const fs::path data = dataDir.path();
        std::function<void()> undo;
        std::string why;
        if (what == "full") {
            if (geteuid() != 0)
                why = "mounting a small tmpfs needs root";
            else if (ownMountNamespace(why) && mount("tmpfs", data.c_str(), "tmpfs", 0, "size=256k") != 0)
                why = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            if (!why.empty()) {
                std::cout << "[  SKIPPED ] full disk: " << why << "\n";
                continue;
            }
            undo = [data] { umount2(data.c_str(), MNT_DETACH); };
        }
        auto run = [&](const std::string& commands, const std::vector<std::string>& extra = {}) {
            std::vector<std::string> args{"--headless", "--stdio", "--data-dir", data.string(), "--lang", "en"};
            args.insert(args.end(), extra.begin(), extra.end());
            Child child(ZV_BINARY, args, headlessEnv());
            child.send(commands);
            auto r = child.finish();
            EXPECT_EQ(r.exitCode, 0) << r.err;
            std::vector<json> out;
            for (auto& l : lines(r.out)) out.push_back(json::parse(l));
            return out;
        };
        run("setpref point int 1500\nsetpref nick text Gülşen\nsetpref lang_tr_0_eng_1 int 1\nquit\n");
        const auto before = folderBytes(data);
        ASSERT_TRUE(before.count("profile.db"));

        fs::path filler;
        std::function<void()> restore;
        if (what == "full") {
            filler = fillUp(data);
            restore = [&] { fs::remove(filler); };
        } else {
            restore = makeReadOnly(what == "file" ? data / "profile.db" : data, why);
            ASSERT_TRUE(restore) << why;
        }
        auto seen = run("wait 1\ndump Canvas/TopBar/MoneyPlate/Money\ndump Canvas/Profile/Nick\n"
                        "dump Canvas/saveNotice/Plate\nwait 5\ndump Canvas/saveNotice/Plate\nprefs\nquit\n",
                        {"--scene", "main"});
        ASSERT_EQ(seen.size(), 8u);
        EXPECT_EQ(seen[1]["node"]["text"], "$1,500");
        EXPECT_EQ(seen[2]["node"]["text"], "Gülşen");
        EXPECT_EQ(seen[3]["node"]["active"], true) << "the notice is up";
        EXPECT_EQ(seen[3]["node"]["children"][0]["text"], "Your progress could not be saved");
        EXPECT_EQ(seen[5]["node"]["active"], false) << "and goes after a few seconds";
        EXPECT_EQ(seen[6]["prefs"]["joker_audiense"], 1) << "the menu's own writes are kept in memory";
        restore();
        // Nothing moved aside or changed. SQLite may leave its shared-memory index and an empty
        // write-ahead log beside the file; the next open takes them as they are.
        auto left = folderBytes(data);
        left.erase("profile.db-shm");
        if (left.count("profile.db-wal")) {
            EXPECT_EQ(left["profile.db-wal"].rfind("0 bytes", 0), 0u) << left["profile.db-wal"];
            left.erase("profile.db-wal");
        }
        EXPECT_EQ(left, before);

        auto after = run("prefs\nquit\n");
        ASSERT_EQ(after.size(), 2u);
        EXPECT_EQ(after[0]["prefs"]["point"], 1500);
        EXPECT_EQ(after[0]["prefs"]["nick"], "Gülşen");
        if (undo) undo();
    }
}

TEST_F(ProcessTest, HeadlessScreenshotDrawsTheSceneWithoutADisplay) {
    fs::path png = data_ / "shot.png";
    auto answers = script("screenshot " + png.string() + "\nquit\n");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0]["ok"], true) << answers[0].dump();
    SDL_Surface* s = IMG_Load(png.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, 540);
    EXPECT_EQ(s->h, 960);
    SDL_FreeSurface(s);
}

TEST_F(ProcessTest, PackagedGameStartsHeadlessWithAssetsBesideTheBinary) {
    // No --assets: the binary finds build/assets beside itself.
    Child child(ZV_BINARY, {"--headless", "--stdio", "--data-dir", data_.string(), "--lang", "tr"}, headlessEnv());
    child.send("scene\nframes 2\nquit\n");
    auto r = child.finish();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    auto said = lines(r.out);
    ASSERT_EQ(said.size(), 3u) << r.out;
    EXPECT_EQ(json::parse(said[0])["scene"], "bootstrap");
    for (auto& l : said) EXPECT_EQ(json::parse(l)["ok"], true) << l;
}

// Which of the libraries that the game opens only when it needs them are loaded in process PID.
std::vector<std::string> loadedOnDemandLibraries(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    const std::string maps{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::string> out;
    for (const char* lib : {"libcurl.so", "libSDL2_mixer", "libicui18n", "libicuuc"})
        if (maps.find(lib) != std::string::npos) out.push_back(lib);
    return out;
}

// Reads N answers of CHILD and expects each to say ok.
void expectAnswersOk(Child& child, int n) {
    for (int i = 0; i < n; ++i) {
        auto line = child.readLine();
        ASSERT_TRUE(line);
        EXPECT_EQ(json::parse(*line)["ok"], true) << *line;
    }
}

// The screen-sized bitmaps of a drawn frame sit on mappings asked for with big pages (the "hg"
// flag of /proc/PID/smaps), which is what keeps their first frame from waiting on page faults.
TEST_F(ProcessTest, ADrawnFramesBitmapsAreOnMappingsAskedForWithBigPages) {
    Child child(ZV_BINARY, {"--headless", "--stdio", "--data-dir", data_.string(), "--lang", "en", "--board", "off"},
                headlessEnv());
    child.send("frames 5\ndraw\n");
    expectAnswersOk(child, 2);
    std::ifstream in("/proc/" + std::to_string(child.pid()) + "/smaps");
    int asked = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmFlags:", 0) == 0 && (line + " ").find(" hg ") != std::string::npos) ++asked;
    // At least the output surface and the studio picture.
    EXPECT_GE(asked, 2);
    child.send("quit\n");
    auto r = child.finish();
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

// How many health checks SERVER answered, from its request log.
int healthChecksAnswered(const FileServer& server) {
    std::ifstream log(server.dir() / "server.log");
    const std::string said{std::istreambuf_iterator<char>(log), {}};
    const std::string answered = "\"GET /healthz HTTP/1.0\" 200";
    int n = 0;
    for (size_t at = said.find(answered); at != std::string::npos; at = said.find(answered, at + 1)) ++n;
    return n;
}

// The launch to the menu's first frame loads neither the network library nor the mixer (with
// their fifty libraries) nor ICU (the menu writes only whole numbers, its percentage and US
// dollars, which need no locale data); the board's health check, asked for at the start, still goes out a
// few frames later, through Boost.Beast.
TEST_F(ProcessTest, LaunchToTheMenuLoadsNoNetworkOrMixerLibraryAndTheBoardIsStillAsked) {
    FileServer server;
    writeFile(server.dir() / "www" / "healthz", "ok");
    Child child(ZV_BINARY, {"--headless", "--stdio", "--data-dir", data_.string(), "--lang", "en", "--board", server.url()},
                headlessEnv());
    child.send("frames 5\nscene\ndraw\n");
    for (int i = 0; i < 3; ++i) {
        auto line = child.readLine();
        ASSERT_TRUE(line);
        EXPECT_EQ(json::parse(*line)["ok"], true) << *line;
        if (i == 1) {
            EXPECT_EQ(json::parse(*line)["scene"], "main") << *line;
        }
    }
    EXPECT_EQ(loadedOnDemandLibraries(child.pid()), std::vector<std::string>{});
    child.send("idle\n");
    auto idle = child.readLine();
    ASSERT_TRUE(idle);
    EXPECT_EQ(json::parse(*idle)["ok"], true) << *idle;
    // The health check needs no network library: a player with no record to upload never loads it.
    EXPECT_EQ(loadedOnDemandLibraries(child.pid()), std::vector<std::string>{});
    EXPECT_EQ(healthChecksAnswered(server), 1);
    child.send("quit\n");
    auto r = child.finish();
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

// On the game screen the report service's health check asks a plain-http board without the
// network library, so the screen carries neither libcurl nor its TLS libraries; the check still
// reaches the board. The screen's numbers need no ICU formatter either (upper-casing a Turkish
// answer may open ICU's common library).
TEST_F(ProcessTest, TheGameScreensReportCheckReachesAPlainHttpBoardWithoutTheNetworkLibrary) {
    FileServer server;
    writeFile(server.dir() / "www" / "healthz", "ok");
    Child child(ZV_BINARY, {"--headless", "--stdio", "--data-dir", data_.string(), "--lang", "en", "--scene", "Start",
                            "--board", server.url()},
                headlessEnv());
    child.send("frames 20\nidle\n");
    expectAnswersOk(child, 2);
    for (const std::string& lib : loadedOnDemandLibraries(child.pid())) EXPECT_EQ(lib, "libicuuc");
    EXPECT_EQ(healthChecksAnswered(server), 1);
    child.send("quit\n");
    auto r = child.finish();
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

// The first Xvfb on PATH, or nothing.
std::optional<std::string> findXvfb() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t at = 0;
    for (;;) {
        size_t colon = dirs.find(':', at);
        fs::path candidate = fs::path(dirs.substr(at, colon - at)) / "Xvfb";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        if (colon == std::string::npos) return std::nullopt;
        at = colon + 1;
    }
}

// An X server of our own on a free display, told to us through -displayfd once it is ready.
class Xvfb {
public:
    explicit Xvfb(const std::string& binary) {
        int fd[2];
        if (pipe2(fd, O_CLOEXEC)) throw std::runtime_error("pipe failed");
        server_ = std::make_unique<Child>(
            binary, std::vector<std::string>{"-displayfd", "3", "-screen", "0", "720x1280x24", "-nolisten", "tcp"},
            environment({}, {}), fd[1]);
        ::close(fd[1]);
        std::string number;
        auto end = Clock::now() + kDeadline;
        while (number.find('\n') == std::string::npos && Clock::now() < end) {
            pollfd p{fd[0], POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0) continue;
            char buf[32];
            ssize_t n = ::read(fd[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
        }
        ::close(fd[0]);
        if (number.find('\n') != std::string::npos) display_ = ":" + number.substr(0, number.find('\n'));
    }
    const std::string& display() const { return display_; }
    ~Xvfb() { server_->terminate(); }  // a clean exit removes its lock file and socket
    std::string serverOutput() { return server_->terminate().err; }

private:
    std::unique_ptr<Child> server_;
    std::string display_;
};

Uint32 pixel(SDL_Surface* s, int x, int y) {
    return *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4);
}

TEST_F(ProcessTest, WindowUnderXvfbDrawsTheSceneAndExitsByItself) {
    auto binary = findXvfb();
    if (!binary) GTEST_SKIP() << "no Xvfb on PATH (Debian package xvfb); the window is not tested";
    Xvfb x(*binary);
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start: " << x.serverOutput();
    fs::path png = data_ / "window.png";
    // Without the user's runtime folder the game finds no session manager, so closing the window
    // schedules no real reminder on the machine that runs the tests.
    auto env = environment({"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"},
                           {{"DISPLAY", x.display()}, {"SDL_AUDIODRIVER", "dummy"}});
    Child game(ZV_BINARY, {"--data-dir", data_.string(), "--assets", assets_.string(), "--lang", "en",
                           "--exit-after", "1.5", "--screenshot", png.string()},
               env);
    auto r = game.finish();
    ASSERT_EQ(r.exitCode, 0) << r.err;

    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 540);
    EXPECT_EQ(s->h, 960);
    // Logical 1080 x 1920 is drawn at half size: the red block fills the top-left quarter and
    // the background shows beside and below it.
    auto rgb = [&](int x, int y) {
        Uint8 cr, cg, cb;
        SDL_GetRGB(pixel(s, x, y), s->format, &cr, &cg, &cb);
        return std::vector<int>{cr, cg, cb};
    };
    EXPECT_EQ(rgb(100, 100), (std::vector<int>{220, 30, 30}));
    EXPECT_EQ(rgb(400, 100), (std::vector<int>{10, 20, 60}));
    EXPECT_EQ(rgb(100, 900), (std::vector<int>{10, 20, 60}));
    // The label (white on the background) lit some pixels in its band.
    int lit = 0;
    for (int y = 600; y < 700; ++y)
        for (int px = 0; px < 540; ++px) lit += rgb(px, y)[0] > 200;
    EXPECT_GT(lit, 100);
    SDL_FreeSurface(s);
}

// Closing the window is leaving the game: the desktop backend schedules the reminder through the
// user's service manager, with the commands in order and every text one argument of its own;
// starting the game again stops it. Stand-ins on PATH for systemctl, systemd-run, notify-send
// and busctl record what they were given, one argument a line.
TEST_F(ProcessTest, ClosingTheWindowSchedulesTheReminderAndStartingAgainStopsIt) {
    auto binary = findXvfb();
    if (!binary) GTEST_SKIP() << "no Xvfb on PATH (Debian package xvfb); the window is not tested";
    Xvfb x(*binary);
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start: " << x.serverOutput();
    TempDir fake("zv-proc-systemd");
    const fs::path log = fake / "commands.log";
    for (const char* tool : {"systemctl", "systemd-run", "notify-send", "busctl"}) {
        const fs::path file = fake / "bin" / tool;
        writeFile(file, "#!/bin/sh\nprintf '%s\\n' \"$(basename \"$0\")\" \"$@\" '@@end' >> '" + log.string() + "'\n");
        fs::permissions(file, fs::perms::owner_all);
    }
    writeFile(fake / "runtime" / "systemd" / "private", "");  // the user's manager "runs"
    const char* path = std::getenv("PATH");
    auto env = environment({"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                           {{"DISPLAY", x.display()}, {"SDL_AUDIODRIVER", "dummy"},
                            {"XDG_RUNTIME_DIR", (fake / "runtime").string()},
                            {"PATH", (fake / "bin").string() + ":" + (path ? path : "/usr/bin:/bin")}});
    auto play = [&] {
        Child game(ZV_BINARY, {"--data-dir", data_.string(), "--assets", ZV_ASSETS_DIR, "--lang", "en", "--scene",
                               "main", "--exit-after", "1"},
                   env);
        auto r = game.finish();
        ASSERT_EQ(r.exitCode, 0) << r.err;
    };
    auto commands = [&] {
        std::vector<std::vector<std::string>> out(1);
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            if (line == "@@end") out.emplace_back();
            else out.back().push_back(line);
        }
        out.pop_back();
        return out;
    };
    play();
    auto ran = commands();
    // At launch the game comes back (stop), at closing it leaves (stop, then the timer); a
    // window that gains and loses focus in between may add pairs of the same.
    ASSERT_GE(ran.size(), 3u);
    EXPECT_EQ(ran.front(), (std::vector<std::string>{"systemctl", "--user", "stop", "zentrovan-reminder.timer",
                                                     "zentrovan-reminder.service"}));
    const auto& last = ran.back();
    ASSERT_EQ(last.size(), 16u);
    EXPECT_EQ(last[0], "systemd-run");
    EXPECT_EQ(last[5].substr(0, 12), "--on-active=");
    EXPECT_EQ(last[8], "notify-send");
    EXPECT_EQ(last[10], "--icon=" + (fs::path(ZV_ASSETS_DIR) / "art" / "icons" / "first.png").string());
    EXPECT_EQ(last[14], "Are you ready to be a Zentrovan?");
    EXPECT_EQ(last[15], "Thousands of different questions are waiting for you.");
    EXPECT_EQ(ran[ran.size() - 2][0], "systemctl") << "the old one stops before the new one is made";

    // The timer showed it (notify-send printed its id): the next start stops the timer and
    // closes what it showed.
    fs::remove(log);
    writeFile(data_ / "reminder.id", "7\n");
    play();
    ran = commands();
    ASSERT_GE(ran.size(), 2u);
    EXPECT_EQ(ran[0][0], "systemctl");
    EXPECT_EQ(ran[1], (std::vector<std::string>{"busctl", "--user", "call", "org.freedesktop.Notifications",
                                                "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                                "CloseNotification", "u", "7"}));
}

// --seed replays a run question for question: the same seed on two fresh data folders draws
// the same questions; another seed draws others. Each question is answered right from the
// round's own record so the run climbs on.
TEST_F(ProcessTest, SeededRunsDrawTheSameQuestions) {
    auto run = [&](const std::string& seed) {
        TempDir data("zv-proc-seed");
        Child game(ZV_BINARY, {"--headless", "--stdio", "--data-dir", data.string(), "--assets", ZV_ASSETS_DIR,
                               "--scene", "Start", "--lang", "en", "--seed", seed},
                   headlessEnv());
        auto ask = [&](const std::string& command) {
            game.send(command + "\n");
            auto line = game.readLine();
            return line ? json::parse(*line) : json();
        };
        std::vector<std::string> drawn;
        for (int step = 0; step < 200 && drawn.size() < 7; ++step) {
            ask("wait 0.5");
            json f = ask("inspect GameProcess")["fields"];
            const json& q = f["question"];
            if (f["state"] != "WAITING_ANSWER" || q["question"].get<std::string>().empty() ||
                (!drawn.empty() && drawn.back() == q["question"]))
                continue;
            drawn.push_back(q["question"]);
            ask("wait 2.5");  // the answers are shown
            ask(std::string("press Canvas/lozengePanel/") + "ABCD"[q["CorrectAnswer"].get<int>() - 1] + "/Control");
        }
        game.finish();
        return drawn;
    };
    const auto first = run("5");
    ASSERT_EQ(first.size(), 7u);
    EXPECT_EQ(run("5"), first);
    EXPECT_NE(run("6"), first);
}

}  // namespace
}  // namespace zv::test
