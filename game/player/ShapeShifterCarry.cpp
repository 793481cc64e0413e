// The shape-shifter's carrying of props: detection ahead, pick up, put down.
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/CloneableObject.h"
#include "game/player/ShapeShifter.h"

using engine::SceneObject;
using engine::Vector3;

void ShapeShifter::LookForObjectToCarry() {
    if (!m_ObjectCarryingPosition)
        m_ObjectCarryingPosition = sceneObject().FindChild("Object Carry Position");
    // While something is carried, Carriable is left alone and still points at that prop, which is
    // how onCarriableObjectClicked recognises a second tap on it.
    if (IsCaptured || isShapeShifted || carriedObject) return;
    engine::Transform& me = transform();
    // A world-aligned cube, not turned with the character, swept along its facing.
    engine::RayHit hit;
    float h = CastCarriableRange;
    if (engine::Physics::BoxCast(me.position(), Vector3(h, h, h), me.forward(), hit,
                                 carriableDetectionDistance, engine::Layers::GetMask({"Carriable"}))) {
        SceneObject& found = hit.collider->sceneObject();
        auto* prop = found.GetComponent<CloneableObject>();
        // The call also starts the prop's blink, so simply facing it gives the player the cue.
        Carriable = prop ? prop->CheckIfCarriable() : nullptr;
        engine::Log::Info(Carriable ? Carriable->name() : std::string("null"));
    } else {
        Carriable = nullptr;
    }
}

// A free player can act only on the prop found ahead: the first tap picks it up, and a tap while
// it hangs at the carry point puts it down. When captured or disguised, the tap can only put down.
void ShapeShifter::onCarriableObjectClicked(SceneObject* obj) {
    if (!IsCaptured && !isShapeShifted) {
        if (!Carriable || Carriable.get() != obj) return;
        if (!m_ObjectCarryingPosition || Carriable->parent() != m_ObjectCarryingPosition.get()) {
            CarryObject();
            return;
        }
    }
    StopCarryingObject();
}

void ShapeShifter::CarryObject() {
    if (!Carriable) return;
    if (!m_ObjectCarryingPosition) {
        engine::Log::Error(
            "ShapeShifter on " + sceneObject().name() +
            ": no carry point (m_ObjectCarryingPosition or a child named \"Object Carry Position\")");
        return;
    }
    // Removed so that physics does not act on the prop in hand; StopCarryingObject has a kinematic
    // body added again.
    if (auto* body = Carriable->GetComponent<engine::Rigidbody>()) engine::Destroy(body);
    carriedObject = Carriable;
    engine::Transform& t = carriedObject->transform();
    // Read before the prop is moved to the carry point, since its original height is lost after
    // that.
    CarryingObhectsOriginalYpos = t.position().y;
    t.SetParent(&m_ObjectCarryingPosition->transform(), true);
    t.SetLocalPosition(Vector3::zero());
    t.SetUp(Vector3::up());
    if (m_Animator) m_Animator->SetBool("isCarrying", true);
}

void ShapeShifter::StopCarryingObject() {
    if (!carriedObject) return;
    engine::Transform& t = carriedObject->transform();
    t.SetParent(nullptr, true);
    // Back at the height it was picked up from, whatever the floor below the carry point.
    Vector3 at = m_ObjectCarryingPosition ? m_ObjectCarryingPosition->transform().position() : t.position();
    // A prop picked up at height 0.4 and released with the carry point at (3, 1.2, 5) lands at (3,
    // 0.4, 5).
    t.SetPosition({at.x, CarryingObhectsOriginalYpos, at.z});
    if (auto* prop = carriedObject->GetComponent<CloneableObject>()) prop->Addrigidbody();
    // Clearing this lets detection resume and makes answersTaps return false again.
    carriedObject = nullptr;
    if (m_Animator) m_Animator->SetBool("isCarrying", false);
}

void ShapeShifter::OnTapped() {
    if (carriedObject) StopCarryingObject();
}
