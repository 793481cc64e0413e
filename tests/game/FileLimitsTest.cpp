// Whole numbers a scene file gives that the game makes things from, loops over or indexes with
// are checked when the scene loads: a value out of its range stops the load with an error
// naming the file, the object and the key.
#include "engine/animation/AnimationTypes.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Engine.h"
#include "engine/media/MediaTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene_io/SceneFile.h"
#include "engine/ui/UiTypes.h"
#include "game/GameTypes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Loads tiny scenes made in memory and compares the loader's answer with what each value should
// give. The constructor registers the component types first, because the scene text names them as
// strings.
class FileLimitsTest : public ::testing::Test {
protected:
    FileLimitsTest() {
        engine::RegisterCoreTypes();
        engine::RegisterPhysicsTypes();
        engine::RegisterAnimationTypes();
        engine::RegisterMediaTypes();
        engine::RegisterUiTypes();
        RegisterGameTypes();
    }

    // Loads a scene of one object with one component; the error when it does not load.
    std::optional<std::string> Load(const json& component) {
        // json::array keeps the lists as lists; bare braces holding pairs that start with a string
        // would become an object.
        const std::string text =
            json{{"objects", json::array({{{"name", "Thing"}, {"components", json::array({component})}}})}}
                .dump();
        // A new world for each load, so nothing from an earlier case remains. The lambda holds
        // references to text and error, which outlive it because the load runs before this
        // function returns.
        engine::World world;
        std::string error;
        world.SetSceneLoader(
            [&](engine::World& w, engine::Scene& s, int) {
                return engine::LoadSceneText(w, s, text, "limits.json",
                                             DECOY_SOURCE_DIR "/tests/support/scenes", error);
            },
            1);
        const bool loaded = world.LoadSceneNow(0);
        // A failed load returns a string even when the loader left it empty, so a refusal without
        // a reason fails the caller's prefix check.
        return loaded ? std::nullopt : std::optional<std::string>(error);
    }
};

// Gives n equal entries, so that only the length of the list can be at fault.
json Segments(int n) {
    json list = json::array();
    for (int i = 0; i < n; ++i)
        list.push_back({{"RewardValue", 10}});
    return list;
}

TEST_F(FileLimitsTest, CountsSizesAndIndicesOutOfTheirRangeStopTheLoad) {
    struct Case {
        const char* type;
        const char* key;
        json value;
        const char* expected; // null: loads
    };
    const char* pool = "expected a count from 0 to 10000";
    const char* font = "expected a whole number from 1 to 500";
    const char* levels = "expected a whole number from 1 to 100";
    const char* axis = "expected a whole number from 0 to 2";
    const char* wheel = "expected a list of at most 36 entries";
    // Ranges are tried at their ends and just past them, such as 500 and 501 for fontSize. The
    // value 18446744073709551615 is the largest unsigned 64-bit number, which would turn into -1
    // if narrowed to a signed type before the check. The fraction 14.5 must be refused, not
    // rounded.
    const std::vector<Case> cases = {
        {"PoolManager", "InitialBulletCount", 0, nullptr},
        {"PoolManager", "InitialBulletCount", 10000, nullptr},
        {"PoolManager", "InitialBulletCount", -5, pool},
        {"PoolManager", "InitialProjectilesCount", 2147483647, pool},
        {"PoolManager", "InitialProjectilesCount", 18446744073709551615ull, pool},
        {"Text", "fontSize", 1, nullptr},
        {"Text", "fontSize", 500, nullptr},
        {"Text", "fontSize", 0, font},
        {"Text", "fontSize", -14, font},
        {"Text", "fontSize", 501, font},
        {"Text", "fontSize", 14.5, font},
        {"upgrd_WeaponPower", "MaxUpgradeAttemptsCount", 1, nullptr},
        {"upgrd_WeaponPower", "MaxUpgradeAttemptsCount", 100, nullptr},
        {"upgrd_WeaponPower", "MaxUpgradeAttemptsCount", 0, levels},
        {"upgrd_WeaponPower", "MaxUpgradeAttemptsCount", -1, levels},
        {"upgrd_WeaponPower", "MaxUpgradeAttemptsCount", 1000000, levels},
        {"CapsuleCollider", "direction", 0, nullptr},
        {"CapsuleCollider", "direction", 2, nullptr},
        {"CapsuleCollider", "direction", 3, axis},
        {"CapsuleCollider", "direction", -1, axis},
        {"RewardWheel", "m_Rewards", Segments(0), nullptr},
        {"RewardWheel", "m_Rewards", Segments(36), nullptr},
        {"RewardWheel", "m_Rewards", Segments(37), wheel},
        {"RewardWheel", "m_Rewards", Segments(5000), wheel},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters so a list of 5000 entries does not flood the output; the lists of
        // 37 and 5000 therefore look alike in the trace.
        SCOPED_TRACE(std::string(c.type) + "." + c.key + " = " + c.value.dump().substr(0, 40));
        const auto error = Load({{"type", c.type}, {c.key, c.value}});
        if (!c.expected) {
            // The text after the check is built only when it fails, so the empty optional is not
            // read on success.
            EXPECT_FALSE(error) << *error;
            continue;
        }
        // Must be an ASSERT, since the lines below read the error. A value that loads by mistake
        // ends the test, leaving later cases untried.
        ASSERT_TRUE(error);
        // rfind from position 0 returns 0 only when the error starts with this text, for example
        // "limits.json: object 'Thing', key 'Text.fontSize': expected a whole number from 1 to
        // 500". Whatever follows it is not checked.
        EXPECT_EQ(error->rfind("limits.json: object 'Thing', key '" + std::string(c.type) + "." + c.key +
                                   "': " + c.expected,
                               0),
                  0u)
            << *error;
    }
}

} // namespace
