/*
 * Passes bytes to pugixml and then to XmlWellFormed::Check, so a parse returns normally only when
 * both accept the document. The value conversions hand the text to XmlText, and Require turns an
 * empty result into the error that BadValue builds. No state is kept between calls.
 */
#include "serial/XmlReader.h"

#include <fstream>
#include <iterator>

#include "serial/XmlChars.h"
#include "serial/XmlText.h"
#include "serial/XmlWellFormed.h"

namespace orbwander {

namespace {

// Without the XmlWellFormed flags pugixml would drop the top-level nodes whose presence and order
// Check has to judge.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single | XmlWellFormed::kParseOptions;

template <typename T>
T Require(const std::optional<T>& value, std::string_view kind, std::string_view text, std::string_view what) {
  if (!value) throw XmlReader::BadValue(kind, text, what);
  return *value;
}

}  // namespace

void XmlReader::Parse(std::string_view bytes, pugi::xml_document& document) {
  const pugi::xml_parse_result result =
      document.load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_auto);
  if (!result) {
    throw XmlReadError(std::string("XML is not well-formed: ") + result.description() + " at byte " +
                       std::to_string(result.offset));
  }
  XmlWellFormed::Check(document);
}

// A failed parse may already have changed `bytes`, so the same string cannot be parsed again.
void XmlReader::ParseInPlace(std::string& bytes, pugi::xml_document& document) {
  const pugi::xml_parse_result result =
      document.load_buffer_inplace(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_auto);
  if (!result) {
    throw XmlReadError(std::string("XML is not well-formed: ") + result.description() + " at byte " +
                       std::to_string(result.offset));
  }
  XmlWellFormed::Check(document);
}

void XmlReader::ParseFile(const std::string& path, pugi::xml_document& document) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw XmlReadError("cannot open \"" + path + "\"");
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw XmlReadError("cannot read \"" + path + "\"");
  // `bytes` ends with this function, so the copying Parse is needed here; ParseInPlace would leave
  // the document pointing into freed memory.
  Parse(bytes, document);
}

// Only direct children count and nested elements are skipped: "a<b>x</b>c" gives "ac". An empty or
// null element gives an empty string.
std::string XmlReader::ElementText(pugi::xml_node element) {
  std::string text;
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
  }
  return text;
}

std::string XmlReader::CheckedText(std::string_view text, std::string_view what) {
  if (!XmlChars::Valid(text)) throw XmlReadError("text that XML cannot carry in " + std::string(what));
  return std::string(text);
}

XmlReadError XmlReader::BadValue(std::string_view kind, std::string_view text, std::string_view what) {
  // A long text is cut so that one broken value cannot flood the log.
  constexpr std::size_t kShown = 40;
  // The cut counts bytes: a text of 40 is shown whole, one of 41 loses its last byte and gains the
  // dots.
  std::string shown(text.substr(0, kShown));
  if (text.size() > kShown) shown += "...";
  return XmlReadError("bad " + std::string(kind) + " \"" + shown + "\" in " + std::string(what));
}

float XmlReader::ToFloat(std::string_view text, std::string_view what) {
  return Require(XmlText::ParseFloat(text), "number", text, what);
}

std::int64_t XmlReader::ToInt64(std::string_view text, std::string_view what) {
  return Require(XmlText::ParseInt64(text), "number", text, what);
}

std::int32_t XmlReader::ToInt32(std::string_view text, std::string_view what) {
  return Require(XmlText::ParseInt32(text), "number", text, what);
}

bool XmlReader::ToBool(std::string_view text, std::string_view what) {
  return Require(XmlText::ParseBool(text), "boolean", text, what);
}

}  // namespace orbwander
