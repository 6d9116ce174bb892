// The game's leaderboard service against a real board server on a free loopback port: the upload
// at menu start, registration, a taken nick, a rename, the board as the menu receives it, and a
// board that is down or turned off. The nick panel here is a small one of the test's own (its
// input, create button and notice), beside the real menu controller and service.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "TestServers.h"
#include "SceneFixture.h"
#include "platform/Log.h"
#include "services/PlayerProfile.h"

namespace zv::test {
namespace {

using nlohmann::json;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const char* kNickScene = R"J({
  "nodes": [
    { "name": "Canvas", "children": [
        { "name": "Nick", "text": { "text": "OYUNCU", "size": 40 } },
        { "name": "NickPanel", "box": [0, 400, 1080, 600], "children": [
            { "name": "Input", "box": [40, 40, 1000, 120], "input": { "placeholder": "nick" } },
            { "name": "Create", "box": [40, 200, 400, 120], "image": {}, "button": { "onClick": "DBManager.createNick" } }
          ] },
        { "name": "NeedNick", "box": [0, 1200, 1080, 200] },
        { "name": "Taken", "active": false, "box": [0, 1500, 1080, 100], "text": { "text": "Bu isim alınmış.", "size": 40 } }
      ] },
    { "name": "Menu", "components": [ { "type": "mainmenu", "fields": {
        "test_text": "Canvas/Nick", "DB": "DBManager", "panel_nick": "Canvas/NickPanel",
        "iField": "Canvas/NickPanel/Input", "panel_nick_crt_btn": "Canvas/NickPanel/Create",
        "nick_gerek_panel": "Canvas/NeedNick", "ltfntr": "Canvas/Taken" } } ] },
    { "name": "DBManager", "components": [ { "type": "DBManager", "fields": { "MM": "Menu" } } ] }
  ]
})J";

class BoardClientTest : public SceneTest {
protected:
    BoardServer server{fastScores()};

    void SetUp() override { board_ = server.url(); }
    // Scores rise in these tests far faster than anyone could play.
    static std::vector<std::string> fastScores() { return {"--score-rise-per-minute", "9007199254740992"}; }

