#include "engine/render/GlRenderer.h"
#include "engine/core/Log.h"
#include "engine/render/MeshData.h"
#include "engine/render/PictureFile.h"
#include "engine/render/ShadowFit.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <optional>

namespace engine::render {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The frame's camera and light, shared by the mesh shaders (std140; vec3s padded to vec4).
#define DECOY_FRAME_BLOCK                                                                                    \
    "layout(std140) uniform Frame {\n"                                                                       \
    "    highp mat4 uViewProj;\n"                                                                            \
    "    highp mat4 uLightViewProj;\n"                                                                       \
    "    highp vec4 uLightDir;\n"                                                                            \
    "    highp vec4 uLightColor;\n"                                                                          \
    "    highp vec4 uAmbient; // w: toon shading on\n"                                                       \
    "    highp vec4 uShadow; // x: a map, y: normal offset (m), z: a texel of it, w: strength\n"             \
    "};\n"

struct FrameBlock {
    float viewProj[16];
    float lightViewProj[16];
    float lightDir[4];
    float lightColor[4];
    float ambient[4];
    float shadow[4];
};

// The lit meshes' shaders, compiled twice: with the key light's shadow map (SHADOWS 1) and
// without it. Without, no fragment pays for the lookups: a software renderer runs both sides of
// a branch.
const char* kMeshVs = DECOY_FRAME_BLOCK R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
// Per instance: its place, its normals' matrix, its colour, emissive and vertex-colour flags.
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormalMat;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec2 iLook;
out vec3 vNormal;
out vec4 vColor;
#if SHADOWS
out highp vec3 vShadow;
#endif
flat out float vEmissive;
void main() {
    vNormal = iNormalMat * aNormal;
    vColor = iColor * mix(vec4(1.0), aColor, iLook.y);
    vEmissive = iLook.x;
    vec4 world = iModel * vec4(aPos, 1.0);
#if SHADOWS
    // Looked up a little off the surface, along its normal: a lit face does not shadow itself.
    vec3 lifted = world.xyz + normalize(vNormal) * uShadow.y;
    vShadow = (uLightViewProj * vec4(lifted, 1.0)).xyz * 0.5 + 0.5;
#endif
    gl_Position = uViewProj * world;
}
)";

const char* kMeshFs = "precision mediump float;\n" DECOY_FRAME_BLOCK R"(
in vec3 vNormal;
in vec4 vColor;
flat in float vEmissive;
out vec4 fragColor;
#if SHADOWS
uniform highp sampler2DShadow uShadowMap;
in highp vec3 vShadow;
// How much of the key light reaches here: one filtered lookup of the map, the mean of the four
// texels' tests around it (an edge a texel soft). Beyond the map, all of it.
float KeyLight() {
    if (any(lessThan(vShadow, vec3(0.0))) || any(greaterThan(vShadow, vec3(1.0)))) return 1.0;
    return 1.0 - uShadow.w * (1.0 - texture(uShadowMap, vShadow));
}
#else
float KeyLight() {
    return 1.0;
}
#endif
void main() {
    vec3 n = normalize(vNormal);
    float facing = dot(n, -uLightDir.xyz);
    float d = max(facing, 0.0), unlit = 0.0;
    if (uAmbient.w > 0.5) {
        d = d > 0.55 ? 1.0 : (d > 0.15 ? 0.6 : 0.25);
        unlit = 0.25;
    }
    // In a shadow a face is lit most of the way toward one turned away from the light.
    if (facing > 0.0 && vEmissive < 0.5) d = mix(unlit, d, KeyLight());
    vec4 base = vColor;
    // Hemisphere ambient: a cool sky above, a darker warm-violet floor bounce below.
    vec3 ambient = mix(uAmbient.rgb * vec3(0.72, 0.66, 0.7), uAmbient.rgb * vec3(1.0, 1.05, 1.18), n.y * 0.5 + 0.5);
    vec3 lit = base.rgb * (ambient + uLightColor.rgb * d);
    fragColor = vec4(mix(lit, base.rgb * 1.2, vEmissive), base.a);
}
)";

// The shadow map's pass: the casters' triangles, already in the world, as the light sees them.
const char* kDepthVs = "#version 300 es\n" DECOY_FRAME_BLOCK R"(
layout(location = 0) in vec3 aPos;
void main() {
    gl_Position = uLightViewProj * vec4(aPos, 1.0);
}
)";

const char* kDepthFs = R"(#version 300 es
precision mediump float;
void main() {}
)";

#undef DECOY_FRAME_BLOCK

const char* kFlatVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPos, 1.0);
}
)";

const char* kFlatFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uAlphaOnly;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    if (uAlphaOnly == 1) t = vec4(1.0, 1.0, 1.0, t.r);
    fragColor = t * vColor;
}
)";

constexpr GLuint kFrameBinding = 0;
constexpr GLint kShadowUnit = 1; // the shadow map's texture unit; everything else uses unit 0
// What lies no higher than this lies on the floor: it casts no shadow anyone could see.
constexpr float kGround = 0.05f;
constexpr GLuint kInstanceLocation = 3; // iModel; the instance attributes follow it
constexpr GLuint kInstanceAttributes = 9;

