#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace orbwander::content {

// F12 saves the frame as drawn into the data folder's "screenshots" (made when needed), named
// after the moment. A line at the foot of the screen says for a few seconds where the picture
// went, or why it was not saved; the log says it too. Lives on an object of its own that
// outlasts scene loads; a windowed run adds it.
class ScreenshotKey : public engine::Component {
 public:
  static constexpr const char* kObjectName = "ScreenshotKey";
  static constexpr double kNoticeSeconds = 4;

  // The key's object with its notice, on a canvas above every screen.
  static ScreenshotKey* Add();

  engine::Ref<engine::Text> notice;

  void OnFrame() override;
  // Has the next drawn frame saved, and tells the player how it went.
  void Take();
  // A file name in `folder` for a picture taken now that no earlier picture has.
  static std::filesystem::path FreePath(const std::filesystem::path& folder);

 private:
  void Tell(const std::string& text);

  double noticeUntil_ = 0;
};

}  // namespace orbwander::content
