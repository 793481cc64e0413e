/*
 * Draws one frame of a World through a GlRenderer: meshes, particles and trails seen by the main
 * camera, then a 2D layer with the vignette, labels over world objects, screen canvases and
 * simulated ads. Later 2D parts cover earlier ones, so the order of calls in Draw is the order of
 * layers. Textures are looked up by name through a cache tied to the current GlRenderer. Some
 * state lives from frame to frame, such as trail points and the frames when panels appeared, and
 * entries not met in the current frame are dropped. Optional hooks can change poses and turns or
 * add drawing.
 */
#include "engine/render/SceneRenderer.h"
#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/media/Outline.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/TrailRenderer.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/AssetPath.h"
#include "engine/render/GltfMesh.h"
#include "engine/render/MeshData.h"
#include "engine/services/MobileAds.h"
#include "engine/services/SimulatedAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::render {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

glm::vec3 V(const Vector3& v) {
    return {v.x, v.y, v.z};
}

// The entry of key in a short list searched in turn (a frame's panels, its canvases), made when
// missing; the list keeps its room as entries go, so a panel that shows again allocates nothing.
template <class V>
std::pair<V*, bool> SlotOf(std::vector<std::pair<const SceneObject*, V>>& list, const SceneObject* key,
                           const V& fresh) {
    for (auto& e : list)
        if (e.first == key) return {&e.second, false};
    list.emplace_back(key, fresh);
    // The pointer goes stale once the list grows or is erased from, so callers must be done with
    // it before the next SlotOf on the same list.
    return {&list.back().second, true};
}

// Leaves alpha alone, while Faded changes nothing else; a widget's press tint and its entrance
// fade can so be combined without affecting each other.
Color Mul(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

Color Faded(Color c, float k) {
    return {c.r, c.g, c.b, c.a * k};
}

} // namespace

void SceneRenderer::Draw(World& world, GlRenderer& gl, int width, int height) {
    world.MakeCurrent();
    // A new scene load or another GlRenderer brings in the pictures before drawing starts, so
    // their files are not first read when a widget shows.
    if (world.sceneLoads() != loadsSeen_ || picturesOf_ != &gl) {
        loadsSeen_ = world.sceneLoads();
        PreloadPictures(world, gl);
    }
    // Gathered once a frame and ahead of DrawMeshes, because each view cone drawn there reads
    // walls_.
    WallBoxes(world, walls_);
    gl.BeginFrame(width, height, clearColor);
    Camera* cam = Camera::main();
    if (cam) {
        // The camera's place in the world is built from position and rotation only, so a scale on
        // its object does not distort the view. The quaternion constructor takes w first. The view
        // matrix is the inverse of that placement.
        const Transform& t = cam->transform();
        const Quaternion q = t.rotation();
        glm::mat4 camWorld =
            glm::translate(glm::mat4(1), V(t.position())) * glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
        glm::mat4 view = glm::inverse(camWorld);
        // The aspect comes from the world's screen units, not from the pixel size given to
        // BeginFrame; a screen without height falls back to 1 instead of dividing by zero. In the
        // orthographic case orthographicSize is half the height: 5 with an aspect of 0.5 shows 5
        // across and 10 up.
        float aspect = world.screenSize.y > 0 ? world.screenSize.x / world.screenSize.y : 1;
        glm::mat4 proj = cam->orthographic
                             ? glm::orthoLH_NO(-cam->orthographicSize * aspect,
                                               cam->orthographicSize * aspect, -cam->orthographicSize,
                                               cam->orthographicSize, cam->nearClipPlane, cam->farClipPlane)
                             : glm::perspectiveLH_NO(glm::radians(cam->fieldOfView), aspect,
                                                     cam->nearClipPlane, cam->farClipPlane);
        gl.SetCamera(view, proj);
        DrawMeshes(world, gl);
        DrawEffects(world, gl, view);
        if (effects) effects(gl, view);
        gl.FlushWorld();
    }
    // From here on coordinates are the world's screen units with y going up. Without a camera the
    // vignette and the world labels are left out, and DrawWorldUi relies on that since it uses the
    // camera unchecked; canvases, the overlay hook and ads are drawn either way.
    gl.Begin2D(world.screenSize.x, world.screenSize.y);
    if (cam) DrawVignette(world, gl);
    if (cam) DrawWorldUi(world, gl);
    DrawUi(world, gl);
    if (overlay) overlay(gl);
    DrawAds(world, gl);
    gl.End2D();
}

// Names that would leave the asset root are refused and never reach LoadTexture. Inserting into
// refused_ succeeds only the first time, so the error is logged once per name and not every frame;
// key tells the reader which scene field held the name.
const Texture* SceneRenderer::AssetTexture(GlRenderer& gl, const std::string& name, const char* key) {
    std::string why;
    if (StaysInside(name, why)) return gl.LoadTexture(assetRoot_ + "/" + name);
    if (refused_.insert(name).second)
        Log::Error("renderer: " + assetRoot_ + "/" + name + ", key '" + key + "': " + why);
    return nullptr;
}

