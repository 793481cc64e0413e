/*
 * Registers the level's behaviours under the names scene files use, together with the animator
 * states, scene objects and methods they rely on. After the types come the rules on what the
 * player must be able to reach. All links are plain strings, so renaming a class, field, state or
 * looked-up object means changing its text here too.
 */
#include "game/level/Register.h"

#include "game/LevelRules.h"
#include "game/level/Alarm.h"
#include "game/level/AlarmDisableTimer.h"
#include "game/level/CCTVCam.h"
#include "game/level/Coin.h"
#include "game/level/Collectable.h"
#include "game/level/DisableMesh.h"
#include "game/level/Door.h"
#include "game/level/Enemy.h"
#include "game/level/EnemyAttachment.h"
#include "game/level/FaceArrowScript.h"
#include "game/level/FaceCamera.h"
#include "game/level/HackingPoint.h"
#include "game/level/HandCanvas.h"
#include "game/level/Key.h"
#include "game/level/Laser.h"
#include "game/level/LevelCompleteZone.h"
#include "game/level/MoneyCollection.h"
#include "game/level/PresureTrigger.h"

void RegisterLevelTypes() {
    auto& r = engine::TypeRegistry::instance();
    // UnfollowPlayer and FindPlayerAutomatically are reachable by name, which makes their
    // registered names part of the contract with scenes.
    r.Add<Enemy>("Enemy")
        .Drives({"m_Animator",
                 {"Closing@0", "Hit Reaction@1", "Fall back Death@0"},
                 {"MoveValue:float", "IsMoving:bool"}})
        .Method("UnfollowPlayer", &Enemy::UnfollowPlayer)
        .Method("FindPlayerAutomatically", &Enemy::FindPlayerAutomatically);
    r.Add<Alarm>("Alarm")
        .Drives({"children", {"Empty"}, {"Alarm:trigger"}})
        .Method("DisableAlarm", &Alarm::DisableAlarm)
        .Method("EnableAlarm", &Alarm::EnableAlarm)
        .Method("TurnOffAlarm", &Alarm::TurnOffAlarm)
        .Method("onAlarmTriggered", &Alarm::onAlarmTriggered);
    r.Add<AlarmDisableTimer>("AlarmDisableTimer")
        .Method("ResetTimer", &AlarmDisableTimer::ResetTimer)
        .Method("UpdateTimer", &AlarmDisableTimer::UpdateTimer);
    r.Add<CCTVCam>("CCTVCam");
    r.Add<Laser>("Laser");
    r.Add<Coin>("Coin");
    // The collection must hear every coin's start announcement.
    r.Add<MoneyCollection>("MoneyCollection").Order(-100);
    r.Add<Collectable>("Collectable");
    r.Add<Key>("Key");
    r.Add<Door>("Door").Drives({"m_Animator", {"Open"}, {}});
    // The object name must equal the one HackingPoint::OnStart looks up. FaceArrowScript below
    // looks for "LocationGuid", without the final e, so the two strings are not interchangeable.
    r.Add<HackingPoint>("HackingPoint")
        .FindsObjectNamed("LocationGuide")
        .Method("Hack", &HackingPoint::Hack)
        .Method("Unhack", &HackingPoint::Unhack);
    // These are the two states SetDoorOpen plays on m_DoorAnimator.
    r.Add<LevelCompleteZone>("LevelCompleteZone").Drives({"m_DoorAnimator", {"Open", "Close"}, {}});
    // Here "children" replaces a field name because the plate finds its animator among its
    // children at start.
    r.Add<PresureTrigger>("PresureTrigger").Drives({"children", {"Down", "Up"}, {}});
    r.Add<FaceCamera>("FaceCamera");
    // Without a template in rendere the script logs an error and shows no arrow, so the field is
    // marked as required.
    r.Add<FaceArrowScript>("FaceArrowScript").Requires({"rendere"}).FindsObjectNamed("LocationGuid");
    r.Add<HandCanvas>("HandCanvas");
    r.Add<DisableMesh>("DisableMesh");
    r.Add<EnemyAttachment>("EnemyAttachment")
        .Requires({"Attachment"}) // the copy left behind is all it is for
        .Method("OnEnemyHealthOver", &EnemyAttachment::OnEnemyHealthOver);
    // What a level must let the player walk to; doors open in play.
    LevelRules::For("Enemy").MustBeReachable("Waypoints[]");
    // These types share one plain rule, so another one without special cases needs just its name
    // in this list.
    for (const char* type : {"Coin", "Key", "HackingPoint", "PresureTrigger"})
        LevelRules::For(type).MustBeReachable();
    LevelRules::For("Door").MustBeReachable().OpensInPlay();
    // The exit's animator field is named because, unlike Door, it is passed on to the rule.
    LevelRules::For("LevelCompleteZone").MustBeReachable().OpensInPlay("m_DoorAnimator");
}
