#include "terrain/VornMapFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "serial/XmlText.h"
#include "terrain/VornMap.h"
#include "terrain/VornMapDocumentReader.h"
#include "terrain/VornMapLimits.h"
#include "terrain/VornMapScanner.h"

namespace orbwander {

namespace {

void WriteTile(XmlWriter& w, const VornTile& tile) {
  w.StartElement("tile");
  w.Attribute("x", XmlText::FormatInt(tile.x));
  w.Attribute("z", XmlText::FormatInt(tile.z));
  w.Attribute("c", XmlText::FormatFloat(tile.c));
  w.Attribute("nw", XmlText::FormatFloat(tile.nw));
  w.Attribute("ne", XmlText::FormatFloat(tile.ne));
  w.Attribute("sw", XmlText::FormatFloat(tile.sw));
  w.Attribute("se", XmlText::FormatFloat(tile.se));
  if (tile.tex_tile) w.Attribute("tex_tile", *tile.tex_tile);
  if (tile.tex_wall) w.Attribute("tex_wall", *tile.tex_wall);
  if (tile.target) w.TextElement("target", *tile.target);
  if (tile.tutorial) w.TextElement("tutorial", *tile.tutorial);
  w.EndElement();
}

void WriteTarget(XmlWriter& w, const VornTarget& target) {
  w.StartElement("target");
  w.Attribute("x", XmlText::FormatInt(target.x));
  w.Attribute("z", XmlText::FormatInt(target.z));
  if (target.type) w.Attribute("type", *target.type);
  w.EndElement();
}

[[noreturn]] void Fail(const std::string& path, const std::string& what, int error) {
  throw std::runtime_error("cannot save \"" + path + "\": " + what + ": " + std::strerror(error));
}

// A file descriptor that is closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  // Closes now: a close that fails can mean data that never reached the file.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// 0, or the errno of the write that failed.
int WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(written);
  }
  return 0;
}

// Creates a file beside path under a name no other save uses at the same time; O_EXCL
// makes sure it is new (never a link someone put there), and the mode is that of a file
// made the usual way.
int CreateTemporary(const std::string& path, std::string& temporary) {
  static std::atomic<unsigned> counter{0};
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const auto clock = std::chrono::steady_clock::now().time_since_epoch().count();
    temporary = path + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                std::to_string(clock % 1000000) + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Makes the rename itself last: the folder's entry is written out too. A file system that
// cannot sync a folder (EINVAL) has nothing more to do.
int SyncFolder(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return errno;
  if (::fsync(fd.get()) != 0 && errno != EINVAL) return errno;
  return 0;
}

}  // namespace

std::string VornMapFile::Write(const VornMap& vornmap, XmlStyle style) {
  XmlWriter w(style);
  constexpr std::size_t kBytesPerTile = 160;  // a tile with 9-digit heights and two textures
  if (vornmap.tiles) w.Reserve(1024 + vornmap.tiles->size() * kBytesPerTile);
  w.StartElement("VornMap");
  w.SchemaNamespaces();
  w.Attribute("x_start", XmlText::FormatInt(vornmap.startx));
  w.Attribute("z_start", XmlText::FormatInt(vornmap.startz));
  w.Attribute("x_pos", XmlText::FormatInt(vornmap.posx));
  w.Attribute("y_pos", XmlText::FormatInt(vornmap.posy));
  w.Attribute("z_pos", XmlText::FormatInt(vornmap.posz));
  if (vornmap.id) w.Attribute("id", *vornmap.id);
  if (vornmap.tiles) {
    w.StartElement("tiles");
    for (const std::shared_ptr<VornTile>& tile : *vornmap.tiles) WriteTile(w, *tile);
    w.EndElement();
  }
  if (vornmap.initialVornTarget) {
    w.StartElement("targets");
    for (const std::shared_ptr<VornTarget>& target : *vornmap.initialVornTarget) WriteTarget(w, *target);
    w.EndElement();
  }
  w.TextElement("fulldraw", XmlText::FormatBool(vornmap.fulldraw));
  w.EndElement();
  return w.Finish();
}

std::unique_ptr<VornMap> VornMapFile::Read(std::string_view bytes) {
  if (std::unique_ptr<VornMap> map = VornMapScanner::Read(bytes)) return map;
  return VornMapDocumentReader::Read(std::string(bytes));
}

std::unique_ptr<VornMap> VornMapFile::ReadLevel(std::string_view bytes) {
  std::unique_ptr<VornMap> map = Read(bytes);
  VornMapLimits::Check(*map);
  return map;
}

void VornMapFile::Save(const VornMap& vornmap, const std::string& path) {
  const std::string bytes = Write(vornmap);
  std::string temporary;
  Descriptor fd(CreateTemporary(path, temporary));
  if (fd.get() < 0) Fail(path, "cannot create a temporary file beside it", errno);
  // From here on a failure removes the temporary file and leaves the old file as it was.
  const auto abandon = [&](const char* what, int error) {
    if (fd.get() >= 0) fd.Close();
    ::unlink(temporary.c_str());
    Fail(path, what, error);
  };
  if (const int error = WriteAll(fd.get(), bytes)) abandon("cannot write", error);
  if (::fsync(fd.get()) != 0) abandon("cannot write", errno);
  if (fd.Close() != 0) abandon("cannot write", errno);
  if (::rename(temporary.c_str(), path.c_str()) != 0) abandon("cannot replace it", errno);
  if (const int error = SyncFolder(path)) Fail(path, "the new file may not last: cannot sync its folder", error);
}

}  // namespace orbwander