void SceneRenderer::DrawMeshes(World& world, GlRenderer& gl) {
    // A mesh takes the outline of the nearest object up its parents that has one.
    outlines_.clear();
    world.ForEachOfType<Outline>([&](Outline& o) { outlines_.push_back(&o); }, true);
    // The nearest Outline decides even when it is not live: the search then ends with no outline
    // and does not go on to one higher up. With no outlines in the world the parents are not
    // walked at all.
    auto outlineOf = [&](const SceneObject& sceneObj) -> const Outline* {
        for (const SceneObject* g = &sceneObj; g && !outlines_.empty(); g = g->parent())
            for (const Outline* o : outlines_)
                if (&o->sceneObject() == g) return o->isLive() ? o : nullptr;
        return nullptr;
    };
    // Stale is given last frame's count of live renderers, so liveRenderers_ may be reset only
    // after this check. The loop below counts it afresh for the next frame.
    if (scenery_.Stale(world, liveRenderers_))
        scenery_.Build(world, gl, [&](const MeshRenderer& r) -> std::optional<MeshData> {
            if (!IsModelFile(r.mesh)) return BuiltInMesh(r.mesh, r.arc);
            std::string error;
            return LoadModelOf(assetRoot_, r, error); // the ordinary path says why, once
        });
    scenery_.BeginFrame();
    liveRenderers_ = 0;
    world.ForEachOfType<MeshRenderer>([&](MeshRenderer& mr) {
        MeshRenderer* r = &mr;
        if (!r->isLive()) return;
        ++liveRenderers_;
        if (IsModelFile(r->mesh) && !gl.HasMesh(r->mesh)) {
            // Loaded once; a file that fails says so once and draws nothing.
            std::string error;
            auto model = LoadModelOf(assetRoot_, *r, error);
            if (!model) Log::Error(error);
            // A failed model is stored as an empty mesh under its name, so the HasMesh test above
            // stops the file from being read again on the next frame.
            gl.AddMesh(r->mesh, model ? *model : MeshData{});
        }
        const Outline* outline = outlineOf(r->sceneObject());
        // An outlined renderer goes past the shared scenery and is drawn by itself, since its
        // MeshDraw is what carries the outline colour.
        if (!outline && scenery_.Covers(*r, this->pose)) return;
        DrawPose pose{ModelOf(r->transform()), r->color};
        // The hook may change the model matrix and the colour before either is used, for view
        // cones as well as for ordinary meshes.
        if (this->pose) this->pose(*r, pose);
        // A fan is not drawn from its mesh but as triangles fitted to this frame's walls. It
        // leaves here, so outline, emissive and round shadow do not apply to it.
        if (r->mesh == "fan") {
            DrawViewCone(gl, pose, r->arc);
            return;
        }
        MeshDraw d;
        d.mesh = r->mesh;
        d.arc = r->arc;
        d.model = pose.model;
        d.color = pose.color;
        d.emissive = r->emissive;
        d.transparent = r->transparent;
        if (outline) d.outline = outline->OutlineColor;
        gl.Draw(d);
        if (r->shadow > 0 && !gl.shadowMap()) {
            // Without the light's shadow map, a round shadow: a dark disc just above the floor.
            glm::vec3 c = V(r->transform().position());
            c.y = 0.03f;
            const int steps = 24;
            // 24 slices of 15 degrees each, around the object's x and z; shadow is the disc's
            // radius.
            for (int i = 0; i < steps; ++i) {
                float a0 = 2 * kPi * static_cast<float>(i) / steps,
                      a1 = 2 * kPi * static_cast<float>(i + 1) / steps;
                glm::vec3 p0 = c + r->shadow * glm::vec3(std::cos(a0), 0, std::sin(a0));
                glm::vec3 p1 = c + r->shadow * glm::vec3(std::cos(a1), 0, std::sin(a1));
                gl.WorldTriangle(c, p0, p1, {0, 0, 0, 0.35f});
            }
        }
    });
    // Runs after the loop, when Covers has been asked about each live renderer without an outline.
    scenery_.Draw(gl);
}

void SceneRenderer::DrawViewCone(GlRenderer& gl, const DrawPose& p, float arc) {
    // The fan's eye and its reach along +Z, laid on the floor where the fan lies.
    const glm::vec3 origin = glm::vec3(p.model * glm::vec4(0, 0, 0, 1));
    // The w of 0 leaves out the translation but keeps rotation and scale, so the vector's length
    // is the cone's reach: a model scaled by 6 gives 6. Clearing y lays it flat.
    glm::vec3 forward = glm::vec3(p.model * glm::vec4(0, 0, 1, 0));
    forward.y = 0;
    // A member, not a local, so its storage is used again by the next cone.
    std::vector<ConeVertex>& tris = cone_;
    ViewConeTriangles(origin, forward, arc, p.color, p.coneFill, coneFillColor, walls_, tris);
    // Every three vertices make one triangle, each with its own colour, which lets the cone fade
    // across a triangle.
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
        gl.WorldTriangle(tris[i].position, tris[i + 1].position, tris[i + 2].position, tris[i].color,
                         tris[i + 1].color, tris[i + 2].color);
}

