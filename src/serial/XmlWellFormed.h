#pragma once

#include <pugixml.hpp>

namespace orbwander {

// What pugixml takes without a word but XML (with namespaces) forbids: an attribute given
// twice in one element (pugixml keeps both, and a lookup sees either), a second root element,
// text or CDATA outside the root element, no root element at all, a prefix that no enclosing
// element declares, a malformed namespace declaration, an XML declaration that is not first,
// and a document type declaration after the root. The document must have been parsed with
// XmlWellFormed::kParseOptions added, which keep those nodes for the check to see.
class XmlWellFormed {
 public:
  static constexpr unsigned kParseOptions = pugi::parse_fragment | pugi::parse_declaration | pugi::parse_doctype;

  // Throws XmlReadError naming the first fault found.
  static void Check(const pugi::xml_document& document);
};

}  // namespace orbwander
