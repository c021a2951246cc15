/*
 * Draws whole frames with OpenGL and keeps GPU copies of what they use. Draw picks the target,
 * uploads what the frame needs, clears, lets a ScenePass send opaque items, sky and transparent
 * items, stretches a smaller scene picture over the window, and puts the overlay on top.
 * GlBackendState holds the GL names, the caches that ForBatch, ForMesh and ForTexture fill, and a
 * frame counter that ages entries. SceneBindings mirrors what the pass has bound, so code that
 * binds past it has to reset the mirror. A current GL context is needed; Create and the destructor
 * set it themselves.
 */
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

// CollectGarbage looks every 120 frames, so a mesh or texture goes 601 to 720 frames after its
// last use.
constexpr std::uint64_t kUnusedFramesBeforeFree = 600;
// A software renderer bins the draws of a frame and only shades them once flushed; handing
// it this many triangles at a time lets its threads shade while the rest is still being sent.
constexpr std::int64_t kTrianglesPerFlush = 2000;
// ScenePass starts its count at 2000 - 500 = 1500, so the first flush comes after 500 triangles
// and later ones after 2000.
constexpr std::int64_t kTrianglesBeforeFirstFlush = 500;

// One vertex array with its buffers: vbo holds positions, then normals, then texture coordinates,
// and ibo the indices. A vao of 0 marks an entry that was not uploaded.
struct GpuGeometry {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  GLenum indexType = GL_UNSIGNED_INT;  // 16-bit where the vertices allow: half the index reads
  std::size_t indexSize = sizeof(std::uint32_t);
  // The Mesh version last uploaded; batches leave it at 0, as their content does not change under
  // one id.
  std::uint64_t version = 0;
  std::uint64_t lastUsed = 0;
};

struct GpuTexture {
  GLuint id = 0;
  std::uint64_t version = 0;
  std::uint64_t lastUsed = 0;
};

// Resets the struct as well, so its old names are neither used nor deleted a second time, and a
// vao of 0 makes Upload create new ones.
void FreeGeometry(GpuGeometry& g) {
  if (g.vao) glDeleteVertexArrays(1, &g.vao);
  if (g.vbo) glDeleteBuffers(1, &g.vbo);
  if (g.ibo) glDeleteBuffers(1, &g.ibo);
  g = GpuGeometry{};
}

// Returns the shader's name, or 0 after appending the driver's message to log; the failed shader
// is already deleted then.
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