void SceneRenderer::DrawVignette(World& world, GlRenderer& gl) {
    if (vignette <= 0) return;
    // A quarter disc in each corner, dark at the corner fading out: the corners are where a
    // vignette shows, and blending the whole screen costs a software renderer milliseconds.
    const float W = world.screenSize.x, H = world.screenSize.y, reach = 0.32f * std::min(W, H);
    // Both share the same red, green and blue and differ only in alpha, so the fade does not shift
    // in hue on its way out.
    const Color clear{0.02f, 0.03f, 0.08f, 0}, dark{0.02f, 0.03f, 0.08f, vignette};
    const glm::vec2 corners[4] = {{0, 0}, {W, 0}, {W, H}, {0, H}};
    const int steps = 8;
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < steps; ++i) {
            // Corner c covers the quarter turn that starts at c times 90 degrees: 0 to 90 at the
            // bottom-left, 90 to 180 at the bottom-right, and so on. The order of corners above
            // must match this.
            const float a0 = kPi / 2 * (static_cast<float>(c) + static_cast<float>(i) / steps),
                        a1 = kPi / 2 * (static_cast<float>(c) + static_cast<float>(i + 1) / steps);
            // Corners in turn from the bottom-left: each one's quarter opens into the screen.
            const glm::vec2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
            const glm::vec2 p = corners[c];
            // The corner is passed as both first and last point, which folds the quad into a
            // triangle that is dark at p and clear along the arc.
            gl.Quad2D(p, p + d0 * reach, p + d1 * reach, p, dark, clear, clear, dark);
        }
    }
}

void SceneRenderer::DrawEffects(World& world, GlRenderer& gl, const glm::mat4& view) {
    // Billboards face the camera: its right and up axes in the world.
    glm::mat4 camWorld = glm::inverse(view);
    glm::vec3 right = glm::vec3(camWorld[0]), up = glm::vec3(camWorld[1]);
    world.ForEachOfType<ParticleSystem>([&](ParticleSystem& ps) {
        ParticleSystem* p = &ps;
        if (!p->isLive() || !p->isPlaying()) return;
        glm::vec3 origin = V(p->transform().position());
        // The floor keeps the phase below from dividing by zero.
        const float duration = std::max(p->main.duration, 0.01f);
        for (int i = 0; i < 16; ++i) {
            // Each particle has its own phase, direction and lifetime, all fixed by its index.
            float phase = std::fmod(p->time() / duration + static_cast<float>(i) / 16, 1.0f);
            // Each index turns about 137 degrees further, so neighbours in the sequence fly off in
            // different directions.
            float angle = static_cast<float>(i) * 2.399f;
            glm::vec3 pos = origin + glm::vec3(std::cos(angle) * phase * 1.2f, phase * 1.5f,
                                               std::sin(angle) * phase * 1.2f);
            float s = 0.18f * (1 - phase) + 0.04f;
            Color c{1, 0.85f, 0.3f, 0.9f * (1 - phase)};
            glm::vec3 a = pos - right * s - up * s, b = pos + right * s - up * s,
                      d = pos + right * s + up * s, e = pos - right * s + up * s;
            gl.WorldTriangle(a, b, d, c);
            gl.WorldTriangle(a, d, e, c);
        }
    });
    const double now = world.time();
    // A trail whose renderer is gone (or asleep) forgets its points.
    for (auto& [t, trail] : trails_)
        trail.seen = false;
    // Marks the trails that still exist and makes an entry for each new one. The keys are pointers
    // used only for lookup, so a renderer that is gone is never touched through them.
    world.ForEachOfType<TrailRenderer>([&](TrailRenderer& t) { trails_[&t].seen = true; });
    std::erase_if(trails_, [](const auto& entry) { return !entry.second.seen; });
    world.ForEachOfType<TrailRenderer>([&](TrailRenderer& tr) {
        TrailRenderer* t = &tr;
        auto& pts = trails_[t].points;
        if (t->isLive() && t->emitting) {
            glm::vec3 p = V(t->transform().position());
            // Points are added by distance, not per frame, so a resting object adds none and its
            // trail runs out as the old points expire.
            if (pts.empty() || glm::distance(pts.back().position, p) > 0.05f) pts.push_back({p, now});
        }
        // Points are kept oldest first, so everything before the first one still young enough has
        // expired. When none is young enough the whole trail is erased.
        auto old = std::find_if(pts.begin(), pts.end(),
                                [&](const TrailPoint& q) { return now - q.time <= t->time; });
        pts.erase(pts.begin(), old);
        // A ribbon: each segment widened sideways to the view, fading towards its tail.
        glm::vec3 forward = -glm::vec3(camWorld[2]);
        for (std::size_t i = 1; i < pts.size(); ++i) {
            glm::vec3 a = pts[i - 1].position, b = pts[i].position;
            // The cross product is at right angles to both the segment and the view axis, which
            // turns the ribbon's flat side to the camera; the sign of forward only swaps the two
            // edges. A segment that points along the view has almost no such direction and is
            // skipped, since normalizing it would divide by nearly zero.
            glm::vec3 side = glm::cross(b - a, forward);
            if (glm::length(side) < 1e-5f) continue;
            side = glm::normalize(side) * 0.12f;
            // Fades by position in the list: with 5 points the four segments get 0.2, 0.4, 0.6 and
            // 0.8, so alpha rises from 0.12 at the tail to 0.48 at the head.
            float k = static_cast<float>(i) / static_cast<float>(pts.size());
            Color c{0.8f, 0.9f, 1, 0.6f * k};
            gl.WorldTriangle(a - side, a + side, b + side, c);
            gl.WorldTriangle(a - side, b + side, b - side, c);
        }
    });
}

