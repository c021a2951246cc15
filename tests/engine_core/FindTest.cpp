/*
 * Checks lookups of objects by tag and name, of components by type and of layers by name. Most of
 * the tests toggle SetActive between lookups, because an object that is inactive itself or through
 * a parent is skipped unless the call includes inactive ones. Where several objects match, the
 * expected order is that of their creation.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/scene/Layers.h"

using engine::GameObject;
using engine::World;

TEST(Find, ByTagIgnoresInactiveObjects) {
  World world;
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  GameObject* hiddenParent = GameObject::Create("hidden");
  GameObject* c = GameObject::Create("c", hiddenParent);
  for (GameObject* o : {a, b, c}) o->SetTag("Target");
  b->SetActive(false);
  // `c` keeps its own active flag and drops out only through its parent, while `b` is switched off
  // directly.
  hiddenParent->SetActive(false);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Target"), (std::vector<GameObject*>{a}));
  b->SetActive(true);
  hiddenParent->SetActive(true);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Target"), (std::vector<GameObject*>{a, b, c}));
  EXPECT_EQ(GameObject::FindWithTag("Target"), a);
}

TEST(Find, ByNameIsExactActiveOnlySeesRenamesAndPicksTheOldest) {
  World world;
  GameObject* older = GameObject::Create("Player");
  GameObject* newer = GameObject::Create("Player");
  EXPECT_EQ(GameObject::Find("Player"), older);
  EXPECT_EQ(GameObject::Find("player"), nullptr) << "names are case-sensitive";
  older->SetActive(false);
  EXPECT_EQ(GameObject::Find("Player"), newer);
  // Unlike Find, FindAll also returns the inactive `older`.
  EXPECT_EQ(GameObject::FindAll("Player"), (std::vector<GameObject*>{older, newer}));
  newer->SetName("Marble");
  EXPECT_EQ(GameObject::Find("Player"), nullptr);
  EXPECT_EQ(GameObject::Find("Marble"), newer);
}

TEST(Find, ComponentsByTypeInChildrenSelfFirstAndAcrossTheWorld) {
  World world;
  struct Marker : engine::Component {
    int id = 0;
  };
  GameObject* root = GameObject::Create("root");
  GameObject* kid = GameObject::Create("kid", root);
  kid->AddComponent<Marker>()->id = 2;
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, 2);
  root->AddComponent<Marker>()->id = 1;
  // The child got its marker first, yet the root's is returned: the search starts at the object
  // itself, whatever the order of adding.
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, 1);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 2u);
  kid->SetActive(false);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
  EXPECT_EQ(engine::FindObjectsOfType<Marker>().size(), 1u);
  EXPECT_EQ(root->transform().Find("kid"), &kid->transform());
}

TEST(Find, LayerMasksByName) {
  EXPECT_EQ(engine::Layers::NameToLayer("Ignore Raycast"), 2);
  // Each layer sets the bit of its number: layers 0 and 2 give 1 + 4 = 0b101. A name that is not
  // known adds no bit.
  EXPECT_EQ(engine::Layers::GetMask({"Default", "Ignore Raycast"}), 0b101u);
  EXPECT_EQ(engine::Layers::GetMask({"no such layer"}), 0u);
  EXPECT_EQ(engine::Layers::kDefaultRaycastLayers & (1u << 2), 0u);
}