unsigned Compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

unsigned Link(const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        return 0;
    }
    return p;
}

void MakeTexture(Texture& t, int w, int h, GLenum internal, GLenum format, const void* data) {
    if (!t.id) glGenTextures(1, &t.id);
    t.width = w;
    t.height = h;
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, data);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Whether triangles (three corners each) close a shape: each edge one way is met by as many the
// other way. An open one (a barrel's lip) shows its inside and is never culled.
bool Closed(const std::vector<glm::vec3>& corners) {
    using Edge = std::array<float, 6>;
    std::vector<Edge> edges;
    edges.reserve(corners.size());
    for (std::size_t t = 0; t + 2 < corners.size(); t += 3)
        for (std::size_t k = 0; k < 3; ++k) {
            const glm::vec3 a = corners[t + k], b = corners[t + (k + 1) % 3];
            if (a != b) edges.push_back({a.x, a.y, a.z, b.x, b.y, b.z});
        }
    std::sort(edges.begin(), edges.end());
    for (auto e = edges.begin(); e != edges.end();) {
        const auto same = std::upper_bound(e, edges.end(), *e);
        const Edge back{(*e)[3], (*e)[4], (*e)[5], (*e)[0], (*e)[1], (*e)[2]};
        const auto [from, to] = std::equal_range(edges.begin(), edges.end(), back);
        if (to - from != same - e) return false;
        e = same;
    }
    return !edges.empty();
}

} // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        error = path + ": no picture to write";
        return false;
    }
    // Encoded in memory and written here: stb's own file writer checks none of its writes, so a
    // full disk would leave an empty file reported as written.
    std::string png;
    const auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
        error = path + ": cannot encode the PNG file";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": cannot write the PNG file: " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size() && std::fflush(f) == 0;
    const int why = errno;
    if (std::fclose(f) != 0 || !written) {
        error = path + ": cannot write the PNG file: " + std::strerror(written ? errno : why);
        return false;
    }
    return true;
}

// The shadow map's depth texture (texels a side) and the framebuffer that draws into it, bound to
// its unit. 16 bits of depth: over the few tens of metres the map spans, well under a millimetre.
bool GlRenderer::MakeShadowMap(ShadowMapTarget& m, int texels, std::string& error) {
    if (!m.texture) glGenTextures(1, &m.texture);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, m.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, texels, texels, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    // Linear with a comparison: each lookup is already the mean of four texels' tests.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glActiveTexture(GL_TEXTURE0);
    if (texels <= 1) return true;
    GLint drawing = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawing);
    if (!m.framebuffer) glGenFramebuffers(1, &m.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.texture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawing));
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", status);
    error = std::string("renderer: cannot draw into a ") + std::to_string(texels) + " x " +
            std::to_string(texels) + " depth texture (framebuffer status " + code + ")";
    return false;
}

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    // The context may be gone already when the platform shuts down first; GL ignores names it
    // does not know, so deleting is safe while it is current.
    for (auto& m : meshes_)
        Release(m);
    for (auto& [k, t] : textures_)
        if (t) glDeleteTextures(1, &t->id); // a picture that did not load is kept as null
    glDeleteTextures(1, &fontTexture_.id);
    glDeleteVertexArrays(1, &batchVao_);
    glDeleteBuffers(1, &vertices_.id);
    glDeleteBuffers(1, &instances_.id);
    glDeleteBuffers(1, &frameUbo_);
    glDeleteProgram(meshProgram_);
    glDeleteProgram(flatProgram_);
    glDeleteProgram(shadowedProgram_);
    glDeleteProgram(depthProgram_);
    glDeleteVertexArrays(1, &casterVao_);
    glDeleteTextures(1, &shadow_.texture);
    glDeleteFramebuffers(1, &shadow_.framebuffer);
}

bool GlRenderer::SetShadowMap(int texels, std::string& error) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    texels = std::clamp(texels, 0, static_cast<int>(largest));
    shadowTexels_ = 0;
    if (texels > 1 && MakeShadowMap(shadow_, texels, error)) {
        shadowTexels_ = texels;
        return true;
    }
    // None, or none that draws: back to the one texel that keeps the sampler whole.
    std::string ignored;
    MakeShadowMap(shadow_, 1, ignored);
    return texels <= 1;
}

const char* GlRenderer::glVersion() const {
    return reinterpret_cast<const char*>(glGetString(GL_VERSION));
}

