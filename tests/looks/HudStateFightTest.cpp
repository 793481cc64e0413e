// The two fights a player must win, played by the recorded solutions' screen presses: the guard
// falls, and where it takes more than one blow the HUD shows its health going down on the way.
#include "app/runner/Session.h"
#include "game/level/Enemy.h"
#include "game/looks/GameLooks.h"
#include "support/SolutionRun.h"

#include <gtest/gtest.h>

namespace {

struct Fight {
    const char* solution;
    int scene, frames;
    int guardHealth; // the fought guard's full health
    int shownHealth; // the health its bar shows between blows (0: one blow fells it)
};

class HudStateFightTest : public ::testing::TestWithParam<Fight> {};

TEST_P(HudStateFightTest, TheGuardFallsWithItsHealthShownAsItDrops) {
    const Fight& f = GetParam();
    support::SolutionRun run(f.solution, f.scene, f.frames);
    app::Session session;
    app::looks::GameLooks looks;
    ASSERT_TRUE(session.Open(run.options));
    bool fell = false, shown = false;
    for (int i = 0; i < f.frames; ++i) {
        session.world().Step();
        looks.Apply(session.world());
        for (const auto& g : looks.hud().guards)
            shown = shown || (g.showHealth && g.maxHealth == f.guardHealth && g.health == f.shownHealth);
        for (Enemy* e : session.world().FindAll<Enemy>())
            fell = fell || (e->MaxHealth == f.guardHealth && e->IsDead);
    }
    session.Close(true);
    EXPECT_TRUE(fell) << f.solution << ": the guard with " << f.guardHealth << " health did not fall";
    if (f.shownHealth > 0) {
        EXPECT_TRUE(shown) << "its bar never showed " << f.shownHealth << " / " << f.guardHealth;
    }
}

INSTANTIATE_TEST_SUITE_P(LessonAndLevel, HudStateFightTest,
                         ::testing::Values(Fight{"tutorial5-complete.json", 0, 2164, 20, 0},
                                           Fight{"level8-complete.json", 1, 11686, 40, 20}),
                         [](const auto& info) { return info.index == 0 ? "Lesson5" : "Level8"; });

} // namespace
