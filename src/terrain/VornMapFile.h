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
  // saved again). Files in the writer's layout take the quick VornMapScanner, all others
  // the full VornMapDocumentReader; both give the same map.
  static std::unique_ptr<VornMap> Read(std::string_view bytes);
  // Read, and then refused (XmlReadError naming the tile) when the map holds what no level
  // can (VornMapLimits): the way a level is read. Read alone takes every value the format
  // can carry (NaN, 1E+38), for tools that only copy files.
  static std::unique_ptr<VornMap> ReadLevel(std::string_view bytes);

  // Writes the file style to path through a new temporary file in the same folder that is
  // synced to disk and then renamed over it, and syncs the folder, so that neither a failed
  // write nor a crash leaves half a file. On failure the temporary file is removed, the old
  // file is untouched (unless only the folder sync failed), and std::runtime_error names
  // the path.
  static void Save(const VornMap& vornmap, const std::string& path);
};

}  // namespace orbwander
