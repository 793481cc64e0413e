// Every game test starts from a fresh install: an empty preference store.
#include "engine/storage/Preferences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FreshPreferences : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        engine::Preferences::Bind(nullptr);
        auto& store = engine::Preferences::store();
        std::vector<std::string> keys;
        for (auto& [key, value] : store.values())
            keys.push_back(key);
        // The keys are gathered first and deleted here, because deleting inside the walk over
        // values() could invalidate its iterators.
        for (auto& key : keys)
            store.DeleteKey(key);
    }
};

// Initialised before the tests run, so the listener is in place for the first one; the listener
// list takes ownership of it.
const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshPreferences);
    return true;
}();

} // namespace