// Compiles both stages even when the first fails, so one run reports the errors of both. The
// caller owns the program returned; 0 means failure, with the source's name put before the
// messages in log.
GLuint BuildProgram(const ProgramSource& source, GlslDialect dialect, std::string& log) {
  std::string stageLog;
  const GLuint vs = CompileStage(
      GL_VERTEX_SHADER,
      ComposeShader(std::string(source.vertexDefines) + std::string(source.vertex), dialect, ShaderStage::Vertex),
      stageLog);
  const GLuint fs = CompileStage(
      GL_FRAGMENT_SHADER,
      ComposeShader(std::string(source.fragmentDefines) + std::string(source.fragment), dialect, ShaderStage::Fragment),
      stageLog);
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
  // Attached shaders are only marked for deletion here and go away with the program.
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

// What one GlBackend owns on the GPU. Meshes and textures are found by address and compared by
// version; batches are found by id alone.
struct GlBackendState {
  // The scene programs by alpha mode: opaque, from texture and colour, from colour.
  static constexpr int kSceneModes = 3;
  GLuint scenePrograms[kSceneModes] = {0, 0, 0};
  GLuint sky = 0, skyPicture = 0, overlay = 0;
  // Locations in one scene program. Create fills these by position, so the order here and there
  // must match.
  struct SceneUniforms {
    GLint model, normalMatrix, viewProjection, lightDirection, lightColor, ambient, cameraPosition, fogRange, texture,
        color, fogColor;
  };
  SceneUniforms sceneUniforms[kSceneModes]{};
  GLint skyInverse = -1, skyTop = -1, skyHorizon = -1, skyBelow = -1;
  GLint pictureInverse = -1, pictureTop = -1, pictureHorizon = -1, pictureBelow = -1, pictureForward = -1,
        pictureSampler = -1;
  GLint overlayScreen = -1, overlayTexture = -1;
  // emptyVao has no attributes: the sky's draws read no vertex data, but a core profile context
  // draws only with a vertex array bound.
  GLuint emptyVao = 0, overlayVao = 0, overlayVbo = 0;
  GLuint white = 0;
  // Nearest texel of the nearest level when minified (QualitySettings::kPointTexelsFromPixels),
  // one per wrap mode: repeat, clamp.
  GLuint pointSamplers[2] = {0, 0};
  // Emptied by Release and the destructor alone; CollectGarbage passes over it, so an id that is
  // not released keeps its buffers.
  std::unordered_map<std::uint64_t, GpuGeometry> batches;
  // CollectGarbage does not follow the pointers used as keys here and in textures, so the object
  // may be gone before its entry.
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
        // Back to the window's framebuffer, since the caller goes on at full size. With sceneFbo
        // at 0 the next scaled frame tries again, while the error is logged once.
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
  // Scratch space for DrawOverlay, kept so that its memory is reused from frame to frame.
  std::vector<float> overlayVertices;

  // Sends n vertices and the indices to g, making its GL objects on first use and replacing their
  // contents afterwards. Each of the three vertex arrays must hold n entries. For n = 4 the blocks
  // take 48, 48 and 32 bytes, so normals start at 48 and texture coordinates at 96.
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
    // The vertex array records this binding, so it has to happen while g.vao is bound; drawing
    // later binds the vao only.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    if (n <= std::numeric_limits<std::uint16_t>::max() + std::size_t{1}) {
      std::vector<std::uint16_t> small(indices, indices + indexCount);  // every index is below n
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(std::uint16_t)), small.data(),
                   GL_STATIC_DRAW);
      // Draws read both fields: DrawWantedFacings turns a first index into a byte offset with
      // indexSize, so they must change together with the buffer.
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

  // Uploads a batch the first time its id is seen and does not compare contents after that:
  // changed geometry needs a new id. The pointer stays good until the entry is erased, since
  // unordered_map does not move its elements when it grows.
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
    // A new entry has version 0, so it is filled as soon as the mesh's version is another number;
    // until then count is 0 and Draw skips it.
    if (g.version != mesh.version()) {
      const std::size_t n = mesh.vertices().size();
      std::vector<Vector3> normals = mesh.normals();
      std::vector<Vector2> uv = mesh.uv();
      // Upload reads n of each, so missing normals become straight up and missing texture
      // coordinates zero; surplus ones are cut off.
      normals.resize(n, Vector3(0, 1, 0));
      uv.resize(n, Vector2(0));
      Upload(g, n, mesh.vertices().data(), normals.data(), uv.data(), mesh.triangles().data(), mesh.triangles().size());
      g.version = mesh.version();
    }
    g.lastUsed = frame;
    return &g;
  }

  // Returns the GL texture for a Texture, uploading it when new or changed. It binds only while
  // uploading, so callers bind the result themselves.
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
        // With 4 rows, row 0 of the upload takes source row 3 and row 3 takes source row 0.
        std::memcpy(&flipped[row * w * 4], &texture->pixels()[(h - 1 - row) * w * 4], w * 4);
      }
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   flipped.data());
      const GLint wrap = texture->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
      const bool linear = texture->filter == TextureFilter::Linear;
      // A filter that names levels needs them to exist; without mipmaps the plain filters keep the
      // texture complete.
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
    // Called for their side effect: the draws later find each entry current and only look it up.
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

// Builds the six programs in the given dialect, deletes them again and returns the collected
// messages; an empty string means all of them built. Needs a current GL context.
std::string GlBackend::CheckPrograms(GlslDialect dialect) {
  std::string log;
  for (const ProgramSource* source :
       {&shader_source::kScene, &shader_source::kSceneTextureAlpha, &shader_source::kSceneColorAlpha,
        &shader_source::kSky, &shader_source::kSkyPicture, &shader_source::kOverlay}) {
    if (GLuint p = BuildProgram(*source, dialect, log)) glDeleteProgram(p);
  }
  return log;
}

GlBackend::GlBackend(Window& window) : window_(window), state_(std::make_unique<GlBackendState>()) {}