bool GlRenderer::Init(const std::string& fontPath, std::string& error) {
    for (const bool shadows : {false, true}) {
        const std::string head =
            std::string("#version 300 es\n#define SHADOWS ") + (shadows ? "1" : "0") + "\n";
        unsigned& program = shadows ? shadowedProgram_ : meshProgram_;
        program = Link((head + kMeshVs).c_str(), (head + kMeshFs).c_str(), error);
        if (!program) return false;
    }
    flatProgram_ = Link(kFlatVs, kFlatFs, error);
    if (!flatProgram_) return false;
    depthProgram_ = Link(kDepthVs, kDepthFs, error);
    if (!depthProgram_) return false;
    // What the shaders are asked for is found here, once; a frame only sets values.
    for (const unsigned program : {meshProgram_, shadowedProgram_, depthProgram_}) {
        const GLuint frame = glGetUniformBlockIndex(program, "Frame");
        if (frame == GL_INVALID_INDEX) {
            error = "shader: a mesh program has no Frame block";
            return false;
        }
        glUniformBlockBinding(program, frame, kFrameBinding);
    }
    glUseProgram(shadowedProgram_);
    glUniform1i(glGetUniformLocation(shadowedProgram_, "uShadowMap"), kShadowUnit);
    // A map is always bound, one texel when there are no shadows: a shadow sampler must find a
    // depth texture that compares (WebGL refuses the draw otherwise).
    if (!MakeShadowMap(shadow_, 1, error)) return false;
    flatMatrix_ = glGetUniformLocation(flatProgram_, "uMatrix");
    flatAlphaOnly_ = glGetUniformLocation(flatProgram_, "uAlphaOnly");
    glUseProgram(flatProgram_);
    glUniform1i(glGetUniformLocation(flatProgram_, "uTex"), 0);
    glUseProgram(0);

    if (!font_.Load(fontPath, error)) return false;
    MakeTexture(fontTexture_, font_.atlasWidth(), font_.atlasHeight(), GL_R8, GL_RED, font_.atlas().data());

    glGenBuffers(1, &frameUbo_);
    glBindBuffer(GL_UNIFORM_BUFFER, frameUbo_);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    glGenBuffers(1, &instances_.id);

    glGenVertexArrays(1, &casterVao_);
    glBindVertexArray(casterVao_);
    glEnableVertexAttribArray(0);
    glBindVertexArray(0);
    glGenVertexArrays(1, &batchVao_);
    glGenBuffers(1, &vertices_.id);
    glBindVertexArray(batchVao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.id);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex2));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

std::size_t GlRenderer::StreamBuffer::Write(const void* data, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, id);
    if (used + bytes > capacity) {
        // Twice what this frame has asked for so far: the storage settles after a few frames.
        capacity = std::max<std::size_t>({capacity * 2, (used + bytes) * 2, 64 * 1024});
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        used = 0;
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(used), static_cast<GLsizeiptr>(bytes), data);
    const std::size_t at = used;
    used += bytes;
    return at;
}

void GlRenderer::StreamBuffer::Orphan() {
    used = 0;
    if (!capacity) return;
    // Fresh storage for the new frame: the last frame's draws may still read the old one.
    glBindBuffer(GL_ARRAY_BUFFER, id);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
}

int GlRenderer::MeshFor(std::string_view name, float arc) {
    auto add = [&](std::optional<MeshData> data) {
        meshes_.push_back(data ? Upload(*data) : GpuMesh{});
        return static_cast<int>(meshes_.size() - 1);
    };
    if (name == "fan") {
        const auto degrees = static_cast<int>(std::lround(arc));
        if (auto it = fans_.find(degrees); it != fans_.end()) return it->second;
        return fans_[degrees] = add(BuiltInMesh(name, arc));
    }
    if (auto it = named_.find(name); it != named_.end()) return it->second;
    auto data = BuiltInMesh(name, arc);
    if (!data) Log::Error("renderer: no mesh named '" + std::string(name) + "' (expected a built-in shape)");
    const int mesh = add(std::move(data));
    named_.emplace(std::string(name), mesh);
    return mesh;
}

void GlRenderer::AddMesh(const std::string& name, const MeshData& data) {
    GpuMesh m = data.indices.empty() ? GpuMesh{} : Upload(data);
    if (auto it = named_.find(name); it != named_.end()) {
        Release(meshes_[static_cast<std::size_t>(it->second)]);
        meshes_[static_cast<std::size_t>(it->second)] = m;
        return;
    }
    meshes_.push_back(m);
    named_.emplace(name, static_cast<int>(meshes_.size() - 1));
}

void GlRenderer::Release(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteBuffers(1, &m.cbo);
    m = {};
}

