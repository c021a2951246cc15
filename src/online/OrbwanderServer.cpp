#include "online/OrbwanderServer.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/Settings.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Config.h"
#include "engine/scene/GameObject.h"

namespace orbwander {
namespace {
engine::Ref<OrbwanderServer> shared_instance;

// Whether this run has said that uploads are off.
std::atomic<bool>& reportedNoUrl() {
  static std::atomic<bool> reported{false};
  return reported;
}

nlohmann::ordered_json StringOrNull(const std::optional<std::string>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}
}  // namespace

void OrbwanderServer::ForgetNoUrlNoticeForTesting() { reportedNoUrl() = false; }

OrbwanderServer* OrbwanderServer::Instance() {
  if (OrbwanderServer* existing = shared_instance.get()) return existing;
  engine::GameObject* object = engine::GameObject::Create(kObjectName);
  OrbwanderServer* created = object->AddComponent<OrbwanderServer>();
  shared_instance = created;
  return created;
}

OrbwanderServer::OrbwanderServer()
    : url(engine::Config::Global().GetString(kUrlConfig, "")),
      caFile(engine::Config::Global().GetString(kCaFileConfig, "")),
      caPath(engine::Config::Global().GetString(kCaPathConfig, "")) {}

std::string OrbwanderServer::ToJson(const Settings& s) {
  nlohmann::ordered_json body;
  body["gameid"] = StringOrNull(s.gameid);
  body["tutorial"] = s.tutorial;
  body["music"] = s.music;
  body["maxlevel"] = s.maxlevel;
  body["currentlevel"] = s.currentlevel;
  body["tilt"] = s.tilt;
  body["identity"] = StringOrNull(s.identity);
  body["digest"] = StringOrNull(s.digest);
  body["version"] = StringOrNull(s.version);
  body["platform"] = StringOrNull(s.platform);
  // A text that is not valid UTF-8 is sent with replacement characters rather than not at all.
  return body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string OrbwanderServer::PathSegment(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '~';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

void OrbwanderServer::saveSettings(const Settings& settings) {
  if (url.empty()) {
    // Said once a run; every save would repeat it.
    const bool first = !reportedNoUrl().exchange(true);
    engine::Log::Write(first ? engine::LogLevel::Info : engine::LogLevel::Debug,
                       "Settings upload skipped: no server URL is configured (" + std::string(kUrlConfig) + ")");
    return;
  }
  // The certificate file comes from the configuration: a pipe or a device there would hold the
  // network thread, and the game's exit with it, for ever.
  if (!caFile.empty()) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(caFile, error)) {
      engine::Log::Warning("Settings upload skipped: " + std::string(kCaFileConfig) + " '" +
                           engine::Log::Excerpt(caFile, 200) + "' is not a file");
      return;
    }
  }
  StartSequence(
      OrbwanderRequest("PUT", url + "/settings/" + PathSegment(settings.gameid.value_or("")), ToJson(settings)));
}

engine::Sequence OrbwanderServer::OrbwanderRequest(std::string method, std::string requestUrl,
                                                   std::string bodyJsonString) {
  // Owned by this sequence: a scene change that ends it abandons the transfer silently.
  auto request = std::make_unique<engine::WebRequest>(std::move(requestUrl), std::move(method));
  request->SetBody(std::move(bodyJsonString));
  request->SetRequestHeader("Content-Type", "application/json");
  request->SetTimeout(timeoutSeconds);
  if (!caFile.empty()) request->SetCaFile(caFile);
  if (!caPath.empty()) request->SetCaPath(caPath);
  request->Send();
  engine::WebRequest* transfer = request.get();
  co_await engine::WaitUntil{[transfer] { return transfer->Poll(); }};
  const long status = request->responseCode();
  const std::string line = "Status Code: " + std::to_string(status);
  if (status >= 200 && status < 300) {
    engine::Log::Debug(line);
  } else if (status == 0) {
    engine::Log::Debug(line);
    engine::Log::Warning("Settings upload failed: " + engine::Log::Excerpt(request->error(), 200));
  } else {
    // An error or a redirect (not followed: the record goes to the configured address only).
    engine::Log::Warning(line + ": the settings server did not take the upload");
  }
}

}  // namespace orbwander
