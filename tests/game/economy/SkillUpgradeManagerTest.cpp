/*
 * Checks which upgrade entries a panel offers when its manager starts, and what closes the panel
 * again. LoadPanel builds the manager and its entries; StartWithSeed fixes the random generator
 * and runs the first frame, in which the manager decides whether to open and draws up to two
 * entries. DrawOrder repeats the same use of the generator, so a test can predict or choose which
 * entry comes first. Entries with nothing left to buy close as soon as they are shown and leave
 * the manager's list, which Listed makes visible.
 */
#include "game/economy/SkillUpgradeManager.h"
#include "EconomyFixture.h"

#include <algorithm>
#include <set>

using namespace economy_test;

namespace {

struct SkillUpgradeManagerTest : EconomyFixture {
    // The manager with its skip button and the panel holding the given entries (or beside it).
    void LoadPanel(const json& entries, bool inside = true) {
        // The manager refers to its entries by id, so the list works the same wherever they sit in
        // the scene.
        json refs = json::array();
        for (auto& e : entries)
            refs.push_back(e["id"]);
        json manager = {{"name", "Upgrades"},
                        {"components", json::array({{{"type", "SkillUpgradeManager"},
                                                     {"UpgradePanel", "panel"},
                                                     {"UpgradeUIs", refs},
                                                     {"SkipButton", "skip"}}})},
                        {"children", json::array({{{"name", "Upgrade Panel"},
                                                   {"id", "panel"},
                                                   {"children", inside ? entries : json::array()}},
                                                  {{"name", "Skip"},
                                                   {"id", "skip"},
                                                   {"components", json::array({{{"type", "Button"}}})}}})}};
        json objects = json::array({manager});
        // Beside the panel, whether an entry is active in the scene no longer depends on the panel
        // being active.
        if (!inside)
            for (auto& e : entries)
                objects.push_back(e);
        Load(objects);
    }
    // The entries in the order the manager's draw will take them with this seed.
    std::vector<int> DrawOrder(std::uint32_t seed, int count) {
        // Has to consume the generator exactly as the manager's start does: one value first, then
        // one guid per entry in list order. Sorting by guid gives the draw order, and equal guids
        // would keep list order. If the manager's use of random numbers changes, this must change
        // with it, or the predicted order no longer matches.
        engine::Random::Seed(seed);
        engine::Random::value();
        std::vector<std::pair<std::string, int>> guids;
        guids.reserve(count);
        for (int i = 0; i < count; ++i)
            guids.emplace_back(engine::Random::NewGuid(), i);
        std::stable_sort(guids.begin(), guids.end());
        std::vector<int> order;
        order.reserve(guids.size());
        for (auto& g : guids)
            order.push_back(g.second);
        return order;
    }
    std::uint32_t SeedDrawingFirst(int index, int count) {
        // Tries seeds from 1 upward without a limit, so index must lie in 0 to count - 1 or the
        // search never ends.
        for (std::uint32_t s = 1;; ++s)
            if (DrawOrder(s, count)[0] == index) return s;
    }
    void StartWithSeed(std::uint32_t seed) {
        // Seeded after loading and directly before the first frame, so random numbers used
        // earlier, by the load or by DrawOrder, cannot shift the draw.
        engine::Random::Seed(seed);
        world.Step();
    }
    // Takes the parents into account, unlike activeFlag: an entry under a closed panel is not
    // shown even while its own flag is set.
    bool Shown(const char* id) { return Obj(id)->activeInScene(); }
    std::size_t Listed() { return Get<SkillUpgradeManager>("Upgrades")->entries().size(); }
};

// With three attempts, a stored level of 3 means finished and a level of 2 leaves one purchase to
// go.
json Open(const char* type, const char* id) {
    return Entry(type, id, 3);
}

TEST_F(SkillUpgradeManagerTest, ThreeOpenEntriesShowExactlyTwoDrawnAtRandom) {
    std::vector<std::string> ids = {"move", "shift", "power"};
    std::set<std::string> hidden;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        LoadPanel(
            json::array({Open("upgrd_CharacterMoveSpeed", "move"), Open("upgrd_ShapeShiftDuration", "shift"),
                         Open("upgrd_WeaponPower", "power")}));
        // Entry writes the objects as active, so finding them inactive here means they were
        // switched off during the load, before any frame ran.
        for (auto& id : ids)
            EXPECT_FALSE(Obj(id)->activeFlag()) << "entries wait for the draw";
        StartWithSeed(seed);
        EXPECT_TRUE(Obj("Upgrade Panel")->activeFlag());
        std::vector<int> order = DrawOrder(seed, 3);
        EXPECT_TRUE(Shown(ids[order[0]].c_str()));
        EXPECT_TRUE(Shown(ids[order[1]].c_str()));
        // The entry left out is switched off itself, not merely hidden by a parent, hence the
        // check of its own flag.
        EXPECT_FALSE(Obj(ids[order[2]])->activeFlag());
        hidden.insert(ids[order[2]]);
    }
    EXPECT_GT(hidden.size(), 1u) << "the draw varies with the random seed";
}

