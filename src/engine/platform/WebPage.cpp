/*
 * Ties the game to the browser page: a visibility callback runs one stored handler, and Config
 * copies a text out of the page's Module object. HiddenHandler owns the handler that OnHidden sets
 * and OnVisibilityChange calls.
 */
#include "engine/platform/WebPage.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::function<void()>& HiddenHandler() {
  static std::function<void()> handler;
  return handler;
}

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  if (event->hidden && HiddenHandler()) {
    try {
      HiddenHandler()();
    } catch (const std::exception& error) {
      Log::Error(std::string("saving as the page was hidden failed: ") + error.what());
    }
  }
  return EM_FALSE;
}

// The blocks are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, orbwander_page_config_length, (), {
  var text = Module.orbwanderConfig;
  return typeof text === "string" ? lengthBytesUTF8(text) : 0;
});

EM_JS(void, orbwander_page_config, (char* buffer, int size), {
  stringToUTF8(String(Module.orbwanderConfig), buffer, size);
});
// clang-format on

}  // namespace

void WebPage::OnHidden(std::function<void()> handler) {
  // The browser callback is registered with the first handler; later calls only swap the handler
  // it finds.
  const bool first = !HiddenHandler();
  HiddenHandler() = std::move(handler);
  if (first) emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
}

std::string WebPage::Config() {
  const int length = orbwander_page_config_length();
  if (length <= 0) return {};
  // The extra byte takes the null that stringToUTF8 writes: a 5-byte text needs 6, then resize
  // drops the last.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  orbwander_page_config(text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

}  // namespace engine