GlRenderer::GpuMesh GlRenderer::Upload(const MeshData& data) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshData::Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshData::Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    if (!data.colors.empty() && data.colors.size() == data.vertices.size()) {
        glGenBuffers(1, &m.cbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.cbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.colors.size() * sizeof(data.colors[0])),
                     data.colors.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(0));
        m.colored = true;
    }
    // The instance attributes advance once per copy; where they read is set at each draw.
    for (GLuint i = 0; i < kInstanceAttributes; ++i) {
        glEnableVertexAttribArray(kInstanceLocation + i);
        glVertexAttribDivisor(kInstanceLocation + i, 1);
    }
    glBindVertexArray(0);
    m.count = static_cast<int>(data.indices.size());
    // Its triangles once more for the shadow map: corners, the way each faces, its box.
    m.corners.reserve(data.indices.size());
    m.lo = glm::vec3(1e30f);
    m.hi = glm::vec3(-1e30f);
    const auto known = [&](std::uint32_t i) { return i < data.vertices.size(); };
    // Triangles wound counter-clockwise about their normals, less those wound the other way; of all.
    int turn = 0, wounds = 0;
    for (std::size_t t = 0; t + 2 < data.indices.size(); t += 3) {
        glm::vec3 facing{0};
        if (!known(data.indices[t]) || !known(data.indices[t + 1]) || !known(data.indices[t + 2])) {
            // Kept, as a point, so that the triangles stay where the indices have them.
            m.corners.insert(m.corners.end(), 3, glm::vec3(0));
            m.faces.push_back(facing);
            continue;
        }
        for (std::size_t k = t; k < t + 3; ++k) {
            const MeshData::Vertex& v = data.vertices[data.indices[k]];
            const glm::vec3 p{v.position[0], v.position[1], v.position[2]};
            m.corners.push_back(p);
            m.lo = glm::min(m.lo, p);
            m.hi = glm::max(m.hi, p);
            facing += glm::vec3(v.normal[0], v.normal[1], v.normal[2]);
        }
        m.faces.push_back(facing);
        const glm::vec3* c = &m.corners[m.corners.size() - 3];
        const float wound = glm::dot(glm::cross(c[1] - c[0], c[2] - c[0]), facing);
        turn += wound > 0 ? 1 : (wound < 0 ? -1 : 0);
        wounds += wound != 0 ? 1 : 0;
    }
    m.ccw = turn > 0;
    // Culled only when every triangle winds the same way (a merged mesh may mix two ways).
    m.closed = std::abs(turn) == wounds && Closed(m.corners);
    return m;
}

void GlRenderer::BeginFrame(int width, int height, Color clear) {
    width_ = width;
    height_ = height;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target_);
    glViewport(0, 0, width, height);
    // Cleared when first drawn into, after the shadow map: a phone's tiled GPU then never
    // stores a cleared screen to memory only to switch to the map.
    clear_ = clear;
    cleared_ = false;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    instances_.Orphan();
    vertices_.Orphan();
    ClearQueued();
    worldTris_.clear();
}

