#include "engine/render/GlBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/render/SkyGrid.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

constexpr std::uint64_t kUnusedFramesBeforeFree = 600;
// A software renderer bins the draws of a frame and only shades them once flushed; handing
// it this many triangles at a time lets its threads shade while the rest is still being sent.
constexpr std::int64_t kTrianglesPerFlush = 2000;
constexpr std::int64_t kTrianglesBeforeFirstFlush = 500;

struct GpuGeometry {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  GLenum indexType = GL_UNSIGNED_INT;  // 16-bit where the vertices allow: half the index reads
  std::size_t indexSize = sizeof(std::uint32_t);
  std::uint64_t version = 0;
  std::uint64_t lastUsed = 0;
};

struct GpuTexture {
  GLuint id = 0;
  std::uint64_t version = 0;
  std::uint64_t lastUsed = 0;
};

void FreeGeometry(GpuGeometry& g) {
  if (g.vao) glDeleteVertexArrays(1, &g.vao);
  if (g.vbo) glDeleteBuffers(1, &g.vbo);
  if (g.ibo) glDeleteBuffers(1, &g.ibo);
  g = GpuGeometry{};
}

GLuint CompileStage(GLenum type, const std::string& text, std::string& log) {
  GLuint shader = glCreateShader(type);
  const char* source = text.c_str();
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string info(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, info.data());
    log += info;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// A browser's WebGL 2 is OpenGL ES 3.0, and takes only its shading language.
#if defined(__EMSCRIPTEN__)
constexpr GlslDialect kDialect = GlslDialect::Es300;
#else
constexpr GlslDialect kDialect = GlslDialect::Core330;
#endif

GLuint BuildProgram(const ProgramSource& source, GlslDialect dialect, std::string& log) {
  std::string stageLog;
  const GLuint vs = CompileStage(
      GL_VERTEX_SHADER,
      ComposeShader(std::string(source.vertexDefines) + std::string(source.vertex), dialect, ShaderStage::Vertex),
      stageLog);
  const GLuint fs =
      CompileStage(GL_FRAGMENT_SHADER, ComposeShader(std::string(source.fragmentDefines) + std::string(source.fragment), dialect,
                                                  ShaderStage::Fragment), stageLog);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    log += std::string(source.name) + ": " + stageLog;
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string info(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, length, nullptr, info.data());
    log += std::string(source.name) + " link: " + info;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

void* Offset(std::size_t bytes) { return reinterpret_cast<void*>(bytes); }  // NOLINT: GL's buffer offsets

}  // namespace

struct GlBackend::State {
  // The scene programs by alpha mode: opaque, from texture and colour, from colour.
  static constexpr int kSceneModes = 3;
  GLuint scenes[kSceneModes] = {0, 0, 0};
  GLuint sky = 0, skyPicture = 0, overlay = 0;
  struct SceneUniforms {
    GLint model, normalMatrix, viewProjection, lightDirection, lightColor, ambient, cameraPosition, fogRange,
        texture, color, fogColor;
  };
  SceneUniforms sus[kSceneModes]{};
  GLint skyInverse = -1, skyTop = -1, skyHorizon = -1, skyBelow = -1;
  GLint pictureInverse = -1, pictureTop = -1, pictureHorizon = -1, pictureBelow = -1, pictureForward = -1,
        pictureSampler = -1;
  GLint overlayScreen = -1, overlayTexture = -1;
  GLuint emptyVao = 0, overlayVao = 0, overlayVbo = 0;
  GLuint white = 0;
  // Nearest texel of the nearest level when minified (QualitySettings::kPointTexelsFromPixels),
  // one per wrap mode: repeat, clamp.
  GLuint pointSamplers[2] = {0, 0};
  std::unordered_map<std::uint64_t, GpuGeometry> batches;
  std::unordered_map<const Mesh*, GpuGeometry> meshes;
  std::unordered_map<const Texture*, GpuTexture> textures;
  // The smaller picture the scene is drawn into when the render scale is below 1.
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  int sceneWidth = 0, sceneHeight = 0;
  std::uint64_t frame = 1;
  bool reportedError = false;
  bool reportedScaleError = false;

  void FreeSceneTarget() {
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    if (sceneColor) glDeleteRenderbuffers(1, &sceneColor);
    if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
    sceneFbo = sceneColor = sceneDepth = 0;
    sceneWidth = sceneHeight = 0;
  }

  // Binds a target of w by h for the scene; false (nothing bound) when GL refuses one.
  bool BindSceneTarget(int w, int h) {
    if (!sceneFbo || w != sceneWidth || h != sceneHeight) {
      FreeSceneTarget();
      glGenFramebuffers(1, &sceneFbo);
      glGenRenderbuffers(1, &sceneColor);
      glGenRenderbuffers(1, &sceneDepth);
      glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
      glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
      glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        FreeSceneTarget();
        if (!reportedScaleError) Log::Error("renderer: no smaller picture for the render scale; drawing at full size");
        reportedScaleError = true;
        return false;
      }
      sceneWidth = w;
      sceneHeight = h;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    return true;
  }
  std::vector<float> overlayVertices;

  void Upload(GpuGeometry& g, std::size_t n, const Vector3* positions, const Vector3* normals, const Vector2* uv,
              const std::int32_t* indices, std::size_t indexCount) {
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const std::size_t pBytes = n * sizeof(Vector3), nBytes = n * sizeof(Vector3), uBytes = n * sizeof(Vector2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pBytes + nBytes + uBytes), nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(pBytes), positions);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(pBytes), static_cast<GLsizeiptr>(nBytes), normals);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(pBytes + nBytes), static_cast<GLsizeiptr>(uBytes), uv);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, Offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, Offset(pBytes));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, Offset(pBytes + nBytes));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    if (n <= std::numeric_limits<std::uint16_t>::max() + std::size_t{1}) {
      std::vector<std::uint16_t> small(indices, indices + indexCount);  // every index is below n
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(std::uint16_t)), small.data(),
                   GL_STATIC_DRAW);
      g.indexType = GL_UNSIGNED_SHORT;
      g.indexSize = sizeof(std::uint16_t);
    } else {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(std::int32_t)), indices,
                   GL_STATIC_DRAW);
      g.indexType = GL_UNSIGNED_INT;
      g.indexSize = sizeof(std::uint32_t);
    }
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(indexCount);
  }

  GpuGeometry* ForBatch(const BatchGeometry& b) {
    GpuGeometry& g = batches[b.id];
    if (!g.vao) {
      Upload(g, b.positions.size(), b.positions.data(), b.normals.data(), b.uv.data(), b.indices.data(),
             b.indices.size());
    }
    g.lastUsed = frame;
    return &g;
  }

  GpuGeometry* ForMesh(const Mesh& mesh) {
    GpuGeometry& g = meshes[&mesh];
    if (g.version != mesh.version()) {
      const std::size_t n = mesh.vertices().size();
      std::vector<Vector3> normals = mesh.normals();
      std::vector<Vector2> uv = mesh.uv();
      normals.resize(n, Vector3(0, 1, 0));
      uv.resize(n, Vector2(0));
      Upload(g, n, mesh.vertices().data(), normals.data(), uv.data(), mesh.triangles().data(),
             mesh.triangles().size());
      g.version = mesh.version();
    }
    g.lastUsed = frame;
    return &g;
  }

  GLuint ForTexture(const Texture* texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return white;
    GpuTexture& t = textures[texture];
    if (!t.id || t.version != texture->version()) {
      if (!t.id) glGenTextures(1, &t.id);
      glBindTexture(GL_TEXTURE_2D, t.id);
      // GL's first row is the bottom one; texture coordinates have v = 0 at the bottom.
      const auto w = static_cast<std::size_t>(texture->width()), h = static_cast<std::size_t>(texture->height());
      std::vector<std::uint8_t> flipped(w * h * 4);
      for (std::size_t row = 0; row < h; ++row) {
        std::memcpy(&flipped[row * w * 4], &texture->pixels()[(h - 1 - row) * w * 4], w * 4);
      }
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   flipped.data());
      const GLint wrap = texture->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
      const bool linear = texture->filter == TextureFilter::Linear;
      GLint minFilter = linear ? GL_LINEAR : GL_NEAREST;
      if (texture->mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        minFilter = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;  // one level: cheap
      }
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
      t.version = texture->version();
    }
    t.lastUsed = frame;
    return t.id;
  }

  // Everything the frame draws goes up before its first draw call: an upload in the middle
  // of the frame made the software renderer wait there for the draws already queued, in
  // that frame and in later ones.
  void UploadFrame(const FrameDescription& next) {
    for (const std::vector<DrawItem>* items : {&next.opaque, &next.transparent}) {
      for (const DrawItem& item : *items) {
        if (item.batch) {
          ForBatch(*item.batch);
        } else if (item.mesh) {
          ForMesh(*item.mesh);
        }
        ForTexture(item.texture);
      }
    }
    if (next.skyPicture) ForTexture(next.skyPicture);
    if (next.overlay) {
      for (const OverlayQuad& q : *next.overlay) ForTexture(q.texture.get());
    }
  }

  void CollectGarbage() {
    if (frame % 120 != 0) return;
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (frame - it->second.lastUsed > kUnusedFramesBeforeFree) {
        FreeGeometry(it->second);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures.begin(); it != textures.end();) {
      if (frame - it->second.lastUsed > kUnusedFramesBeforeFree) {
        glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }
};

std::string GlBackend::CheckPrograms(GlslDialect dialect) {
  std::string log;
  for (const ProgramSource* source : {&shader_source::kScene, &shader_source::kSceneTextureAlpha,
                                      &shader_source::kSceneColorAlpha, &shader_source::kSky, &shader_source::kSkyPicture,
                                      &shader_source::kOverlay}) {
    if (GLuint p = BuildProgram(*source, dialect, log)) glDeleteProgram(p);
  }
  return log;
}

GlBackend::GlBackend(Window& window) : window_(window), state_(std::make_unique<State>()) {}

std::unique_ptr<GlBackend> GlBackend::Create(Window& window) {
  window.MakeCurrent();
  std::unique_ptr<GlBackend> backend(new GlBackend(window));
  State& s = *backend->state_;
  std::string log;
  const ProgramSource* sceneSources[State::kSceneModes] = {
      &shader_source::kScene, &shader_source::kSceneTextureAlpha, &shader_source::kSceneColorAlpha};
  for (int i = 0; i < State::kSceneModes; ++i) s.scenes[i] = BuildProgram(*sceneSources[i], kDialect, log);
  s.sky = BuildProgram(shader_source::kSky, kDialect, log);
  s.skyPicture = BuildProgram(shader_source::kSkyPicture, kDialect, log);
  s.overlay = BuildProgram(shader_source::kOverlay, kDialect, log);
  if (!s.scenes[0] || !s.scenes[1] || !s.scenes[2] || !s.sky || !s.skyPicture || !s.overlay) {
    Log::Error("renderer: shaders do not build: " + log);
    return nullptr;
  }
  auto u = [](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
  for (int i = 0; i < State::kSceneModes; ++i) {
    const GLuint p = s.scenes[i];
    s.sus[i] = {u(p, "u_model"),          u(p, "u_normalMatrix"), u(p, "u_viewProjection"), u(p, "u_lightDirection"),
                u(p, "u_lightColor"),     u(p, "u_ambient"),      u(p, "u_cameraPosition"), u(p, "u_fogRange"),
                u(p, "u_texture"),        u(p, "u_color"),        u(p, "u_fogColor")};
  }
  s.skyInverse = u(s.sky, "u_inverseViewProjection");
  s.skyTop = u(s.sky, "u_top");
  s.skyHorizon = u(s.sky, "u_horizon");
  s.skyBelow = u(s.sky, "u_below");
  s.pictureInverse = u(s.skyPicture, "u_inverseViewProjection");
  s.pictureTop = u(s.skyPicture, "u_top");
  s.pictureHorizon = u(s.skyPicture, "u_horizon");
  s.pictureBelow = u(s.skyPicture, "u_below");
  s.pictureForward = u(s.skyPicture, "u_forward");
  s.pictureSampler = u(s.skyPicture, "u_picture");
  s.overlayScreen = u(s.overlay, "u_screenSize");
  s.overlayTexture = u(s.overlay, "u_texture");

  glGenVertexArrays(1, &s.emptyVao);
  glGenVertexArrays(1, &s.overlayVao);
  glGenBuffers(1, &s.overlayVbo);
  glBindVertexArray(s.overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.overlayVbo);
  constexpr GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, Offset(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(4 * sizeof(float)));
  glBindVertexArray(0);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &s.white);
  glBindTexture(GL_TEXTURE_2D, s.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenSamplers(2, s.pointSamplers);
  for (int i = 0; i < 2; ++i) {
    glSamplerParameteri(s.pointSamplers[i], GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(s.pointSamplers[i], GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = i == 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glSamplerParameteri(s.pointSamplers[i], GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(s.pointSamplers[i], GL_TEXTURE_WRAP_T, wrap);
  }
  Log::Info(std::string("renderer: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", OpenGL " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  return backend;
}

GlBackend::~GlBackend() {
  window_.MakeCurrent();
  State& s = *state_;
  for (auto& [id, g] : s.batches) FreeGeometry(g);
  for (auto& [mesh, g] : s.meshes) FreeGeometry(g);
  for (auto& [texture, t] : s.textures) glDeleteTextures(1, &t.id);
  glDeleteTextures(1, &s.white);
  s.FreeSceneTarget();
  glDeleteBuffers(1, &s.overlayVbo);
  glDeleteVertexArrays(1, &s.overlayVao);
  glDeleteVertexArrays(1, &s.emptyVao);
  for (GLuint p : s.scenes) glDeleteProgram(p);
  glDeleteProgram(s.sky);
  glDeleteProgram(s.skyPicture);
  glDeleteSamplers(2, s.pointSamplers);
  glDeleteProgram(s.overlay);
}

int GlBackend::width() const { return window_.width(); }
int GlBackend::height() const { return window_.height(); }

std::size_t GlBackend::gpuBatches() const { return state_->batches.size(); }
std::size_t GlBackend::gpuMeshes() const { return state_->meshes.size(); }
std::size_t GlBackend::gpuTextures() const { return state_->textures.size(); }

void GlBackend::Release(const std::vector<std::uint64_t>& batchIds) {
  for (std::uint64_t id : batchIds) {
    auto it = state_->batches.find(id);
    if (it == state_->batches.end()) continue;
    FreeGeometry(it->second);
    state_->batches.erase(it);
  }
}

void GlBackend::Draw(const FrameDescription& frame) {
  State& s = *state_;
  const float scale = std::clamp(frame.quality.renderScale, QualitySettings::kMinRenderScale, 1.0f);
  const int sceneWidth = std::max(1, static_cast<int>(static_cast<float>(frame.width) * scale + 0.5f));
  const int sceneHeight = std::max(1, static_cast<int>(static_cast<float>(frame.height) * scale + 0.5f));
  const bool scaled = frame.hasCamera && frame.width > 0 && frame.height > 0 &&
                      (sceneWidth < frame.width || sceneHeight < frame.height) &&
                      s.BindSceneTarget(sceneWidth, sceneHeight);
  if (!scaled && s.sceneFbo) s.FreeSceneTarget();  // back at full size: the memory goes
  s.UploadFrame(frame);
  if (scaled) {
    glViewport(0, 0, sceneWidth, sceneHeight);
  } else {
    glViewport(0, 0, frame.width, frame.height);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // Far under the horizon the sky is one colour: the clear colour.
  const Vector4 back = frame.hasCamera && frame.sky.gradient ? frame.sky.below : frame.sky.horizon;
  glClearColor(back.r, back.g, back.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (frame.hasCamera) {
    const Matrix4 viewProjection = frame.projection * frame.view;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Front faces are clockwise on screen with this game's camera convention.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    const Vector2 fogRange = frame.fog.enabled ? Vector2(frame.fog.start, frame.fog.end) : Vector2(0, 0);
    // The frame's values go to each scene program the first time it is used in the frame.
    int current = -1;
    bool prepared[State::kSceneModes] = {false, false, false};
    auto useScene = [&](int mode) {
      if (mode == current) return;
      current = mode;
      glUseProgram(s.scenes[mode]);
      if (prepared[mode]) return;
      prepared[mode] = true;
      const State::SceneUniforms& su = s.sus[mode];
      glUniformMatrix4fv(su.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
      glUniform3fv(su.lightDirection, 1, &frame.light.direction[0]);
      glUniform3fv(su.lightColor, 1, &frame.light.color[0]);
      glUniform3fv(su.ambient, 1, &frame.light.ambient[0]);
      glUniform3fv(su.cameraPosition, 1, &frame.cameraPosition[0]);
      glUniform2fv(su.fogRange, 1, &fogRange[0]);
      glUniform3fv(su.fogColor, 1, &frame.sky.horizon[0]);
      glUniform1i(su.texture, 0);
    };
    glActiveTexture(GL_TEXTURE0);

    const Texture* boundTexture = nullptr;
    bool anyBound = false;
    const int drawnWidth = scaled ? sceneWidth : frame.width, drawnHeight = scaled ? sceneHeight : frame.height;
    const bool pointTexels = static_cast<std::int64_t>(drawnWidth) * drawnHeight >= QualitySettings::kPointTexelsFromPixels;
    GLuint boundSampler = 0;
    auto useSampler = [&](GLuint sampler) {
      if (sampler != boundSampler) glBindSampler(0, sampler);
      boundSampler = sampler;
    };
    // The first flush comes early: until then the software renderer's threads have nothing to do.
    std::int64_t unflushedTriangles = kTrianglesPerFlush - kTrianglesBeforeFirstFlush;
    auto drawElements = [&](GLsizei count, GLenum type, std::size_t offset) {
      glDrawElements(GL_TRIANGLES, count, type, Offset(offset));
      unflushedTriangles += count / 3;
      if (unflushedTriangles >= kTrianglesPerFlush) {
        glFlush();
        unflushedTriangles = 0;
      }
    };
    // Inside faces are drawn only within the rectangle where they can show.
    const int viewWidth = scaled ? sceneWidth : frame.width, viewHeight = scaled ? sceneHeight : frame.height;
    bool scissorOn = false;
    auto clipTo = [&](const DrawItem* item) {
      if (!item || !item->scissored) {
        if (scissorOn) glDisable(GL_SCISSOR_TEST);
        scissorOn = false;
        return;
      }
      if (!scissorOn) glEnable(GL_SCISSOR_TEST);
      scissorOn = true;
      const auto toPixel = [](float ndc, int size, bool up) {
        const float p = (ndc * 0.5f + 0.5f) * static_cast<float>(size);
        return std::clamp(static_cast<int>(up ? std::ceil(p) : std::floor(p)), 0, size);
      };
      const int x0 = toPixel(item->screenRect.min.x, viewWidth, false), x1 = toPixel(item->screenRect.max.x, viewWidth, true);
      const int y0 = toPixel(item->screenRect.min.y, viewHeight, false), y1 = toPixel(item->screenRect.max.y, viewHeight, true);
      glScissor(x0, y0, x1 - x0, y1 - y0);
    };
    auto draw = [&](const DrawItem& item) {
      clipTo(&item);
      GpuGeometry* g = item.batch ? s.ForBatch(*item.batch) : (item.mesh ? s.ForMesh(*item.mesh) : nullptr);
      if (!g || g->count == 0) return;
      const int alphaMode = item.shader == ShaderKind::Diffuse ? 0 : item.shader == ShaderKind::TransparentVertexLit ? 1 : 2;
      useScene(alphaMode);
      const State::SceneUniforms& su = s.sus[alphaMode];
      glUniformMatrix4fv(su.model, 1, GL_FALSE, &item.model[0][0]);
      const glm::mat3 normalMatrix = item.batch ? glm::mat3(1.0f) : glm::transpose(glm::inverse(glm::mat3(item.model)));
      glUniformMatrix3fv(su.normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
      glUniform4fv(su.color, 1, &item.color[0]);
      if (!anyBound || item.texture != boundTexture) {
        glBindTexture(GL_TEXTURE_2D, s.ForTexture(item.texture));
        boundTexture = item.texture;
        anyBound = true;
        // Only textures with levels to choose from: the sampler's filter would leave the
        // others incomplete (black).
        const bool point = pointTexels && item.texture && item.texture->mipmaps &&
                           item.texture->filter == TextureFilter::Linear && item.texture->width() > 1;
        useSampler(point ? s.pointSamplers[item.texture->wrap == TextureWrap::Repeat ? 0 : 1] : 0);
      }
      glBindVertexArray(g->vao);
      if (!item.batch) {
        drawElements(g->count, g->indexType, 0);
        return;
      }
      // The facing ranges lie one after another: draw each run of wanted ones at once.
      constexpr int kCount = static_cast<int>(Facing::Count);
      const auto wanted = [&item](int f) {
        return ((item.visibleRanges >> f) & 1u) != 0 || item.batch->ranges[f].indexCount == 0;
      };
      for (int f = 0; f < kCount;) {
        if (!wanted(f)) {
          ++f;
          continue;
        }
        const std::int32_t start = item.batch->ranges[f].firstIndex;
        std::int32_t end = start;
        for (; f < kCount && wanted(f); ++f) end = item.batch->ranges[f].firstIndex + item.batch->ranges[f].indexCount;
        if (end > start) {
          drawElements(end - start, g->indexType, static_cast<std::size_t>(start) * g->indexSize);
        }
      }
    };
    for (const DrawItem& item : frame.opaque) draw(item);
    clipTo(nullptr);
    // The sky after the opaque scene: only the pixels nothing covered run its shader.
    if (frame.sky.gradient) {
      useSampler(0);
      anyBound = false;  // the next item binds its texture and sampler again
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_FALSE);
      glDisable(GL_CULL_FACE);
      const Matrix4 inverse = glm::inverse(viewProjection);
      glBindVertexArray(s.emptyVao);
      auto drawCells = [](const std::vector<SkyGrid::Run>& runs) {
        for (const SkyGrid::Run& run : runs) {
          glDrawArrays(GL_TRIANGLES, run.first * SkyGrid::kVerticesPerCell, run.count * SkyGrid::kVerticesPerCell);
        }
      };
      // Only the cells reaching above the sky's lowest gradient are drawn (each costs a depth
      // test per pixel, even where the scene hides it: all of them cost a quarter of a frame);
      // the clouds' fetch only where a cell reaches above the horizon.
      const float topOfPlain = frame.skyPicture ? 0.0f : std::numeric_limits<float>::infinity();
      glUseProgram(s.sky);
      glUniformMatrix4fv(s.skyInverse, 1, GL_FALSE, &inverse[0][0]);
      glUniform4fv(s.skyTop, 1, &frame.sky.top[0]);
      glUniform4fv(s.skyHorizon, 1, &frame.sky.horizon[0]);
      glUniform4fv(s.skyBelow, 1, &frame.sky.below[0]);
      drawCells(SkyGrid::CellsReaching(inverse, -SkyGrid::kBelow, topOfPlain));
      if (frame.skyPicture) {
        glUseProgram(s.skyPicture);
        glUniformMatrix4fv(s.pictureInverse, 1, GL_FALSE, &inverse[0][0]);
        glUniform4fv(s.pictureTop, 1, &frame.sky.top[0]);
        glUniform4fv(s.pictureHorizon, 1, &frame.sky.horizon[0]);
        glUniform4fv(s.pictureBelow, 1, &frame.sky.below[0]);
        // The view's third row is the camera's backward axis in the world.
        const Vector3 forward = -Vector3(frame.view[0][2], frame.view[1][2], frame.view[2][2]);
        glUniform3fv(s.pictureForward, 1, &forward[0]);
        glUniform1i(s.pictureSampler, 0);
        glBindTexture(GL_TEXTURE_2D, s.ForTexture(frame.skyPicture));
        anyBound = false;
        drawCells(SkyGrid::CellsReaching(inverse, 0.0f, std::numeric_limits<float>::infinity()));
      }
      glDepthMask(GL_TRUE);
      glEnable(GL_CULL_FACE);
      current = -1;  // the sky's program is bound now
    }
    if (!frame.transparent.empty()) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      for (const DrawItem& item : frame.transparent) draw(item);
      clipTo(nullptr);
      glDepthMask(GL_TRUE);
    }
    useSampler(0);
  }
  if (scaled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, frame.width, frame.height, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.width, frame.height);
  }

  if (frame.overlay && !frame.overlay->empty()) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(s.overlay);
    glUniform2f(s.overlayScreen, static_cast<float>(std::max(frame.width, 1)),
                static_cast<float>(std::max(frame.height, 1)));
    glUniform1i(s.overlayTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    std::vector<float>& v = s.overlayVertices;
    v.clear();
    for (const OverlayQuad& q : *frame.overlay) {
      // Quad texture coordinates have v = 0 at the picture's top; uploads put the top row last.
      const float x0 = q.min.x, y0 = q.min.y, x1 = q.max.x, y1 = q.max.y;
      const float u0 = q.uvMin.x, u1 = q.uvMax.x, t0 = 1 - q.uvMax.y, t1 = 1 - q.uvMin.y;
      const float corners[6][4] = {{x0, y0, u0, t0}, {x1, y0, u1, t0}, {x1, y1, u1, t1},
                                   {x0, y0, u0, t0}, {x1, y1, u1, t1}, {x0, y1, u0, t1}};
      for (const auto& c : corners) v.insert(v.end(), {c[0], c[1], c[2], c[3], q.color.r, q.color.g, q.color.b, q.color.a});
    }
    glBindVertexArray(s.overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.overlayVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    const auto& quads = *frame.overlay;
    std::size_t start = 0;
    while (start < quads.size()) {
      std::size_t end = start + 1;
      while (end < quads.size() && quads[end].texture == quads[start].texture) ++end;
      glBindTexture(GL_TEXTURE_2D, s.ForTexture(quads[start].texture.get()));
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start * 6), static_cast<GLsizei>((end - start) * 6));
      start = end;
    }
  }
  glBindVertexArray(0);

  if (!s.reportedError) {
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
      Log::Error("renderer: OpenGL error " + std::to_string(error) + " in a frame");
      s.reportedError = true;
    }
  }
  ++s.frame;
  s.CollectGarbage();
}

bool GlBackend::ReadPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) {
  width = window_.width();
  height = window_.height();
  if (width <= 0 || height <= 0) return false;
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  std::vector<std::uint8_t> bottomUp(w * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  rgba.resize(bottomUp.size());
  for (std::size_t row = 0; row < h; ++row) {
    std::memcpy(&rgba[row * w * 4], &bottomUp[(h - 1 - row) * w * 4], w * 4);
  }
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // a frame is opaque
  return true;
}

void GlBackend::Present() {
  // A swap of the offscreen driver's surface does not flush: without this the frame would
  // only be drawn when somebody reads it back.
  glFlush();
  window_.Swap();
}

}  // namespace engine
