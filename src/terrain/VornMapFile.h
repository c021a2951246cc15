#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "serial/XmlWriter.h"

namespace orbwander {

class VornMap;

// The map file: one VornMap as an XML document. Writing gives exactly the stored bytes
// (byte-order mark, declaration, one line); reading accepts what that writes plus
// whitespace, unknown attributes and elements (skipped), missing attributes (the
// constructor's value), and the root's and a tile's child elements in any order.
class VornMapFile {
public:
    // The document's bytes: the file style, or the indented "utf-16" text of GetXml.
    static std::string Write(const VornMap& vornmap, XmlStyle style = XmlStyle::File);

    // Reads a document into a new map without calling Initialize(). Throws XmlReadError
    // naming what was wrong (root element "Foo", bad number in attribute "c" of the 12th
    // tile, missing element "tiles", a text that XML cannot carry and so could not be
    // saved again).
    static std::unique_ptr<VornMap> Read(std::string bytes);

    // Writes the file style to path through a temporary file in the same folder that is then
    // renamed over it, so that a failed write never leaves half a file. Throws
    // std::runtime_error naming the path on failure.
    static void Save(const VornMap& vornmap, const std::string& path);
};

}  // namespace orbwander
