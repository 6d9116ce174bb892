// The game scene's shape as the code relies on it: a scene whose panels lack a node the code
// reaches by position does not load, and says which panel and position.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "SceneFixture.h"
#include "platform/Scene.h"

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

class SceneShapeTest : public SceneTest {};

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
        {"an audience bar missing",
         [](json& s) { nodeAt(s, "Canvas/audiencePanel")["children"].get_ref<json::array_t&>().resize(10); },
         "Canvas/audiencePanel", "UIManager.audiencePanel child 10 (bar) is missing: the panel has 10 children"},
    };
    const json shipped = readJson(fs::path(ZV_ASSETS_DIR) / "scenes" / "Start.json");
    useTestAssets();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json scene = shipped;
        c.damage(scene);
        writeScene("Start", scene.dump());
        try {
            start("Start", "tr", 1);
            ADD_FAILURE() << "the damaged scene loaded";
        } catch (const SceneError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("Start.json: " + std::string(c.node) + ": "), std::string::npos) << m;
            EXPECT_NE(m.find(c.problem), std::string::npos) << m;
        }
    }
}

}  // namespace
}  // namespace zv::test
