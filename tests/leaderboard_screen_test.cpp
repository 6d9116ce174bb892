// The leaderboard screen of the shipped menu as the player sees it, filled from a real board
// server on a free loopback port: who may open it, the podium, the rows shown and hidden, the
// player's own row and rank, scrolling, and records the screen must show without breaking.
#include <gtest/gtest.h>

#include <fstream>

#include "SceneFixture.h"
#include "TestServers.h"
#include "menu/mainmenu.h"
#include "platform/Input.h"
#include "platform/Node.h"
#include "platform/Scene.h"
#include "services/PlayerProfile.h"

namespace zv::test {
namespace {

using nlohmann::json;

const std::string kCup = "Canvas/panel_cup";
const std::string kList = kCup + "/List";
const std::string kRows = kList + "/panel_cup_alt";
const std::string kMe = kCup + "/Me";

std::string spot(int rank) { return kCup + "/Podium/Spot" + std::to_string(rank); }
// List row K (1 for rank 4).
std::string row(int k) { return kRows + "/Row" + std::to_string(k); }

json rec(const std::string& nick, long long resim, long long frame, long long score) {
    return {{"username", nick}, {"resim", resim}, {"frame", frame}, {"score", score}};
}

class LeaderboardScreenTest : public SceneTest {
protected:
    void useBoard(const std::string& url) { board_ = url; }
    // The shipped menu, started for a registered player whose record the start uploads.
    void menu(const std::string& lang = "tr") {
        assets_ = ZV_ASSETS_DIR;
        start("main", lang, 1);
        cmd("idle 20");
    }
    void player(const std::string& nick, int registered, int avatar, int frame, int score) {
        setPref(profile::kNick, nick);
        setPref(profile::kRegistered, registered);
        setPref(profile::kAvatar, avatar);
        setPref(profile::kFrame, frame);
        setPref(profile::kTotalScore, score);
    }
    // The leaderboard button, the 0.2 s before the board is asked, and its answer.
    void openLeaderboard() {
        ASSERT_TRUE(press("Canvas/LeaderButton"));
        wait(0.25);
        cmd("idle 20");
    }
    bool active(const std::string& path) { return node(path)["activeInHierarchy"]; }
    // The list makes its rows as the board fills them: one not made yet is not shown either.
    bool made(const std::string& path) { return app().scene().resolve(path) != nullptr; }
    bool shown(const std::string& path) { return made(path) && active(path); }
    std::string text(const std::string& path) { return node(path)["text"]; }
    json sprite(const std::string& path) { return node(path)["sprite"]; }
    int rowsShown() {
        int n = 0;
        for (int k = 1; k <= 197; ++k) n += shown(row(k)) ? 1 : 0;
        return n;
    }
    // Where the node lies on the logical screen.
    Rect where(const std::string& path) {
        Node* n = nullptr;
        size_t from = 0;
        for (size_t slash; from <= path.size(); from = slash + 1) {
            slash = path.find('/', from);
            if (slash == std::string::npos) slash = path.size();
            const std::string name = path.substr(from, slash - from);
            n = n ? n->childByName(name) : app().scene().find(name);
            if (!n) throw std::runtime_error("no node " + path);
        }
        return worldRect(*n);
    }
};

// Other players score 1000, 2000, ... (p0, p1, ...); the player's own record, when it is on the
// board, decides where the player stands.
TEST_F(LeaderboardScreenTest, TheBoardAsThePlayerSeesIt) {
    BoardServer server;
    useBoard(server.url());
    struct Case {
        int others;
        int playerScore;  // -1: the player's record is not on the board
        int shown;        // rows on the board that the screen shows
        const char* rank;
        const char* first;  // the nick at the top of the podium
        const char* last;   // the nick on the last row shown
    };
    const Case cases[] = {
        {0, -1, 0, "200+", "", ""},
        {3, 2500, 4, "2", "p2", "p0"},         // 3000, the player, 2000, 1000
        {199, 500, 200, "200", "p198", "Me"},  // the player last of exactly 200
        {250, 500, 200, "200+", "p249", "p50"},  // below all 250: not among the 200 shown
    };
    int seeded = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.others);
        server.seedOthers(seeded, c.others);
        seeded = c.others;
        menu();
        player("Me", 1, 7, 2, c.playerScore >= 0 ? c.playerScore : 1234567);
        menu();  // uploads the player's record
        // The player's record leaves the board for a case without it, and after each case.
        auto removeMe = [&] {
            setPref(profile::kRegistered, 0);
            HttpRequest del{"DELETE", server.recordUrl("Me")};
            del.headers.push_back("Authorization: Bearer " + cmd("prefs")["prefs"].value(profile::kBoardSecret, ""));
            ASSERT_TRUE(fetch(del).ok());
            setPref(profile::kRegistered, 1);
        };
        if (c.playerScore < 0) removeMe();
        openLeaderboard();
        ASSERT_TRUE(active(kCup));