void GlRenderer::ClearTarget() {
    if (cleared_) return;
    cleared_ = true;
    glClearColor(clear_.r, clear_.g, clear_.b, clear_.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::SetCamera(const glm::mat4& view, const glm::mat4& projection) {
    viewProj_ = projection * view;
    // A left-handed view (depth growing into the screen) turns every winding round.
    leftHanded_ = glm::determinant(viewProj_) > 0;
    eye_ = glm::vec3(glm::inverse(view)[3]);
}

GlRenderer::Instance GlRenderer::MakeInstance(const glm::mat4& model, const glm::mat3& normal, Color color,
                                              bool emissive, bool vertexColor) {
    Instance i{};
    std::copy_n(glm::value_ptr(model), 16, i.model);
    std::copy_n(glm::value_ptr(normal), 9, i.normal);
    i.color[0] = color.r;
    i.color[1] = color.g;
    i.color[2] = color.b;
    i.color[3] = color.a;
    i.emissive = emissive ? 1.0f : 0.0f;
    i.vertexColor = vertexColor ? 1.0f : 0.0f;
    return i;
}

void GlRenderer::Draw(const MeshDraw& d) {
    const int mesh = MeshFor(d.mesh, d.arc);
    const GpuMesh& m = meshes_[static_cast<std::size_t>(mesh)];
    const int first = std::clamp(d.firstIndex, 0, m.count);
    const int count = d.indexCount < 0 ? m.count - first : std::min(d.indexCount, m.count - first);
    if (!count) return;
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
    const bool mirrored = glm::determinant(glm::mat3(d.model)) < 0;
    const Instance self = MakeInstance(d.model, normal, d.color, d.emissive, m.colored);
    // The hull: the mesh a little larger, in the outline colour, behind the mesh itself.
    const bool outlined = d.outline.a > 0;
    const Instance hull = outlined ? MakeInstance(glm::scale(d.model, glm::vec3(1.12f)), normal,
                                                  {d.outline.r, d.outline.g, d.outline.b, 1}, true, false)
                                   : Instance{};
    auto key = [](std::uint32_t high, std::size_t arrival) {
        return (static_cast<std::uint64_t>(high) << 32) | static_cast<std::uint32_t>(arrival);
    };
    if (d.transparent || d.color.a < 1) {
        // Farthest first: a distance's bits order as the distance does, so their complement
        // orders the other way round. The hull goes just before its mesh.
        const float distance = glm::distance(glm::vec3(d.model[3]), eye_);
        std::uint32_t bits = 0; // the browser's library has no std::bit_cast
        std::memcpy(&bits, &distance, sizeof bits);
        const std::uint32_t far = ~bits;
        if (outlined) {
            transparentKeys_.push_back(key(far, transparent_.size()));
            transparent_.push_back({mesh, first, count, mirrored, hull});
        }
        transparentKeys_.push_back(key(far, transparent_.size()));
        transparent_.push_back({mesh, first, count, mirrored, self});
        return;
    }
    // A mirrored copy winds the other way: it needs a run of its own. What lies on the floor
    // (the floor itself, its lines) goes last: what stands on it hides part of it, and a hidden
    // part is then never shaded.
    float top = -1e30f;
    for (int i = 0; i < 8; ++i)
        top = std::max(top, (d.model * glm::vec4(i & 1 ? m.hi.x : m.lo.x, i & 2 ? m.hi.y : m.lo.y,
                                                 i & 4 ? m.hi.z : m.lo.z, 1))
                                .y);
    const std::uint32_t kind =
        (top < kGround ? 1u << 30 : 0u) | (static_cast<std::uint32_t>(mesh) << 1) | (mirrored ? 1u : 0u);
    if (outlined) {
        hullKeys_.push_back(key(kind, hulls_.size()));
        hulls_.push_back({mesh, first, count, mirrored, hull});
    }
    opaqueKeys_.push_back(key(kind, opaque_.size()));
    opaque_.push_back({mesh, first, count, mirrored, self});
}

void GlRenderer::WorldTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, Color k) {
    for (const glm::vec3* p : {&a, &b, &c})
        worldTris_.push_back({p->x, p->y, p->z, Font::kWhiteU, Font::kWhiteV, k.r, k.g, k.b, k.a});
}

void GlRenderer::QueueRuns(std::vector<std::uint64_t>& keys, const std::vector<Queued>& items) {
    std::sort(keys.begin(), keys.end());
    const std::size_t from = runs_.size();
    for (std::uint64_t key : keys) {
        const Queued& q = items[static_cast<std::uint32_t>(key)];
        if (runs_.size() == from || runs_.back().mesh != q.mesh || runs_.back().firstIndex != q.firstIndex ||
            runs_.back().indexCount != q.indexCount || runs_.back().mirrored != q.mirrored)
            runs_.push_back({q.mesh, q.firstIndex, q.indexCount, q.mirrored,
                             static_cast<int>(frameInstances_.size()), 0});
        ++runs_.back().count;
        frameInstances_.push_back(q.instance);
    }
}

void GlRenderer::DrawRuns(std::size_t from, std::size_t to, std::size_t base, unsigned program, bool cull) {
    if (from == to) return;
    // Closed shapes show only their faces turned to the camera: the far sides are neither set
    // up nor shaded. Which way a face turns on screen is its mesh's winding, flipped by a
    // mirrored copy and by a left-handed view. An open shape shows both sides, as before.
    if (cull) glCullFace(GL_BACK);
    GLenum front = 0;
    bool culling = false;
    glUseProgram(program);
    glBindBufferBase(GL_UNIFORM_BUFFER, kFrameBinding, frameUbo_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_.id);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    for (std::size_t i = from; i < to; ++i) {
        const Run& run = runs_[i];
        const GpuMesh& m = meshes_[static_cast<std::size_t>(run.mesh)];
        glBindVertexArray(m.vao);
        if (cull && m.closed != culling) {
            culling = m.closed;
            (culling ? glEnable : glDisable)(GL_CULL_FACE);
        }
        if (const GLenum f = (m.ccw != run.mirrored) != leftHanded_ ? GL_CCW : GL_CW; culling && f != front) {
            front = f;
            glFrontFace(front);
        }
        const std::size_t at = base + static_cast<std::size_t>(run.first) * sizeof(Instance);
        auto pointer = [&](GLuint location, GLint size, std::size_t offset) {
            glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(at + offset));
        };
        for (GLuint c = 0; c < 4; ++c)
            pointer(kInstanceLocation + c, 4, offsetof(Instance, model) + c * 4 * sizeof(float));
        for (GLuint c = 0; c < 3; ++c)
            pointer(kInstanceLocation + 4 + c, 3, offsetof(Instance, normal) + c * 3 * sizeof(float));
        pointer(kInstanceLocation + 7, 4, offsetof(Instance, color));
        pointer(kInstanceLocation + 8, 2, offsetof(Instance, emissive));
        glDrawElementsInstanced(
            GL_TRIANGLES, run.indexCount, GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::size_t>(run.firstIndex) * sizeof(std::uint32_t)),
            run.count);
    }
    if (culling) glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void GlRenderer::WorldTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, Color ca, Color cb,
                               Color cc) {
    constexpr float u = Font::kWhiteU, v = Font::kWhiteV;
    worldTris_.push_back({a.x, a.y, a.z, u, v, ca.r, ca.g, ca.b, ca.a});
    worldTris_.push_back({b.x, b.y, b.z, u, v, cb.r, cb.g, cb.b, cb.a});
    worldTris_.push_back({c.x, c.y, c.z, u, v, cc.r, cc.g, cc.b, cc.a});
}

