#include "engine/ui/UiSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiRect.h"

#include <algorithm>

namespace engine {

void UiSystem::Add(Joystick& j) {
    if (std::find(joysticks_.begin(), joysticks_.end(), &j) == joysticks_.end()) joysticks_.emplace_back(&j);
}

void UiSystem::Remove(Joystick& j) {
    // While the sticks are tracked the entry stays, and goes once they are done.
    if (tracking_) return;
    std::erase_if(joysticks_, [&](const Ref<Joystick>& r) { return r.get() == &j || !r; });
}

void UiSystem::Input(World& world) {
    engine::Input& in = world.input();

    std::vector<Ref<SceneObject>> clicks;
    clicks.swap(in.clicks);
    for (auto& ref : clicks) {
        SceneObject* go = ref.get();
        if (!go) continue; // destroyed since it was queued
        Button* b = go->GetComponent<Button>();
        if (!b) {
            Log::Error("click on '" + go->name() + "': the object has no button");
            continue;
        }
        b->Click();
    }

    if (in.primaryDown && !in.pointerConsumed) {
        // The last button in scene order is drawn on top, so it takes the press.
        Button* hit = nullptr;
        for (Button* b : world.FindAll<Button>())
            if (auto* r = b->GetComponent<UiRect>();
                r && b->isLive() && r->screenRect().Contains(in.pointerPosition))
                hit = b;
        if (hit) {
            in.pointerConsumed = true;
            hit->Click();
        }
    }

    // The sticks listed when tracking began; those added meanwhile go to the end of the list.
    tracking_ = true;
    const std::size_t n = joysticks_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Joystick* s = joysticks_[i].get(); s && s->TrackPointer(in)) in.pointerConsumed = true;
    tracking_ = false;
    std::erase_if(joysticks_, [](const Ref<Joystick>& r) { return !r || !r->isLive(); });
}

} // namespace engine