        // The podium: a place per record, the empty places without a player.
        for (int r = 1; r <= 3; ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(active(spot(r) + "/Nick"), r <= c.shown);
            EXPECT_EQ(active(spot(r) + "/Avatar"), r <= c.shown);
            EXPECT_TRUE(active(spot(r) + "/Pedestal"));
        }
        if (c.shown > 0) {
            EXPECT_EQ(text(spot(1) + "/Nick"), c.first);
        }
        // The list: ranks 4 on, as many rows as the board has, each under the one before it.
        EXPECT_EQ(rowsShown(), std::max(0, c.shown - 3));
        EXPECT_EQ(active(kCup + "/Empty"), c.shown == 0);
        if (c.shown > 3) {
            EXPECT_EQ(text(row(1) + "/Rank"), "4");
            if (c.shown > 4) {
                EXPECT_LT(where(row(1)).y, where(row(2)).y);
            }
            const int last = c.shown - 3;
            EXPECT_EQ(text(row(last) + "/Rank"), std::to_string(c.shown));
            EXPECT_EQ(text(row(last) + "/Nick"), c.last);
            if (last < 197) {
                EXPECT_FALSE(shown(row(last + 1)));
            }
        }
        // The own row: the rank, and what the player holds.
        EXPECT_EQ(text(kMe + "/Rank"), c.rank);
        EXPECT_EQ(text(kMe + "/Nick"), "Me");
        EXPECT_EQ(sprite(kMe + "/Avatar"), "art/avatars/07.svg");
        EXPECT_EQ(sprite(kMe + "/Frame"), "art/frames/2.svg");
        EXPECT_EQ(sprite(kMe + "/FrameBack"), "art/frame_backs/2.svg");
        EXPECT_EQ(text(kMe + "/Score"), c.playerScore >= 0 ? (c.playerScore == 2500 ? "$2,500" : "$500") : "$1,234,567");
        if (c.others == 3) {
            // Second on the podium, with its own pictures and score.
            EXPECT_EQ(text(spot(2) + "/Nick"), "Me");
            EXPECT_EQ(text(spot(2) + "/Score"), "$2,500");
            EXPECT_EQ(sprite(spot(2) + "/Avatar"), "art/avatars/07.svg");
            EXPECT_EQ(text(spot(3) + "/Nick"), "p1");
            EXPECT_EQ(text(row(1) + "/Nick"), "p0");
            EXPECT_EQ(text(row(1) + "/Score"), "$1,000");
            EXPECT_EQ(sprite(row(1) + "/Frame"), "art/frames/0.svg");
        }
        removeMe();
        setPref(profile::kRegistered, 0);
    }
}

TEST_F(LeaderboardScreenTest, AnUnregisteredPlayerIsAskedForANickAndTheBoardIsNotAsked) {
    BoardServer server;
    server.seed({rec("Ayşe", 5, 2, 9000)});
    useBoard(server.url());
    for (int state : {0, 7}) {
        SCOPED_TRACE(state);
        menu();
        player("OYUNCU", state, 0, 0, 100);
        openLeaderboard();
        EXPECT_FALSE(active(kCup));
        EXPECT_TRUE(active("Canvas/nick_gerek_panel"));
        EXPECT_TRUE(fields("mainmenu")["rank_rows"].empty());
        if (state == 0) {
            // Its create button leads to the nick entry.
            ASSERT_TRUE(press("Canvas/nick_gerek_panel/Create"));
            EXPECT_TRUE(active("Canvas/panel_nick"));
        }
    }
    // A nick change paid for and not yet made (255) still counts as registered.
    menu();
    player("Ayşe", profile::kDone, 0, 0, 100);
    openLeaderboard();
    EXPECT_TRUE(active(kCup));
    EXPECT_EQ(text(spot(1) + "/Nick"), "Ayşe");
}

