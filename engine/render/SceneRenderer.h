#pragma once

#include "engine/core/Vector2.h"
#include "engine/render/DrawPose.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Scenery.h"
#include "engine/render/TextPlacement.h"
#include "engine/render/ViewCone.h"
#include "engine/ui/UiRect.h"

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

// Draws a world as its main camera sees it: every enabled mesh renderer (with outlines, the
// light's shadows or round ones under things, particles and trails), then the screen-space canvases and the
// UI that hangs in the world (bars and timers over characters), then the ad network's overlays.
class SceneRenderer {
public:
    // Sprites and textures named in scenes are files under assetRoot.
    explicit SceneRenderer(std::string assetRoot) : assetRoot_(std::move(assetRoot)) {}

    // Into a framebuffer of width x height pixels; the UI spans world.screenSize.
    void Draw(World& world, GlRenderer& gl, int width, int height);

    // Where the close button of the full-screen ad sits (screen units), when one is shown.
    bool AdCloseRect(const World& world, float (&rect)[4]) const;
    // Where the banner ad is drawn (x, y, width, height in screen units), when one shows.
    static bool BannerRect(const World& world, float (&rect)[4]);

    Color clearColor{0.16f, 0.18f, 0.22f, 1};
    // Drawing-only changes to each renderer's pose and colour (none: as the scene has them).
    PoseHook pose;
    // And to a UI picture's turn.
    WidgetTurnHook turn;
    // More to draw in the world (puffs, bursts), before the translucent pass; gets the view.
    std::function<void(GlRenderer&, const glm::mat4&)> effects;
    // What a view cone fills toward as its capture countdown runs.
    Color coneFillColor{1, 0.16f, 0.1f, 0.55f};
    // Drawn over the UI, under the ads (a level's celebration).
    std::function<void(GlRenderer&)> overlay;
    // A subtle darkening toward the screen's corners (0: none).
    float vignette = 0.45f;

private:
    void DrawMeshes(World& world, GlRenderer& gl);
    void DrawViewCone(GlRenderer& gl, const DrawPose& p, float arc);
    void DrawVignette(World& world, GlRenderer& gl);
    void DrawEffects(World& world, GlRenderer& gl, const glm::mat4& view);
    void DrawUi(World& world, GlRenderer& gl);
    // Every picture the scene's widgets name, inactive ones too: none is read from disk mid-play.
    void PreloadPictures(World& world, GlRenderer& gl);
    // A shrink a pressed button gives everything drawn on it: p -> o + p k.
    struct Squeeze {
        float ox = 0, oy = 0, k = 1;
        float alpha = 1; // a panel fading in
        ScreenRect Apply(const ScreenRect& r) const {
            return {ox + r.x * k, oy + r.y * k, r.width * k, r.height * k};
        }
        // Then a shrink by s about (cx, cy).
        Squeeze About(float cx, float cy, float s) const {
            return {cx * (1 - s) + s * ox, cy * (1 - s) + s * oy, s * k, alpha};
        }
    };
    void DrawWidget(World& world, GlRenderer& gl, SceneObject& sceneObj, Squeeze squeeze);
    Squeeze PanelEntrance(World& world, const SceneObject& panel, bool canvasIsNew);
    void NineSlice(GlRenderer& gl, const ScreenRect& r, const Texture& tex, float border, Color c);
    void Turned(GlRenderer& gl, const ScreenRect& r, const WidgetTurn& turn, const Texture* tex, Color c);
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
    std::uint64_t loadsSeen_ = 0; // the world's scene loads when the pictures were preloaded
    std::map<std::string, const Texture*> pictures_[2]; // by file: the assets', the videos'
    std::map<const TrailRenderer*, Trail> trails_;
    // Scratch of each picture, its room kept from frame to frame.
    std::vector<const Outline*> outlines_;
    std::vector<CanvasOrder> canvases_;
    std::vector<const SceneObject*> canvasOwners_;
    // The walls that cut view cones, gathered once a frame.
    std::vector<WallBox> walls_;
    // The level's scenery, merged at its load; the live renderers of the last picture.
    Scenery scenery_;
    std::size_t liveRenderers_ = 0;
    std::vector<ConeVertex> cone_; // one view cone's triangles
    // When each panel (a screen canvas's child) began to show, and the frame it was last drawn:
    // a panel that appears slides up and fades in; one there from its canvas's first frame does not.
    struct Shown {
        std::int64_t since, drawn;
    };
    std::vector<std::pair<const SceneObject*, Shown>> panels_;
    // The frame each root canvas was last drawn.
    std::vector<std::pair<const SceneObject*, std::int64_t>> canvasSeen_;
    const SceneObject* drawingCanvas_ = nullptr;
    bool canvasIsNew_ = false;
};

} // namespace engine::render
