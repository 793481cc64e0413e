// Any text as a preference file: parsing fails cleanly, or what it read writes back and reads
// again to the same file.
#include "engine/storage/PreferenceStore.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::PreferenceStore;
    PreferenceStore::Values values, again;
    std::string why;
    if (!PreferenceStore::Parse(std::string_view(reinterpret_cast<const char*>(data), size), values, why)) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    const std::string text = PreferenceStore::Serialize(values);
    if (!PreferenceStore::Parse(text, again, why) || PreferenceStore::Serialize(again) != text)
        __builtin_trap();
    return 0;
}
