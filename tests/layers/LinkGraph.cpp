/*
 * Turns the build's library listing into a graph and reports includes that cross between libraries
 * without a link. Read fills the list of libraries once; Owner then maps a file path to its
 * library, and Links walks the link names between two libraries. LinkBreaks runs each include
 * through both. The pointers handed out point into the graph's own vector, so they last only as
 * long as the graph.
 */
#include "LinkGraph.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace layers {

namespace fs = std::filesystem;

LinkGraph LinkGraph::Read(const fs::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  LinkGraph graph;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream words(line);
    std::string kind, value, extra;
    words >> kind >> value;
    if (kind == "library") {
      Library library{value, "", {}, {}};
      // A third word fails the line, so a folder containing a space is rejected rather than cut
      // short.
      if (words >> library.folder && !(words >> extra)) {
        graph.libraries_.push_back(std::move(library));
        continue;
      }
    } else if (!graph.libraries_.empty() && !value.empty() && !(words >> extra)) {
      if (kind == "source") {
        graph.libraries_.back().sources.push_back(value);
        continue;
      }
      if (kind == "link") {
        graph.libraries_.back().links.push_back(value);
        continue;
      }
    }
    // Blank lines end up here and are skipped.
    if (kind.empty()) continue;
    throw std::runtime_error(file.string() + ":" + std::to_string(number) + ": cannot read \"" + line + "\"");
  }
  return graph;
}

const Library* LinkGraph::Find(const std::string& name) const {
  const auto it = std::find_if(libraries_.begin(), libraries_.end(), [&](const Library& l) { return l.name == name; });
  return it == libraries_.end() ? nullptr : &*it;
}

const Library* LinkGraph::Owner(const std::string& file) const {
  const fs::path path(file);
  fs::path compiled = path;
  compiled.replace_extension(".cpp");
  for (const Library& library : libraries_) {
    for (const std::string& source : library.sources) {
      // A header counts as its .cpp's: src/ui/ActionKeys.h belongs to whichever library compiles
      // src/ui/ActionKeys.cpp.
      if (source == file || source == compiled.generic_string()) return &library;
    }
  }
  // Climbs from the file's own folder, so the nearest folder with a library wins.
  for (fs::path folder = path.parent_path(); !folder.empty(); folder = folder.parent_path()) {
    std::vector<const Library*> here;
    for (const Library& library : libraries_) {
      if (library.folder == folder.generic_string()) here.push_back(&library);
    }
    if (here.size() == 1) return here.front();
    for (const Library* library : here) {
      if (library->name == "orbwander_" + folder.filename().string()) return library;
    }
    // Several libraries share this folder and none carries its name: the owner is ambiguous, and
    // parent folders are not tried.
    if (!here.empty()) return nullptr;
  }
  return nullptr;
}

bool LinkGraph::Links(const Library& from, const Library& to) const {
  std::set<std::string> seen{from.name};
  std::vector<const Library*> open{&from};
  while (!open.empty()) {
    const Library* library = open.back();
    open.pop_back();
    for (const std::string& name : library->links) {
      if (name == to.name) return true;
      const Library* next = Find(name);
      // Inserting into seen before queuing keeps link cycles from looping forever; names with no
      // library entry lead nowhere.
      if (next != nullptr && seen.insert(name).second) open.push_back(next);
    }
  }
  return false;
}

std::vector<std::string> LinkBreaks(const std::vector<Include>& includes, const LinkGraph& graph) {
  std::vector<std::string> breaks;
  for (const Include& include : includes) {
    if (include.file.rfind("src/", 0) != 0 || include.target.rfind("src/", 0) != 0) continue;
    const Library* from = graph.Owner(include.file);
    const Library* to = graph.Owner(include.target);
    // Files without a known owner are passed over, not reported.
    if (from == nullptr || to == nullptr || from == to || graph.Links(*from, *to)) continue;
    const std::string name = include.angled ? "<" + include.written + ">" : "\"" + include.written + "\"";
    breaks.push_back(include.file + ":" + std::to_string(include.line) + ": #include " + name +
                     " breaks: " + from->name + " does not link " + to->name);
  }
  return breaks;
}

}  // namespace layers
