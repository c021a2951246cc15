#include "terrain/VornMapScanner.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "compat/Memory.h"
#include "serial/DecimalFloat.h"
#include "serial/XmlChars.h"
#include "serial/XmlText.h"
#include "terrain/VornMap.h"

namespace orbwander {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
// The declarations of the file style and of the indented text; any other is left to the
// full reader, which knows what an encoding name means.
constexpr std::string_view kDeclarations[] = {
    R"(<?xml version="1.0" encoding="utf-8"?>)",
    R"(<?xml version="1.0" encoding="utf-16"?>)",
};

// Namespaces no other prefix may be bound to; the full reader refuses such a declaration.
constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

// Tiles per allocation: a million tiles are a few thousand allocations.
constexpr std::size_t kTileBlock = 256;
// Every tile the writer writes is longer (<tile x="0" z="0" c="0" nw="0" ne="0" sw="0" se="0" />
// is 54 bytes), so the list does not grow while such a document is read; the pages of the
// list that stay unused are never touched.
constexpr std::size_t kShortestTile = 48;

// Unwinds the scan to Read, which answers none.
struct GiveUp {};

bool IsSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }
constexpr bool IsLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
constexpr bool IsNameStart(char ch) { return IsLetter(ch) || ch == '_' || ch == ':'; }
constexpr bool IsNameChar(char ch) { return IsNameStart(ch) || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.'; }

// Byte tables: a load looks at every byte of the file.
struct ByteTable {
  bool on[256] = {};
  constexpr bool operator[](unsigned char byte) const { return on[byte]; }
};

constexpr ByteTable NameChars() {
  ByteTable table;
  for (int byte = 0; byte < 128; ++byte) table.on[byte] = IsNameChar(static_cast<char>(byte));
  return table;
}

// Where a plain attribute value stops: its quote, a reference, or what the scan leaves to
// the parser.
constexpr ByteTable ValueStops() {
  ByteTable table;
  for (int byte = 0; byte < 0x20; ++byte) table.on[byte] = true;
  for (const char ch : {'"', '\'', '&', '<'}) table.on[static_cast<unsigned char>(ch)] = true;
  return table;
}

constexpr ByteTable kNameChars = NameChars();
constexpr ByteTable kValueStop = ValueStops();

template <typename T>
T Take(std::optional<T> value) {
  if (!value) throw GiveUp{};
  return *value;
}

// A kept text must be one that the writer can write again; the full reader names the fault.
std::string_view Kept(std::string_view text) {
  if (!XmlChars::Valid(text)) throw GiveUp{};
  return text;
}

// The attributes an element has had: a repeated one is left to the full reader, which
// refuses it. Known names are bits; the few unknown ones are kept by name.
class Seen {
 public:
  void Once(unsigned bit) {
    if ((bits_ & bit) != 0) throw GiveUp{};
    bits_ |= bit;
  }
  // An attribute no reader looks at. One with a prefix is left to the full reader, which
  // knows whether an element declares it.
  void Unknown(std::string_view name) {
    // Many unknown names are no file the writer wrote: the full reader compares them.
    constexpr std::size_t kMostUnknown = 16;
    if (name.find(':') != std::string_view::npos || unknown_.size() == kMostUnknown) throw GiveUp{};
    for (const std::string_view other : unknown_) {
      if (other == name) throw GiveUp{};
    }
    unknown_.push_back(name);
  }

 private:
  unsigned bits_ = 0;
  std::vector<std::string_view> unknown_;
};

class Scan {
 public:
  explicit Scan(std::string_view bytes) : p_(bytes.data()), end_(bytes.data() + bytes.size()) {}

  std::unique_ptr<VornMap> Document(std::size_t size);

 private:
  bool StartsWith(std::string_view text) const {
    return static_cast<std::size_t>(end_ - p_) >= text.size() && std::memcmp(p_, text.data(), text.size()) == 0;
  }
  void Expect(char ch) {
    if (p_ == end_ || *p_ != ch) throw GiveUp{};
    ++p_;
  }
  bool SkipSpace() {
    const char* const start = p_;
    while (p_ != end_ && IsSpace(*p_)) ++p_;
    return p_ != start;
  }
  std::string_view Name();
  std::string_view Value();
  template <typename Int>
  Int IntegerValue();
  float FloatValue();
  // Built in place: a load keeps two texture names per tile.
  void TextValue(std::optional<std::string>& text) {
    const std::string_view value = Kept(Value());
    text.emplace(value.data(), value.size());
  }
  std::string_view Text();
  std::string_view Decoded(std::string_view raw);
  template <typename OnAttribute>
  bool Attributes(OnAttribute&& onAttribute);
  bool EndOrChild(std::string_view parent);
  std::string TextContent(std::string_view name, bool empty);
  void NoContent(std::string_view name, bool empty);
  void TileAttribute(VornTile& tile, Seen& seen, std::string_view name);
  void TargetAttribute(VornTarget& target, Seen& seen, std::string_view name);
  void RootAttribute(VornMap& map, Seen& seen, std::string_view name);
  void Tiles(VornMap& map, bool empty, std::size_t size);
  void Tile(VornTile& tile);
  void Targets(VornMap& map, bool empty);

  const char* p_;
  const char* const end_;
  std::string decoded_;  // the last value that held entity references
};

std::string_view Scan::Name() {
  const char* const start = p_;
  if (p_ == end_ || !IsNameStart(*p_)) throw GiveUp{};
  ++p_;
  while (p_ != end_ && kNameChars[static_cast<unsigned char>(*p_)]) ++p_;
  return {start, static_cast<std::size_t>(p_ - start)};
}

// An attribute value between its quotes. The XML parser turns tab, CR and LF in a value
// into spaces; no writer here puts them in, so such a value is left to it.
std::string_view Scan::Value() {
  if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) throw GiveUp{};
  const char quote = *p_++;
  const char* const start = p_;
  bool references = false;
  for (;;) {
    while (p_ != end_ && !kValueStop[static_cast<unsigned char>(*p_)]) ++p_;
    if (p_ == end_) throw GiveUp{};
    const char ch = *p_;
    if (ch == quote) break;
    if (ch == '&') {
      references = true;
    } else if (ch != '"' && ch != '\'') {
      throw GiveUp{};  // a control character or '<'
    }
    ++p_;
  }
  const std::string_view raw(start, static_cast<std::size_t>(p_ - start));
  ++p_;
  return references ? Decoded(raw) : raw;
}

