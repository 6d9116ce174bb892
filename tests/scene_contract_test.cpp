// The shapes of the game scene and the menu scene as the code relies on them. The scenes the
// build ships put at every position the code reaches the node meant to be there, and the game
// scene's text boxes are the ones the question tool measures against; a scene whose panels lack
// such a node does not load, and says which panel and position.
#include <gtest/gtest.h>

#include <set>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "lifelines/JokerCatalogue.h"
#include "menu/MenuViews.h"
#include "menu/StoreViews.h"
#include "menu/mainmenu.h"
#include "platform/Culture.h"
#include "platform/Layout.h"
#include "platform/Scene.h"
#include "platform/Widgets.h"
#include "round/LozengeMetrics.h"
#include "round/ScreenViews.h"
#include "round/UIManager.h"

namespace zv::test {
namespace {

using nlohmann::json;

json readJson(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

// The node at PATH ("Canvas/currentPrizePanel/Reward") of a scene file's tree, by name.
json& nodeAt(json& scene, const std::string& path) {
    json* list = &scene["nodes"];
    json* found = nullptr;
    for (size_t start = 0; start <= path.size();) {
        size_t slash = path.find('/', start);
        std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        found = nullptr;
        for (json& n : *list)
            if (n.value("name", "") == name) found = &n;
        if (!found) throw std::runtime_error("no node " + path);
        if (slash == std::string::npos) break;
        list = &(*found)["children"];
        start = slash + 1;
    }
    return *found;
}

json& uiFields(json& scene) { return nodeAt(scene, "UIManager")["components"][0]["fields"]; }

// What the scene must hold where the code reaches by position: the panel (a field of the
// scene's controller), the positions from the panel down, and the name the scene gives that node.
struct Place {
    std::string panel;
    std::vector<size_t> positions;
    std::string name;
};

class SceneShapeTest : public SceneTest {
protected:
    // The node of the shipped game scene at POSITIONS inside the panel of UIManager's field PANEL.
    Node* at(const std::string& panel, const std::vector<size_t>& positions, const std::string& component = "UIManager") {
        std::string path = "@" + component + "." + panel;
        for (size_t p : positions) path += "/#" + std::to_string(p);
        return app().scene().resolve(path);
    }
    void expectRefused(const std::string& scene, const char* what, const std::function<void(json&)>& damage,
                       const std::string& problem);
    // The launched scene FILE holds each of CONTRACT's nodes at its place below COMPONENT's field.
    void expectPlaces(const std::string& file, const std::string& component, const std::vector<Place>& contract);
};

std::vector<Place> gameScreenContract() {
    using CP = CurrentPrizeView;
    using MW = MillionWinView;
    using UB = UpperBarView;
    using TE = TimeEndView;
    using PN = PurchaseNoticeView;
    std::vector<Place> t = {
        {"lozengePanel", {LozengePanelView::kQuestion}, "Question"},
        {"lozengePanel", {LozengePanelView::kQuestion, LozengePanelView::kQuestionText}, "Text"},
        {"currentPrizePanel", {CP::kBackdrop}, "Backdrop"},
        {"currentPrizePanel", {CP::kPrize}, "Prize"},
        {"currentPrizePanel", {CP::kTitle}, "Title"},
        {"currentPrizePanel", {CP::kReward}, "Reward"},
        {"currentPrizePanel", {CP::kDoubleAfterLoss}, "DoubleLost"},
        {"currentPrizePanel", {CP::kMenu}, "Menu"},
        {"currentPrizePanel", {CP::kDoubleAfterWalkAway}, "DoubleTaken"},
        {"currentPrizePanel", {CP::kDoublingCongrats}, "Congrats"},
        {"currentPrizePanel", {CP::kDoublingCounter}, "Counter"},
        {"currentPrizePanel", {CP::kPictures}, "FrameBack"},
        {"currentPrizePanel", {CP::kPictures + 1}, "Avatar"},
        {"currentPrizePanel", {CP::kPictures + 2}, "Frame"},
        {"currentPrizePanel", {CP::kReplay}, "Replay"},
        {"currentPrizePanel", {CP::kReport}, "Report"},
        {"currentPrizePanel", {CP::kReport, CP::kReportLabel}, "Label"},
        {"millionWinPanel", {MW::kNick}, "Nick"},
        {"millionWinPanel", {MW::kDouble}, "Double"},
        {"millionWinPanel", {MW::kAmount}, "Amount"},
        {"millionWinPanel", {MW::kCongrats}, "Congrats"},
        {"millionWinPanel", {MW::kPictures}, "FrameBack"},
        {"millionWinPanel", {MW::kPictures + 1}, "Avatar"},
        {"millionWinPanel", {MW::kPictures + 2}, "Frame"},
        {"lozengoUp", {UB::kBuyJoker}, "BuyJoker"},
        {"lozengoUp", {UB::kPictures}, "FrameBack"},
        {"lozengoUp", {UB::kPictures + 1}, "Avatar"},
        {"lozengoUp", {UB::kPictures + 2}, "Frame"},
        {"phonePanel", {CallPanelView::kLine}, "Calling"},
        {"phonePanel", {CallPanelView::kStage}, "Countdown"},
        {"phonePanel", {CallPanelView::kStage, CallPanelView::kCountdownNumber}, "Seconds"},
        {"phonePanel", {CallPanelView::kClose}, "Close"},
        {"expertPanel", {CallPanelView::kLine}, "Icon"},
        {"expertPanel", {CallPanelView::kStage}, "Speech"},
        {"expertPanel", {CallPanelView::kClose}, "Close"},
        {"timeEndPanel", {TE::kCard}, "Card"},
        {"timeEndPanel", {TE::kMenu}, "Menu"},
        {"timeEndPanel", {TE::kContinue}, "Continue"},
        {"timeEndPanel", {TE::kReplay}, "Replay"},
    };
    for (size_t k = 1; k <= 4; ++k) {
        const size_t l = LozengePanelView::kFirstLozenge + k - 1;
        const std::string letter(1, "ABCD"[k - 1]);
        t.push_back({"lozengePanel", {l}, letter});
        t.push_back({"lozengePanel", {l, Lozenge::kLetter}, "Letter"});
        t.push_back({"lozengePanel", {l, Lozenge::kText}, "Text"});
        t.push_back({"lozengePanel", {l, Lozenge::kControl}, "Control"});
        t.push_back({"audiencePanel", {AudienceView::kFirstPercent + k - 1}, "Percent" + letter});
        t.push_back({"audiencePanel", {AudienceView::kFirstBar + k - 1}, "Bar" + letter});
    }
    for (size_t n = 1; n <= 3; ++n)
        t.push_back({"moneyTreePanel", {MoneyTreeView::kFirstIcon + n - 1}, "Lifeline" + std::to_string(n)});
    for (int q = 1; q <= 15; ++q) {
        const size_t r = MoneyTreeView::rowPosition(q);
        t.push_back({"moneyTreePanel", {r}, "Row" + std::to_string(q)});
        t.push_back({"moneyTreePanel", {r, MoneyTreeRow::kHighlight}, "Highlight"});
        t.push_back({"moneyTreePanel", {r, MoneyTreeRow::kTile}, "Tile"});
        t.push_back({"moneyTreePanel", {r, MoneyTreeRow::kPrize}, "Prize"});
        t.push_back({"moneyTreePanel", {r, MoneyTreeRow::kMarker}, "Reached"});
    }
    const char* jokers[8] = {"Joker5050",    "JokerPhone",   "JokerAudience", "JokerDouble",
                             "JokerChange", "JokerMystery", "JokerExpert",   "JokerEye"};
    for (const jokers::Joker& j : jokers::kJokers) t.push_back({"lozengoUp", {j.upperBarChild}, jokers[j.index()]});
    for (const char* notice : {"panel_nomoney", "panel_nomoney_eng"}) {
        t.push_back({notice, {PN::kHeading}, "Heading"});
        t.push_back({notice, {PN::kNoMoney}, "NoMoney"});
        t.push_back({notice, {PN::kAmount}, "Amount"});
        t.push_back({notice, {PN::kBought}, "Bought"});
    }
    return t;
}

void SceneShapeTest::expectPlaces(const std::string& file, const std::string& component,
                                  const std::vector<Place>& contract) {
    for (const Place& p : contract) {
        Node* n = at(p.panel, p.positions, component);
        std::string where = file + ": " + component + "." + p.panel;
        for (size_t i : p.positions) where += " child " + std::to_string(i);
        if (!n) {
            ADD_FAILURE() << where << " should be '" << p.name << "', and the scene has nothing there";
            continue;
        }
        EXPECT_EQ(n->name(), p.name) << where << " should be '" << p.name << "', and the scene has '" << n->path()
                                     << "' there";
    }
}

// The shipped scene loads (so every bound node carries its widget) and holds at each position
// the node meant for it: a generator that moves a node fails here, naming the place.
TEST_F(SceneShapeTest, TheShippedGameScenePutsEachPanelsNodesWhereTheCodeReachesThem) {
    launch("Start");
    expectPlaces("Start.json", "UIManager", gameScreenContract());
}

// The scene's jokers are the catalogue's: each upper-bar button where the catalogue puts it,
// wired into both index systems, tagged with its use slot, calling its handler and showing its
// available look; each purchase button at its place, priced as the catalogue prices it.
TEST_F(SceneShapeTest, TheGameScenesJokersAreTheCatalogues) {
    launch("Start");
    UIManager& ui = *app().scene().findComponent<UIManager>();
    auto sprite = [&](size_t entry) { return entry < ui.moneyTreeSprites.size() ? ui.moneyTreeSprites[entry]->name : ""; };
    for (const jokers::Joker& j : jokers::kJokers) {
        SCOPED_TRACE(j.nameEn);
        Node* b = at("lozengoUp", {j.upperBarChild});
        ASSERT_TRUE(b && b->button() && b->image()) << "Start.json: no joker button at upper-bar child " << j.upperBarChild;
        const std::string where = "Start.json: " + b->path() + " (upper-bar child " + std::to_string(j.upperBarChild) + ")";
        ASSERT_LT(j.index(), ui.jokerler.size());
        EXPECT_EQ(ui.jokerler[j.index()], b) << where << " is not jokerler[" << j.index() << "]";
        EXPECT_EQ(b->tag(), j.tag) << where;
        if (j.hasUseSlot()) {
            ASSERT_LT(static_cast<size_t>(j.useSlot), ui.jokers_images.size());
            EXPECT_EQ(ui.jokers_images[static_cast<size_t>(j.useSlot)], b) << where << " is not jokers_images[" << j.useSlot << "]";
        }
        EXPECT_EQ(b->button()->onClick.source, std::string("UIManager.") + j.handler) << where;
        ASSERT_TRUE(b->image()->sprite) << where;
        EXPECT_EQ(b->image()->sprite->name, sprite(j.availableSprite)) << where;

        for (const auto* buttons : {&ui.satin_als, &ui.satin_als_eng}) {
            const bool english = buttons == &ui.satin_als_eng;
            ASSERT_LT(j.purchaseButton, buttons->size());
            Node* buy = (*buttons)[j.purchaseButton];
            Node* price = buy ? buy->childByName("Price") : nullptr;
            ASSERT_TRUE(price && price->text()) << "purchase button " << j.purchaseButton;
            std::string shown = "$" + Culture::format(j.price, "#,##0", "en-US");
            if (!english) std::replace(shown.begin(), shown.end(), ',', '.');
            EXPECT_EQ(price->text()->text(), shown) << "Start.json: " << price->path();
        }
    }
}

// The question tool fits a question into the frames of LozengeMetrics.h; the scene must lay the
// texts out in those same frames, or a text the tool accepted could run past its border.
TEST_F(SceneShapeTest, TheGameSceneLaysTheQuestionAndAnswersOutAsTheQuestionToolMeasures) {
    launch("Start");
    auto box = [](const Node& n) {
        std::vector<const Node*> chain;
        for (const Node* a = &n; a; a = a->parent()) chain.insert(chain.begin(), a);
        Rect r{0, 0, 1080, 1920};
        for (const Node* a : chain) r = localRect(*a, r);
        return r;
    };
    struct Box {
        std::vector<size_t> positions;
        const char* what;
        TextFrame frame;
    };
    std::vector<Box> boxes = {{{LozengePanelView::kQuestion, LozengePanelView::kQuestionText}, "question text",
                               lozenge::kQuestion}};
    for (size_t k = 0; k < 4; ++k)
        boxes.push_back({{LozengePanelView::kFirstLozenge + k, Lozenge::kText}, "answer text", lozenge::kAnswer});
    for (const Box& b : boxes) {
        Node* n = at("lozengePanel", b.positions);
        ASSERT_TRUE(n && n->text()) << b.what;
        const Text& t = *n->text();
        const std::string where = "Start.json: " + n->path() + " (" + b.what + ")";
        const Rect r = box(*n);
        EXPECT_EQ(r.w, b.frame.width) << where << ": the box is not as wide as LozengeMetrics.h says";
        EXPECT_EQ(r.h, b.frame.height) << where << ": the box is not as tall as LozengeMetrics.h says";
        EXPECT_EQ(std::make_pair(t.leanLeft, t.leanRight), std::make_pair(b.frame.leanLeft, b.frame.leanRight))
            << where << ": the sides lean otherwise than LozengeMetrics.h says";
        EXPECT_EQ(std::make_tuple(t.fontSize(), t.shrinkTo, t.minFontSize),
                  std::make_tuple(b.frame.maxSize, b.frame.shrinkTo, b.frame.minSize))
            << where << ": the sizes are not LozengeMetrics.h's";
        EXPECT_TRUE(t.wrap && t.valign == VAlign::Middle) << where << ": the fitting wraps and centres the lines";
        EXPECT_FALSE(t.bold()) << where << ": the question tool measures the regular " << lozenge::kFontFile;
    }
}

// The shipped scene SCENE damaged by DAMAGE does not load, and says PROBLEM after its file name.
void SceneShapeTest::expectRefused(const std::string& scene, const char* what, const std::function<void(json&)>& damage,
                                   const std::string& problem) {
    SCOPED_TRACE(what);
    json doc = readJson(fs::path(ZV_ASSETS_DIR) / "scenes" / (scene + ".json"));
    damage(doc);
    if (ownAssets_.empty()) useTestAssets();
    writeScene(scene, doc.dump());
    try {
        start(scene, "tr", 1);
        ADD_FAILURE() << "the damaged scene loaded";
    } catch (const SceneError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find(scene + ".json: " + problem), std::string::npos) << m;
    }
}

// Each case damages the shipped game scene in one place.
TEST_F(SceneShapeTest, AGameSceneOfTheWrongShapeDoesNotLoadAndNamesThePanelAndPosition) {
    struct Case {
        const char* what;
        std::function<void(json&)> damage;
        const char* node;  // the panel's path in the message
        const char* problem;
    };
    const Case cases[] = {
        {"reward text without its text", [](json& s) { nodeAt(s, "Canvas/currentPrizePanel/Reward").erase("text"); },
         "Canvas/currentPrizePanel",
         "UIManager.currentPrizePanel child 7 (reward text) is 'Reward', which has no text"},
        {"a money-tree row cut short",
         [](json& s) { nodeAt(s, "Canvas/moneyTreePanel/Row1")["children"].get_ref<json::array_t&>().resize(2); },
         "Canvas/moneyTreePanel/Row1", "UIManager.moneyTreePanel child 17 child 2 (prize text) is missing"},
        {"an answer control without its button",
         [](json& s) { nodeAt(s, "Canvas/lozengePanel/C/Control").erase("button"); }, "Canvas/lozengePanel/C",
         "UIManager.lozengePanel child 5 child 2 (control that takes the pick) is 'Control', which has no button"},
        {"the top-prize panel not set", [](json& s) { uiFields(s).erase("millionWinPanel"); }, "UIManager",
         "UIManager.millionWinPanel is not set"},
        {"the phone's close control without its button",
         [](json& s) { nodeAt(s, "Canvas/phonePanel/Close").erase("button"); }, "Canvas/phonePanel",
         "UIManager.phonePanel child 3 (close control) is 'Close', which has no button"},
        {"an audience bar missing",
         [](json& s) { nodeAt(s, "Canvas/audiencePanel")["children"].get_ref<json::array_t&>().resize(10); },
         "Canvas/audiencePanel", "UIManager.audiencePanel child 10 (bar) is missing: the panel has 10 children"},
    };
    for (const Case& c : cases) expectRefused("Start", c.what, c.damage, std::string(c.node) + ": " + c.problem);
}

// ---- The menu scene and its store ------------------------------------------------------------

// The menu's panels reached by position (menu/MenuViews.h), as Place entries of mainmenu.
std::vector<Place> menuContract() {
    using CO = ChangeOfferView;
    using LR = LeaderRowView;
    return {
        {"namePanel", {NamePanelView::kPictures}, "FrameBack"},
        {"namePanel", {NamePanelView::kPictures + 1}, "Avatar"},
        {"namePanel", {NamePanelView::kPictures + 2}, "Frame"},
        {"panel_nick_change_1_time", {CO::kMessage}, "Message"},
        {"panel_nick_change_1_time", {CO::kChange}, "Change"},
        {"panel_nick_change_1_time", {CO::kChange, CO::kLabel}, "Label"},
        {"panel_nick_change_1_time", {CO::kBack}, "Back"},
        {"panel_nick_change_1_time", {CO::kBack, CO::kLabel}, "Label"},
        // The leaderboard's list: its first row, of which the menu makes the others.
        {"panel_cup_alt", {0}, "Row1"},
        {"panel_cup_alt", {0, LR::kRank}, "Rank"},
        {"panel_cup_alt", {0, LR::kPictures}, "FrameBack"},
        {"panel_cup_alt", {0, LR::kPictures + 1}, "Avatar"},
        {"panel_cup_alt", {0, LR::kPictures + 2}, "Frame"},
        {"panel_cup_alt", {0, LR::kNick}, "Nick"},
        {"panel_cup_alt", {0, LR::kScore}, "Score"},
    };
}

// What the menu scene must hold where the store's code reaches by position (the panel is a
// mainmenu field).
std::vector<Place> storeContract() {
    using SN = StoreNoticeView;
    using JI = JokerInfoView;
    using RB = RewardBoxView;
    using WA = WinAdsView;
    using SF = StoreFrontView;
    using JC = JokerCardView;
    using FC = FrameCardView;
    std::vector<Place> t = {
        {"panel_nomoney", {SN::kTitle}, "Title"},          {"panel_nomoney", {SN::kFailure}, "Failure"},
        {"panel_nomoney", {SN::kRequired}, "Required"},    {"panel_nomoney", {SN::kSuccessTr}, "SuccessTr"},
        {"panel_nomoney", {SN::kSuccessEn}, "SuccessEn"},  {"panel_nomoney", {SN::kDiamondIcon}, "Diamond"},
        {"panel_nomoney", {SN::kMoneyIcon}, "Coin"},       {"panel_genel", {JI::kTitle}, "Title"},
        {"panel_box", {RB::kJoker}, "JokerButton"},        {"panel_box", {RB::kAvatar}, "AvatarButton"},
        {"panel_box", {RB::kBack}, "Back"},                {"panel_box", {RB::kBack, RB::kLabel}, "Label"},
        {"panel_winads", {WA::kHeader}, "Header"},         {"panel_winads", {WA::kTitle}, "Title"},
        {"panel_winads", {WA::kMessage}, "Message"},       {"panel_winads", {WA::kJokerAds}, "JokerAds"},
        {"panel_winads", {WA::kAvatarAds}, "AvatarAds"},   {"panel_winads", {WA::kBack}, "Back"},
        {"panel_winads", {WA::kJokerPrize}, "JokerPrize"},
        {"panel_mainn_alt", {SF::kFrame2}, "CardFrame2"},  {"panel_mainn_alt", {SF::kFrame3}, "CardFrame3"},
        {"panel_mainn_alt", {SF::kFrame2, FC::kPrice}, "Price"},
        {"panel_mainn_alt", {SF::kFrame2, FC::kStatus}, "Status"},
    };
    const char* featured[] = {"CardPhone", "CardEye", "CardDouble"};
    for (size_t c = 0; c < 3; ++c) {
        t.push_back({"panel_mainn_alt", {SF::kPhone + c}, featured[c]});
        t.push_back({"panel_mainn_alt", {SF::kPhone + c, JC::kPrice}, "Price"});
    }
    for (const jokers::Joker& j : jokers::kJokers) {
        if (j.shopPriceLabel == jokers::kNotSold) continue;
        t.push_back({"jokerler[" + std::to_string(j.shopButton) + "]", {JokerBuyView::kLabel}, "Label"});
    }
    for (size_t n = 0; n < store::kAvatarCount; ++n) {
        t.push_back({"panel_avatar_alt", {n}, "Avatar" + std::to_string(n)});
        t.push_back({"panel_avatar_alt", {n, StoreEntry::kPicture}, "Picture"});
        t.push_back({"panel_avatar_alt", {n, StoreEntry::kLabel}, "Label"});
        t.push_back({"panel_avatar_alt", {n, StoreEntry::kStatus}, "Status"});
    }
    for (size_t n = 0; n < store::kFrameCount; ++n) {
        t.push_back({"panel_frames_alt", {n}, "Frame" + std::to_string(n)});
        t.push_back({"panel_frames_alt", {n, StoreEntry::kBack}, "Back"});
        t.push_back({"panel_frames_alt", {n, StoreEntry::kPicture}, "Picture"});
    }
    return t;
}

// The joker page and the info pages are the catalogue's: each sold joker's buy button, picture,
// price label and name sit in one row, the button and the info button pass its header, the
// picture is its bright icon, and its info pages are at its place.
TEST_F(SceneShapeTest, TheMenuStoresJokersAreTheCatalogues) {
    launch("main");
    mainmenu& menu = *app().scene().findComponent<mainmenu>();
    ASSERT_EQ(menu.jokerler.size(), jokers::kShopJokers);
    ASSERT_EQ(menu.satin_als.size(), jokers::kShopJokers);
    ASSERT_EQ(menu.jokerimages.size(), jokers::kShopJokers);
    Node* info = menu.panel_genel;
    for (const jokers::Joker& j : jokers::kJokers) {
        if (j.shopPriceLabel == jokers::kNotSold) continue;
        SCOPED_TRACE(j.nameEn);
        Node* buy = menu.jokerler[j.shopButton];
        Node* row = buy->parent();
        const std::string bound = std::string("mainmenu.buy_jokers('") + j.nameTr + "')";
        EXPECT_EQ(buy->button()->onClick.source, bound) << "main.json: " << buy->path();
        EXPECT_EQ(&menu.satin_als[j.shopPriceLabel]->owner(), row->childByName("Price")) << row->path();
        EXPECT_EQ(&menu.jokerimages[j.shopButton]->owner(), row->childByName("Picture")) << row->path();
        char icon[32];
        std::snprintf(icon, sizeof icon, "art/jokers/%02zu.svg", j.availableSprite);
        EXPECT_EQ(menu.jokerimages[j.shopButton]->sprite->name, icon) << row->path();
        EXPECT_EQ(row->childByName("Info")->button()->onClick.source, std::string("mainmenu.open_infos('") + j.nameTr + "')");
        for (size_t first : {JokerInfoView::kFirstTurkish, JokerInfoView::kFirstEnglish}) {
            Node* page = info->child(first + j.shopPriceLabel);
            ASSERT_TRUE(page && page->childByName("Picture"));
            EXPECT_EQ(page->childByName("Picture")->image()->sprite->name, icon) << page->path();
        }
    }
}

TEST_F(SceneShapeTest, TheShippedMenuScenePutsEachPanelsNodesWhereTheCodeReachesThem) {
    launch("main");
    expectPlaces("main.json", "mainmenu", menuContract());
    expectPlaces("main.json", "mainmenu", storeContract());
    // The picture lists cover every avatar and frame number, in order.
    mainmenu& menu = *app().scene().findComponent<mainmenu>();
    struct List { const std::vector<SpriteRef>& sprites; size_t count; const char* folder; };
    for (List l : {List{menu.genderSprites, 26, "art/avatars/"}, {menu.frameSprites, 4, "art/frames/"},
                   {menu.frameBackSprites, 4, "art/frame_backs/"}}) {
        ASSERT_EQ(l.sprites.size(), l.count) << l.folder;
        for (size_t i = 0; i < l.count; ++i) {
            ASSERT_TRUE(l.sprites[i]) << l.folder << i;
            std::string number = l.count > 10 && i < 10 ? "0" + std::to_string(i) : std::to_string(i);
            EXPECT_EQ(l.sprites[i]->name, l.folder + number + ".svg");
        }
    }
    // The leaderboard screen: the list's first row after the podium, ranked 4 (the menu makes
    // the rows down to rank 200 as copies of it), and the podium's and the own row's widgets,
    // each one of its own.
    EXPECT_EQ(menu.panel_cup_alt->childCount(), 1u);
    EXPECT_EQ(menu.panel_cup_alt->child(0)->child(LeaderRowView::kRank)->text()->text(), "4");
    struct Widgets { const char* field; size_t count; std::vector<const void*> got; };
    auto all = [](const auto& list) { return std::vector<const void*>(list.begin(), list.end()); };
    const Widgets lists[] = {{"nicking", 4, all(menu.nicking)},          {"sirammages", 4, all(menu.sirammages)},
                             {"sira_frames", 3, all(menu.sira_frames)},  {"sira_frames_back", 3, all(menu.sira_frames_back)},
                             {"sccoring", 4, all(menu.sccoring)},        {"my_frames", 2, all(menu.my_frames)}};
    std::set<const void*> seen;
    for (const Widgets& w : lists) {
        ASSERT_EQ(w.got.size(), w.count) << w.field;
        for (const void* p : w.got) {
            EXPECT_NE(p, nullptr) << w.field;
            EXPECT_TRUE(seen.insert(p).second) << w.field << " shares a widget with another place";
        }
    }
    ASSERT_NE(menu.sira_me, nullptr);
    // Four sound buttons, each a button that calls its own switch.
    ASSERT_EQ(menu.sound_btns.size(), 4u);
    const char* calls[] = {"mainmenu.ses_on", "mainmenu.ses_off", "mainmenu.sound_on", "mainmenu.sound_off"};
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(menu.sound_btns[i] && menu.sound_btns[i]->button()) << "sound_btns[" << i << "]";
        EXPECT_EQ(menu.sound_btns[i]->button()->onClick.source, calls[i]) << "sound_btns[" << i << "]";
    }
}

TEST_F(SceneShapeTest, AMenuSceneOfTheWrongShapeDoesNotLoadAndNamesThePanelAndPosition) {
    struct Case {
        const char* what;
        std::function<void(json&)> damage;
        const char* node;
        const char* problem;
    };
    const Case cases[] = {
        {"the change offer's message without its text",
         [](json& s) { nodeAt(s, "Canvas/panel_nick_change_1_time/Message").erase("text"); },
         "Canvas/panel_nick_change_1_time",
         "mainmenu.panel_nick_change_1_time child 1 (message) is 'Message', which has no text"},
        {"the name panel's avatar without its image", [](json& s) { nodeAt(s, "Canvas/Profile/Avatar").erase("image"); },
         "Canvas/Profile", "mainmenu.namePanel child 1 (avatar picture) is 'Avatar', which has no image"},
        {"the back button without its label",
         [](json& s) { nodeAt(s, "Canvas/panel_nick_change_1_time/Back").erase("children"); },
         "Canvas/panel_nick_change_1_time/Back",
         "mainmenu.panel_nick_change_1_time child 3 child 0 (back button label) is missing"},
        {"the leaderboard row's score without its text",
         [](json& s) { nodeAt(s, "Canvas/panel_cup/List/panel_cup_alt/Row1/Score").erase("text"); },
         "Canvas/panel_cup/List/panel_cup_alt/Row1",
         "mainmenu.panel_cup_alt child 0 child 5 (score) is 'Score', which has no text"},
    };
    for (const Case& c : cases) expectRefused("main", c.what, c.damage, std::string(c.node) + ": " + c.problem);
}

TEST_F(SceneShapeTest, AStoreOfTheWrongShapeDoesNotLoadAndNamesThePanelAndPosition) {
    struct Case {
        const char* what;
        std::function<void(json&)> damage;
        const char* problem;
    };
    const Case cases[] = {
        {"an avatar entry without its status",
         [](json& s) {
             nodeAt(s, "Canvas/panel_market/panel_avatar/List/panel_avatar_alt/Avatar7")["children"]
                 .get_ref<json::array_t&>().resize(3);
         },
         "Canvas/panel_market/panel_avatar/List/panel_avatar_alt/Avatar7: mainmenu.panel_avatar_alt child 7 child 3 "
         "(status label) is missing"},
        {"the reward box not set while the rest of the store is",
         [](json& s) { nodeAt(s, "Menu")["components"][0]["fields"].erase("panel_box"); },
         "Menu: mainmenu.panel_box is not set"},
        {"the notice's title without its text", [](json& s) { nodeAt(s, "Canvas/panel_nomoney/Title").erase("text"); },
         "Canvas/panel_nomoney: mainmenu.panel_nomoney child 1 (title) is 'Title', which has no text"},
        {"a frame card without its look", [](json& s) {
             nodeAt(s, "Canvas/panel_market/panel_mainn/panel_mainn_alt/CardFrame3").erase("image");
         },
         "Canvas/panel_market/panel_mainn/panel_mainn_alt/CardFrame3: mainmenu.panel_mainn_alt child 4 (frame card) is "
         "'CardFrame3', which has no image"},
    };
    for (const Case& c : cases) expectRefused("main", c.what, c.damage, c.problem);
}

}  // namespace
}  // namespace zv::test