const Texture* SceneRenderer::Picture(GlRenderer& gl, std::string_view folder, const std::string& file,
                                      const char* key) {
    // The cached pointers came from the previous GlRenderer, so none may be used with a new one.
    if (picturesOf_ != &gl) {
        for (auto& p : pictures_)
            p.clear();
        picturesOf_ = &gl;
    }
    // One map serves the asset root and the other any named folder, and each is keyed by file name
    // alone. That keeps a sprite and a video sheet of the same name apart, but a second named
    // folder would need a map of its own.
    auto& known = pictures_[folder.empty() ? 0 : 1];
    if (auto it = known.find(file); it != known.end()) return it->second;
    const Texture* t = AssetTexture(gl, std::string(folder) + file, key);
    // A null result is remembered too, so a picture that could not be had is not tried again each
    // time its widget is drawn.
    known.emplace(file, t);
    return t;
}

// Folder and file must be the same as those DrawWidget passes to Picture, or the early load fills
// an entry that drawing never looks up. Whether a component is live is not asked, so widgets that
// show later are covered as well.
void SceneRenderer::PreloadPictures(World& world, GlRenderer& gl) {
    world.ForEachOfType<Image>(
        [&](Image& img) {
            if (!img.sprite.empty()) Picture(gl, "", img.sprite, "Image.sprite");
        },
        true);
    world.ForEachOfType<RawImage>(
        [&](RawImage& raw) {
            if (!raw.texture.empty()) Picture(gl, "", raw.texture, "RawImage.texture");
        },
        true);
    world.ForEachOfType<VideoPlayer>(
        [&](VideoPlayer& v) {
            if (v.clip && !v.clip->sheet.empty()) Picture(gl, "videos/", v.clip->sheet, "VideoClip.sheet");
        },
        true);
}

void SceneRenderer::DrawUi(World& world, GlRenderer& gl) {
    // Screen canvases at the roots, by sorting order, then in the scenes' order.
    canvases_.clear();
    // Only canvases without a parent start a walk; whatever lies below them is reached through
    // DrawWidget.
    world.ForEachOfType<Canvas>([&](Canvas& c) {
        if (c.isLive() && c.screenSpace() && !c.sceneObject().parent())
            canvases_.push_back({c.sortingOrder, world.RootIndex(c.sceneObject()), &c});
    });
    std::sort(canvases_.begin(), canvases_.end(), [](const CanvasOrder& a, const CanvasOrder& b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.root < b.root;
    });
    const std::int64_t now = world.frameCount();
    for (const CanvasOrder& c : canvases_) {
        SceneObject& root = c.canvas->sceneObject();
        auto [seen, fresh] = SlotOf(canvasSeen_, &root, now);
        // A canvas is new when it was not drawn in the previous frame: last seen at 40, it is new
        // at 42 but not at 41.
        const bool canvasIsNew = fresh || *seen < now - 1;
        *seen = now;
        // These two members tell DrawWidget, deep in its recursion, which object's direct children
        // are panels and whether they should make an entrance.
        drawingCanvas_ = &root;
        canvasIsNew_ = canvasIsNew;
        DrawWidget(world, gl, root, {});
    }
    drawingCanvas_ = nullptr;
    // Done after the last canvas, when every panel on show has stamped its entry. A panel hidden
    // for a frame loses its entry here and so makes its entrance again when it returns.
    std::erase_if(panels_, [&](const auto& e) { return e.second.drawn != now; });
    std::erase_if(canvasSeen_, [&](const auto& e) { return e.second != now; });
}

