/*
 * Builds small JSON scenes around the upgrade entries and gives the economy tests one way to load,
 * find and observe what is in them. A test describes entries with Entry, hands them to Load, looks
 * widgets up through Obj and its typed shortcuts, and reads an EventLog for the order in which
 * purchases raise events. Preferences go to a store that belongs to the fixture, so what a test
 * stores survives several loads but is gone in the next test. The configuration is shared across
 * loads too, and a test may change it between them.
 */
#pragma once

#include "engine/core/Engine.h"
#include "engine/scene_io/SceneFile.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/Register.h"
#include "game/economy/UpgradePurchasingHandler.h"
#include "game/flow/EventManager.h"
#include "game/flow/GameManager.h"
#include "game/level/TransformExtensions.h"
#include "game/progress/PlayerConfig.h"
#include "game/progress/StorageManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace economy_test {

using nlohmann::json;

// An upgrade entry with its widgets as named children, referenced by id.
inline json Entry(const std::string& type, const std::string& id, int attempts, json extra = json::object(),
                  bool active = true) {
    // The reference fields hold ids, not names: the cost label of entry "move" has the id
    // "move_cost". The prefix keeps ids distinct when a scene holds several entries, whose
    // children share the same names.
    json c = {{"type", type},
              {"initialCost", 10},
              {"MaxUpgradeAttemptsCount", attempts},
              {"upgradeName", id},
              {"PurchaseButton", id + "_buy"},
              {"costText", id + "_cost"},
              {"UpgradeNameText", id + "_name"},
              {"UpgradablevalueText", id + "_value"},
              {"CurrentSkillLevelText", id + "_level"},
              {"FillCircle", id + "_fill"}};
    // Runs after the defaults, so an extra key can replace a default as well as add a new field.
    for (auto& [k, v] : extra.items())
        c[k] = v;
    auto child = [&](const char* name, const std::string& cid, const char* comp) {
        return json{{"name", name}, {"id", cid}, {"components", json::array({{{"type", comp}}})}};
    };
    return {{"name", id},
            {"id", id},
            {"active", active},
            {"components", json::array({c})},
            {"children",
             json::array({child("PurchaseButton", id + "_buy", "Button"),
                          child("CostText", id + "_cost", "Text"), child("UpgradeName", id + "_name", "Text"),
                          child("UpgradablevalueText", id + "_value", "Text"),
                          child("CurrentSkillLevelText", id + "_level", "Text"),
                          child("FillCircle", id + "_fill", "Image")})}};
}

// A world with an in-memory preference store, the level flow and its player configuration:
// move speed 3 to 6, shape-shift 2 to 4, weapon damage 1 to 2, a curve that returns its input.
struct EconomyFixture : ::testing::Test {
    void SetUp() override {
        engine::RegisterUiTypes();
        RegisterEconomyTypes();
        // The binding is static, so it has to be in place before a test stores coins or loads a
        // scene.
        engine::Preferences::Bind(&store);
        config = std::make_shared<PlayerConfig>();
        config->PlayerData.moveSpeed = MinMaxValue(3, 6);
        config->PlayerData.shapeShiftedDuration = MinMaxValue(2, 4);
        config->PlayerData.weaponDamageMultiply = MinMaxValue(1, 2);
        // Progress maps straight onto the value range: with move speed 3 to 6, one level of five
        // gives 3 + 3 * 0.2 = 3.6.
        config->skillUpgradeData.SetCurve(engine::Curve::Linear(0, 0, 1, 1));
        config->skillUpgradeData.UpgradeCostMultiplier = 1.5f;
        // At 0.02 s a frame, StepSeconds(0.52f) covers about 26 frames, just past an animation of
        // 0.5 s.
        world.SetFrameLength(0.02f);
    }
    // Runs before the members are destroyed, so the static binding does not outlive the store it
    // points to.
    void TearDown() override { engine::Preferences::Bind(nullptr); }

