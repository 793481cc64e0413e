/*
 * Picks the store behind the static calls. Bind keeps a bare pointer, so unbind a store before it
 * is destroyed.
 */
#include "engine/storage/PlayerPrefs.h"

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

void PlayerPrefs::Bind(PreferenceStore* store) {
    bound() = store;
}

PreferenceStore& PlayerPrefs::store() {
    return bound() ? *bound() : inMemory();
}

} // namespace engine