    // The test's nick scene, under the menu's name so that a registration reloads it.
    void nickScene(const std::string& lang = "tr") {
        if (assets_.empty()) useTestAssets();
        writeScene("main", kNickScene);
        start("main", lang, 1);
        idle();
    }
    // The real main menu.
    void menu() {
        assets_ = ZV_ASSETS_DIR;
        start("main", "tr", 1);
        idle();
    }
    void idle() { cmd("idle 20"); }
    int pref(const char* key) { return cmd("prefs")["prefs"].value(key, 0); }
    std::string text(const char* key) { return cmd("prefs")["prefs"].value(key, ""); }
    bool createEnabled() { return node("Canvas/NickPanel/Create")["interactable"]; }
    bool noticeShown() { return node("Canvas/Taken")["active"]; }
    // Whether a line logged since the test began holds PART.
    bool logged(const std::string& part) {
        const json got = cmd("log");
        for (auto& l : got["lines"]) seen_.push_back(l);
        for (auto& l : seen_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> seen_;
    void player(const std::string& nick, int registered, int avatar, int frame, int score) {
        setPref(profile::kNick, nick);
        setPref(profile::kRegistered, registered);
        setPref(profile::kAvatar, avatar);
        setPref(profile::kFrame, frame);
        setPref(profile::kTotalScore, score);
    }
    void typeAndCreate(const std::string& nick) {
        cmd("type Canvas/NickPanel/Input " + nick);
        ASSERT_TRUE(press("Canvas/NickPanel/Create"));
    }
    static json rec(const std::string& nick, int resim, int frame, long long score) {
        return {{"username", nick}, {"resim", resim}, {"frame", frame}, {"score", score}};
    }
};

TEST_F(BoardClientTest, ARegisteredPlayersRecordIsUploadedAtEveryMenuStartAndAnUnregisteredOneIsNot) {
    menu();
    player("Ayşe", 0, 3, 1, 1250);
    menu();
    EXPECT_TRUE(server.record("Ayşe").is_null());
    setPref(profile::kRegistered, 1);
    menu();
    EXPECT_EQ(server.record("Ayşe"), rec("Ayşe", 3, 1, 1250));
    // A run's credit reaches the board at the next menu start, and a pending change (255)
    // still uploads under the registered nick.
    setPref(profile::kTotalScore, 4250);
    setPref(profile::kRegistered, profile::kDone);
    menu();
    EXPECT_EQ(server.record("Ayşe"), rec("Ayşe", 3, 1, 4250));
}

// The automatic registration of an older player may come before the board has answered the
// menu start's check; it waits for that answer instead of failing.
TEST_F(BoardClientTest, TheAutomaticRegistrationRightAtMenuStartWaitsForTheBoard) {
    menu();
    player("Eski", 0, 4, 1, 150);
    start("main", "tr", 1);
    cmd("call DBManager.create_after_life");
    idle();
    EXPECT_EQ(pref(profile::kRegistered), 1);
    EXPECT_EQ(server.record("Eski"), rec("Eski", 4, 1, 150));
}

TEST_F(BoardClientTest, AFreeNickIsRegisteredWithTheSecretAndTheMenuReloads) {
    nickScene();
    player("OYUNCU", 0, 2, 0, 700);
    typeAndCreate("Ayşe");
    EXPECT_FALSE(createEnabled());  // while the check runs
    EXPECT_EQ(text(profile::kNick), "Ayşe");  // stored before the check, as the menu relies on
    idle();
    EXPECT_EQ(server.record("Ayşe"), rec("Ayşe", 2, 0, 700));
    EXPECT_EQ(pref(profile::kRegistered), 1);
    EXPECT_EQ(node("Canvas/Nick")["text"], "Ayşe");
    // The reloaded menu starts with its panels as the scene lays them out, and uploaded again.
    EXPECT_TRUE(node("Canvas/NickPanel")["active"]);
    const std::string secret = text(profile::kBoardSecret);
    EXPECT_EQ(secret.size(), 64u);
    EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The record is the installation's: another secret cannot overwrite it.
    HttpRequest other{"PATCH", server.recordUrl("Ayşe"), rec("Ayşe", 9, 3, 800).dump()};
    other.headers.push_back("Authorization: Bearer " + std::string(64, '7'));
    EXPECT_EQ(fetch(other).status, 403);
    // The secret is in no log of ours.
    std::ifstream file(dataDir() / "zentrovan.log");
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all.find(secret), std::string::npos);
}

TEST_F(BoardClientTest, ATakenNickShowsTheNoticeAndEnablesCreateAgainWhileACaseVariantIsFree) {
    server.seed({rec("Ayşe", 5, 2, 9000)});
    nickScene("en");
    player("PLAYER", 0, 1, 1, 300);
    typeAndCreate("Ayşe");
    idle();
    EXPECT_TRUE(noticeShown());
    EXPECT_EQ(node("Canvas/Taken")["text"], "This nick is used by someone else.");
    EXPECT_TRUE(createEnabled());
    EXPECT_EQ(pref(profile::kRegistered), 0);
    EXPECT_EQ(server.record("Ayşe"), rec("Ayşe", 5, 2, 9000));
    wait(1.1);
    EXPECT_FALSE(noticeShown());
    // Keys compare exactly: "AYŞE" is another nick.
    typeAndCreate("AYŞE");
    idle();
    EXPECT_EQ(pref(profile::kRegistered), 1);
    EXPECT_EQ(server.record("AYŞE"), rec("AYŞE", 1, 1, 300));
    EXPECT_EQ(server.record("Ayşe"), rec("Ayşe", 5, 2, 9000));
}

// Another player takes the nick between the game's check and its write: the board refuses the
// write (403) and the player sees the nick-taken notice, as for a nick taken long ago.
TEST_F(BoardClientTest, ANickTakenBetweenTheCheckAndTheWriteIsTakenAfterAll) {
    nickScene();
    player("OYUNCU", 0, 2, 0, 700);
    typeAndCreate("Ayşe");
    // Frames until the board has answered the check (its access log says so). The game sends
    // its write at the earliest in the next frame, and no frame runs until the other player's
    // write, which goes through a process of its own, is stored.
    const std::string check = "\"GET /leaderboard/Ay%C5%9Fe.json\" 200";
    for (int i = 0; i < 5000 && readFile(server.accessLog()).find(check) == std::string::npos; ++i) {
        Http::waitForActivity(2);
        frames(1);
    }
    ASSERT_NE(readFile(server.accessLog()).find(check), std::string::npos);
    TempDir scratch("zv-other");
    writeFile(scratch / "other.py",
              "import sys, urllib.request as u\n"
              "body = b'{\"username\": \"Ay\\\\u015fe\", \"resim\": 1, \"frame\": 1, \"score\": 5}'\n"
              "u.urlopen(u.Request(sys.argv[1], data=body, method='PATCH',\n"
              "                    headers={'Authorization': 'Bearer ' + 'c' * 64}))\n");
    const std::string other = "python3 " + (scratch / "other.py").string() + " '" + server.recordUrl("Ayşe") + "'";
    ASSERT_EQ(std::system(other.c_str()), 0) << other;
    idle();
    EXPECT_TRUE(noticeShown());
    EXPECT_TRUE(createEnabled());
    EXPECT_EQ(pref(profile::kRegistered), 0);
    EXPECT_EQ(server.record("Ayşe"), rec("Ayşe", 1, 1, 5));
    EXPECT_NE(readFile(server.accessLog()).find("\"PATCH /leaderboard/Ay%C5%9Fe.json\" 403"), std::string::npos);
}

// A board that refuses a new record for its score (over the board's ceiling) has not given the
// nick away: no notice, the refusal logged, nothing registered.
TEST_F(BoardClientTest, ARegistrationRefusedForItsScoreIsLoggedNotTakenForATakenNick) {
    BoardServer strict({"--max-new-score", "100"});
    board_ = strict.url();
    nickScene();
    player("OYUNCU", 0, 2, 0, 700);
    typeAndCreate("Ayşe");
    idle();
    EXPECT_FALSE(noticeShown());
    EXPECT_TRUE(logged("Database Hatası: PATCH " + strict.recordUrl("Ayşe") + ": HTTP 403"));
    EXPECT_EQ(pref(profile::kRegistered), 0);
    EXPECT_TRUE(strict.record("Ayşe").is_null());
}

TEST_F(BoardClientTest, ARenameMovesTheRecordAndARefusedOneKeepsEverything) {
    server.seed({rec("Veli", 4, 3, 50)});
    nickScene();
    player("OYUNCU", 0, 6, 2, 12000);
    typeAndCreate("Ali");
    idle();
    ASSERT_EQ(pref(profile::kRegistered), 1);
    // A paid change, then a nick someone holds: nothing moves and the change stays paid.
    setPref(profile::kRegistered, profile::kDone);
    typeAndCreate("Veli");
    idle();
    EXPECT_TRUE(noticeShown());
    EXPECT_TRUE(createEnabled());
    EXPECT_EQ(pref(profile::kRegistered), profile::kDone);
    EXPECT_EQ(text(profile::kNick), "Ali");
    EXPECT_EQ(server.record("Ali"), rec("Ali", 6, 2, 12000));
    EXPECT_EQ(server.record("Veli"), rec("Veli", 4, 3, 50));
    // A free nick: one record, under the new nick, with the same avatar, frame and score.
    typeAndCreate("Ali Can");
    idle();
    EXPECT_EQ(pref(profile::kRegistered), 1);
    EXPECT_EQ(text(profile::kNick), "Ali Can");
    EXPECT_EQ(server.record("Ali Can"), rec("Ali Can", 6, 2, 12000));
    EXPECT_TRUE(server.record("Ali").is_null());
}

TEST_F(BoardClientTest, TheMenuGetsTheBestRowsFirstAndThePlayersOwnRank) {
    struct Case {
        int records;
        int playerScore;       // the player's record among them, or -1 for none
        size_t rows;
        std::string rank;
    };
    // Other players score 1000, 2000, ...; the player's score decides where the player stands.
    const Case cases[] = {
        {0, -1, 0, "200+"},
        {3, 2500, 4, "2"},        // 3000, the player, 2000, 1000
        {200, 999999, 200, "1"},  // the player first of 201 records, of which the best 200 come
        {250, 500, 200, "200+"},  // below all 250
    };
    int seeded = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        server.seedOthers(seeded, c.records);
        seeded = c.records;
        menu();
        player("Me", c.playerScore >= 0 ? 1 : 0, 7, 2, c.playerScore >= 0 ? c.playerScore : 1);
        menu();  // uploads the player's record
        cmd("call DBManager.go_rank");
        idle();
        json f = fields("mainmenu");
        ASSERT_EQ(f["rank_rows"].size(), c.rows);
        for (size_t i = 1; i < c.rows; ++i)
            EXPECT_GE(f["rank_rows"][i - 1]["score"].get<long long>(), f["rank_rows"][i]["score"].get<long long>());
        if (c.rows > 0 && c.playerScore != 999999) {
            // The best of the others comes first, with its avatar and frame.
            const int best = c.records - 1;
            EXPECT_EQ(f["rank_rows"][0], json({{"nick", "p" + std::to_string(best)}, {"avatar", best % 26},
                                               {"score", 1000LL * (best + 1)}, {"frame", best % 4}}));
        }
        EXPECT_EQ(f["rank_me"], c.rank);
        // The own row is what the player holds, whatever the board holds.
        EXPECT_EQ(f["rank_me_row"]["nick"], "Me");
        EXPECT_EQ(f["rank_me_row"]["avatar"], 7);
        if (c.playerScore >= 0) {
            // Leave the player's record out of the next case's board.
            setPref(profile::kRegistered, 0);
            HttpRequest del{"DELETE", server.recordUrl("Me")};
            del.headers.push_back("Authorization: Bearer " + text(profile::kBoardSecret));
            ASSERT_TRUE(fetch(del).ok());
        }
    }
}

