/*
 * Turns a Settings record into an XML document and back, and reads the single number of the legacy
 * file. Write emits the elements in a fixed order, while Read matches them by name and so accepts
 * them in any order. Both readers check the root's name before they take a value, and report
 * failure by throwing.
 */
#include "core/SettingsXml.h"

#include <string>

#include "core/Settings.h"
#include "serial/XmlReader.h"
#include "serial/XmlText.h"
#include "serial/XmlWriter.h"

namespace orbwander {
namespace {
// An absent value writes no element, but an empty one does, which keeps the two apart when the
// file is read again.
void StringElement(XmlWriter& w, const char* name, const std::optional<std::string>& value) {
  if (value) w.TextElement(name, *value);
}
}  // namespace

std::string SettingsXml::Write(const Settings& s) {
  XmlWriter w;
  w.StartElement("Settings");
  w.SchemaNamespaces();
  StringElement(w, "gameid", s.gameid);
  w.TextElement("tutorial", XmlText::FormatBool(s.tutorial));
  w.TextElement("music", XmlText::FormatBool(s.music));
  w.TextElement("maxlevel", XmlText::FormatInt(s.maxlevel));
  w.TextElement("currentlevel", XmlText::FormatInt(s.currentlevel));
  w.TextElement("tilt", XmlText::FormatBool(s.tilt));
  StringElement(w, "identity", s.identity);
  StringElement(w, "digest", s.digest);
  StringElement(w, "version", s.version);
  StringElement(w, "platform", s.platform);
  w.EndElement();
  return w.Finish();
}

Settings SettingsXml::Read(std::string_view bytes) {
  pugi::xml_document document;
  XmlReader::Parse(bytes, document);
  const pugi::xml_node root = document.document_element();
  if (std::string_view(root.name()) != "Settings") {
    throw XmlReadError(std::string("the root element is <") + root.name() + ">, not <Settings>");
  }
  // The constructor has already made a new gameid and identity, so a file without those elements
  // yields the new ones. When an element occurs twice, the later one wins.
  Settings s;
  for (pugi::xml_node e = root.first_child(); e; e = e.next_sibling()) {
    // Comments and stray text between the elements are also child nodes, and are passed over.
    if (e.type() != pugi::node_element) continue;
    const std::string_view name = e.name();
    const std::string what = "element <" + std::string(name) + ">";
    // A text the writer cannot write again would make every later save fail.
    const std::string text = XmlReader::CheckedText(XmlReader::ElementText(e), what);
    if (name == "gameid")
      s.gameid = text;
    else if (name == "tutorial")
      s.tutorial = XmlReader::ToBool(text, what);
    else if (name == "music")
      s.music = XmlReader::ToBool(text, what);
    else if (name == "maxlevel")
      s.maxlevel = XmlReader::ToInt32(text, what);
    else if (name == "currentlevel")
      s.currentlevel = XmlReader::ToInt32(text, what);
    else if (name == "tilt")
      s.tilt = XmlReader::ToBool(text, what);
    else if (name == "identity")
      s.identity = text;
    else if (name == "digest")
      s.digest = text;
    else if (name == "version")
      s.version = text;
    else if (name == "platform")
      s.platform = text;
  }
  return s;
}

std::int32_t SettingsXml::ReadLegacy(std::string_view bytes) {
  pugi::xml_document document;
  XmlReader::Parse(bytes, document);
  const pugi::xml_node root = document.document_element();
  // The name must match exactly; a document with no root element has an empty name and is refused
  // here too.
  if (std::string_view(root.name()) != "int") {
    throw XmlReadError(std::string("the root element is <") + root.name() + ">, not <int>");
  }
  return XmlReader::ToInt32(XmlReader::ElementText(root), "the legacy level");
}

}  // namespace orbwander
