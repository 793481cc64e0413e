/*
 * Holds a non-owning pointer to the bound store and falls back to one static in-memory store while
 * it is null.
 */
#include "engine/storage/Preferences.h"

namespace engine {

namespace {
PreferenceStore*& bound() {
    static PreferenceStore* s = nullptr;
    return s;
}
PreferenceStore& inMemory() {
    static PreferenceStore s;
    return s;
}
} // namespace

void Preferences::Bind(PreferenceStore* store) {
    bound() = store;
}

PreferenceStore& Preferences::store() {
    return bound() ? *bound() : inMemory();
}

} // namespace engine
