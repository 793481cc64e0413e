/*
 * Checks asset paths in two ways: StaysInside judges the text alone, while LiesUnder resolves both
 * paths on disk, so links leading out of the folder count too.
 */
#include "engine/render/AssetPath.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace engine::render {

bool StaysInside(std::string_view relative, std::string& why) {
    if (relative.empty()) {
        why = "the path is empty";
        return false;
    }
    // The colon test catches drive forms such as "C:x", which have no leading slash.
    if (relative.front() == '/' || relative.front() == '\\' || relative.find(':') != std::string_view::npos) {
        why = "'" + std::string(relative) + "' is an absolute path (expected one inside the assets folder)";
        return false;
    }
    // Whole parts are compared, so "a/../b" is refused but "a..b" passes; the last part moves
    // start to size + 1, ending the loop.
    for (std::size_t start = 0; start <= relative.size();) {
        std::size_t end = relative.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = relative.size();
        if (relative.substr(start, end - start) == "..") {
            why = "'" + std::string(relative) + "' leaves the assets folder (no '..' allowed)";
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool LiesUnder(const std::string& path, const std::string& root) {
    std::error_code ec;
    const auto p = std::filesystem::weakly_canonical(path, ec);
    if (ec) return false;
    const auto r = std::filesystem::weakly_canonical(root, ec);
    if (ec) return false;
    // Matching by path part keeps /assets2/x from counting as under /assets.
    auto [end, at] = std::mismatch(r.begin(), r.end(), p.begin(), p.end());
    // weakly_canonical keeps a trailing empty part for a root given with a final slash.
    return end == r.end() || (std::next(end) == r.end() && end->empty());
}

} // namespace engine::render
