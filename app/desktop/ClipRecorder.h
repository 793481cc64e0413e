#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app::desktop {

// Keeps the pictures of a run, shrunk, for a tutorial clip: a PNG sprite sheet and the clip's
// description beside it (videos/<Name>.png and videos/<Name>.json), at frameRate pictures a second.
class ClipRecorder {
public:
    int frameRate = 30;
    static constexpr int kColumns = 8;
    static constexpr int kShrink = 3;

    // A picture of the window, top row first, RGBA.
    void Add(const std::vector<std::uint8_t>& rgba, int width, int height);
    int frames() const { return static_cast<int>(tiles_.size()); }
    // path ends in .png; the description goes beside it, keeping an existing title card.
    bool Save(const std::string& path, std::string& error) const;

private:
    std::vector<std::vector<std::uint8_t>> tiles_;
    int tileW_ = 0, tileH_ = 0;
};

} // namespace app::desktop
