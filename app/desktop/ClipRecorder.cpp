/*
 * Collects shrunken pictures in memory and lays them out as one sprite sheet with a JSON
 * description. Add fixes the tile size with the first picture and appends one tile for each later
 * picture of that size. Save leaves the tiles untouched, writes the sheet first and the
 * description only once the sheet is written.
 */
#include "app/desktop/ClipRecorder.h"
#include "engine/render/GlRenderer.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace app::desktop {

void ClipRecorder::Add(const std::vector<std::uint8_t>& rgba, int width, int height) {
    // Whole blocks only: a picture 1000 wide gives tiles 333 wide, and the last column of pixels
    // is left out.
    const int w = width / kShrink, h = height / kShrink;
    if (w <= 0 || h <= 0) return;
    if (tiles_.empty()) {
        tileW_ = w;
        tileH_ = h;
    }
    if (w != tileW_ || h != tileH_) return; // the window changed size: keep the clip's size
    std::vector<std::uint8_t> tile(static_cast<std::size_t>(w) * h * 4);
    // Each tile pixel is the mean of a kShrink x kShrink block.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < kShrink; ++dy)
                    for (int dx = 0; dx < kShrink; ++dx)
                        sum +=
                            rgba[(static_cast<std::size_t>(y * kShrink + dy) * width + x * kShrink + dx) * 4 +
                                 c];
                tile[(static_cast<std::size_t>(y) * w + x) * 4 + c] =
                    static_cast<std::uint8_t>(sum / (kShrink * kShrink));
            }
    tiles_.push_back(std::move(tile));
}

bool ClipRecorder::Save(const std::string& path, std::string& error) const {
    namespace fs = std::filesystem;
    if (tiles_.empty()) {
        error = path + ": the run drew no pictures for the clip";
        return false;
    }
    if (fs::path(path).extension() != ".png") {
        error = path + ": a clip's sheet is a .png file";
        return false;
    }
    // A short clip gets a narrower sheet: 5 frames make 5 columns and 1 row, 20 frames make 8
    // columns and (20 + 7) / 8 = 3 rows. The empty check above keeps columns from being 0.
    const int n = frames(), columns = std::min(kColumns, n), rows = (n + columns - 1) / columns;
    const int W = columns * tileW_, H = rows * tileH_;
    // Zero-filled, so cells after the last frame stay transparent.
    std::vector<std::uint8_t> sheet(static_cast<std::size_t>(W) * H * 4, 0);
    for (int i = 0; i < n; ++i) {
        const int ox = (i % columns) * tileW_, oy = (i / columns) * tileH_;
        for (int y = 0; y < tileH_; ++y)
            std::copy_n(tiles_[static_cast<std::size_t>(i)].data() + static_cast<std::size_t>(y) * tileW_ * 4,
                        tileW_ * 4, sheet.data() + (static_cast<std::size_t>(oy + y) * W + ox) * 4);
    }
    if (!engine::render::WritePng(path, W, H, sheet, error)) return false;

    const fs::path description = fs::path(path).replace_extension(".json");
    nlohmann::json clip = nlohmann::json::object();
    // The old description has to be read before the output stream below truncates it. Parsing does
    // not throw here: broken JSON gives a value that is not an object, and the title card is then
    // dropped.
    if (std::ifstream in(description); in) {
        auto old = nlohmann::json::parse(in, nullptr, false);
        if (old.is_object() && old.contains("titleCard")) clip["titleCard"] = old["titleCard"];
    }
    clip["length"] = static_cast<double>(n) / frameRate;
    clip["frameRate"] = frameRate;
    clip["sheet"] = fs::path(path).filename().string();
    clip["columns"] = columns;
    clip["frames"] = n;
    std::ofstream out(description, std::ios::binary | std::ios::trunc);
    out << clip.dump(2) << '\n';
    // A failed open also shows up here, as the stream is already in a failed state.
    if (!out.flush()) {
        error = description.string() + ": cannot write the clip's description";
        return false;
    }
    return true;
}

} // namespace app::desktop