SceneRenderer::Squeeze SceneRenderer::PanelEntrance(World& world, const SceneObject& panel,
                                                    bool canvasIsNew) {
    const std::int64_t now = world.frameCount();
    // On a new canvas the start is put 1000 frames back, so its panels stand in place at once.
    // Only a panel that appears on a canvas already showing slides in.
    auto [it, fresh] = SlotOf(panels_, &panel, Shown{canvasIsNew ? now - 1000 : now, now});
    it->drawn = now;
    // A quarter second, easing out.
    const float k = std::clamp(static_cast<float>(now - it->since) / 15.0f, 0.0f, 1.0f);
    const float ease = 1 - (1 - k) * (1 - k);
    Squeeze s;
    s.oy = -(1 - ease) * 80;
    s.alpha = ease;
    return s;
}

// Draws an object's own components first and its children after them, so children lie on top.
// squeeze carries the shift, scale and fade of the ancestors down the tree; an inactive object
// ends its whole branch.
void SceneRenderer::DrawWidget(World& world, GlRenderer& gl, SceneObject& sceneObj, Squeeze squeeze) {
    if (!sceneObj.activeInScene()) return;
    if (auto* rt = sceneObj.GetComponent<UiRect>()) {
        ScreenRect r = squeeze.Apply(rt->screenRect());
        float tint = 1;
        if (auto* b = sceneObj.GetComponent<Button>(); b && b->isLive()) {
            const Input& in = world.input();
            if (!b->interactable)
                tint = 0.55f;
            else if (in.primaryPressed && r.Contains(in.pointerPosition)) {
                // Pressed: a little darker and smaller, with everything on it.
                tint = 0.8f;
                squeeze = squeeze.About(r.x + r.width / 2, r.y + r.height / 2, 0.93f);
                // Starts again from the unsqueezed rectangle, because the new squeeze already
                // contains the old one; applying it to r would count the entrance twice.
                r = squeeze.Apply(rt->screenRect());
            }
        }
        WidgetTurn turn{sceneObj.transform().eulerAngles().z};
        // The hook can replace the angle taken from the transform and can ask for a smear.
        if (this->turn) this->turn(sceneObj, turn);
        if (auto* img = sceneObj.GetComponent<Image>(); img && img->isLive()) {
            const Texture* tex = img->sprite.empty() ? nullptr : Picture(gl, "", img->sprite, "Image.sprite");
            const Color c = Faded(Mul(img->color, tint), squeeze.alpha);
            const float f = img->fillAmount();
            // The order matters: a sliced picture that is completely filled comes first, then a
            // turned picture, and the fill methods take what is left, including images without a
            // texture.
            if (img->slice > 0 && tex && f >= 1)
                NineSlice(gl, r, *tex, img->slice * squeeze.k, c);
            else if (std::fabs(turn.degrees) > 0.01f && tex &&
                     img->fillMethod != Image::FillMethod::Radial360)
                Turned(gl, r, turn, tex, c);
            else
                switch (img->fillMethod) {
                case Image::FillMethod::Horizontal:
                    // Rectangle and texture are cut by the same share, so a part-filled picture is
                    // cropped, not squashed.
                    gl.Rect(r.x, r.y, r.width * f, r.height, c, tex, {0, 0, f, 1});
                    break;
                case Image::FillMethod::Vertical:
                    // Fills from the bottom. Picture rows start at the top, so a fill of 0.25
                    // shows the rows from 0.75 to 1.
                    gl.Rect(r.x, r.y, r.width, r.height * f, c, tex, {0, 1 - f, 1, 1});
                    break;
                case Image::FillMethod::Radial360:
                    // A turned pie starts its sweep turned as much (a wheel's segment).
                    gl.Radial(r.x, r.y, r.width, r.height, f, c, turn.degrees);
                    break;
                }
        }
        if (auto* raw = sceneObj.GetComponent<RawImage>(); raw && raw->isLive()) {
            const Texture* tex =
                raw->texture.empty() ? nullptr : Picture(gl, "", raw->texture, "RawImage.texture");
            gl.Rect(r.x, r.y, r.width, r.height, Faded(Mul(raw->color, tint), squeeze.alpha), tex);
        }
        if (auto* s = sceneObj.GetComponent<Slider>(); s && s->isLive()) {
            gl.Rect(r.x, r.y, r.width, r.height, {0.1f, 0.1f, 0.12f, 0.8f});
            // The bar sits 4 units inside its background on each side, hence the 8 taken off width
            // and height.
            gl.Rect(r.x + 4, r.y + 4, (r.width - 8) * s->normalizedValue(), r.height - 8,
                    {0.95f, 0.75f, 0.2f, 1});
        }
        if (auto* v = sceneObj.GetComponent<VideoPlayer>(); v && v->isLive()) {
            gl.Rect(r.x, r.y, r.width, r.height, {0.05f, 0.05f, 0.07f, 1});
            const Texture* sheet = v->clip && !v->clip->sheet.empty()
                                       ? Picture(gl, "videos/", v->clip->sheet, "VideoClip.sheet")
                                       : nullptr;
            if (sheet) {
                const VideoClip& c = *v->clip;
                // Rounds up so that a last row which is only partly used counts: 10 frames in 4
                // columns make 3 rows. Both columns and frameCount must be at least 1 here.
                const int rows = (c.frameCount + c.columns - 1) / c.columns;
                const auto frame =
                    static_cast<int>(std::clamp<std::int64_t>(v->frame(), 0, c.frameCount - 1));
                const float u = 1.0f / static_cast<float>(c.columns), w = 1.0f / static_cast<float>(rows);
                // Frames run left to right, then down: with 4 columns and 3 rows, frame 6 is
                // column 2 of row 1, so u goes from 0.5 to 0.75 and v from 1/3 to 2/3.
                const float col = static_cast<float>(frame % c.columns),
                            row = static_cast<float>(frame / c.columns);
                gl.Rect(r.x, r.y, r.width, r.height, Color::white(), sheet,
                        {col * u, row * w, (col + 1) * u, (row + 1) * w});
            } else if (v->clip) {
                // Without a sheet the clip shows a progress strip along the bottom and its title
                // card. The lower bound on the length keeps fmod and the division away from zero.
                const float len = std::max(v->clip->length, 1e-3f);
                gl.Rect(r.x, r.y, r.width * static_cast<float>(std::fmod(v->time(), len) / len), 10,
                        {0.9f, 0.9f, 0.9f, 1});
                ForEachPlacedLine(gl.font(), v->clip->titleCard, 54, 4, r.x, r.y, r.width, r.height,
                                  [&](float x, float baseline, std::string_view line) {
                                      gl.TextLine(line, x, baseline, 54, {1, 1, 1, 1});
                                  });
            }
        }
        if (auto* t = sceneObj.GetComponent<Text>(); t && t->isLive() && !t->text.empty()) {
            // The font size follows the squeeze, so a label shrinks along with its pressed button.
            const auto size = static_cast<float>(t->fontSize) * squeeze.k;
            const Color color = Faded(Mul(t->color, tint), squeeze.alpha);
            ForEachPlacedLine(gl.font(), t->text, size, static_cast<int>(t->alignment), r.x, r.y, r.width,
                              r.height, [&](float x, float baseline, std::string_view line) {
                                  gl.TextLine(line, x, baseline, size, color);
                              });
        }
        if (auto* j = sceneObj.GetComponent<Joystick>(); j && j->isLive()) {
            // The base sits where the finger landed; at rest it waits low in the middle of its area.
            Vector2 o = j->dragging() ? j->origin()
                                      : Vector2{r.x + r.width / 2, r.y + std::min(r.height / 2, 380.0f)};
            const float reach = j->reach() > 0 ? j->reach() : 110;
            const float alpha = j->dragging() ? 0.55f : 0.3f;
            gl.Disc(o.x, o.y, reach, {0, 0, 0, alpha * 0.5f});
            gl.Disc(o.x, o.y, reach, {1, 1, 1, alpha}, true);
            Vector2 d = j->Direction();
            // The knob's centre moves from the base's centre by the direction times the reach.
            gl.Disc(o.x + d.x * reach, o.y + d.y * reach, reach * 0.42f, {1, 1, 1, alpha + 0.25f});
        }
    }
    // Only direct children of the canvas being drawn get an entrance; deeper objects inherit the
    // squeeze. The active check comes before PanelEntrance because that call records the panel as
    // shown, and a hidden panel would use up its entrance unseen.
    for (auto& child : sceneObj.children())
        DrawWidget(world, gl, *child,
                   &sceneObj == drawingCanvas_ && child->activeInScene()
                       ? PanelEntrance(world, *child, canvasIsNew_)
                       : squeeze);
}