TEST_F(BoardClientTest, WithTheBoardDownTheGamePlaysOnLogsAndChangesNothing) {
    nickScene();
    player("Ali", 0, 3, 1, 500);
    server.stop();
    nickScene();  // a menu start with nothing listening
    EXPECT_TRUE(logged("Database Hatası: GET " + board_ + "/healthz: "));
    typeAndCreate("Ali");
    idle();
    EXPECT_TRUE(logged("Database Hatası: "));
    EXPECT_FALSE(createEnabled());  // until the menu is loaded again
    EXPECT_FALSE(noticeShown());
    EXPECT_EQ(pref(profile::kRegistered), 0);
    cmd("call DBManager.go_rank");
    idle();
    EXPECT_TRUE(fields("mainmenu")["rank_rows"].empty());
    EXPECT_EQ(sceneName(), "main");
}

TEST_F(BoardClientTest, ABoardThatGoesDownAfterTheMenuStartedLeavesTheNickUnregistered) {
    nickScene();
    player("Ali", 0, 3, 1, 500);
    server.stop();
    typeAndCreate("Ali");
    idle();
    EXPECT_TRUE(logged("Database Hatası: GET " + server.recordUrl("Ali") + ": "));
    EXPECT_FALSE(createEnabled());
    EXPECT_EQ(pref(profile::kRegistered), 0);
}

