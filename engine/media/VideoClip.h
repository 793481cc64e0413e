#pragma once

#include "engine/core/Asset.h"

#include <memory>
#include <string>

namespace engine {

// A video for the tutorial: its length and the title card the player draws in its place.
class VideoClip : public Asset {
public:
    VideoClip() = default;
    VideoClip(std::string clipName, float clipLength, std::string card = {})
        : length(clipLength), titleCard(std::move(card)) {
        name = std::move(clipName);
    }
    float length = 0;     // seconds
    float frameRate = 30; // frames per second
    std::string titleCard;
    // The pictures, when the clip has them: a PNG sprite sheet beside the clip's file, its
    // frames left to right and then down, `columns` a row. Without one the title card shows.
    std::string sheet;
    int columns = 0;
    int frameCount = 0;
    static constexpr int kMaxSheetFrames = 100000;
    static constexpr float kMaxFrameRate = 1000;
};

// Reads a clip description from a JSON file: {"length": 4, "frameRate": 30, "titleCard": "...",
// "sheet": "Clip.png", "columns": 8, "frames": 15} (the last three optional, together);
// named after the file's stem. On failure returns null after an error line.
std::shared_ptr<VideoClip> LoadVideoClip(const std::string& path);

} // namespace engine