TEST_F(LeaderboardScreenTest, TheListScrollsByWheelAndDragAndStopsAtItsLastRow) {
    BoardServer server;
    server.seedOthers(0, 40);
    useBoard(server.url());
    menu();
    player("Me", 1, 0, 0, 1);
    menu();
    openLeaderboard();
    const Rect list = where(kList);
    const float top = where(row(1)).y;
    EXPECT_NEAR(top, list.y, 0.5);
    cmd("wheel " + kList + " -300");
    EXPECT_LT(where(row(1)).y, top);
    cmd("wheel " + kList + " -100000");
    // At the end the list's content, whose last row is the player's (rank 41 of 41), ends on its
    // bottom edge.
    const Rect content = where(kRows), last = where(row(38));
    EXPECT_NEAR(content.y + content.h, list.y + list.h, 0.5);
    EXPECT_GE(last.y, list.y);
    EXPECT_LE(last.y + last.h, list.y + list.h);
    EXPECT_EQ(text(row(38) + "/Nick"), "Me");
    EXPECT_FALSE(shown(row(39)));
    cmd("drag " + kList + " 0 400");
    EXPECT_GT(where(row(38)).y, last.y + 300);
    cmd("drag " + kList + " 0 100000");
    EXPECT_NEAR(where(row(1)).y, list.y, 0.5);
}

TEST_F(LeaderboardScreenTest, ABoardThatStopsAnsweringLeavesTheScreenAsItWas) {
    BoardServer server;
    server.seed({rec("a", 1, 1, 500), rec("b", 2, 2, 400), rec("c", 3, 3, 300), rec("d", 4, 0, 200), rec("e", 5, 1, 100)});
    useBoard(server.url());
    menu();
    player("b", 1, 2, 2, 400);
    openLeaderboard();
    ASSERT_EQ(text(kMe + "/Rank"), "2");
    ASSERT_TRUE(press(kCup + "/Back"));
    cmd("log");
    server.stop();
    openLeaderboard();
    const json lines = cmd("log")["lines"];
    ASSERT_EQ(lines.size(), 1u) << lines.dump();
    EXPECT_NE(lines[0].get<std::string>().find("Database Hatası: GET " + server.url() + "/leaderboard.json"), std::string::npos)
        << lines[0];
    EXPECT_TRUE(active(kCup));
    EXPECT_EQ(text(spot(1) + "/Nick"), "a");
    EXPECT_EQ(rowsShown(), 2);
    EXPECT_EQ(text(row(2) + "/Nick"), "e");
    EXPECT_EQ(text(kMe + "/Rank"), "2");
}

// With no board (off, or not answering since the menu started) nothing is filled: the screen
// shows its line that the rankings will appear there, the bare pedestals, and no blank rows,
// placeholder pictures or own row without a name under that line.
TEST_F(LeaderboardScreenTest, WithNoAnswerTheScreenShowsNoBlankRowsOrPlaceholders) {
    useBoard("off");
    for (const char* lang : {"tr", "en"}) {
        SCOPED_TRACE(lang);
        menu(lang);
        player("Deneme", 1, 3, 1, 5000);
        openLeaderboard();
        ASSERT_TRUE(active(kCup));
        EXPECT_TRUE(active(kCup + "/Empty"));
        EXPECT_EQ(rowsShown(), 0);
        for (int r = 1; r <= 3; ++r) {
            SCOPED_TRACE(r);
            EXPECT_TRUE(active(spot(r) + "/Pedestal"));
            for (const char* part : {"Avatar", "Frame", "FrameBack", "Nick", "Score"}) EXPECT_FALSE(active(spot(r) + "/" + part)) << part;
        }
        EXPECT_FALSE(active(kMe));
        EXPECT_EQ(where(kList + "/panel_cup_alt").h, 0) << "an empty list has nothing to scroll";
    }
}

