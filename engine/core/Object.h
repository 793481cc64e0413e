#pragma once

#include <cstdint>
#include <memory>

namespace engine {

namespace detail {
struct Life {};
} // namespace detail

// Base of scene objects and components: an identity that weak handles can watch.
class Object {
public:
    Object() : life_(std::make_shared<detail::Life>()), id_(nextId_++) {}
    // A copy is a new object: it gets its own identity.
    Object(const Object&) : Object() {}
    // Assignment keeps each side's identity, so there is nothing to copy or guard.
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    std::uint64_t instanceId() const { return id_; }
    const std::shared_ptr<detail::Life>& life() const { return life_; }

private:
    std::shared_ptr<detail::Life> life_;
    std::uint64_t id_;
    static inline std::uint64_t nextId_ = 1;
};

} // namespace engine
