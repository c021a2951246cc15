#include "terrain/VornMapScanner.h"

#include <cstring>
#include <optional>
#include <string>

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

// Tiles per allocation: a million tiles are a few thousand allocations.
constexpr std::size_t kTileBlock = 256;
// Every tile the writer writes is longer (<tile x="0" z="0" c="0" nw="0" ne="0" sw="0" se="0" />
// is 53 bytes), so the list does not grow while such a document is read; the pages of the
// list that stay unused are never touched.
constexpr std::size_t kShortestTile = 48;

// Unwinds the scan to Read, which answers none.
struct GiveUp {};

bool IsSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }
bool IsLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
bool IsNameStart(char ch) { return IsLetter(ch) || ch == '_' || ch == ':'; }
bool IsNameChar(char ch) { return IsNameStart(ch) || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.'; }

template <typename T>
T Take(std::optional<T> value) {
    if (!value) throw GiveUp{};
    return *value;
}

// A kept text must be one that the writer can write again; the full reader names the fault.
std::string Kept(std::string_view text) {
    if (!XmlChars::Valid(text)) throw GiveUp{};
    return std::string(text);
}

// Bits of the attributes an element has had: a repeated one is left to the full reader.
class Seen {
public:
    void Once(unsigned bit) {
        if ((bits_ & bit) != 0) throw GiveUp{};
        bits_ |= bit;
    }

private:
    unsigned bits_ = 0;
};

void TileAttribute(VornTile& tile, Seen& seen, std::string_view name, std::string_view value) {
    switch (name.size()) {
        case 1:
            if (name[0] == 'x') {
                seen.Once(1u << 0);
                tile.x = Take(XmlText::ParseInt64(value));
            } else if (name[0] == 'z') {
                seen.Once(1u << 1);
                tile.z = Take(XmlText::ParseInt64(value));
            } else if (name[0] == 'c') {
                seen.Once(1u << 2);
                tile.c = Take(XmlText::ParseFloat(value));
            }
            break;
        case 2:
            if (name == "nw") {
                seen.Once(1u << 3);
                tile.nw = Take(XmlText::ParseFloat(value));
            } else if (name == "ne") {
                seen.Once(1u << 4);
                tile.ne = Take(XmlText::ParseFloat(value));
            } else if (name == "sw") {
                seen.Once(1u << 5);
                tile.sw = Take(XmlText::ParseFloat(value));
            } else if (name == "se") {
                seen.Once(1u << 6);
                tile.se = Take(XmlText::ParseFloat(value));
            }
            break;
        case 8:
            if (name == "tex_tile") {
                seen.Once(1u << 7);
                tile.tex_tile = Kept(value);
            } else if (name == "tex_wall") {
                seen.Once(1u << 8);
                tile.tex_wall = Kept(value);
            }
            break;
        default: break;
    }
}

void TargetAttribute(VornTarget& target, Seen& seen, std::string_view name, std::string_view value) {
    if (name == "x") {
        seen.Once(1u << 0);
        target.x = Take(XmlText::ParseInt32(value));
    } else if (name == "z") {
        seen.Once(1u << 1);
        target.z = Take(XmlText::ParseInt32(value));
    } else if (name == "type") {
        seen.Once(1u << 2);
        target.type = Kept(value);
    }
}

void RootAttribute(VornMap& map, Seen& seen, std::string_view name, std::string_view value) {
    if (name == "x_start") {
        seen.Once(1u << 0);
        map.startx = Take(XmlText::ParseInt64(value));
    } else if (name == "z_start") {
        seen.Once(1u << 1);
        map.startz = Take(XmlText::ParseInt64(value));
    } else if (name == "x_pos") {
        seen.Once(1u << 2);
        map.posx = Take(XmlText::ParseInt32(value));
    } else if (name == "y_pos") {
        seen.Once(1u << 3);
        map.posy = Take(XmlText::ParseInt32(value));
    } else if (name == "z_pos") {
        seen.Once(1u << 4);
        map.posz = Take(XmlText::ParseInt32(value));
    } else if (name == "id") {
        seen.Once(1u << 5);
        map.id = Kept(value);
    } else if (name == "xmlns" && !value.empty()) {
        throw GiveUp{};  // the full reader refuses it with the namespace's name
    }
}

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
    std::string_view Text();
    std::string_view Decoded(std::string_view raw);
    template <typename OnAttribute>
    bool Attributes(OnAttribute&& onAttribute);
    bool EndOrChild(std::string_view parent);
    std::string TextContent(std::string_view name, bool empty);
    void NoContent(std::string_view name, bool empty);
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
    while (p_ != end_ && IsNameChar(*p_)) ++p_;
    return {start, static_cast<std::size_t>(p_ - start)};
}

// An attribute value between its quotes. The XML parser turns tab, CR and LF in a value
// into spaces; no writer here puts them in, so such a value is left to it.
std::string_view Scan::Value() {
    if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) throw GiveUp{};
    const char quote = *p_++;
    const void* const close = std::memchr(p_, quote, static_cast<std::size_t>(end_ - p_));
    if (close == nullptr) throw GiveUp{};
    const std::string_view raw(p_, static_cast<std::size_t>(static_cast<const char*>(close) - p_));
    p_ = static_cast<const char*>(close) + 1;
    bool references = false;
    for (const char ch : raw) {
        if (static_cast<unsigned char>(ch) < 0x20 || ch == '<') throw GiveUp{};
        if (ch == '&') references = true;
    }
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

// The attributes of a start tag whose name has been read, and its end: true for an
// empty element ("<a />").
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
        onAttribute(name, Value());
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
    std::string text = Kept(Text());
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
    const bool empty = Attributes([&](std::string_view name, std::string_view value) {
        TileAttribute(tile, seen, name, value);
    });
    if (empty) return;
    while (!EndOrChild("tile")) {
        const std::string_view name = Name();
        const bool childEmpty = Attributes([](std::string_view, std::string_view) {});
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
            block = std::make_shared<VornTile[]>(kTileBlock);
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
        const bool targetEmpty = Attributes([&](std::string_view name, std::string_view value) {
            TargetAttribute(*target, seen, name, value);
        });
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
    const bool empty = Attributes([&](std::string_view name, std::string_view value) {
        RootAttribute(*map, seen, name, value);
    });
    if (!empty) {
        while (!EndOrChild("VornMap")) {
            const std::string_view name = Name();
            const bool childEmpty = Attributes([](std::string_view, std::string_view) {});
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
