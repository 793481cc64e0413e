#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Animator;
class FieldVisitor;

// What a state behaviour is told about the state it belongs to.
struct AnimatorStateInfo {
    std::string name;
    int nameHash = 0;
    float length = 0;         // seconds of the state's clip
    float normalizedTime = 0; // 1 per pass through the clip
    bool IsName(std::string_view n) const { return name == n; }
};

// A script attached to a controller state. Each animator gets its own instances.
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void OnEnterState(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void OnExitState(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    // The fields a controller file can set.
    virtual void VisitFields(FieldVisitor&) {}
};

// State behaviour classes by name, so controller files can attach them.
class StateBehaviourRegistry {
public:
    using Factory = std::function<std::unique_ptr<StateBehaviour>()>;

    static StateBehaviourRegistry& instance();

    template <class T> void Add(std::string name) {
        factories_[std::move(name)] = [] { return std::unique_ptr<StateBehaviour>(std::make_unique<T>()); };
    }
    // Null for a name never added.
    std::unique_ptr<StateBehaviour> Create(std::string_view name) const;
    bool Has(std::string_view name) const { return factories_.find(name) != factories_.end(); }

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

} // namespace engine
