#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace engine {

// FNV-1a over 64 bits: small, and the same on every machine. For checksums and for noticing a
// change, never for security.
struct Fnv1a {
    std::uint64_t value = 14695981039346656037ull;

    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            value ^= b[i];
            value *= 1099511628211ull;
        }
    }
    // Sixteen lower-case hex digits.
    std::string Hex() const {
        char out[17];
        std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(value));
        return out;
    }
    static std::string HexOf(std::string_view text) {
        Fnv1a h;
        h.Bytes(text.data(), text.size());
        return h.Hex();
    }
};

} // namespace engine
