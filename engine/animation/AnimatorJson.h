#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

// Bad controller or clip data; the message names the key path and what was expected.
class AnimationDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// {"length": 1.2, "loop": false, "events": [{"time": 0.4, "method": "Hit", "arg": 3}]}
std::shared_ptr<AnimationClip> AnimationClipFromJson(const nlohmann::json& j, std::string name = {});

// {"parameters": [{"name": "Speed", "type": "Float", "default": 0}],
//  "layers": [{"name": "Base", "defaultState": "Idle",
//              "states": [{"name": "Idle", "clip": "idle" or {clip}, "speed": 1,
//                          "behaviours": [{"type": "PlaySoundEnter", "volume": 0.5}]}],
//              "transitions": [{"from": "Idle", "to": "Run", "exitTime": 0.9, "offset": 0,
//                               "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold":
//                               0.1}]}],
//              "anyStateTransitions": [{"to": "Hit", "canTransitionToSelf": false, "conditions": [...]}]}]}
// Clips named by a string come from resolveClip. Condition modes: If, IfNot, Greater, Less,
// Equals, NotEqual. State behaviours come from the state behaviour registry; their other keys
// set their fields.
std::shared_ptr<AnimatorController> AnimatorControllerFromJson(const nlohmann::json& j,
                                                               const ClipResolver& resolveClip = {},
                                                               std::string name = {});

} // namespace engine