    // Loads the objects as the scene, after the level flow with the configuration.
    void Load(const json& objects) {
        std::string text = json{{"name", "Economy"}, {"objects", objects}}.dump();
        std::string error;
        world.SetSceneLoader(
            [&](engine::World& w, engine::Scene& s, int) {
                engine::SceneObject* flow = w.CreateObject("GameManager");
                // Kept inactive while the component is added and given its configuration, so
                // playerConfig is already set when activation runs.
                flow->SetActive(false);
                flow->AddComponent<GameManager>()->playerConfig = config;
                flow->SetActive(true);
                return engine::LoadSceneText(w, s, text, "economy.json",
                                             DECOY_SOURCE_DIR "/tests/support/scenes", error);
            },
            1);
        // A fatal assertion leaves only this function; the calling test carries on after a failed
        // load unless it checks for that itself.
        ASSERT_TRUE(world.LoadSceneNow(0)) << error;
    }

    // An object by name; "move_cost" and the like name a widget of the entry "move".
    engine::SceneObject* Obj(const std::string& name) {
        static const std::map<std::string, std::string> widgets = {{"buy", "PurchaseButton"},
                                                                   {"cost", "CostText"},
                                                                   {"name", "UpgradeName"},
                                                                   {"value", "UpgradablevalueText"},
                                                                   {"level", "CurrentSkillLevelText"},
                                                                   {"fill", "FillCircle"}};
        // The split is at the last underscore, so "move_cost" gives the entry "move" and the
        // suffix "cost". A name whose suffix is unknown, or whose entry or widget is missing,
        // falls through to a plain lookup of the whole name.
        auto cut = name.rfind('_');
        if (cut != std::string::npos)
            if (auto w = widgets.find(name.substr(cut + 1)); w != widgets.end())
                if (engine::SceneObject* entry = world.FindIncludingInactive(name.substr(0, cut)))
                    if (engine::Transform* t =
                            TransformExtensions::FindDeepChild(entry->transform(), w->second))
                        return &t->sceneObject();
        return world.FindIncludingInactive(name);
    }
    // Gives null when the object or the component is missing. TextOf dereferences the result
    // unchecked, so its name must lead to an object with a Text.
    template <class T> T* Get(const std::string& name) {
        engine::SceneObject* sceneObj = Obj(name);
        return sceneObj ? sceneObj->GetComponent<T>() : nullptr;
    }
    std::string TextOf(const std::string& name) { return Get<engine::Text>(name)->text; }
    UpgradePurchasingHandler* EntryOf(const std::string& name) { return Get<UpgradePurchasingHandler>(name); }

    engine::World world;
    engine::PreferenceStore store;
    std::shared_ptr<PlayerConfig> config;
};

// Records the upgrade events in the order they are raised.
struct EventLog {
    // Each handler is registered under the pair of this object and the address of its tag, and the
    // destructor needs the same pair to remove it. The events are static, so a handler left behind
    // would be called on a dead log. Events raised before construction are not recorded, which
    // makes its place before or after Load matter.
    EventLog() {
        EventManager::OnUpgradePhaseCompleted.Subscribe(this, &tag, [this](ePurchasableItemType t, int p) {
            lines.push_back("completed " + std::to_string(t) + " " + std::to_string(p));
        });
        EventManager::OnNextPhaseUpgradeEnabled.Subscribe(this, &tag, [this](ePurchasableItemType t, int p) {
            lines.push_back("next " + std::to_string(t) + " " + std::to_string(p));
        });
        EventManager::OnUpgradePhaseClosed.Subscribe(this, &tag, [this](UpgradePurchasingHandler* e) {
            lines.push_back("closed " + (e ? e->sceneObject().name() : std::string("none")));
        });
        CurrencyManager::OnTotalCoinsChanged.Subscribe(this, &tag, [this](int amount, bool added) {
            lines.push_back(std::string(added ? "added " : "spent ") + std::to_string(amount));
        });
    }
    ~EventLog() {
        EventManager::OnUpgradePhaseCompleted.Unsubscribe(this, &tag);
        EventManager::OnNextPhaseUpgradeEnabled.Unsubscribe(this, &tag);
        EventManager::OnUpgradePhaseClosed.Unsubscribe(this, &tag);
        CurrencyManager::OnTotalCoinsChanged.Unsubscribe(this, &tag);
    }
    // A copy would have no subscriptions under its own address, so its lines would stop growing.
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    std::vector<std::string> lines;
    // Just its address is used, as the second half of the subscription key.
    char tag = 0;
};

} // namespace economy_test
