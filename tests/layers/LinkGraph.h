#pragma once

// The build's libraries under src/ (each with its folder, sources and the libraries it links),
// as the build writes them at configure time, and the includes that reach past them.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "IncludeScan.h"

namespace layers {

struct Library {
  std::string name;
  std::string folder;                // "src/ui"
  std::vector<std::string> sources;  // "src/ui/ActionKeys.cpp"
  std::vector<std::string> links;    // only the build's own targets
};

class LinkGraph {
 public:
  // Lines "library NAME FOLDER", then its "source PATH" and "link NAME" lines. Throws
  // std::runtime_error naming the line it cannot read.
  static LinkGraph Read(const std::filesystem::path& file);

  const std::vector<Library>& libraries() const { return libraries_; }
  // The library a file belongs to: the one that compiles it or its .cpp, else the one whose
  // folder holds it (named after the folder where one folder holds several); null when none.
  const Library* Owner(const std::string& file) const;
  // Whether `from` links `to`, directly or through the libraries it links.
  bool Links(const Library& from, const Library& to) const;

 private:
  const Library* Find(const std::string& name) const;

  std::vector<Library> libraries_;
};

// One line per include under src/ of a header whose library the including file's library does
// not link: "file:line: #include "name" breaks: orbwander_core does not link orbwander_level".
std::vector<std::string> LinkBreaks(const std::vector<Include>& includes, const LinkGraph& graph);

}  // namespace layers
