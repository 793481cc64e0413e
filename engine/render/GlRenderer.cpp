#include "engine/render/GlRenderer.h"
#include "engine/core/Log.h"
#include "engine/render/MeshData.h"
#include "engine/render/PictureFile.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace engine::render {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

const char* kMeshVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform float uVertexColor;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vNormal = uNormalMat * aNormal;
    vColor = mix(vec4(1.0), aColor, uVertexColor);
    gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
}
)";

const char* kMeshFs = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uEmissive;
uniform float uToon;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float d = max(dot(n, -uLightDir), 0.0);
    if (uToon > 0.5) d = d > 0.55 ? 1.0 : (d > 0.15 ? 0.6 : 0.25);
    vec4 base = uColor * vColor;
    // Hemisphere ambient: a cool sky above, a darker warm-violet floor bounce below.
    vec3 ambient = mix(uAmbient * vec3(0.72, 0.66, 0.7), uAmbient * vec3(1.0, 1.05, 1.18), n.y * 0.5 + 0.5);
    vec3 lit = base.rgb * (ambient + uLightColor * d);
    fragColor = vec4(mix(lit, base.rgb * 1.2, uEmissive), base.a);
}
)";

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

GLint U(unsigned program, const char* name) {
    return glGetUniformLocation(program, name);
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

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    // The context may be gone already when the platform shuts down first; GL ignores names it
    // does not know, so deleting is safe while it is current.
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteBuffers(1, &m.cbo);
    }
    for (auto& [k, t] : textures_)
        if (t) glDeleteTextures(1, &t->id); // a picture that did not load is kept as null
    glDeleteTextures(1, &white_.id);
    glDeleteTextures(1, &fontTexture_.id);
    glDeleteVertexArrays(1, &batchVao_);
    glDeleteBuffers(1, &batchVbo_);
    glDeleteProgram(meshProgram_);
    glDeleteProgram(flatProgram_);
}

const char* GlRenderer::glVersion() const {
    return reinterpret_cast<const char*>(glGetString(GL_VERSION));
}