void GlRenderer::ClearQueued() {
    opaque_.clear();
    hulls_.clear();
    transparent_.clear();
    opaqueKeys_.clear();
    hullKeys_.clear();
    transparentKeys_.clear();
}

void GlRenderer::DrawShadowMap(const glm::mat4& light) {
    // Every caster's triangles moved into the world here, so that the whole map is one draw
    // whatever meshes there are. Left out: what lies on the floor (the floor itself, its lines,
    // marks: nothing below them to shade) and what lies beside the map.
    casterVertices_.clear();
    auto cast = [&](const Queued& q) {
        const GpuMesh& m = meshes_[static_cast<std::size_t>(q.mesh)];
        if (m.corners.empty()) return;
        glm::mat4 model;
        glm::mat3 normal;
        std::memcpy(glm::value_ptr(model), q.instance.model, sizeof q.instance.model);
        std::memcpy(glm::value_ptr(normal), q.instance.normal, sizeof q.instance.normal);
        // Its box in the world, and where the light sees that.
        glm::vec3 lo{1e30f}, hi{-1e30f};
        // Beside the map: every corner past the same one of its edges.
        glm::vec2 near{1e30f}, far{-1e30f};
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner{i & 1 ? m.hi.x : m.lo.x, i & 2 ? m.hi.y : m.lo.y, i & 4 ? m.hi.z : m.lo.z};
            const glm::vec4 w = model * glm::vec4(corner, 1), c = light * w;
            lo = glm::min(lo, glm::vec3(w));
            hi = glm::max(hi, glm::vec3(w));
            near = glm::min(near, glm::vec2(c) / c.w);
            far = glm::max(far, glm::vec2(c) / c.w);
        }
        const bool beside = near.x > 1 || near.y > 1 || far.x < -1 || far.y < -1;
        if (hi.y < kGround || beside) return;
        // Only the faces the light falls on (a closed shape's far side is behind them anyway, and
        // half the triangles is half the map's work), of the part drawn, and none on the floor.
        const std::size_t from = static_cast<std::size_t>(q.firstIndex) / 3,
                          to = std::min(m.faces.size(),
                                        static_cast<std::size_t>(q.firstIndex + q.indexCount) / 3);
        for (std::size_t t = from; t < to; ++t) {
            if (glm::dot(normal * m.faces[t], lightDirection) > 0) continue;
            glm::vec3 w[3];
            for (int k = 0; k < 3; ++k)
                w[k] = glm::vec3(model * glm::vec4(m.corners[3 * t + static_cast<std::size_t>(k)], 1));
            if (w[0].y < kGround && w[1].y < kGround && w[2].y < kGround) continue;
            casterVertices_.insert(casterVertices_.end(), w, w + 3);
        }
    };
    for (const Queued& q : opaque_)
        cast(q);
    // A glow (emissive and translucent) casts no shadow; a faded wall still does.
    for (const Queued& q : transparent_)
        if (q.instance.emissive == 0) cast(q);

    glBindFramebuffer(GL_FRAMEBUFFER, shadow_.framebuffer);
    glViewport(0, 0, shadowTexels_, shadowTexels_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    if (!casterVertices_.empty()) {
        // Pushed back by its slope as well, against the stripes a surface's own depth would draw.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(depthProgram_);
        glBindBufferBase(GL_UNIFORM_BUFFER, kFrameBinding, frameUbo_);
        const std::size_t at =
            vertices_.Write(casterVertices_.data(), casterVertices_.size() * sizeof(casterVertices_[0]));
        glBindVertexArray(casterVao_);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(at));
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(casterVertices_.size()));
        glBindVertexArray(0);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
    glViewport(0, 0, width_, height_);
}