void SceneRenderer::NineSlice(GlRenderer& gl, const ScreenRect& r, const Texture& tex, float border,
                              Color c) {
    // Corners keep their shape; edges stretch one way, the middle both.
    const float b = std::min({border, r.width / 2, r.height / 2});
    // The border as a share of the picture: 16 on a picture 64 wide gives 0.25, so the columns
    // split at 0, 0.25, 0.75 and 1. The cap of 0.5 keeps the two sides from crossing.
    const float u = std::min(0.5f, border / static_cast<float>(std::max(tex.width, 1)));
    const float v = std::min(0.5f, border / static_cast<float>(std::max(tex.height, 1)));
    const float xs[4] = {r.x, r.x + b, r.x + r.width - b, r.x + r.width};
    const float ys[4] = {r.y, r.y + b, r.y + r.height - b, r.y + r.height};
    const float us[4] = {0, u, 1 - u, 1};
    const float vs[4] = {1, 1 - v, v, 0}; // the picture's rows run top first
    // Row j = 0 is the bottom of the screen and takes the bottom of the picture. Patches without
    // width or height, such as the middle when the borders meet, are skipped.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                gl.Rect(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j], c, &tex,
                        {us[i], vs[j + 1], us[i + 1], vs[j]});
}

void SceneRenderer::Turned(GlRenderer& gl, const ScreenRect& r, const WidgetTurn& turn, const Texture* tex,
                           Color c) {
    const glm::vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    const float hw = r.width / 2, hh = r.height / 2;
    auto draw = [&](float degrees, Color k) {
        const float a = glm::radians(degrees), ca = std::cos(a), sa = std::sin(a);
        // Rotates a corner given relative to the centre; positive degrees turn counter-clockwise,
        // as y goes up.
        auto at = [&](float x, float y) { return centre + glm::vec2{x * ca - y * sa, x * sa + y * ca}; };
        gl.Quad2D(at(-hw, -hh), at(hw, -hh), at(hw, hh), at(-hw, hh), k, k, k, k, tex);
    };
    // A fast turn smears: fainter copies where it was a moment ago, the farthest first.
    constexpr int kCopies = 4;
    // At 90 degrees with a smear of 20 the copies lie at 70, 75, 80 and 85 degrees with 0.1, 0.2,
    // 0.3 and 0.4 of the alpha, and the full picture covers them last.
    if (std::fabs(turn.smear) > 1)
        for (int i = kCopies; i > 0; --i)
            draw(turn.degrees - turn.smear * static_cast<float>(i) / kCopies,
                 Faded(c, 0.5f * (1 - static_cast<float>(i) / (kCopies + 1))));
    draw(turn.degrees, c);
}