// The list's rows are made as the board fills them, as copies of the first row as the scene has
// it: what the first row shows by then (a player's nick, the larger rank of the player's own)
// is not copied.
TEST_F(LeaderboardScreenTest, RowsMadeLaterLookLikeTheScenesFirstRowNotLikeWhatItShows) {
    useBoard("off");
    menu("en");
    auto& menu = *app().scene().findComponent<mainmenu>();
    menu.set_rank(3, "First", 2, 5000, 1);
    menu.set_if_10_rank(3);  // rank 4, on the first row, is the player's own: drawn larger
    Text& firstRank = *app().scene().resolve(row(1) + "/Rank")->text();
    EXPECT_FALSE(made(row(2)));
    menu.set_rank(10, "Eleventh", 0, 1000, 0);
    ASSERT_TRUE(made(row(8)));
    for (int k : {2, 8}) {
        SCOPED_TRACE(k);
        const Text& rank = *app().scene().resolve(row(k) + "/Rank")->text();
        EXPECT_EQ(rank.text(), std::to_string(k + 3));
        EXPECT_LT(rank.fontSize(), firstRank.fontSize());
    }
    EXPECT_EQ(text(row(8) + "/Nick"), "Eleventh");
    EXPECT_EQ(text(row(2) + "/Nick"), "") << "a row the board has not filled is blank, not a copy of the first";
}

// A record may hold what the board lets through (a huge score, a nick of 768 bytes), or what an
// older or foreign board holds (numbers without a picture, negative ones): the screen shows it
// cut to its labels, with picture 0, and goes on.
TEST_F(LeaderboardScreenTest, RecordsTheScreenMustShowWithoutBreaking) {
    BoardServer server({"--max-new-score", "9007199254740992"});
    const std::string longNick(768, 'W');
    server.seed({rec(longNick, 25, 3, 9007199254740992LL), rec("ok", 0, 0, 5)});
    useBoard(server.url());
    menu();
    player("Me", 1, 0, 0, 1);
    menu();
    openLeaderboard();
    EXPECT_EQ(text(spot(1) + "/Score"), "$9,007,199,254,740,992");
    const std::string shown = text(spot(1) + "/Nick");
    EXPECT_EQ(shown, std::string(20, 'W') + "…");
    EXPECT_EQ(text(spot(2) + "/Nick"), "ok");

    // A board that serves records out of the lists' ranges.
    FileServer foreign;
    writeFile(foreign.dir() / "www" / "healthz", "ok");
    json board;
    const long long numbers[][2] = {{26, 4}, {-1, -1}, {2147483647, 99}, {3, 1}};
    for (int i = 0; i < 4; ++i) board["b" + std::to_string(i)] = rec("b" + std::to_string(i), numbers[i][0], numbers[i][1], 100 - i);
    writeFile(foreign.dir() / "www" / "leaderboard.json", board.dump());
    useBoard(foreign.url());
    menu();
    openLeaderboard();
    EXPECT_EQ(text(spot(1) + "/Nick"), "b0");
    for (const std::string& place : {spot(1), spot(2), spot(3)}) {
        SCOPED_TRACE(place);
        EXPECT_EQ(sprite(place + "/Avatar"), "art/avatars/00.svg");
        EXPECT_EQ(sprite(place + "/Frame"), "art/frames/0.svg");
        EXPECT_EQ(sprite(place + "/FrameBack"), "art/frame_backs/0.svg");
    }
    const json lines = cmd("log")["lines"];
    auto logged = [&](const std::string& part) {
        for (const auto& l : lines)
            if (l.get<std::string>().find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(logged("leaderboard record \"b0\" holds resim 26, which has no picture: the leaderboard shows picture 0"));
    EXPECT_TRUE(logged("leaderboard record \"b2\" holds frame 99, which has no picture"));
    EXPECT_FALSE(logged("leaderboard record \"b3\""));
    EXPECT_EQ(sprite(row(1) + "/Avatar"), "art/avatars/03.svg");
    EXPECT_EQ(sprite(row(1) + "/Frame"), "art/frames/1.svg");
    // The profile's own numbers out of range show picture 0 as well.
    setPref(profile::kAvatar, 40);
    setPref(profile::kFrame, -3);
    ASSERT_TRUE(press(kCup + "/Back"));
    openLeaderboard();
    EXPECT_EQ(sprite(kMe + "/Avatar"), "art/avatars/00.svg");
    EXPECT_EQ(sprite(kMe + "/Frame"), "art/frames/0.svg");
    cmd("draw");  // and the screen draws
}

}  // namespace
}  // namespace zv::test
