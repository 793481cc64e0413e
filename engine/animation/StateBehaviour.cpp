/*
 * Keeps one program-wide table of factories by name, built on first use; each successful Create
 * hands the caller a new instance to own.
 */
#include "engine/animation/StateBehaviour.h"

namespace engine {

StateBehaviourRegistry& StateBehaviourRegistry::instance() {
    static StateBehaviourRegistry r;
    return r;
}

std::unique_ptr<StateBehaviour> StateBehaviourRegistry::Create(std::string_view name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}

} // namespace engine
