// The settings file readers on arbitrary bytes: a file from anywhere gives a record or an
// XmlReadError, never a crash; a record that was read can be saved, and what is saved reads
// back as the same file; and what was read is well-formed XML.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "core/Settings.h"
#include "core/SettingsXml.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "serial/XmlReader.h"

// A fresh record looks up the device's identifier, which may need the data folder: keep it
// out of the user's home.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::DataFolder::SetOverride(std::filesystem::temp_directory_path() / "orbwander-fuzz-data");
  engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  return 0;
}

namespace {

// An independent look at a document the reader took: one root element, no text beside it,
// and no element with an attribute twice, none of which pugixml alone sees to.
bool PlainlyWellFormed(std::string_view bytes) {
  pugi::xml_document document;
  constexpr unsigned kOptions = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_fragment |
                                pugi::parse_declaration | pugi::parse_doctype;
  if (!document.load_buffer(bytes.data(), bytes.size(), kOptions)) return false;
  int roots = 0;
  for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
    if (node.type() == pugi::node_element) ++roots;
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return false;
  }
  if (roots != 1) return false;
  std::vector<pugi::xml_node> pending{document.document_element()};
  while (!pending.empty()) {
    const pugi::xml_node element = pending.back();
    pending.pop_back();
    std::set<std::string> names;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
      if (!names.insert(a.name()).second) return false;
    }
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
      if (child.type() == pugi::node_element) pending.push_back(child);
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orbwander;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const Settings settings = SettingsXml::Read(bytes);
    if (!PlainlyWellFormed(bytes)) std::abort();
    const std::string written = SettingsXml::Write(settings);
    if (SettingsXml::Write(SettingsXml::Read(written)) != written) std::abort();
  } catch (const XmlReadError&) {
  }
  try {
    SettingsXml::ReadLegacy(bytes);
    if (!PlainlyWellFormed(bytes)) std::abort();
  } catch (const XmlReadError&) {
  }
  return 0;
}
