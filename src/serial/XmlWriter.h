#pragma once

// Builds the exact bytes of a stored XML document (map file, settings file), laid out as a
// standard XML writer with default settings lays it out:
//  - File style: UTF-8 byte-order mark, <?xml version="1.0" encoding="utf-8"?>, everything
//    on one line.
//  - Indented style: <?xml version="1.0" encoding="utf-16"?>, no byte-order mark, each
//    element on its own line, two spaces per level, LF line ends; an element that holds
//    text keeps its end tag on the same line.
// An element without content is written "<name />"; an empty text adds no content.
// Text escapes & < > (and turns CR, CRLF into LF); attribute values escape & < > " and
// write tab, CR, LF as character references, so that they read back unchanged.
//
// Usage:
//   XmlWriter w;                  // file style
//   w.StartElement("Settings");
//   w.SchemaNamespaces();         // xmlns:xsd then xmlns:xsi
//   w.Attribute("id", "level1");
//   w.TextElement("music", XmlText::FormatBool(true));
//   w.EndElement();
//   std::string bytes = w.Finish();
//
// Misuse (an attribute after content, unbalanced elements, a second root) throws
// std::logic_error; a value that XML cannot carry (invalid UTF-8, control characters)
// throws XmlWriteError, so no unreadable file is ever produced.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orbwander {

class XmlWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class XmlStyle { File, Indented };

class XmlWriter {
 public:
  explicit XmlWriter(XmlStyle style = XmlStyle::File);

  // Room for a document of about this many bytes, so that a large one is not copied as
  // it grows.
  void Reserve(std::size_t bytes) { out_.reserve(bytes); }

  void StartElement(std::string_view name);
  // Only between StartElement and the element's first content.
  void Attribute(std::string_view name, std::string_view value);
  // The two schema namespace declarations every stored record's root carries.
  void SchemaNamespaces();
  void Text(std::string_view text);
  void EndElement();
  // StartElement, Text, EndElement.
  void TextElement(std::string_view name, std::string_view text);

  // The document; every element must be closed. The writer is spent afterwards.
  std::string Finish();

 private:
  struct Open {
    std::string name;
    bool hasChildren = false;
    bool hasText = false;
  };

  void CloseStartTag();
  void NewLine(std::size_t depth);

  XmlStyle style_;
  std::string out_;
  std::vector<Open> open_;
  bool startTagOpen_ = false;
  bool rootDone_ = false;
};

}  // namespace orbwander
