#pragma once

#include <memory>
#include <string>

namespace orbwander {

class VornMap;

// Reads a map file through a full XML document: every form that XML allows (comments,
// character references, unknown elements, attributes in any order, other line ends), and the
// error that names what is wrong when a file cannot be read. Throws XmlReadError.
class VornMapDocumentReader {
 public:
  static std::unique_ptr<VornMap> Read(std::string bytes);
};

}  // namespace orbwander