void GlRenderer::FlushWorld() {
    // Every instance of the frame in drawing order, in one upload.
    frameInstances_.clear();
    runs_.clear();
    QueueRuns(opaqueKeys_, opaque_);
    const std::size_t hullRuns = runs_.size();
    QueueRuns(hullKeys_, hulls_);
    const std::size_t transparentRuns = runs_.size();
    QueueRuns(transparentKeys_, transparent_);
    std::size_t base = 0;
    const unsigned lit = shadowMap() ? shadowedProgram_ : meshProgram_;
    if (!frameInstances_.empty()) {
        const glm::vec3 dir = lightDirection;
        FrameBlock b{{},
                     {},
                     {dir.x, dir.y, dir.z, 0},
                     {lightColor.r, lightColor.g, lightColor.b, 0},
                     {ambient.r, ambient.g, ambient.b, toon ? 1.0f : 0.0f},
                     {}};
        std::copy_n(glm::value_ptr(viewProj_), 16, b.viewProj);
        ShadowFit fit;
        if (shadowMap()) {
            fit = FitShadowMap(viewProj_, lightDirection, shadowTexels_);
            std::copy_n(glm::value_ptr(fit.viewProjection), 16, b.lightViewProj);
            // Looked up a texel and a half off each surface; a tap's offset is a texel of the map.
            const float shadow[4] = {1, 1.5f * fit.texelSize, 1.0f / static_cast<float>(shadowTexels_),
                                     shadowStrength};
            std::copy_n(shadow, 4, b.shadow);
        }
        glBindBuffer(GL_UNIFORM_BUFFER, frameUbo_);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof b, &b);
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
        if (shadowMap()) DrawShadowMap(fit.viewProjection);
        base = instances_.Write(frameInstances_.data(), frameInstances_.size() * sizeof(Instance));
        ClearTarget();
        glDepthMask(GL_TRUE);
        DrawRuns(0, hullRuns, base, lit, true);
        // Hulls write no depth: only their rim outside the mesh, drawn already, shows.
        glDepthMask(GL_FALSE);
        DrawRuns(hullRuns, transparentRuns, base, lit);
    }
    ClearTarget();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Floor marks first (they lie under everything translucent), without writing depth.
    glDepthMask(GL_FALSE);
    if (!worldTris_.empty()) {
        matrix2D_ = viewProj_;
        batch_.swap(worldTris_);
        batchTexture_ = &fontTexture_;
        batchAlpha_ = true;
        FlushBatch();
        worldTris_.clear();
    }
    DrawRuns(transparentRuns, runs_.size(), base, lit);
    glDepthMask(GL_TRUE);
    ClearQueued();
}

void GlRenderer::Begin2D(float width, float height) {
    ClearTarget();
    FlushBatch();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    matrix2D_ = glm::ortho(0.0f, width, 0.0f, height, -1.0f, 1.0f);
    batchTexture_ = &fontTexture_;
    batchAlpha_ = true;
}

void GlRenderer::UseTexture(const Texture* t, bool alphaOnly) {
    // Flat shapes read the atlas's white rows: text and shapes are one batch.
    if (!t) {
        t = &fontTexture_;
        alphaOnly = true;
    }
    if (t != batchTexture_ || alphaOnly != batchAlpha_) {
        FlushBatch();
        batchTexture_ = t;
        batchAlpha_ = alphaOnly;
    }
}

void GlRenderer::FlushBatch() {
    if (batch_.empty()) return;
    glUseProgram(flatProgram_);
    glUniformMatrix4fv(flatMatrix_, 1, GL_FALSE, glm::value_ptr(matrix2D_));
    glUniform1i(flatAlphaOnly_, batchAlpha_ ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batchTexture_ ? batchTexture_->id : fontTexture_.id);
    const std::size_t at = vertices_.Write(batch_.data(), batch_.size() * sizeof(Vertex2));
    glBindVertexArray(batchVao_);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(at / sizeof(Vertex2)), static_cast<GLsizei>(batch_.size()));
    glBindVertexArray(0);
    batch_.clear();
}

void GlRenderer::Rect(float x, float y, float w, float h, Color c, const Texture* texture, glm::vec4 uv) {
    UseTexture(texture, false);
    if (!texture) uv = {Font::kWhiteU, Font::kWhiteV, Font::kWhiteU, Font::kWhiteV};
    // uv: left, top, right, bottom of the picture (images are stored top row first).
    Vertex2 a{x, y, 0, uv.x, uv.w, c.r, c.g, c.b, c.a}, b{x + w, y, 0, uv.z, uv.w, c.r, c.g, c.b, c.a},
        d{x + w, y + h, 0, uv.z, uv.y, c.r, c.g, c.b, c.a}, e{x, y + h, 0, uv.x, uv.y, c.r, c.g, c.b, c.a};
    for (auto* v : {&a, &b, &d, &a, &d, &e})
        Push(*v);
}

void GlRenderer::Radial(float x, float y, float w, float h, float amount, Color c, float turnDegrees) {
    UseTexture(nullptr, false);
    amount = std::clamp(amount, 0.0f, 1.0f);
    const int steps = std::max(1, static_cast<int>(std::ceil(48 * amount)));
    const float cx = x + w / 2, cy = y + h / 2;
    constexpr float u = Font::kWhiteU, v = Font::kWhiteV;
    auto at = [&](float t) {
        float a = kPi / 2 + turnDegrees * kPi / 180 - t * 2 * kPi;
        return Vertex2{cx + std::cos(a) * w / 2, cy + std::sin(a) * h / 2, 0, u, v, c.r, c.g, c.b, c.a};
    };
    for (int i = 0; i < steps; ++i) {
        Push({cx, cy, 0, u, v, c.r, c.g, c.b, c.a});
        Push(at(amount * static_cast<float>(i) / steps));
        Push(at(amount * static_cast<float>(i + 1) / steps));
    }
}

