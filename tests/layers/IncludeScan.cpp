/*
 * Collects the #include lines of a source tree and reports those that break a layer rule.
 * ScanIncludes lists and sorts the source files, then reads each line by line, resolving every
 * include to a path relative to the root. Breaks works only on that list and never touches the
 * disk; an include with an empty target is outside the project and is passed over.
 */
#include "IncludeScan.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace layers {

namespace fs = std::filesystem;

namespace {

// Plain text, not path parts: "src/core" would also match "src/corelib/A.h", so folder prefixes
// need their closing slash. An empty prefix matches everything.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool IsSource(const fs::path& path) {
  static const std::vector<std::string> kExtensions{".h", ".hpp", ".inl", ".cpp", ".cc", ".c", ".mm"};
  return std::find(kExtensions.begin(), kExtensions.end(), path.extension().string()) != kExtensions.end();
}

// The name between the quotes or brackets of an #include line, or empty when the line is none.
std::string IncludedName(const std::string& line, bool& angled) {
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return {};
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
  at = line.find_first_not_of(" \t", at + 7);
  // Also turns away longer words such as `#include_next`, where an underscore stands in place of
  // the quote, and includes that name a macro.
  if (at == std::string::npos || (line[at] != '"' && line[at] != '<')) return {};
  angled = line[at] == '<';
  const char close = angled ? '>' : '"';
  const std::size_t end = line.find(close, at + 1);
  if (end == std::string::npos) return {};
  return line.substr(at + 1, end - at - 1);
}

// Works on the text alone, so "src/terrain/../engine/scene/Scene.h" becomes
// "src/engine/scene/Scene.h" and links are not followed. Only `path` is normalized; `root` must
// come without ".." parts of its own.
std::string Relative(const fs::path& path, const fs::path& root) {
  return path.lexically_normal().lexically_relative(root).generic_string();
}

// Where an include lands in the tree: next to its file, else under src/ when its first folder
// is one of the project's.
std::string Resolve(const fs::path& root, const fs::path& file, const std::string& written) {
  std::error_code error;
  const fs::path beside = file.parent_path() / written;
  if (fs::is_regular_file(beside, error)) return Relative(beside, root);
  const fs::path name(written);
  if (name.is_absolute() || !name.has_parent_path()) return {};  // a bare name not beside its file
  // Only the first folder has to exist, not the header, so an include of a missing project file
  // still gets a target and is held to the rules. <sys/socket.h> stays empty as long as there is
  // no src/sys.
  if (fs::is_directory(root / "src" / *name.begin(), error)) return Relative(root / "src" / name, root);
  return {};
}

void ScanFile(const fs::path& root, const fs::path& file, std::vector<Include>& out) {
  std::ifstream in(file);
  std::string line;
  bool inComment = false;
  for (int number = 1; std::getline(in, line); ++number) {
    if (inComment) {
      // The line that closes a block comment is skipped whole, and reading resumes on the next
      // one.
      inComment = line.find("*/") == std::string::npos;
      continue;
    }
    const std::size_t open = line.find("/*");
    if (open != std::string::npos && line.find("*/", open + 2) == std::string::npos) inComment = true;
    bool angled = false;
    const std::string written = IncludedName(line, angled);
    if (written.empty()) continue;
    out.push_back({Relative(file, root), number, written, angled, Resolve(root, file, written)});
  }
}

}  // namespace

std::vector<Include> ScanIncludes(const fs::path& root, const std::vector<std::string>& folders) {
  std::vector<fs::path> files;
  for (const std::string& folder : folders) {
    std::error_code error;
    // The error code keeps a missing folder from throwing; it simply adds no files.
    for (fs::recursive_directory_iterator it(root / folder, error), end; !error && it != end; it.increment(error)) {
      if (it->is_regular_file(error) && IsSource(it->path())) files.push_back(it->path());
    }
  }
  // Directory order differs between systems; sorting makes the reports come out the same
  // everywhere.
  std::sort(files.begin(), files.end());
  std::vector<Include> includes;
  for (const fs::path& file : files) ScanFile(root, file, includes);
  return includes;
}

bool Applies(const LayerRule& rule, const std::string& file) {
  // The test for an empty `except` is needed because an empty prefix matches every file and would
  // switch the rule off.
  return StartsWith(file, rule.files) && (rule.except.empty() || !StartsWith(file, rule.except));
}

std::vector<std::string> Breaks(const std::vector<Include>& includes, const std::vector<LayerRule>& rules) {
  std::vector<std::string> breaks;
  for (const Include& include : includes) {
    if (include.target.empty()) continue;
    const auto under = [&](const std::string& prefix) { return StartsWith(include.target, prefix); };
    for (const LayerRule& rule : rules) {
      if (!Applies(rule, include.file)) continue;
      const bool allowed = rule.allowed.empty() || std::any_of(rule.allowed.begin(), rule.allowed.end(), under);
      const bool forbidden = std::any_of(rule.forbidden.begin(), rule.forbidden.end(), under);
      // A forbidden folder wins over an allowed one. The rules are judged separately, so one
      // include can give several lines.
      if (allowed && !forbidden) continue;
      const std::string name = include.angled ? "<" + include.written + ">" : "\"" + include.written + "\"";
      breaks.push_back(include.file + ":" + std::to_string(include.line) + ": #include " + name +
                       " breaks: " + rule.why);
    }
  }
  return breaks;
}

}  // namespace layers
