#pragma once

#include "engine/core/Object.h"

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

// A multicast callback list. Subscribers are (owner, handler) pairs kept in subscription order.
// A raise calls the subscribers present when it began, once each, even if they unsubscribe
// meanwhile; one removed before the raise began is not called. Subscribers that are engine
// objects and have been destroyed are skipped.
template <class... Args> class Event {
public:
    template <class T> void Subscribe(T* owner, void (T::*method)(Args...)) { Add(MakeEntry(owner, method)); }
    template <class T> void Unsubscribe(T* owner, void (T::*method)(Args...)) {
        Remove(MakeKey(owner, method));
    }
    // A handler that is not a member function, identified by (owner, tag).
    void Subscribe(const void* owner, const void* tag, std::function<void(Args...)> fn) {
        Entry e;
        e.key = KeyFor(owner, tag);
        e.fn = std::move(fn);
        Add(std::move(e));
    }
    void Unsubscribe(const void* owner, const void* tag) { Remove(KeyFor(owner, tag)); }
    // The do-nothing subscriber some lists start with.
    void SubscribeNoop() {
        Subscribe(&noopTag_, &noopTag_, [](Args...) {});
    }
    static Event WithNoop() {
        Event e;
        e.SubscribeNoop();
        return e;
    }

    void Raise(Args... args) const {
        // Keeps this raise's list alive and unchanged whatever the handlers do.
        std::shared_ptr<const std::vector<Entry>> snapshot = list_;
        if (!snapshot) return;
        for (const Entry& e : *snapshot) {
            if (e.tracked && e.life.expired()) continue;
            e.fn(args...);
        }
    }
    void operator()(Args... args) const { Raise(args...); }

    bool empty() const { return !list_ || list_->empty(); }
    std::size_t count() const { return list_ ? list_->size() : 0; }
    void Clear() { list_.reset(); }
    template <class T> bool Contains(T* owner, void (T::*method)(Args...)) const {
        return Find(MakeKey(owner, method)) >= 0;
    }

private:
    using Key = std::array<unsigned char, 32>;
    struct Entry {
        Key key{};
        std::function<void(Args...)> fn;
        std::weak_ptr<detail::Life> life;
        bool tracked = false;
    };

    static Key KeyFor(const void* owner, const void* tag) {
        Key k{};
        std::memcpy(k.data(), &owner, sizeof owner);
        std::memcpy(k.data() + 8, &tag, sizeof tag);
        return k;
    }
    template <class T> static Key MakeKey(T* owner, void (T::*method)(Args...)) {
        static_assert(sizeof method <= 16, "member function pointer too large for the key");
        Key k{};
        const void* o = owner;
        std::memcpy(k.data(), &o, sizeof o);
        std::memcpy(k.data() + 16, &method, sizeof method);
        return k;
    }
    template <class T> static Entry MakeEntry(T* owner, void (T::*method)(Args...)) {
        Entry e;
        e.key = MakeKey(owner, method);
        e.fn = [owner, method](Args... args) { (owner->*method)(args...); };
        if constexpr (std::is_base_of_v<Object, T>) {
            e.life = static_cast<const Object*>(owner)->life();
            e.tracked = true;
        }
        return e;
    }
    int Find(const Key& key) const {
        if (!list_) return -1;
        for (int i = static_cast<int>(list_->size()) - 1; i >= 0; --i)
            if ((*list_)[i].key == key) return i;
        return -1;
    }
    // The list to change: copied only while a raise walks it, so a thousand subscribers
    // joining one by one cost no thousand copies.
    std::vector<Entry>& Writable() {
        if (!list_)
            list_ = std::make_shared<std::vector<Entry>>();
        else if (list_.use_count() > 1)
            list_ = std::make_shared<std::vector<Entry>>(*list_);
        return *list_;
    }
    void Add(Entry e) { Writable().push_back(std::move(e)); }
    // Removes the last entry with this key, as multicast delegates do.
    void Remove(const Key& key) {
        int i = Find(key);
        if (i < 0) return;
        std::vector<Entry>& list = Writable();
        list.erase(list.begin() + i);
    }

    std::shared_ptr<std::vector<Entry>> list_;
    static inline char noopTag_ = 0;
};

// A class's own event: anyone may subscribe and unsubscribe, only Owner raises it.
template <class Owner, class... Args> class OwnedEvent {
public:
    template <class T> void Subscribe(T* owner, void (T::*method)(Args...)) {
        event_.Subscribe(owner, method);
    }
    template <class T> void Unsubscribe(T* owner, void (T::*method)(Args...)) {
        event_.Unsubscribe(owner, method);
    }
    void Subscribe(const void* owner, const void* tag, std::function<void(Args...)> fn) {
        event_.Subscribe(owner, tag, std::move(fn));
    }
    void Unsubscribe(const void* owner, const void* tag) { event_.Unsubscribe(owner, tag); }
    template <class T> bool Contains(T* owner, void (T::*method)(Args...)) const {
        return event_.Contains(owner, method);
    }
    bool empty() const { return event_.empty(); }
    std::size_t count() const { return event_.count(); }

private:
    friend Owner;
    void Raise(Args... args) const { event_.Raise(args...); }
    void SubscribeNoop() { event_.SubscribeNoop(); }
    void Clear() { event_.Clear(); }
    Event<Args...> event_;
};

} // namespace engine
