#pragma once

#include "engine/core/Color.h"
#include "engine/render/Font.h"
#include "engine/render/MeshData.h"

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::render {

// A texture on the GPU.
struct Texture {
    unsigned id = 0;
    int width = 0, height = 0;
};

// Where a mesh is drawn and how it looks. The mesh's name is read when the world is flushed,
// so it must live until then (a renderer's own field, a literal).
struct MeshDraw {
    std::string_view mesh;
    float arc = 90; // the fan's opening
    glm::mat4 model{1};
    Color color;
    bool emissive = false;
    bool transparent = false;
    // An outline hull around the mesh (alpha 0: none).
    Color outline{0, 0, 0, 0};
    // A part of the mesh: indexCount of its indices from firstIndex (-1: to its end).
    int firstIndex = 0, indexCount = -1;
};

// OpenGL ES 3.0 drawing: lit meshes, unlit translucent shapes in the world, and a 2D layer on
// top (rectangles, textures, text). The caller owns the context and makes it current first.
//
// The world is drawn in FlushWorld from what the frame queued: with a shadow map, first the
// key light's depth of the queued casters, all in one draw; then opaque meshes sorted by mesh
// (what lies on the floor last), one instanced draw per mesh, closed ones with their far sides
// culled; then the outline hulls; then the floor marks; then the translucent meshes farthest
// first, a run of the same mesh in one draw. The camera and the light are one uniform buffer a
// frame; instances and 2D vertices go into two streaming buffers, orphaned once a frame; text
// and flat shapes share the font's atlas, so the 2D layer breaks its batch only for a picture of
// its own.
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders and loads the font; false with a message.
    bool Init(const std::string& fontPath, std::string& error);
    const char* glVersion() const;

    // The key light's shadows from a depth map `texels` wide, drawn from the light over what the
    // camera sees each frame (0: none, the caller draws cheaper shadows of its own). False with a
    // message, and no map, when this GPU cannot draw into one.
    bool SetShadowMap(int texels, std::string& error);
    bool shadowMap() const { return shadowTexels_ > 0; }

    // A mesh drawn by the name it is given here (a model file's), besides the built-in shapes.
    bool HasMesh(std::string_view name) const { return named_.find(name) != named_.end(); }
    void AddMesh(const std::string& name, const MeshData& data);

    // --- a frame: the world first, then the 2D layer
    void BeginFrame(int width, int height, Color clear);
    void SetCamera(const glm::mat4& view, const glm::mat4& projection);
    // Queued until FlushWorld: opaque by mesh, transparent (or alpha < 1) farthest first.
    void Draw(const MeshDraw& d);
    // Unlit, blended triangles in world space (fans, shadows, beams), drawn in FlushWorld.
    void WorldTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, Color color);
    // The same with a colour at each corner, blended across.
    void WorldTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, Color ca, Color cb,
                       Color cc);
    void FlushWorld();

    // 2D: coordinates in units of `size`, origin at the bottom-left.
    void Begin2D(float width, float height);
    void Rect(float x, float y, float w, float h, Color color, const Texture* texture = nullptr,
              glm::vec4 uv = {0, 0, 1, 1});
    // A pie of the disc in (x, y, w, h) from 12 o'clock clockwise, `amount` of the turn.
    // turnDegrees turns its start counter-clockwise.
    void Radial(float x, float y, float w, float h, float amount, Color color, float turnDegrees = 0);
    void Disc(float cx, float cy, float radius, Color color, bool ring = false);
    void Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, Color color);
    // A quad a-b-c-d (counter-clockwise from the bottom-left) with a colour at each corner,
    // the texture (if any) laid upright on it.
    void Quad2D(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, Color ca, Color cb, Color cc, Color cd,
                const Texture* texture = nullptr);
    // One line at the pen (x = left, y = baseline), size in units.
    void TextLine(std::string_view line, float x, float baseline, float size, Color color);
    void End2D();
    const Font& font() const { return font_; }

    // A PNG from a file, cached by path; null (error logged once) when it cannot be read.
    const Texture* LoadTexture(const std::string& path);
    // A texture from RGBA pixels, replaced when the key is loaded again.
    const Texture* UploadTexture(const std::string& key, int width, int height, const std::uint8_t* rgba);

    // Waits until the GPU has drawn everything asked so far.
    void Finish() const;
    // The frame as drawn, top row first, RGBA.
    std::vector<std::uint8_t> ReadPixels() const;
    bool SavePng(const std::string& path, std::string& error) const;
    int width() const { return width_; }
    int height() const { return height_; }

    glm::vec3 lightDirection = glm::normalize(glm::vec3(-0.4f, -1.0f, 0.5f));
    glm::vec3 lightColor{0.85f, 0.85f, 0.8f};
    glm::vec3 ambient{0.38f, 0.4f, 0.46f};
    bool toon = true;
    // How much of the key light a shadow takes away (1: all of it).
    float shadowStrength = 0.7f;

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0, cbo = 0;
        int count = 0;
        bool colored = false;
        bool ccw = false;    // its triangles wind counter-clockwise about their normals
        bool closed = false; // they close a shape: its inside never shows
        // For the shadow map: its triangles' corners, the sum of each one's normals, its box.
        std::vector<glm::vec3> corners, faces;
        glm::vec3 lo{0}, hi{0};
    };
    struct Vertex2 {
        float x, y, z, u, v, r, g, b, a;
    };
    // One drawn copy of a mesh, as the mesh shader reads it per instance.
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
        float emissive, vertexColor, unused;
    };
    struct Queued {
        int mesh;
        int firstIndex, indexCount; // the part of the mesh drawn
        bool mirrored;              // its matrix turns the mesh inside out
        Instance instance;
    };
    struct ShadowMapTarget {
        unsigned texture = 0, framebuffer = 0;
    };
    // A run of instances of one mesh (or one part of it), drawn in one call.
    struct Run {
        int mesh;
        int firstIndex, indexCount;
        bool mirrored;
        int first, count;
    };
    // A buffer written from the start of each frame onwards, its storage orphaned once a frame.
    struct StreamBuffer {
        unsigned id = 0;
        std::size_t capacity = 0, used = 0;
        // Where the bytes went (offset), growing the storage when they do not fit.
        std::size_t Write(const void* data, std::size_t bytes);
        void Orphan();
    };
    static bool MakeShadowMap(ShadowMapTarget& m, int texels, std::string& error);
    int MeshFor(std::string_view name, float arc);
    GpuMesh Upload(const MeshData& data);
    static void Release(GpuMesh& m);
    static Instance MakeInstance(const glm::mat4& model, const glm::mat3& normal, Color color, bool emissive,
                                 bool vertexColor);
    // Sorts the keys and appends their items to the frame's instances, a run per mesh.
    void QueueRuns(std::vector<std::uint64_t>& keys, const std::vector<Queued>& items);
    // Culled: only the faces turned to the camera (opaque runs).
    void DrawRuns(std::size_t from, std::size_t to, std::size_t instanceBase, unsigned program,
                  bool cull = false);
    // The casters' depth as the key light sees them, into the shadow map.
    void DrawShadowMap(const glm::mat4& lightViewProjection);
    // The frame's own target cleared, once, when it is first drawn into.
    void ClearTarget();
    // Empties the frame's queued meshes and their sort keys.
    void ClearQueued();
    void Push(const Vertex2& v) { batch_.push_back(v); }
    void UseTexture(const Texture* t, bool alphaOnly);
    void FlushBatch();

    int width_ = 0, height_ = 0;
    // The lit meshes without and with the shadow map, the 2D layer, the map's depth.
    unsigned meshProgram_ = 0, shadowedProgram_ = 0, flatProgram_ = 0, depthProgram_ = 0;
    // The flat program's uniforms, found once at link time.
    int flatMatrix_ = -1, flatAlphaOnly_ = -1;
    unsigned frameUbo_ = 0, batchVao_ = 0, casterVao_ = 0;
    StreamBuffer instances_, vertices_;
    Texture fontTexture_;
    const Texture* batchTexture_ = nullptr;
    bool batchAlpha_ = false;
    glm::mat4 viewProj_{1}, matrix2D_{1};
    Color clear_;
    bool cleared_ = true;
    bool leftHanded_ = false; // the camera's view, as SetCamera gave it
    int target_ = 0;          // the framebuffer the frame is drawn into
    ShadowMapTarget shadow_;
    int shadowTexels_ = 0;
    glm::vec3 eye_{0};
    std::vector<Vertex2> batch_;
    std::vector<Vertex2> worldTris_;
    // This frame's meshes; the keys order them (mesh, then arrival; or depth, then arrival).
    std::vector<Queued> opaque_, hulls_, transparent_;
    std::vector<std::uint64_t> opaqueKeys_, hullKeys_, transparentKeys_;
    // The shadow map's casters this frame, in the world: three corners a triangle.
    std::vector<glm::vec3> casterVertices_;
    std::vector<Instance> frameInstances_;
    std::vector<Run> runs_;
    std::vector<Font::Quad> quads_;
    std::vector<GpuMesh> meshes_;
    std::map<std::string, int, std::less<>> named_;
    std::map<int, int> fans_; // by whole degrees
    std::map<std::string, std::unique_ptr<Texture>> textures_;
    Font font_;
};

// A straightforward PNG write of RGBA rows (top first); false with a message.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);

} // namespace engine::render