void SceneRenderer::DrawWorldUi(World& world, GlRenderer& gl) {
    Camera* cam = Camera::main();
    // What hangs in the world is what no canvas holds, up its parents.
    canvasOwners_.clear();
    // Collected before the two passes below, since both ask onCanvas to leave out what DrawUi
    // handles.
    world.ForEachOfType<Canvas>([&](Canvas& c) { canvasOwners_.push_back(&c.sceneObject()); }, true);
    auto onCanvas = [&](const SceneObject& sceneObj) {
        for (const SceneObject* g = &sceneObj; g; g = g->parent())
            if (std::find(canvasOwners_.begin(), canvasOwners_.end(), g) != canvasOwners_.end()) return true;
        return false;
    };
    world.ForEachOfType<Image>([&](Image& image) {
        Image* img = &image;
        if (!img->isLive() || onCanvas(img->sceneObject())) return;
        Vector3 s = cam->WorldToScreen(img->transform().position());
        if (s.z <= 0) return;
        const float f = img->fillAmount();
        // An image in the world is drawn as a gauge of fixed screen size, whatever its distance;
        // only its fill and colour are used. A radial one becomes a pie on a dark disc, the others
        // a bar that at a fill of 0.5 covers 85 of its 170 units from the left.
        if (img->fillMethod == Image::FillMethod::Radial360) {
            gl.Disc(s.x, s.y, 46, {0, 0, 0, 0.5f});
            gl.Radial(s.x - 40, s.y - 40, 80, 80, f, img->color);
        } else {
            const float w = 170, h = 26;
            gl.Rect(s.x - w / 2 - 4, s.y - h / 2 - 4, w + 8, h + 8, {0, 0, 0, 0.6f});
            gl.Rect(s.x - w / 2, s.y - h / 2, w * f, h, img->color);
        }
    });
    // Labels over things in the world (a panel's countdown) sit centred on their object.
    world.ForEachOfType<Text>([&](Text& text) {
        Text* t = &text;
        if (!t->isLive() || t->text.empty() || onCanvas(t->sceneObject())) return;
        Vector3 s = cam->WorldToScreen(t->transform().position());
        if (s.z <= 0) return;
        const auto size = static_cast<float>(t->fontSize);
        // The box of 400 by 100 is centred on the object's screen point. Each line is drawn twice,
        // first a dark copy 2 units right and down, so the label stays readable over bright
        // ground.
        ForEachPlacedLine(gl.font(), t->text, size, 4, s.x - 200, s.y - 50, 400, 100,
                          [&](float x, float baseline, std::string_view line) {
                              gl.TextLine(line, x + 2, baseline - 2, size, {0, 0, 0, 0.7f});
                              gl.TextLine(line, x, baseline, size, t->color);
                          });
    });
}

// Gives the close button's place as left, bottom, width and height, and leaves rect untouched when
// it returns false. DrawAds draws its button from the same answer, so the button seen and the
// rectangle reported agree.
bool SceneRenderer::AdCloseRect(const World& world, float (&rect)[4]) const {
    auto& net = ads::MobileAds::network();
    const auto& showing = net.showing();
    if (!showing) return false;
    const auto& sim = net.settings().simulation(showing->format);
    const std::int64_t shown = world.frameCount() - showing->openedFrame;
    // The close button comes after a third of the ad's time; a rewarded ad's once the reward is in.
    const bool ready = showing->format == ads::AdFormat::Rewarded ? showing->rewardEarned
                                                                  : shown >= sim.closeAfterFrames / 3;
    if (!ready) return false;
    const float size = 150; // a fingertip on a phone (48 CSS px of 390)
    // On a screen of 1080 by 1920 the button's lower left corner is at 890, 1710, which leaves 40
    // units to the right and 60 above.
    rect[0] = world.screenSize.x - size - 40;
    rect[1] = world.screenSize.y - size - 60;
    rect[2] = size;
    rect[3] = size;
    return true;
}

