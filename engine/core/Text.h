#pragma once

#include <string>

namespace engine::text {

// The shortest text that reads back as the same float: 3 -> "3", 0.1f -> "0.1".
std::string FromFloat(float value);
inline std::string FromBool(bool value) {
    return value ? "True" : "False";
}
inline std::string FromInt(long long value) {
    return std::to_string(value);
}

} // namespace engine::text
