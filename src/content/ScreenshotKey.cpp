/*
 * Saves a picture when the screenshot action is pressed and reports the outcome in a strip that
 * hides itself again. Take hides the old notice, picks a free name and hands the renderer a
 * callback; that callback ends in Tell, which shows the strip and sets the deadline OnFrame
 * checks.
 */
#include "content/ScreenshotKey.h"

#include <ctime>

#include "content/UiBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "ui/ActionKeys.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace orbwander::content {

namespace {

// Above the screens, the fade and the loading canvas.
constexpr int kNoticeSortingOrder = 300;
constexpr int kNoticeSize = 14;
constexpr engine::Vector4 kNoticeBackdrop{0, 0, 0, 0.6f};

}  // namespace

ScreenshotKey* ScreenshotKey::Add() {
  engine::GameObject* root = engine::GameObject::Create(kObjectName);
  root->MarkDontDestroyOnLoad();
  root->AddComponent<engine::Canvas>()->sortingOrder = kNoticeSortingOrder;
  auto* key = root->AddComponent<ScreenshotKey>();
  // The label must stay a direct child of this strip: OnFrame, Take and Tell all find the strip as
  // the text's parent.
  engine::GameObject* strip = ui::Element("Notice", *root, ui::At({0.5f, 0}, {0, 8}, {780, 24}));
  ui::Plain("Backdrop", *strip, ui::Stretch(), kNoticeBackdrop)->raycastTarget = false;
  key->notice = ui::Label("Text", *strip, ui::Stretch(), "", kNoticeSize);
  key->notice->raycastTarget = false;
  // Only the strip is switched off; this component sits on the root, which stays active.
  strip->SetActive(false);
  return key;
}

void ScreenshotKey::OnFrame() {
  if (ActionKeys::Pressed(ActionKeys::kScreenshot)) Take();
  engine::Text* text = notice.get();
  // Zero means no notice is waiting to be hidden. One told at second 10 goes in the first frame at
  // or after second 14.
  if (text && noticeUntil_ > 0 && engine::Time::realtimeSinceStartup() >= noticeUntil_) {
    noticeUntil_ = 0;
    if (engine::Transform* strip = text->transform().parent()) strip->gameObject().SetActive(false);
  }
}

std::filesystem::path ScreenshotKey::FreePath(const std::filesystem::path& folder) {
  const std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  const std::string base = std::string("orbwander-") + stamp;
  std::filesystem::path file = folder / (base + ".png");
  // Two pictures within a second: the second must not replace the first.
  std::error_code unreadable;  // a folder that cannot be looked into holds no earlier picture
  // Numbering starts at 2, so three pictures in one second end in ".png", "-2.png" and "-3.png".
  for (int n = 2; std::filesystem::exists(file, unreadable); ++n) {
    file = folder / (base + "-" + std::to_string(n) + ".png");
  }
  return file;
}

void ScreenshotKey::Take() {
  auto* render = engine::World::Current().FindSubsystem<engine::RenderSystem>();
  if (!render) {
    Tell("Screenshot not saved: nothing is drawn in this run");
    return;
  }
  // Last picture's line off first: it is not to be in this one.
  if (engine::Text* text = notice.get()) {
    if (engine::Transform* strip = text->transform().parent()) strip->gameObject().SetActive(false);
  }
  const std::filesystem::path file = FreePath(engine::DataFolder::Path() / "screenshots");
  // The callback holds a Ref, not `this`, because the component may be gone by the time the result
  // arrives; the path is copied for the message.
  engine::Ref<ScreenshotKey> self(this);
  render->SaveScreenshot(file, [self, file](const std::string& error) {
    ScreenshotKey* key = self.get();
    if (!key) return;
    // An empty error string means the picture was saved.
    key->Tell(error.empty() ? "Screenshot saved to " + file.string() : "Screenshot not saved: " + error);
  });
}

void ScreenshotKey::Tell(const std::string& line) {
  engine::Text* text = notice.get();
  if (!text) return;
  text->text = line;
  if (engine::Transform* strip = text->transform().parent()) strip->gameObject().SetActive(true);
  // A new line replaces the old one and starts the full time afresh.
  noticeUntil_ = engine::Time::realtimeSinceStartup() + kNoticeSeconds;
}

}  // namespace orbwander::content