namespace {

// A banner across the screen's top or bottom edge, 150 units high (the UI keeps clear of it).
void BannerPlace(const ads::BannerView& banner, Vector2 screen, float (&rect)[4]) {
    rect[2] = screen.x;
    rect[3] = 150;
    rect[0] = 0;
    rect[1] = banner.position() == ads::AdPosition::Top ? screen.y - rect[3] : 0;
}

} // namespace

// Reports the first visible banner only. The visitor has no way to stop the iteration, so found
// makes it pass over the rest; rect is not written when there is none.
bool SceneRenderer::BannerRect(const World& world, float (&rect)[4]) {
    bool found = false;
    ads::MobileAds::network().ForEachVisibleBanner([&](const ads::BannerView& banner) {
        if (!found) BannerPlace(banner, world.screenSize, rect);
        found = true;
    });
    return found;
}

void SceneRenderer::DrawAds(World& world, GlRenderer& gl) {
    auto& net = ads::MobileAds::network();
    const float W = world.screenSize.x, H = world.screenSize.y;
    net.ForEachVisibleBanner([&](const ads::BannerView& banner) {
        float r[4];
        BannerPlace(banner, world.screenSize, r);
        const float h = r[3], y = r[1];
        gl.Rect(0, y, W, h, {0.97f, 0.97f, 0.93f, 1});
        // The thin line runs along the edge that faces the rest of the screen: the lower edge of a
        // top banner, the upper edge of a bottom one.
        gl.Rect(0, y + (banner.position() == ads::AdPosition::Top ? 0 : h - 4), W, 4, {0.6f, 0.6f, 0.6f, 1});
        gl.Rect(24, y + 40, 70, 70, {0.95f, 0.7f, 0.1f, 1});
        gl.TextLine("Ad", 36, y + 62, 34, {0.2f, 0.2f, 0.2f, 1});
        gl.TextLine("Test banner ad", 120, y + 60, 44, {0.2f, 0.2f, 0.25f, 1});
    });
    const auto& showing = net.showing();
    if (!showing) return;
    const bool rewarded = showing->format == ads::AdFormat::Rewarded;
    const auto& sim = net.settings().simulation(showing->format);
    // Covers the whole screen, banners included, so this part must follow them.
    gl.Rect(0, 0, W, H, {0.08f, 0.1f, 0.16f, 0.97f});
    gl.Rect(80, H * 0.35f, W - 160, H * 0.35f, {0.2f, 0.45f, 0.85f, 1});
    ForEachPlacedLine(gl.font(), rewarded ? "Rewarded test ad" : "Test ad", 80, 4, 80, H * 0.35f, W - 160,
                      H * 0.35f, [&](float x, float baseline, std::string_view l) {
                          gl.TextLine(l, x, baseline, 80, {1, 1, 1, 1});
                      });
    gl.TextLine(showing->adUnitId, 80, H * 0.3f, 34, {0.7f, 0.7f, 0.8f, 1});
    if (rewarded) {
        // Frames left become seconds at 60 a second, rounded up: 61 frames show as 2 s and 60 as 1
        // s. The lower bound keeps an overdue reward from showing a negative time.
        const std::int64_t left = sim.rewardAfterFrames - (world.frameCount() - showing->openedFrame);
        std::string line =
            showing->rewardEarned
                ? "Reward: " + std::to_string(static_cast<int>(sim.rewardAmount)) + " " + sim.rewardType
                : "Reward in " + std::to_string(std::max<std::int64_t>(0, (left + 59) / 60)) + " s";
        ForEachPlacedLine(gl.font(), line, 64, 4, 0, H * 0.18f, W, 120,
                          [&](float x, float baseline, std::string_view l) {
                              gl.TextLine(l, x, baseline, 64, {1, 0.85f, 0.3f, 1});
                          });
    }
    float r[4];
    if (AdCloseRect(world, r)) {
        gl.Disc(r[0] + r[2] / 2, r[1] + r[3] / 2, r[2] / 2, {1, 1, 1, 0.9f});
        ForEachPlacedLine(gl.font(), "×", 90, 4, r[0], r[1], r[2], r[3],
                          [&](float x, float baseline, std::string_view l) {
                              gl.TextLine(l, x, baseline, 90, {0.1f, 0.1f, 0.1f, 1});
                          });
    }
}

} // namespace engine::render