// Character data up to the next tag. The XML parser turns CR and CRLF into LF; no writer
// here puts a CR in, so such a text is left to it.
std::string_view Scan::Text() {
  const void* const open = std::memchr(p_, '<', static_cast<std::size_t>(end_ - p_));
  if (open == nullptr) throw GiveUp{};
  const std::string_view raw(p_, static_cast<std::size_t>(static_cast<const char*>(open) - p_));
  p_ = static_cast<const char*>(open);
  bool references = false;
  for (const char ch : raw) {
    if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n') throw GiveUp{};
    if (ch == '&') references = true;
  }
  return references ? Decoded(raw) : raw;
}

// The five named references; a character reference or any other name is left to the parser.
std::string_view Scan::Decoded(std::string_view raw) {
  struct Reference {
    std::string_view text;
    char ch;
  };
  static constexpr Reference kReferences[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''},
  };
  decoded_.clear();
  for (std::size_t i = 0; i < raw.size();) {
    if (raw[i] != '&') {
      decoded_ += raw[i++];
      continue;
    }
    const std::string_view rest = raw.substr(i);
    const Reference* found = nullptr;
    for (const Reference& reference : kReferences) {
      if (rest.starts_with(reference.text)) found = &reference;
    }
    if (found == nullptr) throw GiveUp{};
    decoded_ += found->ch;
    i += found->text.size();
  }
  return decoded_;
}

// The number in a value as the writer writes it is read straight from the bytes; any
// other value the way the full reader reads it.
template <typename Int>
Int Scan::IntegerValue() {
  if (p_ != end_ && (*p_ == '"' || *p_ == '\'')) {
    const char* q = p_ + 1;
    const bool negative = q != end_ && *q == '-';
    if (negative) ++q;
    const char* const digits = q;
    Int magnitude = 0;
    while (q != end_ && q - digits < std::numeric_limits<Int>::digits10 && *q >= '0' && *q <= '9') {
      magnitude = static_cast<Int>(magnitude * 10 + (*q++ - '0'));
    }
    if (q != digits && q != end_ && *q == *p_) {
      p_ = q + 1;
      return negative ? static_cast<Int>(-magnitude) : magnitude;
    }
  }
  const std::string_view value = Value();
  if constexpr (sizeof(Int) == sizeof(std::int64_t)) {
    return Take(XmlText::ParseInt64(value));
  } else {
    return Take(XmlText::ParseInt32(value));
  }
}