bool GlRenderer::Init(const std::string& fontPath, std::string& error) {
    meshProgram_ = Link(kMeshVs, kMeshFs, error);
    if (!meshProgram_) return false;
    flatProgram_ = Link(kFlatVs, kFlatFs, error);
    if (!flatProgram_) return false;
    if (!font_.Load(fontPath, error)) return false;
    MakeTexture(fontTexture_, font_.atlasWidth(), font_.atlasHeight(), GL_R8, GL_RED, font_.atlas().data());
    const std::uint8_t white[4] = {255, 255, 255, 255};
    MakeTexture(white_, 1, 1, GL_RGBA8, GL_RGBA, white);

    glGenVertexArrays(1, &batchVao_);
    glGenBuffers(1, &batchVbo_);
    glBindVertexArray(batchVao_);
    glBindBuffer(GL_ARRAY_BUFFER, batchVbo_);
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

const GlRenderer::GpuMesh* GlRenderer::MeshFor(const std::string& name, float arc) {
    const std::string key = name == "fan" ? name + std::to_string(static_cast<int>(std::lround(arc))) : name;
    if (auto it = meshes_.find(key); it != meshes_.end()) return &it->second;
    auto data = BuiltInMesh(name, arc);
    if (!data) {
        Log::Error("renderer: no mesh named '" + name + "' (expected a built-in shape)");
        meshes_[key] = {};
        return &meshes_[key];
    }
    meshes_[key] = Upload(*data);
    return &meshes_[key];
}

void GlRenderer::AddMesh(const std::string& name, const MeshData& data) {
    if (auto it = meshes_.find(name); it != meshes_.end()) {
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        glDeleteBuffers(1, &it->second.cbo);
    }
    meshes_[name] = data.indices.empty() ? GpuMesh{} : Upload(data);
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
    glBindVertexArray(0);
    m.count = static_cast<int>(data.indices.size());
    return m;
}

void GlRenderer::BeginFrame(int width, int height, Color clear) {
    width_ = width;
    height_ = height;
    glViewport(0, 0, width, height);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    transparent_.clear();
    worldTris_.clear();
}

void GlRenderer::SetCamera(const glm::mat4& view, const glm::mat4& projection) {
    viewProj_ = projection * view;
    eye_ = glm::vec3(glm::inverse(view)[3]);
}

void GlRenderer::DrawMeshNow(const MeshDraw& d, bool depthWrite) {
    const GpuMesh* m = MeshFor(d.mesh, d.arc);
    if (!m || !m->count) return;
    glUseProgram(meshProgram_);
    glUniformMatrix4fv(U(meshProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj_));
    glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
    glUniform3fv(U(meshProgram_, "uLightDir"), 1, glm::value_ptr(lightDirection));
    glUniform3fv(U(meshProgram_, "uLightColor"), 1, glm::value_ptr(lightColor));
    glUniform3fv(U(meshProgram_, "uAmbient"), 1, glm::value_ptr(ambient));
    glUniform1f(U(meshProgram_, "uToon"), toon ? 1.0f : 0.0f);
    glBindVertexArray(m->vao);
    if (d.outline.a > 0) {
        // The hull: the mesh a little larger, in the outline colour, behind the mesh itself.
        glm::mat4 hull = glm::scale(d.model, glm::vec3(1.12f));
        glUniformMatrix4fv(U(meshProgram_, "uModel"), 1, GL_FALSE, glm::value_ptr(hull));
        glUniformMatrix3fv(U(meshProgram_, "uNormalMat"), 1, GL_FALSE, glm::value_ptr(normal));
        glUniform4f(U(meshProgram_, "uColor"), d.outline.r, d.outline.g, d.outline.b, 1);
        glUniform1f(U(meshProgram_, "uEmissive"), 1);
        glUniform1f(U(meshProgram_, "uVertexColor"), 0);
        glDepthMask(GL_FALSE);
        glDrawElements(GL_TRIANGLES, m->count, GL_UNSIGNED_INT, nullptr);
    }
    glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    glUniformMatrix4fv(U(meshProgram_, "uModel"), 1, GL_FALSE, glm::value_ptr(d.model));
    glUniformMatrix3fv(U(meshProgram_, "uNormalMat"), 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4f(U(meshProgram_, "uColor"), d.color.r, d.color.g, d.color.b, d.color.a);
    glUniform1f(U(meshProgram_, "uEmissive"), d.emissive ? 1.0f : 0.0f);
    glUniform1f(U(meshProgram_, "uVertexColor"), m->colored ? 1.0f : 0.0f);
    glDrawElements(GL_TRIANGLES, m->count, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

void GlRenderer::Draw(const MeshDraw& d) {
    if (d.transparent || d.color.a < 1) {
        transparent_.push_back(d);
        return;
    }
    DrawMeshNow(d, true);
}

void GlRenderer::WorldTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, Color k) {
    for (const glm::vec3* p : {&a, &b, &c})
        worldTris_.push_back({p->x, p->y, p->z, 0.5f, 0.5f, k.r, k.g, k.b, k.a});
}

void GlRenderer::WorldTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, Color ca, Color cb,
                               Color cc) {
    worldTris_.push_back({a.x, a.y, a.z, 0.5f, 0.5f, ca.r, ca.g, ca.b, ca.a});
    worldTris_.push_back({b.x, b.y, b.z, 0.5f, 0.5f, cb.r, cb.g, cb.b, cb.a});
    worldTris_.push_back({c.x, c.y, c.z, 0.5f, 0.5f, cc.r, cc.g, cc.b, cc.a});
}

void GlRenderer::FlushWorld() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Floor marks first (they lie under everything translucent), without writing depth.
    if (!worldTris_.empty()) {
        glDepthMask(GL_FALSE);
        matrix2D_ = viewProj_;
        batch_.swap(worldTris_);
        batchTexture_ = &white_;
        batchAlpha_ = false;
        FlushBatch();
        worldTris_.clear();
    }
    std::sort(transparent_.begin(), transparent_.end(), [&](const MeshDraw& a, const MeshDraw& b) {
        return glm::distance(glm::vec3(a.model[3]), eye_) > glm::distance(glm::vec3(b.model[3]), eye_);
    });
    for (auto& d : transparent_)
        DrawMeshNow(d, false);
    transparent_.clear();
    glDepthMask(GL_TRUE);
}

void GlRenderer::Begin2D(float width, float height) {
    FlushBatch();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    matrix2D_ = glm::ortho(0.0f, width, 0.0f, height, -1.0f, 1.0f);
    batchTexture_ = &white_;
    batchAlpha_ = false;
}

void GlRenderer::UseTexture(const Texture* t, bool alphaOnly) {
    if (!t) t = &white_;
    if (t != batchTexture_ || alphaOnly != batchAlpha_) {
        FlushBatch();
        batchTexture_ = t;
        batchAlpha_ = alphaOnly;
    }
}

void GlRenderer::FlushBatch() {
    if (batch_.empty()) return;
    glUseProgram(flatProgram_);
    glUniformMatrix4fv(U(flatProgram_, "uMatrix"), 1, GL_FALSE, glm::value_ptr(matrix2D_));
    glUniform1i(U(flatProgram_, "uAlphaOnly"), batchAlpha_ ? 1 : 0);
    glUniform1i(U(flatProgram_, "uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batchTexture_ ? batchTexture_->id : white_.id);
    glBindVertexArray(batchVao_);
    glBindBuffer(GL_ARRAY_BUFFER, batchVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex2)), batch_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
    glBindVertexArray(0);
    batch_.clear();
}

void GlRenderer::Rect(float x, float y, float w, float h, Color c, const Texture* texture, glm::vec4 uv) {
    UseTexture(texture, false);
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
    auto at = [&](float t) {
        float a = kPi / 2 + turnDegrees * kPi / 180 - t * 2 * kPi;
        return Vertex2{cx + std::cos(a) * w / 2, cy + std::sin(a) * h / 2, 0, 0.5f, 0.5f, c.r, c.g, c.b, c.a};
    };
    for (int i = 0; i < steps; ++i) {
        Push({cx, cy, 0, 0.5f, 0.5f, c.r, c.g, c.b, c.a});
        Push(at(amount * static_cast<float>(i) / steps));
        Push(at(amount * static_cast<float>(i + 1) / steps));
    }
}

void GlRenderer::Disc(float cx, float cy, float r, Color c, bool ring) {
    UseTexture(nullptr, false);
    const int steps = 40;
    for (int i = 0; i < steps; ++i) {
        float a0 = 2 * kPi * static_cast<float>(i) / steps, a1 = 2 * kPi * static_cast<float>(i + 1) / steps;
        Vertex2 p0{cx + std::cos(a0) * r, cy + std::sin(a0) * r, 0, 0.5f, 0.5f, c.r, c.g, c.b, c.a};
        Vertex2 p1{cx + std::cos(a1) * r, cy + std::sin(a1) * r, 0, 0.5f, 0.5f, c.r, c.g, c.b, c.a};
        if (ring) {
            const float k = 0.88f;
            Vertex2 q0{
                cx + std::cos(a0) * r * k, cy + std::sin(a0) * r * k, 0, 0.5f, 0.5f, c.r, c.g, c.b, c.a};
            Vertex2 q1{
                cx + std::cos(a1) * r * k, cy + std::sin(a1) * r * k, 0, 0.5f, 0.5f, c.r, c.g, c.b, c.a};
            for (auto* v : {&p0, &p1, &q1, &p0, &q1, &q0})
                Push(*v);
        } else {
            Push({cx, cy, 0, 0.5f, 0.5f, c.r, c.g, c.b, c.a});
            Push(p0);
            Push(p1);
        }
    }
}

void GlRenderer::Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, Color k) {
    UseTexture(nullptr, false);
    for (glm::vec2 p : {a, b, c})
        Push({p.x, p.y, 0, 0.5f, 0.5f, k.r, k.g, k.b, k.a});
}

void GlRenderer::Quad2D(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, Color ca, Color cb, Color cc,
                        Color cd, const Texture* texture) {
    UseTexture(texture, false);
    const Vertex2 va{a.x, a.y, 0, 0, 1, ca.r, ca.g, ca.b, ca.a},
        vb{b.x, b.y, 0, 1, 1, cb.r, cb.g, cb.b, cb.a}, vc{c.x, c.y, 0, 1, 0, cc.r, cc.g, cc.b, cc.a},
        vd{d.x, d.y, 0, 0, 0, cd.r, cd.g, cd.b, cd.a};
    for (const Vertex2* v : {&va, &vb, &vc, &va, &vc, &vd})
        Push(*v);
}

void GlRenderer::TextLine(std::string_view line, float x, float baseline, float size, Color c) {
    UseTexture(&fontTexture_, true);
    for (const Font::Quad& q : font_.Layout(line, size)) {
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