TEST_F(SkillUpgradeManagerTest, TwoOpenEntriesAreBothShown) {
    LoadPanel(
        json::array({Open("upgrd_CharacterMoveSpeed", "move"), Open("upgrd_ShapeShiftDuration", "shift")}));
    StartWithSeed(3);
    EXPECT_TRUE(Obj("Upgrade Panel")->activeFlag());
    EXPECT_TRUE(Shown("move"));
    EXPECT_TRUE(Shown("shift"));
    // Being shown does not take an entry off the list; closing does.
    EXPECT_EQ(Listed(), 2u);
}

TEST_F(SkillUpgradeManagerTest, OneOpenEntryIsShownAlone) {
    LoadPanel(json::array({Open("upgrd_ShapeShiftDuration", "shift")}));
    StartWithSeed(1);
    EXPECT_TRUE(Obj("Upgrade Panel")->activeFlag());
    EXPECT_TRUE(Shown("shift"));
}

TEST_F(SkillUpgradeManagerTest, EveryEntryFinishedClosesThePanel) {
    StorageManager::SetUpgradeLevel(upgrd_MoveSpeed, 3);
    StorageManager::SetUpgradeLevel(upgrd_ShapeshiftDuration, 3);
    // Weapon power has phases, so it is finished at the last one, 3, with its level full as well.
    StorageManager::SetUpgradePhase(upgrd_WeaponDammageMultiplyer, 3);
    StorageManager::SetUpgradeLevel(upgrd_WeaponDammageMultiplyer, 3);
    // Listening starts before the load so that no close event is missed.
    EventLog events;
    LoadPanel(json::array({Open("upgrd_CharacterMoveSpeed", "move"),
                           Open("upgrd_ShapeShiftDuration", "shift"), Open("upgrd_WeaponPower", "power")}),
              false);
    StartWithSeed(1);
    EXPECT_FALSE(Obj("Upgrade Panel")->activeFlag());
    // Both passes ran; each drawn entry closed at once and left the list, the third was never drawn.
    EXPECT_EQ(std::count_if(events.lines.begin(), events.lines.end(),
                            [](const std::string& l) { return l.rfind("closed", 0) == 0; }),
              2);
    EXPECT_EQ(Listed(), 1u);
    for (const char* id : {"move", "shift", "power"})
        EXPECT_FALSE(Obj(id)->activeFlag()) << id;
}

TEST_F(SkillUpgradeManagerTest, FirstDrawnFinishedAndSecondOpenShowsNothing) {
    StorageManager::SetUpgradeLevel(upgrd_MoveSpeed, 3);
    LoadPanel(
        json::array({Open("upgrd_CharacterMoveSpeed", "move"), Open("upgrd_ShapeShiftDuration", "shift")}));
    // Index 0 is the finished move speed entry, so the draw meets it first.
    StartWithSeed(SeedDrawingFirst(0, 2));
    EXPECT_FALSE(Obj("Upgrade Panel")->activeFlag());
    EXPECT_FALSE(Obj("shift")->activeFlag()) << "the second pass does not run";
    // The finished entry has left the list; the open one remains although it was not shown.
    EXPECT_EQ(Listed(), 1u);
}

TEST_F(SkillUpgradeManagerTest, FirstDrawnOpenAndSecondFinishedShowsTheOpenOne) {
    StorageManager::SetUpgradeLevel(upgrd_MoveSpeed, 3);
    LoadPanel(
        json::array({Open("upgrd_CharacterMoveSpeed", "move"), Open("upgrd_ShapeShiftDuration", "shift")}));
    // The same two entries in the opposite order: index 1, the open one, is drawn first, so the
    // panel opens and the finished entry after it merely drops out.
    StartWithSeed(SeedDrawingFirst(1, 2));
    EXPECT_TRUE(Obj("Upgrade Panel")->activeFlag());
    EXPECT_TRUE(Shown("shift"));
    EXPECT_FALSE(Obj("move")->activeFlag());
    EXPECT_EQ(Listed(), 1u);
}

