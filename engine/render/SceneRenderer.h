#pragma once

#include "engine/core/Vector2.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/TextPlacement.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {
class World;
class SceneObject;
class TrailRenderer;
class Outline;
class Canvas;
} // namespace engine

namespace engine::render {

// Draws a world as its main camera sees it: every enabled mesh renderer (with outlines, floor
// shadows, particles and trails), then the screen-space canvases and the UI that hangs in the
// world (bars and timers over characters), then the ad network's overlays.
class SceneRenderer {
public:
    // Sprites and textures named in scenes are files under assetRoot.
    explicit SceneRenderer(std::string assetRoot) : assetRoot_(std::move(assetRoot)) {}

    // Into a framebuffer of width x height pixels; the UI spans world.screenSize.
    void Draw(World& world, GlRenderer& gl, int width, int height);

    // Where the close button of the full-screen ad sits (screen units), when one is shown.
    bool AdCloseRect(const World& world, float (&rect)[4]) const;

    Color clearColor{0.16f, 0.18f, 0.22f, 1};

private:
    void DrawMeshes(World& world, GlRenderer& gl);
    void DrawEffects(World& world, GlRenderer& gl, const glm::mat4& view);
    void DrawUi(World& world, GlRenderer& gl);
    void DrawWidget(World& world, GlRenderer& gl, SceneObject& go);
    void DrawWorldUi(World& world, GlRenderer& gl);
    void DrawAds(World& world, GlRenderer& gl);
    // The picture a scene names under assetRoot; a name that leaves the folder is refused once.
    const Texture* AssetTexture(GlRenderer& gl, const std::string& name, const char* key);
    // A picture under the assets (folder "" or "videos/") by its file, looked up without building
    // its path; the key names the field in an error.
    const Texture* Picture(GlRenderer& gl, std::string_view folder, const std::string& file, const char* key);

    struct TrailPoint {
        glm::vec3 position;
        double time;
    };
    struct Trail {
        std::vector<TrailPoint> points;
        bool seen = false;
    };
    struct CanvasOrder {
        int sortingOrder;
        std::size_t root;
        Canvas* canvas;
    };
    std::string assetRoot_;
    std::set<std::string> refused_;
    const GlRenderer* picturesOf_ = nullptr;
    std::map<std::string, const Texture*> pictures_[2]; // by file: the assets', the videos'
    std::map<const TrailRenderer*, Trail> trails_;
    // Scratch of each picture, its room kept from frame to frame.
    std::vector<const Outline*> outlines_;
    std::vector<CanvasOrder> canvases_;
    std::vector<const SceneObject*> canvasOwners_;
};

} // namespace engine::render
