/*
 * Checks how StorageManager and PlayerConfig keep progress in two places: single values in the
 * preference store, and the bounds of the player's data in a JSON file. Each test gets an empty
 * folder of its own, with the data directory and the preferences pointed into it before any call
 * is made. Tests then go through the static StorageManager functions and look at the store or the
 * file directly, so key names, defaults and file layout are all held fixed.
 */
#include "game/progress/StorageManager.h"
#include "engine/core/Log.h"
#include "engine/storage/DataFiles.h"
#include "engine/storage/Preferences.h"
#include "game/progress/PlayerConfig.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct StorageManagerTest : ::testing::Test {
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("decoy-storage-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left files behind, and they would break the tests that
        // expect a fresh install.
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::DataFiles::SetDirectory(dir.string());
        store = std::make_unique<engine::PreferenceStore>((dir / "prefs").string());
        engine::Preferences::Bind(store.get());
    }
    void TearDown() override {
        // Preferences holds a plain pointer to the store, so it is unbound before the store is
        // destroyed.
        engine::Preferences::Bind(nullptr);
        store.reset();
        fs::remove_all(dir);
    }
    fs::path dir;
    std::unique_ptr<engine::PreferenceStore> store;
};

TEST_F(StorageManagerTest, FreshInstallReadsDefaultsAndReadsWriteNothing) {
    EXPECT_EQ(StorageManager::TotalCoins(), 0);
    EXPECT_EQ(StorageManager::GetUpgradeLevel(upgrd_MoveSpeed), 0);
    EXPECT_EQ(StorageManager::GetUpgradePhase(upgrd_WeaponDammageMultiplyer), 0);
    EXPECT_EQ(StorageManager::GetItemCost(upgrd_ShapeshiftDuration, 25), 25);
    EXPECT_FLOAT_EQ(StorageManager::LoadMinMaxValue("MoveSpeed_value", 3.5f), 3.5f);
    // Every getter above returned its default without storing it, so looking at a value creates no
    // key.
    EXPECT_TRUE(store->values().empty());
}

TEST_F(StorageManagerTest, KeysAreSpelledAsTheItemNames) {
    StorageManager::SetUpgradeLevel(upgrd_MoveSpeed, 2);
    StorageManager::SetUpgradePhase(upgrd_ShapeshiftDuration, 1);
    StorageManager::SetItemCost(upgrd_WeaponDammageMultiplyer, 40);
    // The flush covers the whole store, so the level and phase written just before go out with the
    // cost.
    EXPECT_FALSE(store->changed()); // the cost write flushed the store
    // Reading with a default of -1 tells a missing or differently spelt key apart from a stored
    // value.
    for (auto [key, value] : {std::pair<const char*, int>{"upgrd_MoveSpeed", 2},
                              {"upgrd_ShapeshiftDuration_Phase", 1},
                              {"upgrd_WeaponDammageMultiplyer_Cost", 40}})
        EXPECT_EQ(store->GetInt(key, -1), value) << key;
    StorageManager::SetUpgradeLevel(upgrd_MoveSpeed, 3);
    EXPECT_TRUE(store->changed()); // level writes are not flushed
}

TEST_F(StorageManagerTest, CountersNeverStoreNegativesButCoinsDo) {
    StorageManager::SetTotalTurret2count(-5);
    StorageManager::SetTotalWallcount(-1);
    StorageManager::SetTotalCoins(-5);
    // The default of 99 proves that a 0 was really written and that the key is not just absent.
    EXPECT_EQ(store->GetInt("Turret2", 99), 0);
    EXPECT_EQ(store->GetInt("Walls", 99), 0);
    EXPECT_EQ(StorageManager::TotalCoins(), -5);
}

// Takes three pairs of minimum and maximum, in the order speed, disguise duration, weapon damage.
// No current value is set, so each one reads as its minimum.
PlayerConfigData Bounds(float a, float b, float c, float d, float e, float f) {
    PlayerConfigData data;
    data.moveSpeed = MinMaxValue(a, b);
    data.shapeShiftedDuration = MinMaxValue(c, d);
    data.weaponDamageMultiply = MinMaxValue(e, f);
    return data;
}