void GlRenderer::Disc(float cx, float cy, float r, Color c, bool ring) {
    UseTexture(nullptr, false);
    const int steps = 40;
    constexpr float u = Font::kWhiteU, v = Font::kWhiteV;
    for (int i = 0; i < steps; ++i) {
        float a0 = 2 * kPi * static_cast<float>(i) / steps, a1 = 2 * kPi * static_cast<float>(i + 1) / steps;
        Vertex2 p0{cx + std::cos(a0) * r, cy + std::sin(a0) * r, 0, u, v, c.r, c.g, c.b, c.a};
        Vertex2 p1{cx + std::cos(a1) * r, cy + std::sin(a1) * r, 0, u, v, c.r, c.g, c.b, c.a};
        if (ring) {
            const float k = 0.88f;
            Vertex2 q0{cx + std::cos(a0) * r * k, cy + std::sin(a0) * r * k, 0, u, v, c.r, c.g, c.b, c.a};
            Vertex2 q1{cx + std::cos(a1) * r * k, cy + std::sin(a1) * r * k, 0, u, v, c.r, c.g, c.b, c.a};
            for (auto* p : {&p0, &p1, &q1, &p0, &q1, &q0})
                Push(*p);
        } else {
            Push({cx, cy, 0, u, v, c.r, c.g, c.b, c.a});
            Push(p0);
            Push(p1);
        }
    }
}

void GlRenderer::Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, Color k) {
    UseTexture(nullptr, false);
    for (glm::vec2 p : {a, b, c})
        Push({p.x, p.y, 0, Font::kWhiteU, Font::kWhiteV, k.r, k.g, k.b, k.a});
}

void GlRenderer::Quad2D(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, Color ca, Color cb, Color cc,
                        Color cd, const Texture* texture) {
    UseTexture(texture, false);
    // Untextured, every corner reads the atlas's white rows.
    const float u0 = texture ? 0 : Font::kWhiteU, u1 = texture ? 1 : Font::kWhiteU;
    const float v0 = texture ? 0 : Font::kWhiteV, v1 = texture ? 1 : Font::kWhiteV;
    const Vertex2 va{a.x, a.y, 0, u0, v1, ca.r, ca.g, ca.b, ca.a},
        vb{b.x, b.y, 0, u1, v1, cb.r, cb.g, cb.b, cb.a}, vc{c.x, c.y, 0, u1, v0, cc.r, cc.g, cc.b, cc.a},
        vd{d.x, d.y, 0, u0, v0, cd.r, cd.g, cd.b, cd.a};
    for (const Vertex2* v : {&va, &vb, &vc, &va, &vc, &vd})
        Push(*v);
}

void GlRenderer::TextLine(std::string_view line, float x, float baseline, float size, Color c) {
    UseTexture(&fontTexture_, true);
    font_.Layout(line, size, quads_);
    for (const Font::Quad& q : quads_) {
        // The font's y grows downwards from the baseline; ours grows upwards.
        float x0 = x + q.x0, x1 = x + q.x1, y0 = baseline - q.y1, y1 = baseline - q.y0;
        Vertex2 a{x0, y0, 0, q.u0, q.v1, c.r, c.g, c.b, c.a}, b{x1, y0, 0, q.u1, q.v1, c.r, c.g, c.b, c.a},
            d{x1, y1, 0, q.u1, q.v0, c.r, c.g, c.b, c.a}, e{x0, y1, 0, q.u0, q.v0, c.r, c.g, c.b, c.a};
        for (auto* v : {&a, &b, &d, &a, &d, &e})
            Push(*v);
    }
}

void GlRenderer::End2D() {
    FlushBatch();
    glEnable(GL_DEPTH_TEST);
}

const Texture* GlRenderer::LoadTexture(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.get();
    std::string why;
    const std::optional<Picture> picture = LoadPng(path, why);
    if (!picture) {
        Log::Error("renderer: cannot read the picture '" + path + "': " + why + " (expected a PNG file)");
        textures_[path] = nullptr;
        return nullptr;
    }
    auto t = std::make_unique<Texture>();
    MakeTexture(*t, picture->width, picture->height, GL_RGBA8, GL_RGBA, picture->rgba.data());
    return (textures_[path] = std::move(t)).get();
}

const Texture* GlRenderer::UploadTexture(const std::string& key, int w, int h, const std::uint8_t* rgba) {
    auto& slot = textures_[key];
    if (!slot) slot = std::make_unique<Texture>();
    MakeTexture(*slot, w, h, GL_RGBA8, GL_RGBA, rgba);
    return slot.get();
}

void GlRenderer::Finish() const {
    glFinish();
}

std::vector<std::uint8_t> GlRenderer::ReadPixels() const {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width_) * height_ * 4);
    if (rows.empty()) return rows;
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's first row is the bottom one.
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> flipped(rows.size());
    for (int y = 0; y < height_; ++y)
        std::copy_n(rows.data() + static_cast<std::size_t>(height_ - 1 - y) * stride, stride,
                    flipped.data() + static_cast<std::size_t>(y) * stride);
    for (std::size_t i = 3; i < flipped.size(); i += 4)
        flipped[i] = 255;
    return flipped;
}

bool GlRenderer::SavePng(const std::string& path, std::string& error) const {
    return WritePng(path, width_, height_, ReadPixels(), error);
}

} // namespace engine::render