// An address where some other web server answers: its health check fails, so nothing is sent.
TEST_F(BoardClientTest, AServerThatIsNoBoardLeavesTheServiceUnready) {
    FileServer other;
    board_ = other.url();
    nickScene();
    player("Ali", 0, 3, 1, 500);
    nickScene();
    EXPECT_TRUE(logged("error: Database Error..."));
    typeAndCreate("Veli");
    idle();
    EXPECT_TRUE(logged("Database Hatası: the board did not answer at start"));
    EXPECT_EQ(text(profile::kNick), "Veli");  // stored before the check, as the menu relies on
    EXPECT_EQ(pref(profile::kRegistered), 0);
    EXPECT_FALSE(createEnabled());
}

TEST_F(BoardClientTest, WithTheBoardOffNothingIsSent) {
    board_ = "off";
    nickScene();
    player("Ali", 1, 3, 1, 500);
    nickScene();
    EXPECT_TRUE(logged("the online board is off (setting \"board\" from --board)"));
    EXPECT_EQ(cmd("idle")["frames"], 3);
    EXPECT_TRUE(server.record("Ali").is_null());
}

// The shipped menu end to end: a new player's nick typed into the nick panel is registered and
// the menu comes back with the change offer behind the nick button; a nick the board cannot hold
// never leaves the panel; a taken one shows the notice in the panel, in the player's language.
TEST_F(BoardClientTest, TheShippedNickPanelRegistersRefusesAndSaysWhenANickIsTaken) {
    server.seed({rec("Deniz", 5, 2, 9000)});
    menu();
    player("OYUNCU", 0, 2, 0, 700);
    menu();
    ASSERT_TRUE(press("Canvas/NickButton"));
    for (const char* bad : {"a.b", "x/y", "[z]"}) {
        cmd(std::string("type @mainmenu.iField ") + bad);
        ASSERT_TRUE(press("@mainmenu.panel_nick_crt_btn"));
        idle();
        EXPECT_TRUE(node("@mainmenu.nick_refusal")["activeInHierarchy"]) << bad;
        // The service, had it been asked, would have stored the nick and held the button.
        EXPECT_EQ(text(profile::kNick), "OYUNCU") << bad;
        EXPECT_TRUE(node("@mainmenu.panel_nick_crt_btn")["interactable"]) << bad;
    }
    cmd("type @mainmenu.iField Deniz");
    ASSERT_TRUE(press("@mainmenu.panel_nick_crt_btn"));
    idle();
    EXPECT_TRUE(node("@mainmenu.ltfntr")["activeInHierarchy"]);
    EXPECT_EQ(node("@mainmenu.ltfntr")["text"], "Bu isim başkası tarafından kullanılıyor.");
    EXPECT_TRUE(node("@mainmenu.panel_nick_crt_btn")["interactable"]);
    EXPECT_EQ(pref(profile::kRegistered), 0);

    cmd("type @mainmenu.iField Ayşe Nur");
    ASSERT_TRUE(press("@mainmenu.panel_nick_crt_btn"));
    idle();
    EXPECT_EQ(server.record("Ayşe Nur"), rec("Ayşe Nur", 2, 0, 700));
    EXPECT_EQ(pref(profile::kRegistered), 1);
    EXPECT_EQ(sceneName(), "main");
    EXPECT_FALSE(node("@mainmenu.panel_nick")["active"]) << "the menu was loaded again";
    EXPECT_EQ(node("@mainmenu.test_text")["text"], "Ayşe Nur");
    ASSERT_TRUE(press("Canvas/NickButton"));
    EXPECT_TRUE(node("@mainmenu.panel_nick_change_1_time")["active"]);
}

}  // namespace
}  // namespace zv::test