TEST_F(StorageManagerTest, PlayerDataFileRoundTripsBoundsOnly) {
    EXPECT_FALSE(fs::exists(StorageManager::PlayerDataPath()));
    PlayerConfigData none = StorageManager::LoadPlayerData();
    EXPECT_EQ(none.moveSpeed.MaxValue(), 0);
    EXPECT_FALSE(fs::exists(StorageManager::PlayerDataPath())); // loading made no file

    PlayerConfigData data = Bounds(3, 6, 5, 10, 1, 2);
    // A value inside the bounds but away from the minimum, so that losing it on the way through
    // the file can be seen at the end.
    data.moveSpeed.SetValue(5);
    StorageManager::SavePlayerData(data);
    std::ifstream in(StorageManager::PlayerDataPath());
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Fixes the exact layout: four spaces of indent, and whole numbers written with a decimal
    // part.
    EXPECT_NE(text.find("{\n    \"moveSpeed\": {\n        \"minValue\": 3.0,\n        \"maxValue\": 6.0"),
              std::string::npos)
        << text;
    // A missing first name would give npos, the largest position, so this also checks that the
    // name is there.
    EXPECT_LT(text.find("shapeShiftedDuration"), text.find("weaponDamageMultiply"));
    EXPECT_EQ(text.find("valueCache"), std::string::npos);

    PlayerConfigData back = StorageManager::LoadPlayerData();
    EXPECT_EQ(back.moveSpeed.MinValue(), 3);
    EXPECT_EQ(back.moveSpeed.MaxValue(), 6);
    EXPECT_EQ(back.weaponDamageMultiply.MaxValue(), 2);
    EXPECT_EQ(back.moveSpeed.Value(), 3); // the current value did not travel
}

TEST_F(StorageManagerTest, UnparsablePlayerDataGivesFreshRecordAndOneErrorNamingTheFile) {
    // Three ways to fail: broken syntax, a number where an object belongs, and an empty file.
    for (const char* text : {"{ not json", "{\"moveSpeed\": 3}", ""}) {
        // The stream is a temporary and closes at the end of this statement, so the text is in the
        // file before the load reads it.
        std::ofstream(StorageManager::PlayerDataPath()) << text;
        engine::LogCapture log;
        PlayerConfigData data = StorageManager::LoadPlayerData();
        EXPECT_EQ(data.moveSpeed.MaxValue(), 0);
        // Each round has its own capture, so the count starts from zero; the ASSERT also guards
        // the access to the first line below.
        ASSERT_EQ(log.Errors(), 1) << text;
        EXPECT_NE(log.lines()[0].text.find("playerData.json"), std::string::npos);
        EXPECT_TRUE(fs::exists(StorageManager::PlayerDataPath())); // the file is left alone
    }
}

TEST_F(StorageManagerTest, ConfigLoadClampsStoredValuesAndSaveWritesThemBack) {
    PlayerConfig config;
    config.PlayerData = Bounds(3, 6, 5, 10, 1, 2);
    // One value above its range and one below. The third key is left out to cover the missing
    // case.
    store->SetFloat("MoveSpeed_value", 9);
    store->SetFloat("ShapeShiftedDuration_value", 1);
    config.LoadPlayerConfig();
    // The stored 9 becomes the maximum 6. Had it gone into the cache unclamped, the read would
    // have fallen back to the minimum 3.
    EXPECT_EQ(config.PlayerData.moveSpeed.Value(), 6);
    EXPECT_EQ(config.PlayerData.shapeShiftedDuration.Value(), 5);
    EXPECT_EQ(config.PlayerData.weaponDamageMultiply.Value(), 1); // missing key: the minimum
    // Saving writes the values in use, so the out-of-range numbers in the store are replaced and
    // the missing key is created.
    config.SavePlayerConfig();
    EXPECT_EQ(store->GetFloat("MoveSpeed_value"), 6);
    EXPECT_EQ(store->GetFloat("ShapeShiftedDuration_value"), 5);
    EXPECT_EQ(store->GetFloat("WeaponDamageMultiply_value"), 1);
}

} // namespace