float Scan::FloatValue() {
  if (p_ != end_ && (*p_ == '"' || *p_ == '\'')) {
    float value = 0.0f;
    const char* const stop = DecimalFloat::QuickPrefix(p_ + 1, end_, value);
    if (stop != nullptr && stop != end_ && *stop == *p_) {
      p_ = stop + 1;
      return value;
    }
  }
  return Take(XmlText::ParseFloat(Value()));
}

void Scan::TileAttribute(VornTile& tile, Seen& seen, std::string_view name) {
  switch (name.size()) {
    case 1:
      if (name[0] == 'x') {
        seen.Once(1u << 0);
        tile.x = IntegerValue<std::int64_t>();
      } else if (name[0] == 'z') {
        seen.Once(1u << 1);
        tile.z = IntegerValue<std::int64_t>();
      } else if (name[0] == 'c') {
        seen.Once(1u << 2);
        tile.c = FloatValue();
      } else {
        seen.Unknown(name);
        Value();
      }
      break;
    case 2:
      if (name == "nw") {
        seen.Once(1u << 3);
        tile.nw = FloatValue();
      } else if (name == "ne") {
        seen.Once(1u << 4);
        tile.ne = FloatValue();
      } else if (name == "sw") {
        seen.Once(1u << 5);
        tile.sw = FloatValue();
      } else if (name == "se") {
        seen.Once(1u << 6);
        tile.se = FloatValue();
      } else {
        seen.Unknown(name);
        Value();
      }
      break;
    case 8:
      if (name == "tex_tile") {
        seen.Once(1u << 7);
        TextValue(tile.tex_tile);
      } else if (name == "tex_wall") {
        seen.Once(1u << 8);
        TextValue(tile.tex_wall);
      } else {
        seen.Unknown(name);
        Value();
      }
      break;
    default:
      seen.Unknown(name);
      Value();
      break;
  }
}

void Scan::TargetAttribute(VornTarget& target, Seen& seen, std::string_view name) {
  if (name == "x") {
    seen.Once(1u << 0);
    target.x = IntegerValue<std::int32_t>();
  } else if (name == "z") {
    seen.Once(1u << 1);
    target.z = IntegerValue<std::int32_t>();
  } else if (name == "type") {
    seen.Once(1u << 2);
    TextValue(target.type);
  } else {
    seen.Unknown(name);
    Value();
  }
}

void Scan::RootAttribute(VornMap& map, Seen& seen, std::string_view name) {
  if (name == "x_start") {
    seen.Once(1u << 0);
    map.startx = IntegerValue<std::int64_t>();
  } else if (name == "z_start") {
    seen.Once(1u << 1);
    map.startz = IntegerValue<std::int64_t>();
  } else if (name == "x_pos") {
    seen.Once(1u << 2);
    map.posx = IntegerValue<std::int32_t>();
  } else if (name == "y_pos") {
    seen.Once(1u << 3);
    map.posy = IntegerValue<std::int32_t>();
  } else if (name == "z_pos") {
    seen.Once(1u << 4);
    map.posz = IntegerValue<std::int32_t>();
  } else if (name == "id") {
    seen.Once(1u << 5);
    TextValue(map.id);
  } else if (name == "xmlns") {
    seen.Once(1u << 6);
    if (!Value().empty()) throw GiveUp{};  // the full reader refuses it with the namespace's name
  } else if (name == "xmlns:xsd" || name == "xmlns:xsi") {
    // The writer's two declarations; nothing uses them, but they must be sound.
    seen.Once(name == "xmlns:xsd" ? 1u << 7 : 1u << 8);
    const std::string_view uri = Value();
    if (uri.empty() || uri == kXmlNamespace || uri == kXmlnsNamespace) throw GiveUp{};
  } else {
    seen.Unknown(name);
    Value();
  }
}

// The attributes of a start tag whose name has been read, each handed to onAttribute(name)
// with the scan at its value, which it reads; and the tag's end: true for an empty
// element ("<a />").
template <typename OnAttribute>
bool Scan::Attributes(OnAttribute&& onAttribute) {
  for (;;) {
    const bool spaced = SkipSpace();
    if (p_ == end_) throw GiveUp{};
    if (*p_ == '>') {
      ++p_;
      return false;
    }
    if (*p_ == '/') {
      ++p_;
      Expect('>');
      return true;
    }
    if (!spaced) throw GiveUp{};
    const std::string_view name = Name();
    SkipSpace();
    Expect('=');
    SkipSpace();
    onAttribute(name);
  }
}

