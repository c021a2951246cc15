// Writes the renderer's shaders as the phone build compiles them (GLSL ES 3.00), or as the
// desktop does, one file per stage, so that an offline compiler can check them without a GPU.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "engine/render/ShaderSource.h"

namespace {

// "scene (texture alpha)" -> "scene-texture-alpha"
std::string FileStem(std::string_view name) {
  std::string stem;
  for (char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      stem += c;
    } else if (!stem.empty() && stem.back() != '-') {
      stem += '-';
    }
  }
  while (!stem.empty() && stem.back() == '-') stem.pop_back();
  return stem;
}

bool Write(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.flush();
  if (!out) {
    std::cerr << "shader-export: cannot write \"" << file.string() << "\"\n";
    return false;
  }
  std::cout << file.filename().string() << "\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view dialectName = argc == 3 ? argv[1] : "";
  if (argc != 3 || (dialectName != "es300" && dialectName != "core330")) {
    std::cerr << "usage: shader-export es300|core330 <output folder>\n";
    return 2;
  }
  const engine::GlslDialect dialect =
      dialectName == "es300" ? engine::GlslDialect::Es300 : engine::GlslDialect::Core330;
  const std::filesystem::path folder = argv[2];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::cerr << "shader-export: cannot make \"" << folder.string() << "\": " << ec.message() << "\n";
    return 1;
  }
  namespace source = engine::shader_source;
  for (const engine::ProgramSource* program : {&source::kScene, &source::kSceneTextureAlpha, &source::kSceneColorAlpha,
                                               &source::kSky, &source::kSkyPicture, &source::kOverlay}) {
    const std::string stem = FileStem(program->name);
    // As the renderer builds them: each stage's defines go in front of its body.
    const std::string vertex = std::string(program->vertexDefines) + std::string(program->vertex);
    const std::string fragment = std::string(program->fragmentDefines) + std::string(program->fragment);
    if (!Write(folder / (stem + ".vert"), engine::ComposeShader(vertex, dialect, engine::ShaderStage::Vertex)) ||
        !Write(folder / (stem + ".frag"), engine::ComposeShader(fragment, dialect, engine::ShaderStage::Fragment))) {
      return 1;
    }
  }
  return 0;
}
