#pragma once

#include <memory>
#include <string_view>

namespace orbwander {

class VornMap;

// The quick way to read a map file as the game writes it: one pass over the bytes, without
// building an XML document. It takes the writer's two layouts (one line, or indented) and
// any whitespace between elements and answers none at the first thing it does not know
// for certain how the full reader would take: a comment, an unknown element, a character
// reference, a tab in an attribute, a number that does not parse, a missing list, an
// attribute given twice or with a prefix other than the writer's two declarations. The
// caller then reads the file with VornMapDocumentReader, which also names what is wrong,
// so a file reads the same whichever reader takes it.
class VornMapScanner {
 public:
  static std::unique_ptr<VornMap> Read(std::string_view bytes);
};

}  // namespace orbwander
