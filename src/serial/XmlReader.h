#pragma once

// Reading side of the stored XML formats, over pugixml. Every failure throws XmlReadError
// whose text names what was wrong, so a loader can catch once at its boundary and log it.
// The byte-order mark is optional, whitespace between elements is ignored, and a text made
// only of whitespace is kept when it is an element's whole content ("<t> </t>" reads " ").
//
// Usage:
//   pugi::xml_document document;
//   XmlReader::ParseFile(path, document);  // throws XmlReadError
//   const pugi::xml_node root = document.document_element();
//   bool music = XmlReader::ToBool(XmlReader::ElementText(root.child("music")), "element \"music\"");

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace orbwander {

class XmlReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class XmlReader {
 public:
  // Parses a document held in memory (UTF-8 or UTF-16, with or without byte-order mark).
  // What pugixml lets through but XML forbids is refused too (XmlWellFormed): a repeated
  // attribute, a second root, text outside the root, an undeclared prefix.
  static void Parse(std::string_view bytes, pugi::xml_document& document);
  // The same without a copy: the document points into `bytes`, which it changes and which
  // must outlive it. For large files.
  static void ParseInPlace(std::string& bytes, pugi::xml_document& document);
  // Reads and parses a file; a file that cannot be opened or read is an error too.
  static void ParseFile(const std::string& path, pugi::xml_document& document);

  // The element's character data (text and CDATA children, concatenated).
  static std::string ElementText(pugi::xml_node element);
  // The text itself, or XmlReadError when it holds what XML cannot carry (invalid UTF-8, a
  // control character written as a reference): such a text could never be saved again.
  static std::string CheckedText(std::string_view text, std::string_view what);

  // Converts a value's text with the lenient rules of XmlText; `what` names the value in
  // the error, e.g. R"(attribute "c" of the 12th tile)".
  static float ToFloat(std::string_view text, std::string_view what);
  static std::int64_t ToInt64(std::string_view text, std::string_view what);
  static std::int32_t ToInt32(std::string_view text, std::string_view what);
  static bool ToBool(std::string_view text, std::string_view what);

  // The error for a value that does not convert: R"(bad number "1,5" in attribute "c"
  // of the 12th tile)"; a long text is cut to its first 40 characters.
  static XmlReadError BadValue(std::string_view kind, std::string_view text, std::string_view what);
};

}  // namespace orbwander
