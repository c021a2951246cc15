/*
 * Checks that a material belongs to one renderer, starts from defaults and keeps its other values
 * when one is changed, and that shaders are found by name. The material tests change a Material
 * directly or through its MeshRenderer and read it back, without running a frame. The shader tests
 * also capture the log, since a known name must be silent and an unknown one falls back to Diffuse
 * with a warning.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "SceneHelpers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"

using namespace engine;
using render_test::AddMeshObject;
using render_test::UpSquare;

namespace {

// Changes colour, shader and texture on a only; b must still show the defaults and the texture it
// was given, although both share one mesh and started with the same texture.
TEST(Materials, EachRendererHasItsOwnMaterial) {
  World world;
  auto mesh = UpSquare(0, 0);  // one mesh shared by both, as tiles share textures
  auto texture = Texture::Solid({1, 0, 0, 1});
  auto* a = AddMeshObject("a", mesh, texture)->GetComponent<MeshRenderer>();
  auto* b = AddMeshObject("b", mesh, texture)->GetComponent<MeshRenderer>();

  a->material().SetColor("_Color", {1, 0, 0, 1});
  a->material().SetShader(Shader::kGhost);
  a->material().mainTexture = Texture::Solid({0, 1, 0, 1});

  EXPECT_EQ(b->material().GetColor("_Color"), Vector4(1, 1, 1, 1));
  EXPECT_EQ(b->material().shader()->name(), Shader::kDiffuse);
  EXPECT_EQ(b->material().mainTexture, texture);
  // Set by name above and read from the field here: _Color and color are one value.
  EXPECT_EQ(a->material().color, Vector4(1, 0, 0, 1));
}

TEST(Materials, ANewRendererStartsFromTheDefault) {
  World world;
  GameObject* side = AddMeshObject("UP", UpSquare(0, 0), Texture::Solid({0, 0, 1, 1}), Shader::kTransparentVertexLit);
  side->GetComponent<MeshRenderer>()->material().color = {0.5f, 0.5f, 0.5f, 0.2f};
  // Rebuilding a side: the renderer is removed and a new one added in the same call.
  ASSERT_TRUE(side->RemoveComponent(side->GetComponent<MeshRenderer>()));
  // No frame runs between removal and adding, so nothing of the old material, such as its alpha of
  // 0.2, may carry over even within one call.
  auto* fresh = side->AddComponent<MeshRenderer>();
  EXPECT_EQ(fresh->material().color, Vector4(1, 1, 1, 1));
  EXPECT_EQ(fresh->material().mainTexture, nullptr);
  EXPECT_EQ(fresh->material().shader(), Shader::Diffuse());
}

TEST(Materials, ChangingTheShaderKeepsTextureAndColour) {
  Material m;
  auto texture = Texture::Solid({0, 1, 0, 1});
  m.mainTexture = texture;
  m.SetColor(Material::kColorProperty, {0.2f, 0.4f, 0.6f, 0.8f});
  m.SetShader(Shader::kGhost);
  EXPECT_TRUE(m.shader()->transparent());
  m.SetShader(Shader::kDiffuse);
  EXPECT_FALSE(m.shader()->transparent());
  EXPECT_EQ(m.mainTexture, texture);
  EXPECT_EQ(m.color, Vector4(0.2f, 0.4f, 0.6f, 0.8f));
  // The cast picks the overload that takes a Shader pointer. Null does not leave the material
  // without a shader: it goes back to Diffuse.
  m.SetShader(static_cast<const Shader*>(nullptr));
  EXPECT_EQ(m.shader(), Shader::Diffuse());
}

TEST(Materials, ColourPropertiesByName) {
  Material m;
  m.color = {0.1f, 0.2f, 0.3f, 1};
  EXPECT_EQ(m.GetColor("_Color"), m.color) << "_Color is the main colour";
  m.SetColor("_Color", {1, 0.92156863f, 0.015686275f, 1});
  EXPECT_EQ(m.color, Vector4(1, 0.92156863f, 0.015686275f, 1));
  // A property other than the main colour does not exist until it is first set.
  EXPECT_FALSE(m.HasColor("_EmissionColor"));
  m.SetColor("_EmissionColor", {0, 0, 1, 1});
  EXPECT_TRUE(m.HasColor("_EmissionColor"));
  EXPECT_EQ(m.GetColor("_EmissionColor"), Vector4(0, 0, 1, 1));
  EXPECT_EQ(m.color, Vector4(1, 0.92156863f, 0.015686275f, 1)) << "another property leaves the main colour";
}

struct ShaderCase {
  std::string_view name;
  ShaderKind kind;
  bool transparent;
};

// Lets GoogleTest print the shader's name in a failure rather than the bytes of the case.
void PrintTo(const ShaderCase& c, std::ostream* os) { *os << c.name; }

class ShaderByName : public ::testing::TestWithParam<ShaderCase> {};

TEST_P(ShaderByName, FindsTheContentShaders) {
  // Opened before the lookup, so that a warning for a built-in name would be caught and fail the
  // test.
  LogCapture log;
  const Shader* s = Shader::Find(GetParam().name);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->name(), GetParam().name);
  EXPECT_EQ(s->kind(), GetParam().kind);
  EXPECT_EQ(s->transparent(), GetParam().transparent);
  EXPECT_EQ(log.text(), "");
}

INSTANTIATE_TEST_SUITE_P(Builtins, ShaderByName,
                         ::testing::Values(ShaderCase{Shader::kDiffuse, ShaderKind::Diffuse, false},
                                           ShaderCase{Shader::kTransparentVertexLit, ShaderKind::TransparentVertexLit,
                                                      true},
                                           ShaderCase{Shader::kGhost, ShaderKind::TransparentColor, true}),
                         [](const ::testing::TestParamInfo<ShaderCase>& p) {
                           std::string name;
                           // A test name may hold only letters, digits and underscores, so
                           // Custom/NoSuchShader would become Custom_NoSuchShader. The cast
                           // matters because isalnum is undefined for negative char values.
                           for (char c : p.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST(Shaders, AnUnknownNameFallsBackToDiffuseWithOneWarning) {
  LogCapture log;
  EXPECT_EQ(Shader::Find("Custom/NoSuchShader"), Shader::Diffuse());
  EXPECT_EQ(Shader::Find("Custom/NoSuchShader"), Shader::Diffuse());
  const std::string& text = log.text();
  const auto first = text.find("Custom/NoSuchShader");
  ASSERT_NE(first, std::string::npos);
  // The search goes on one past the first match, so finding nothing means the second lookup logged
  // no further warning.
  EXPECT_EQ(text.find("Custom/NoSuchShader", first + 1), std::string::npos) << "warned once: " << text;
}

}  // namespace
