#pragma once

#include <string>
#include <string_view>

#include "engine/net/WebRequest.h"
#include "engine/scene/Component.h"
#include "engine/time/Sequence.h"

namespace orbwander {

class Settings;

// Sends the settings record to the settings server on every save: one PUT of the record as
// JSON, whose status goes to the log (a success at the debug level). Fire and forget: no
// retry, no queue, and nothing in the game changes with the outcome. One shared instance per scene, on the object
// "server".
class OrbwanderServer : public engine::Component {
 public:
  static constexpr const char* kObjectName = "server";
  static constexpr std::string_view kUrlConfig = "server.url";
  // Certificate authorities to trust instead of the system's (a PEM file or a prepared folder).
  static constexpr std::string_view kCaFileConfig = "server.ca_file";
  static constexpr std::string_view kCaPathConfig = "server.ca_path";

  static OrbwanderServer* Instance();

  // The configured base URL (path ending in "/api"); empty means no uploads.
  OrbwanderServer();

  std::string url;
  std::string caFile;
  std::string caPath;
  // How long one upload may take before it is abandoned.
  double timeoutSeconds = engine::WebRequest::kDefaultTimeoutSeconds;

  // Starts one upload of the record as it is now and returns at once. Without a URL it logs
  // that uploads are off, at info the first time in a run and at debug after.
  void saveSettings(const Settings& settings);
  static void ForgetNoUrlNoticeForTesting();
  // The compact JSON body: the ten members in the record's field order.
  static std::string ToJson(const Settings& settings);
  // The installation id comes from a file the player can edit: it is sent as one path
  // segment, every character but letters, digits, '-', '_' and '~' percent-encoded, so it
  // can never reach another address. A GUID passes unchanged.
  static std::string PathSegment(std::string_view text);

  engine::Sequence OrbwanderRequest(std::string method, std::string requestUrl, std::string bodyJsonString);
};

}  // namespace orbwander
