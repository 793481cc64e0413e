/*
 * Checks that level behaviours can be reached by name, as data that stores type and method names
 * needs. RegisterLevelTypes fills the global registry; each name must then yield a type record
 * that creates the right component, and methods of the alarm must be callable by name.
 */
#include "game/level/Register.h"
#include "engine/core/Engine.h"
#include "game/level/Alarm.h"
#include "game/level/Key.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(RegisterTest, EveryBehaviourIsMadeByItsNameAndTheAlarmCanBeBound) {
    RegisterLevelTypes();
    const char* names[] = {"Enemy",
                           "Alarm",
                           "AlarmDisableTimer",
                           "CCTVCam",
                           "Laser",
                           "Coin",
                           "MoneyCollection",
                           "Collectable",
                           "Key",
                           "Door",
                           "HackingPoint",
                           "LevelCompleteZone",
                           "PresureTrigger",
                           "FaceCamera",
                           "FaceArrowScript",
                           "HandCanvas",
                           "DisableMesh",
                           "EnemyAttachment"};
    for (const char* name : names) {
        const TypeInfo* info = TypeRegistry::instance().Find(name);
        // Stops the test on an unknown name, because the record is dereferenced next.
        ASSERT_NE(info, nullptr) << name;
        auto made = info->create();
        EXPECT_TRUE(info->isInstance(*made)) << name;
        const Component& component = *made;
        // Applied to a reference, typeid gives the dynamic type of the created object. Looking
        // that up must lead back to the same record, so name and type agree in both directions.
        EXPECT_EQ(TypeRegistry::instance().Find(typeid(component)), info) << name;
    }

    World world;
    auto* alarm = world.CreateObject("Alarm")->AddComponent<Alarm>();
    world.Step();
    // The flag is checked after each call as well, since a true result alone would not show that
    // the method changed the alarm.
    EXPECT_TRUE(TypeRegistry::instance().Invoke(*alarm, "DisableAlarm"));
    EXPECT_FALSE(alarm->isAlarmTriggerable);
    EXPECT_TRUE(TypeRegistry::instance().Invoke(*alarm, "EnableAlarm"));
    EXPECT_TRUE(alarm->isAlarmTriggerable);
}

} // namespace