TEST_F(SkillUpgradeManagerTest, BuyingTheLastLevelOfTheOnlyShownEntryClosesThePanel) {
    // One level short of the three attempts. No price is stored, so the purchase costs the initial
    // 10 of the 100 coins.
    StorageManager::SetUpgradeLevel(upgrd_ShapeshiftDuration, 2);
    StorageManager::SetTotalCoins(100);
    LoadPanel(json::array({Open("upgrd_ShapeShiftDuration", "shift")}));
    StartWithSeed(1);
    Get<engine::Button>("shift_buy")->onClick.Invoke();
    // The entry closes once its fill animation has run, and the panel follows it: still open at
    // 0.4 s, gone by 0.6 s.
    world.StepSeconds(0.4f);
    EXPECT_TRUE(Obj("Upgrade Panel")->activeFlag());
    world.StepSeconds(0.2f);
    EXPECT_FALSE(Obj("Upgrade Panel")->activeFlag());
    EXPECT_EQ(Listed(), 0u);
}

TEST_F(SkillUpgradeManagerTest, ChanceZeroNeverOpensAndSkipOrGameStartCloses) {
    // The configuration object is handed to each scene loaded later, so this chance holds until it
    // is set to 1 below.
    config->skillUpgradeData.UpgradePanalShowChance = 0;
    LoadPanel(json::array({Open("upgrd_ShapeShiftDuration", "shift")}));
    StartWithSeed(1);
    EXPECT_FALSE(Obj("Upgrade Panel")->activeFlag());

    config->skillUpgradeData.UpgradePanalShowChance = 1;
    LoadPanel(json::array({Open("upgrd_ShapeShiftDuration", "shift")}));
    StartWithSeed(1);
    ASSERT_TRUE(Obj("Upgrade Panel")->activeFlag());
    Get<engine::Button>("Skip")->onClick.Invoke();
    EXPECT_FALSE(Obj("Upgrade Panel")->activeFlag());

    LoadPanel(json::array({Open("upgrd_ShapeShiftDuration", "shift")}));
    StartWithSeed(1);
    ASSERT_TRUE(Obj("Upgrade Panel")->activeFlag());
    // Raised by hand after a new load, because the skip button has already closed the previous
    // panel.
    EventManager::OnGameStarted.Raise();
    EXPECT_FALSE(Obj("Upgrade Panel")->activeFlag());
    EXPECT_TRUE(Obj("shift")->activeFlag()) << "entries keep their own flags";
}

TEST_F(SkillUpgradeManagerTest, SetRefsGathersTheEntriesAndThePanel) {
    // The file gives the manager no references, and the panel lies under an extra frame, so
    // SetRefs has to search deeper than the direct children.
    json manager = {
        {"name", "Upgrades"},
        {"active", false},
        {"components", json::array({{{"type", "SkillUpgradeManager"}}})},
        {"children",
         json::array(
             {{{"name", "Frame"},
               {"children",
                json::array({{{"name", "Upgrade Panel"},
                              {"children", json::array({Open("upgrd_CharacterMoveSpeed", "move"),
                                                        Open("upgrd_ShapeShiftDuration", "shift")})}}})}}})}};
    Load(json::array({manager}));
    // No frame is stepped in this test, so the draw does not run and the direct calls below are
    // what move the panel.
    Obj("Upgrades")->SetActive(true);
    auto* m = Get<SkillUpgradeManager>("Upgrades");
    m->SetRefs();
    ASSERT_EQ(m->entries().size(), 2u);
    // The gathered entries keep the order in which they stand in the hierarchy.
    EXPECT_EQ(m->entries()[0]->sceneObject().name(), "move");
    EXPECT_EQ(m->entries()[1]->sceneObject().name(), "shift");
    m->ShowUpgradePanel();
    EXPECT_TRUE(Obj("Upgrade Panel")->activeFlag());
    m->CloseUpgradePanel();
    EXPECT_FALSE(Obj("Upgrade Panel")->activeFlag());
}

} // namespace