// Past the whitespace between elements: true after the end tag of parent, false after
// the '<' of a child element.
bool Scan::EndOrChild(std::string_view parent) {
  SkipSpace();
  Expect('<');
  if (p_ == end_ || *p_ != '/') return false;
  ++p_;
  if (Name() != parent) throw GiveUp{};
  SkipSpace();
  Expect('>');
  return true;
}

std::string Scan::TextContent(std::string_view name, bool empty) {
  if (empty) return {};
  std::string text(Kept(Text()));
  Expect('<');
  Expect('/');
  if (Name() != name) throw GiveUp{};
  SkipSpace();
  Expect('>');
  return text;
}

void Scan::NoContent(std::string_view name, bool empty) {
  if (!empty && !EndOrChild(name)) throw GiveUp{};
}

void Scan::Tile(VornTile& tile) {
  Seen seen;
  const bool empty = Attributes([&](std::string_view name) { TileAttribute(tile, seen, name); });
  if (empty) return;
  while (!EndOrChild("tile")) {
    const std::string_view name = Name();
    Seen childSeen;
    const bool childEmpty = Attributes([&](std::string_view attribute) {
      childSeen.Unknown(attribute);
      Value();
    });
    if (name == "target") {
      tile.target = TextContent(name, childEmpty);
    } else if (name == "tutorial") {
      tile.tutorial = TextContent(name, childEmpty);
    } else {
      throw GiveUp{};
    }
  }
}

void Scan::Tiles(VornMap& map, bool empty, std::size_t size) {
  if (!map.tiles) {
    map.tiles = VornMap::TileList();
    map.tiles->reserve(size / kShortestTile);
  }
  if (empty) return;
  VornMap::TileList& tiles = *map.tiles;
  std::shared_ptr<VornTile[]> block;
  std::size_t used = kTileBlock;
  while (!EndOrChild("tiles")) {
    if (Name() != "tile") throw GiveUp{};
    if (used == kTileBlock) {
      block = compat::make_shared_array_for_overwrite<VornTile>(kTileBlock);  // each tile as its constructor makes it
      used = 0;
    }
    VornTile& tile = block[used++];
    Tile(tile);
    tiles.push_back(std::shared_ptr<VornTile>(block, &tile));
  }
}

void Scan::Targets(VornMap& map, bool empty) {
  if (!map.initialVornTarget) map.initialVornTarget = VornMap::TargetList();
  if (empty) return;
  while (!EndOrChild("targets")) {
    if (Name() != "target") throw GiveUp{};
    auto target = std::make_shared<VornTarget>();
    Seen seen;
    const bool targetEmpty = Attributes([&](std::string_view name) { TargetAttribute(*target, seen, name); });
    NoContent("target", targetEmpty);
    map.initialVornTarget->push_back(std::move(target));
  }
}

std::unique_ptr<VornMap> Scan::Document(std::size_t size) {
  if (StartsWith(kBom)) p_ += kBom.size();
  for (const std::string_view declaration : kDeclarations) {
    if (StartsWith(declaration)) {
      p_ += declaration.size();
      break;
    }
  }
  auto map = std::make_unique<VornMap>();
  SkipSpace();
  Expect('<');
  if (Name() != "VornMap") throw GiveUp{};
  Seen seen;
  const bool empty = Attributes([&](std::string_view name) { RootAttribute(*map, seen, name); });
  if (!empty) {
    while (!EndOrChild("VornMap")) {
      const std::string_view name = Name();
      Seen childSeen;
      const bool childEmpty = Attributes([&](std::string_view attribute) {
        childSeen.Unknown(attribute);
        Value();
      });
      if (name == "tiles") {
        Tiles(*map, childEmpty, size);
      } else if (name == "targets") {
        Targets(*map, childEmpty);
      } else if (name == "fulldraw") {
        map->fulldraw = Take(XmlText::ParseBool(TextContent(name, childEmpty)));
      } else {
        throw GiveUp{};
      }
    }
  }
  SkipSpace();
  if (p_ != end_ || !map->tiles || !map->initialVornTarget) throw GiveUp{};
  return map;
}

}  // namespace

std::unique_ptr<VornMap> VornMapScanner::Read(std::string_view bytes) {
  try {
    return Scan(bytes).Document(bytes.size());
  } catch (const GiveUp&) {
    return nullptr;
  }
}

}  // namespace orbwander
