/*
 * Fits the top-level canvases to the screen and walks their element trees to gather what is drawn.
 * Canvases, raycasters and event systems are held as plain pointers, so each must be unregistered
 * before it is destroyed. The layout runs at the start of a frame and again inside Draw, so
 * changes made in between are placed before their quads are built.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Fade.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

template <class T>
void Erase(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// An object without a rectangle is passed over, but its children are still visited. The starting
// transform is not synced, because UpdateLayout places it directly.
void SyncSubtree(Transform& t) {
  for (Transform* child : t.children()) {
    if (auto* rt = child->gameObject().GetComponent<RectTransform>()) rt->Sync();
    SyncSubtree(*child);
  }
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {}
UiSystem::~UiSystem() = default;

void UiSystem::Register(Canvas& canvas) { canvases_.push_back(&canvas); }
void UiSystem::Unregister(Canvas& canvas) { Erase(canvases_, &canvas); }
void UiSystem::Register(GraphicRaycaster& raycaster) { raycasters_.push_back(&raycaster); }
void UiSystem::Unregister(GraphicRaycaster& raycaster) { Erase(raycasters_, &raycaster); }
void UiSystem::Register(EventSystem& system) { eventSystems_.push_back(&system); }
void UiSystem::Unregister(EventSystem& system) { Erase(eventSystems_, &system); }

EventSystem* UiSystem::eventSystem() const {
  for (EventSystem* system : eventSystems_) {
    if (system->isActiveAndEnabled()) return system;
  }
  return nullptr;
}

std::vector<Canvas*> UiSystem::RootCanvasesInOrder() const {
  std::vector<Canvas*> roots;
  for (Canvas* canvas : canvases_) {
    if (canvas->isRootCanvas()) roots.push_back(canvas);
  }
  // Equal sortingOrder falls back to instanceId, so the order does not hang on which canvas
  // registered first.
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->instanceId() < b->instanceId();
  });
  return roots;
}

void UiSystem::UpdateLayout() {
  const int width = Screen::width();
  const int height = Screen::height();
  for (Canvas* canvas : RootCanvasesInOrder()) {
    const float scale = canvas->ScaleFactorFor(width, height);
    Transform& t = canvas->transform();
    const Vector3 centre(static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f, 0.0f);
    if (t.position() != centre) t.SetPosition(centre);
    if (t.localScale() != Vector3(scale, scale, 1.0f)) t.SetLocalScale(Vector3(scale, scale, 1.0f));
    if (t.rotation() != Quaternion(1, 0, 0, 0)) t.SetRotation(Quaternion(1, 0, 0, 0));
    auto& rt = RectTransform::Of(canvas->gameObject());
    // Dividing by the scale gives canvas units, which the local scale turns back into pixels: 1920
    // pixels at scale 2 make a canvas 960 wide.
    const Vector2 size(static_cast<float>(width) / scale, static_cast<float>(height) / scale);
    rt.SetSizeDelta(size);
    rt.anchorMin_ = rt.anchorMax_ = rt.pivot_ = Vector2(0.5f, 0.5f);
    // Comes last because the children's anchor points depend on the canvas size and pivot just
    // set.
    SyncSubtree(t);
  }
}

// An object's own graphics come before its children, so children are drawn over them. The depth is
// shared by reference and runs on across siblings and canvases, while owner is passed by value, so
// a nested raycaster holds only for its own subtree.
void UiSystem::Visit(GameObject& object, GraphicRaycaster* owner, int& depth, const Visitor& visit) {
  // Checking activeSelf is enough, since Traverse tested the root's whole hierarchy and the walk
  // never goes below an inactive object.
  if (!object.activeSelf()) return;
  if (const auto* canvas = object.GetComponent<Canvas>()) {
    if (!canvas->enabled) return;
    if (auto* own = object.GetComponent<GraphicRaycaster>()) owner = own;
  }
  for (Graphic* graphic : object.GetComponents<Graphic>()) {
    if (graphic->enabled) visit(*graphic, owner, depth++);
  }
  // Copy: a visitor may not change the tree, but keep the walk safe if one does.
  const std::vector<Transform*> children = object.transform().children();
  for (Transform* child : children) Visit(child->gameObject(), owner, depth, visit);
}

void UiSystem::Traverse(const Visitor& visit) {
  int depth = 0;
  for (Canvas* canvas : RootCanvasesInOrder()) {
    if (!canvas->gameObject().activeInHierarchy()) continue;
    Visit(canvas->gameObject(), nullptr, depth, visit);
  }
}

void UiSystem::Draw(OverlayDrawList& list) {
  UpdateLayout();
  Traverse([&](Graphic& graphic, GraphicRaycaster*, int) {
    const std::size_t first = list.quads().size();
    World::Guarded(graphic, "Populate", [&] { graphic.Populate(list); });
    // Fades just the quads this graphic added: if the list held 12 and Populate added 4, the fade
    // starts at index 12.
    if (const float alpha = Fade::Of(graphic.gameObject()); alpha != 1) list.FadeFrom(first, alpha);
  });
}

void UiSystem::BeginFrame(World&) { UpdateLayout(); }

void UiSystem::LateFrame(World&) {
  if (target_) Draw(*target_);
}

}  // namespace engine