// Makes a ready backend, or logs and returns null when one of the programs fails. The context has
// to be current before the first GL call, hence MakeCurrent comes first.
std::unique_ptr<GlBackend> GlBackend::Create(Window& window) {
  window.MakeCurrent();
  std::unique_ptr<GlBackend> backend(new GlBackend(window));
  GlBackendState& gpu = *backend->state_;
  std::string log;
  const ProgramSource* sceneSources[GlBackendState::kSceneModes] = {
      &shader_source::kScene, &shader_source::kSceneTextureAlpha, &shader_source::kSceneColorAlpha};
  for (int i = 0; i < GlBackendState::kSceneModes; ++i) {
    gpu.scenePrograms[i] = BuildProgram(*sceneSources[i], kDialect, log);
  }
  gpu.sky = BuildProgram(shader_source::kSky, kDialect, log);
  gpu.skyPicture = BuildProgram(shader_source::kSkyPicture, kDialect, log);
  gpu.overlay = BuildProgram(shader_source::kOverlay, kDialect, log);
  if (!gpu.scenePrograms[0] || !gpu.scenePrograms[1] || !gpu.scenePrograms[2] || !gpu.sky || !gpu.skyPicture ||
      !gpu.overlay) {
    Log::Error("renderer: shaders do not build: " + log);
    // The backend is destroyed on this way out, with some names still 0; GL ignores 0 when
    // deleting.
    return nullptr;
  }
  // A uniform the program does not use gives -1, which the glUniform calls silently ignore, so no
  // result is checked.
  auto u = [](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
  for (int i = 0; i < GlBackendState::kSceneModes; ++i) {
    const GLuint p = gpu.scenePrograms[i];
    gpu.sceneUniforms[i] = {u(p, "u_model"),          u(p, "u_normalMatrix"), u(p, "u_viewProjection"),
                            u(p, "u_lightDirection"), u(p, "u_lightColor"),   u(p, "u_ambient"),
                            u(p, "u_cameraPosition"), u(p, "u_fogRange"),     u(p, "u_texture"),
                            u(p, "u_color"),          u(p, "u_fogColor")};
  }
  gpu.skyInverse = u(gpu.sky, "u_inverseViewProjection");
  gpu.skyTop = u(gpu.sky, "u_top");
  gpu.skyHorizon = u(gpu.sky, "u_horizon");
  gpu.skyBelow = u(gpu.sky, "u_below");
  gpu.pictureInverse = u(gpu.skyPicture, "u_inverseViewProjection");
  gpu.pictureTop = u(gpu.skyPicture, "u_top");
  gpu.pictureHorizon = u(gpu.skyPicture, "u_horizon");
  gpu.pictureBelow = u(gpu.skyPicture, "u_below");
  gpu.pictureForward = u(gpu.skyPicture, "u_forward");
  gpu.pictureSampler = u(gpu.skyPicture, "u_picture");
  gpu.overlayScreen = u(gpu.overlay, "u_screenSize");
  gpu.overlayTexture = u(gpu.overlay, "u_texture");

  glGenVertexArrays(1, &gpu.emptyVao);
  glGenVertexArrays(1, &gpu.overlayVao);
  glGenBuffers(1, &gpu.overlayVbo);
  glBindVertexArray(gpu.overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.overlayVbo);
  // Eight floats a vertex, 32 bytes: position at 0, texture coordinates at 8, colour at 16.
  // DrawOverlay writes them in this order.
  constexpr GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, Offset(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(4 * sizeof(float)));
  glBindVertexArray(0);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &gpu.white);
  glBindTexture(GL_TEXTURE_2D, gpu.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenSamplers(2, gpu.pointSamplers);
  for (int i = 0; i < 2; ++i) {
    // Sharp when shrunk, smooth when enlarged. Entry 0 repeats and entry 1 clamps, the rule by
    // which UseTexture chooses.
    glSamplerParameteri(gpu.pointSamplers[i], GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(gpu.pointSamplers[i], GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = i == 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glSamplerParameteri(gpu.pointSamplers[i], GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(gpu.pointSamplers[i], GL_TEXTURE_WRAP_T, wrap);
  }
  Log::Info(std::string("renderer: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", OpenGL " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  return backend;
}

// The window must still exist: its context is made current so that the names are deleted where
// they were created.
GlBackend::~GlBackend() {
  window_.MakeCurrent();
  GlBackendState& gpu = *state_;
  for (auto& [id, g] : gpu.batches) FreeGeometry(g);
  for (auto& [mesh, g] : gpu.meshes) FreeGeometry(g);
  for (auto& [texture, t] : gpu.textures) glDeleteTextures(1, &t.id);
  glDeleteTextures(1, &gpu.white);
  gpu.FreeSceneTarget();
  glDeleteBuffers(1, &gpu.overlayVbo);
  glDeleteVertexArrays(1, &gpu.overlayVao);
  glDeleteVertexArrays(1, &gpu.emptyVao);
  for (GLuint p : gpu.scenePrograms) glDeleteProgram(p);
  glDeleteProgram(gpu.sky);
  glDeleteProgram(gpu.skyPicture);
  glDeleteSamplers(2, gpu.pointSamplers);
  glDeleteProgram(gpu.overlay);
}

int GlBackend::width() const { return window_.width(); }
int GlBackend::height() const { return window_.height(); }

std::size_t GlBackend::gpuBatches() const { return state_->batches.size(); }
std::size_t GlBackend::gpuMeshes() const { return state_->meshes.size(); }
std::size_t GlBackend::gpuTextures() const { return state_->textures.size(); }

// Frees the GPU copies of the listed batches; an id that was not uploaded is skipped. The right
// context must already be current, as it is not set here.
void GlBackend::Release(const std::vector<std::uint64_t>& batchIds) {
  for (std::uint64_t id : batchIds) {
    auto it = state_->batches.find(id);
    if (it == state_->batches.end()) continue;
    FreeGeometry(it->second);
    state_->batches.erase(it);
  }
}

namespace {

// What the scene's passes bound last, so that items in a row sharing a program, texture or
// sampler bind it once. A frame starts with nothing known to be bound.
struct SceneBindings {
  static constexpr int kOtherProgram = -1;
  // The alpha mode of the bound scene program; kOtherProgram while none of them is bound.
  int sceneProgram = kOtherProgram;
  // The frame's values go to each scene program the first time it is used in the frame.
  bool frameValuesSent[GlBackendState::kSceneModes] = {false, false, false};
  // False: the next item binds its texture and sampler again, whichever it uses.
  bool textureKnown = false;
  // Null is a real value here, the white texture, so it is textureKnown and not null that says
  // whether anything is known.
  const Texture* texture = nullptr;
  // 0 is no sampler. Each pass starts from that, which holds because End leaves unit 0 so.
  GLuint sampler = 0;
  bool scissorOn = false;
};

// Draws the camera's view into the bound target of viewWidth by viewHeight pixels: the opaque
// items, then the sky, then the transparent items.
class ScenePass {
 public:
  ScenePass(GlBackendState& gpu, const FrameDescription& frame, int viewWidth, int viewHeight);
  void DrawOpaque() { DrawItems(frame_.opaque); }
  void DrawSky();
  void DrawTransparent();
  // Leaves texture unit 0 without a sampler: later draws use their textures' own filters.
  void End() { UseSampler(0); }

 private:
  void UseSceneProgram(int alphaMode);
  void UseTexture(const Texture* texture);
  void UseSampler(GLuint sampler);
  void ClipTo(const DrawItem* item);
  void DrawItems(const std::vector<DrawItem>& items);
  void Draw(const DrawItem& item);
  void DrawWantedFacings(const DrawItem& item, const GpuGeometry& geometry);
  void DrawElements(GLsizei count, GLenum type, std::size_t offset);

  GlBackendState& gpu_;
  const FrameDescription& frame_;
  const int viewWidth_, viewHeight_;
  const Matrix4 viewProjection_;
  const Vector2 fogRange_;
  const bool pointTexels_;
  SceneBindings bound_;
  // The first flush comes early: until then the software renderer's threads have nothing to do.
  std::int64_t unflushedTriangles_ = kTrianglesPerFlush - kTrianglesBeforeFirstFlush;
};

// Works out the values that hold for the whole pass and sets the GL state its items share. The
// pixel count is widened to 64 bits before the product, so large views do not overflow. With fog
// off the range is 0 to 0.
ScenePass::ScenePass(GlBackendState& gpu, const FrameDescription& frame, int viewWidth, int viewHeight)
    : gpu_(gpu),
      frame_(frame),
      viewWidth_(viewWidth),
      viewHeight_(viewHeight),
      viewProjection_(frame.projection * frame.view),
      fogRange_(frame.fog.enabled ? Vector2(frame.fog.start, frame.fog.end) : Vector2(0, 0)),
      pointTexels_(static_cast<std::int64_t>(viewWidth) * viewHeight >= QualitySettings::kPointTexelsFromPixels) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Front faces are clockwise on screen with this game's camera convention.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glActiveTexture(GL_TEXTURE0);
}

// Uniform values stay with their program when another is bound, so the frame's values go out once
// for each mode. Mode 0 for the opaque items, then 1, 2 and 1 among the transparent ones, means
// four binds but three sets of values.
void ScenePass::UseSceneProgram(int alphaMode) {
  if (alphaMode == bound_.sceneProgram) return;
  bound_.sceneProgram = alphaMode;
  glUseProgram(gpu_.scenePrograms[alphaMode]);
  if (bound_.frameValuesSent[alphaMode]) return;
  bound_.frameValuesSent[alphaMode] = true;
  const GlBackendState::SceneUniforms& uniforms = gpu_.sceneUniforms[alphaMode];
  glUniformMatrix4fv(uniforms.viewProjection, 1, GL_FALSE, &viewProjection_[0][0]);
  glUniform3fv(uniforms.lightDirection, 1, &frame_.light.direction[0]);
  glUniform3fv(uniforms.lightColor, 1, &frame_.light.color[0]);
  glUniform3fv(uniforms.ambient, 1, &frame_.light.ambient[0]);
  glUniform3fv(uniforms.cameraPosition, 1, &frame_.cameraPosition[0]);
  glUniform2fv(uniforms.fogRange, 1, &fogRange_[0]);
  glUniform3fv(uniforms.fogColor, 1, &frame_.sky.horizon[0]);
  glUniform1i(uniforms.texture, 0);
}

void ScenePass::UseTexture(const Texture* texture) {
  if (bound_.textureKnown && texture == bound_.texture) return;
  glBindTexture(GL_TEXTURE_2D, gpu_.ForTexture(texture));
  bound_.texture = texture;
  bound_.textureKnown = true;
  // Only textures with levels to choose from: the sampler's filter would leave the others
  // incomplete (black).
  const bool point =
      pointTexels_ && texture && texture->mipmaps && texture->filter == TextureFilter::Linear && texture->width() > 1;
  // A sampler overrides the filters and wrapping set on the texture, so 0 gives the texture its
  // own back.
  UseSampler(point ? gpu_.pointSamplers[texture->wrap == TextureWrap::Repeat ? 0 : 1] : 0);
}

void ScenePass::UseSampler(GLuint sampler) {
  if (sampler != bound_.sampler) glBindSampler(0, sampler);
  bound_.sampler = sampler;
}

// Inside faces are drawn only within the rectangle where they can show; null clips nothing.
void ScenePass::ClipTo(const DrawItem* item) {
  if (!item || !item->scissored) {
    if (bound_.scissorOn) glDisable(GL_SCISSOR_TEST);
    bound_.scissorOn = false;
    return;
  }
  if (!bound_.scissorOn) glEnable(GL_SCISSOR_TEST);
  bound_.scissorOn = true;
  const auto toPixel = [](float ndc, int size, bool up) {
    // Maps -1..1 to 0..size. Lower edges round down and upper ones up, so partly covered pixels
    // stay in: on 101 pixels, -0.5..0.5 gives 25.25..75.75 and so 25..76.
    const float p = (ndc * 0.5f + 0.5f) * static_cast<float>(size);
    return std::clamp(static_cast<int>(up ? std::ceil(p) : std::floor(p)), 0, size);
  };
  const int x0 = toPixel(item->screenRect.min.x, viewWidth_, false);
  const int x1 = toPixel(item->screenRect.max.x, viewWidth_, true);
  const int y0 = toPixel(item->screenRect.min.y, viewHeight_, false);
  const int y1 = toPixel(item->screenRect.max.y, viewHeight_, true);
  glScissor(x0, y0, x1 - x0, y1 - y0);
}

void ScenePass::DrawItems(const std::vector<DrawItem>& items) {
  for (const DrawItem& item : items) Draw(item);
  // A scissor test left on would also cut the sky, the blit to the window and the next frame's
  // clear.
  ClipTo(nullptr);
}

// Draws one item: clip, find its GPU copy, bind what differs from the item before, then send the
// triangles. An item with neither batch nor mesh, or without indices, draws nothing.
void ScenePass::Draw(const DrawItem& item) {
  ClipTo(&item);
  const GpuGeometry* geometry =
      item.batch ? gpu_.ForBatch(*item.batch) : (item.mesh ? gpu_.ForMesh(*item.mesh) : nullptr);
  if (!geometry || geometry->count == 0) return;
  const int alphaMode = item.shader == ShaderKind::Diffuse                ? 0
                        : item.shader == ShaderKind::TransparentVertexLit ? 1
                                                                          : 2;
  UseSceneProgram(alphaMode);
  const GlBackendState::SceneUniforms& uniforms = gpu_.sceneUniforms[alphaMode];
  glUniformMatrix4fv(uniforms.model, 1, GL_FALSE, &item.model[0][0]);
  // Normals need the inverse transpose to stay perpendicular under uneven scale: with x scaled by
  // 2, a normal's x is multiplied by 0.5. Batches are in world space already and skip the
  // inversion.
  const glm::mat3 normalMatrix = item.batch ? glm::mat3(1.0f) : glm::transpose(glm::inverse(glm::mat3(item.model)));
  glUniformMatrix3fv(uniforms.normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
  glUniform4fv(uniforms.color, 1, &item.color[0]);
  UseTexture(item.texture);
  glBindVertexArray(geometry->vao);
  if (item.batch) {
    DrawWantedFacings(item, *geometry);
  } else {
    DrawElements(geometry->count, geometry->indexType, 0);
  }
}

// A batch's facing ranges lie one after another: each run of wanted ones is drawn at once.
void ScenePass::DrawWantedFacings(const DrawItem& item, const GpuGeometry& geometry) {
  constexpr int kCount = static_cast<int>(Facing::Count);
  const auto& ranges = item.batch->ranges;
  // An empty range counts as wanted so that it does not split a run: with 30 indices, none and 18
  // more, all wanted, one draw sends 48. It can also open or close a run, so its firstIndex has to
  // hold its place in the sequence too.
  const auto wanted = [&](int f) { return ((item.visibleRanges >> f) & 1u) != 0 || ranges[f].indexCount == 0; };
  for (int f = 0; f < kCount;) {
    if (!wanted(f)) {
      ++f;
      continue;
    }
    const std::int32_t start = ranges[f].firstIndex;
    std::int32_t end = start;
    for (; f < kCount && wanted(f); ++f) end = ranges[f].firstIndex + ranges[f].indexCount;
    if (end > start) {
      // The offset is in bytes: index 30 lies at 60 with 16-bit indices and at 120 with 32-bit
      // ones.
      DrawElements(end - start, geometry.indexType, static_cast<std::size_t>(start) * geometry.indexSize);
    }
  }
}

void ScenePass::DrawElements(GLsizei count, GLenum type, std::size_t offset) {
  glDrawElements(GL_TRIANGLES, count, type, Offset(offset));
  // Three indices make one triangle. The count carries over from item to item, and from opaque to
  // transparent ones.
  unflushedTriangles_ += count / 3;
  if (unflushedTriangles_ >= kTrianglesPerFlush) {
    glFlush();
    unflushedTriangles_ = 0;
  }
}

// No attribute is enabled in emptyVao, so the first vertex only sets where gl_VertexID starts; a
// run of 3 cells from cell 5 draws the vertices of cells 5 to 7.
void DrawSkyCells(const std::vector<SkyGrid::Run>& runs) {
  for (const SkyGrid::Run& run : runs) {
    glDrawArrays(GL_TRIANGLES, run.first * SkyGrid::kVerticesPerCell, run.count * SkyGrid::kVerticesPerCell);
  }
}

// The gradient, and the sky's picture over it, behind the opaque items.
void DrawSkyLayers(GlBackendState& gpu, const FrameDescription& frame, const Matrix4& viewProjection) {
  const Matrix4 inverse = glm::inverse(viewProjection);
  glBindVertexArray(gpu.emptyVao);
  // Only the cells reaching above the sky's lowest gradient are drawn (each costs a depth
  // test per pixel, even where the scene hides it: all of them cost a quarter of a frame);
  // the clouds' fetch only where a cell reaches above the horizon.
  const float topOfPlain = frame.skyPicture ? 0.0f : std::numeric_limits<float>::infinity();
  glUseProgram(gpu.sky);
  glUniformMatrix4fv(gpu.skyInverse, 1, GL_FALSE, &inverse[0][0]);
  glUniform4fv(gpu.skyTop, 1, &frame.sky.top[0]);
  glUniform4fv(gpu.skyHorizon, 1, &frame.sky.horizon[0]);
  glUniform4fv(gpu.skyBelow, 1, &frame.sky.below[0]);
  // With a picture the two passes share the sky at 0: this one asks for the range from -kBelow to
  // 0 and the later one from 0 up. Without a picture this one asks for everything above -kBelow.
  DrawSkyCells(SkyGrid::CellsReaching(inverse, -SkyGrid::kBelow, topOfPlain));
  if (!frame.skyPicture) return;
  glUseProgram(gpu.skyPicture);
  glUniformMatrix4fv(gpu.pictureInverse, 1, GL_FALSE, &inverse[0][0]);
  glUniform4fv(gpu.pictureTop, 1, &frame.sky.top[0]);
  glUniform4fv(gpu.pictureHorizon, 1, &frame.sky.horizon[0]);
  glUniform4fv(gpu.pictureBelow, 1, &frame.sky.below[0]);
  // The view's third row is the camera's backward axis in the world.
  const Vector3 forward = -Vector3(frame.view[0][2], frame.view[1][2], frame.view[2][2]);
  glUniform3fv(gpu.pictureForward, 1, &forward[0]);
  glUniform1i(gpu.pictureSampler, 0);
  glBindTexture(GL_TEXTURE_2D, gpu.ForTexture(frame.skyPicture));
  DrawSkyCells(SkyGrid::CellsReaching(inverse, 0.0f, std::numeric_limits<float>::infinity()));
}

// After the opaque items: only the pixels nothing covered run the sky's shaders.
void ScenePass::DrawSky() {
  // A sampler left from the opaque items would override the sky picture's own filters.
  UseSampler(0);
  bound_.textureKnown = false;  // the sky binds textures of its own
  // The depth buffer is cleared to 1 by default, and GL_LESS would refuse a sky drawn at exactly
  // that depth.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  DrawSkyLayers(gpu_, frame_, viewProjection_);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  bound_.sceneProgram = SceneBindings::kOtherProgram;  // a sky program is bound now
}

void ScenePass::DrawTransparent() {
  // Depth is still tested, so opaque surfaces hide what lies behind them, but not written, so one
  // transparent item does not hide another. The result then hangs on the order, back to front, in
  // which the frame lists them.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  DrawItems(frame_.transparent);
  glDepthMask(GL_TRUE);
}

void ClearView(const FrameDescription& frame, int viewWidth, int viewHeight) {
  glViewport(0, 0, viewWidth, viewHeight);
  // glClear obeys the depth mask, so writing must be on. Blending left on by the previous frame's
  // overlay or transparent items ends here too.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // Far under the horizon the sky is one colour: the clear colour.
  const Vector4 back = frame.hasCamera && frame.sky.gradient ? frame.sky.below : frame.sky.horizon;
  glClearColor(back.r, back.g, back.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The scene's smaller picture stretched over the window, which is bound after it.
void BlitSceneToWindow(const GlBackendState& gpu, int sceneWidth, int sceneHeight, int width, int height) {
  // Only colour is copied: the overlay drawn next does not test depth. Linear filtering smooths
  // the enlargement.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu.sceneFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
}

// The quads over everything, in their order; each run sharing a texture is one draw.
void DrawOverlay(GlBackendState& gpu, const std::vector<OverlayQuad>& quads, int width, int height) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(gpu.overlay);
  glUniform2f(gpu.overlayScreen, static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
  glUniform1i(gpu.overlayTexture, 0);
  glActiveTexture(GL_TEXTURE0);
  std::vector<float>& vertices = gpu.overlayVertices;
  vertices.clear();
  for (const OverlayQuad& q : quads) {
    // Quad texture coordinates have v = 0 at the picture's top; uploads put the top row last.
    const float x0 = q.min.x, y0 = q.min.y, x1 = q.max.x, y1 = q.max.y;
    // Turns v over: the picture's top quarter, v 0 to 0.25, becomes t 0.75 to 1. The edge y0 goes
    // with t0, the picture's lower side, so y grows upward.
    const float u0 = q.uvMin.x, u1 = q.uvMax.x, t0 = 1 - q.uvMax.y, t1 = 1 - q.uvMin.y;
    const float corners[6][4] = {{x0, y0, u0, t0}, {x1, y0, u1, t0}, {x1, y1, u1, t1},
                                 {x0, y0, u0, t0}, {x1, y1, u1, t1}, {x0, y1, u0, t1}};
    for (const auto& c : corners) {
      vertices.insert(vertices.end(), {c[0], c[1], c[2], c[3], q.color.r, q.color.g, q.color.b, q.color.a});
    }
  }
  glBindVertexArray(gpu.overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.overlayVbo);
  // Replaces the whole buffer each frame, so the driver can give it new memory instead of waiting
  // for draws that still read the old.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
               GL_STREAM_DRAW);
  std::size_t start = 0;
  while (start < quads.size()) {
    // Only neighbours are merged, since order decides what covers what: textures A, A, B, A make
    // three draws of 12, 6 and 6 vertices.
    std::size_t end = start + 1;
    while (end < quads.size() && quads[end].texture == quads[start].texture) ++end;
    glBindTexture(GL_TEXTURE_2D, gpu.ForTexture(quads[start].texture.get()));
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start * 6), static_cast<GLsizei>((end - start) * 6));
    start = end;
  }
}

}  // namespace

// The steps depend on their order: the target is chosen before the view is cleared, uploads come
// before the first draw, and the overlay follows the blit so that it keeps the window's full
// resolution whatever the render scale.
void GlBackend::Draw(const FrameDescription& frame) {
  GlBackendState& gpu = *state_;
  const float scale = std::clamp(frame.quality.renderScale, QualitySettings::kMinRenderScale, 1.0f);
  // Adding 0.5 rounds to nearest: 1281 at scale 0.5 is 640.5 and becomes 641.
  const int sceneWidth = std::max(1, static_cast<int>(static_cast<float>(frame.width) * scale + 0.5f));
  const int sceneHeight = std::max(1, static_cast<int>(static_cast<float>(frame.height) * scale + 0.5f));
  // BindSceneTarget stands last so that it runs only when a smaller picture is wanted; its refusal
  // makes scaled false and the frame goes straight to the window.
  const bool scaled = frame.hasCamera && frame.width > 0 && frame.height > 0 &&
                      (sceneWidth < frame.width || sceneHeight < frame.height) &&
                      gpu.BindSceneTarget(sceneWidth, sceneHeight);
  if (!scaled && gpu.sceneFbo) gpu.FreeSceneTarget();  // back at full size: the memory goes
  gpu.UploadFrame(frame);
  const int viewWidth = scaled ? sceneWidth : frame.width, viewHeight = scaled ? sceneHeight : frame.height;
  ClearView(frame, viewWidth, viewHeight);
  if (frame.hasCamera) {
    ScenePass scene(gpu, frame, viewWidth, viewHeight);
    scene.DrawOpaque();
    if (frame.sky.gradient) scene.DrawSky();
    if (!frame.transparent.empty()) scene.DrawTransparent();
    scene.End();
  }
  if (scaled) BlitSceneToWindow(gpu, sceneWidth, sceneHeight, frame.width, frame.height);
  if (frame.overlay && !frame.overlay->empty()) DrawOverlay(gpu, *frame.overlay, frame.width, frame.height);
  glBindVertexArray(0);

  // Asks GL only until the first error, so a fault repeated every frame fills one log line.
  if (!gpu.reportedError) {
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
      Log::Error("renderer: OpenGL error " + std::to_string(error) + " in a frame");
      gpu.reportedError = true;
    }
  }
  ++gpu.frame;
  gpu.CollectGarbage();
}

// Copies the window's picture to rgba, top row first. It reads the framebuffer now bound, which
// Draw leaves as the window's, and belongs before Present, since a swap may leave the back buffer
// undefined. An empty window sets the size, returns false and leaves rgba alone.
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
