/*
 * Turns the bytes of a map file into a VornMap by walking a pugixml tree. Read checks the root's
 * name, takes the root's attributes, then goes through its child elements in file order, handing
 * each tile and target to a helper. The helpers pass each value's owner and its place in the list
 * along, so that an error can say where the value stands. The result carries the stored lists
 * only; its index and targets stay unfilled until VornMap::Initialize is run on it.
 */
#include "terrain/VornMapDocumentReader.h"

#include <cstring>
#include <optional>
#include <string_view>

#include <pugixml.hpp>

#include "compat/Memory.h"
#include "serial/XmlChars.h"
#include "serial/XmlReader.h"
#include "serial/XmlText.h"
#include "terrain/Ordinal.h"
#include "terrain/VornMap.h"

namespace orbwander {

namespace {

// Number 0 marks an owner there is only one of: ("root element", 0) gives "the root element",
// ("tile", 2) gives "the 2nd tile".
std::string Where(const char* owner, std::size_t number) {
  return number == 0 ? std::string("the ") + owner : "the " + Ordinal(number) + " " + owner;
}

// Error texts are built only on failure: a load reads millions of attributes.
[[noreturn]] void BadNumber(pugi::xml_attribute attribute, const char* owner, std::size_t number) {
  throw XmlReader::BadValue("number", attribute.value(),
                            "attribute \"" + std::string(attribute.name()) + "\" of " + Where(owner, number));
}

// A kept text must be one that the writer can write again.
std::string Text(pugi::xml_attribute attribute, const char* owner, std::size_t number) {
  // The common case returns before the location text is built; only a value that fails the check
  // goes on to CheckedText.
  const char* value = attribute.value();
  if (XmlChars::Valid(value)) return value;
  return XmlReader::CheckedText(value,
                                "attribute \"" + std::string(attribute.name()) + "\" of " + Where(owner, number));
}

std::string Text(pugi::xml_node element, const char* owner, std::size_t number) {
  return XmlReader::CheckedText(XmlReader::ElementText(element),
                                "element \"" + std::string(element.name()) + "\" of " + Where(owner, number));
}

// Unwraps a parse result; the attribute, owner and number serve only the error for a value that
// did not parse.
template <typename T>
T Number(std::optional<T> value, pugi::xml_attribute attribute, const char* owner, std::size_t number) {
  if (!value) BadNumber(attribute, owner, number);
  return *value;
}

float Float(pugi::xml_attribute a, std::size_t number) {
  return Number(XmlText::ParseFloat(a.value()), a, "tile", number);
}
std::int64_t Int64(pugi::xml_attribute a, const char* owner, std::size_t number) {
  return Number(XmlText::ParseInt64(a.value()), a, owner, number);
}
std::int32_t Int32(pugi::xml_attribute a, const char* owner, std::size_t number) {
  return Number(XmlText::ParseInt32(a.value()), a, owner, number);
}

// Names are matched by their characters: a load reads millions of attributes.
bool Is(const char* name, const char (&expected)[3]) {
  // The tests run left to right and stop at the first mismatch, so a name shorter than two
  // characters is not read past its terminator.
  return name[0] == expected[0] && name[1] == expected[1] && name[2] == '\0';
}

// Fills a tile from its attributes and child elements. Unknown names are skipped, and a field
// whose name is absent keeps the value the tile was constructed with.
void ReadTile(pugi::xml_node node, std::size_t number, VornTile& tile) {
  for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
    const char* name = attribute.name();
    // Switching on the first character spares most string comparisons. Each case must still check
    // the rest of the name: "xy" lands in case 'x' and is ignored.
    switch (name[0]) {
      case 'x':
        if (name[1] == '\0') tile.x = Int64(attribute, "tile", number);
        break;
      case 'z':
        if (name[1] == '\0') tile.z = Int64(attribute, "tile", number);
        break;
      case 'c':
        if (name[1] == '\0') tile.c = Float(attribute, number);
        break;
      case 'n':
        if (Is(name, "nw")) tile.nw = Float(attribute, number);
        if (Is(name, "ne")) tile.ne = Float(attribute, number);
        break;
      case 's':
        if (Is(name, "sw")) tile.sw = Float(attribute, number);
        if (Is(name, "se")) tile.se = Float(attribute, number);
        break;
      case 't':
        if (std::strcmp(name, "tex_tile") == 0) tile.tex_tile = Text(attribute, "tile", number);
        if (std::strcmp(name, "tex_wall") == 0) tile.tex_wall = Text(attribute, "tile", number);
        break;
      default: break;
    }
  }
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    // Comments and text between the elements are nodes as well.
    if (child.type() != pugi::node_element) continue;
    const std::string_view name = child.name();
    if (name == "target") {
      // A repeated element overwrites the text of the one before it.
      tile.target = Text(child, "tile", number);
    } else if (name == "tutorial") {
      tile.tutorial = Text(child, "tile", number);
    }
  }
}

// Reads attributes only; child elements of a target are ignored.
std::shared_ptr<VornTarget> ReadTarget(pugi::xml_node node, std::size_t number) {
  auto target = std::make_shared<VornTarget>();
  for (pugi::xml_attribute attribute : node.attributes()) {
    const std::string_view name = attribute.name();
    if (name == "x") {
      target->x = Int32(attribute, "target", number);
    } else if (name == "z") {
      target->z = Int32(attribute, "target", number);
    } else if (name == "type") {
      target->type = Text(attribute, "target", number);
    }
  }
  return target;
}

void ReadRootAttributes(pugi::xml_node root, VornMap& map) {
  for (pugi::xml_attribute attribute : root.attributes()) {
    const std::string_view name = attribute.name();
    const char* value = attribute.value();
    if (name == "x_start") {
      map.startx = Int64(attribute, "root element", 0);
    } else if (name == "z_start") {
      map.startz = Int64(attribute, "root element", 0);
    } else if (name == "x_pos") {
      map.posx = Int32(attribute, "root element", 0);
    } else if (name == "y_pos") {
      map.posy = Int32(attribute, "root element", 0);
    } else if (name == "z_pos") {
      map.posz = Int32(attribute, "root element", 0);
    } else if (name == "id") {
      // The id stays none when the attribute is absent, which keeps it apart from an id that is
      // present but empty.
      map.id = Text(attribute, "root element", 0);
    } else if (name == "xmlns" && *value != '\0') {
      // Only a default namespace is refused, since it would put the unprefixed elements in it.
      // Prefixed declarations such as xmlns:xsd have another name and pass, as does an empty
      // xmlns.
      throw XmlReadError("the root element is in the namespace \"" + std::string(value) + "\", not in none");
    }
  }
}

}  // namespace

// The buffer is taken by value and outlives the document declared below, whose nodes may point
// into it after an in-place parse.
std::unique_ptr<VornMap> VornMapDocumentReader::Read(std::string bytes) {
  pugi::xml_document document;
  XmlReader::ParseInPlace(bytes, document);
  const pugi::xml_node root = document.document_element();
  // A document without a root element gives a null node with an empty name, so it ends in this
  // error too.
  if (std::string_view(root.name()) != "VornMap") {
    throw XmlReadError("the root element is \"" + std::string(root.name()) + "\", not \"VornMap\"");
  }
  auto map = std::make_unique<VornMap>();
  ReadRootAttributes(root, *map);
  for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const std::string_view name = child.name();
    if (name == "tiles") {
      // A second "tiles" element adds to the list of the first.
      if (!map->tiles) map->tiles = VornMap::TileList();
      // Tiles are allocated in blocks that the list entries share: a million tiles are
      // a few thousand allocations, each small enough to stay in the heap.
      constexpr std::size_t kBlock = 256;
      // Declared per "tiles" element, so a second one starts a block of its own.
      std::shared_ptr<VornTile[]> block;
      // Starting as full makes the first tile allocate the block, and an empty list allocate none.
      // With 300 tiles the 257th starts a second block, of which 44 places are used.
      std::size_t used = kBlock;
      for (pugi::xml_node item = child.child("tile"); item; item = item.next_sibling("tile")) {
        if (used == kBlock) {
          block = compat::make_shared_array<VornTile>(kBlock);
          used = 0;
        }
        VornTile& tile = block[used++];
        // Numbered by the list's size before the push, so the count runs on across several "tiles"
        // elements.
        ReadTile(item, map->tiles->size() + 1, tile);
        // The pointer aims at one tile but shares ownership of the whole block, so all 256 tiles
        // stay in memory until the last pointer to any of them is gone.
        map->tiles->push_back(std::shared_ptr<VornTile>(block, &tile));
      }
    } else if (name == "targets") {
      if (!map->initialVornTarget) map->initialVornTarget = VornMap::TargetList();
      for (pugi::xml_node item = child.child("target"); item; item = item.next_sibling("target")) {
        // The argument is evaluated before the push, so the first target is number 1.
        map->initialVornTarget->push_back(ReadTarget(item, map->initialVornTarget->size() + 1));
      }
    } else if (name == "fulldraw") {
      map->fulldraw = XmlReader::ToBool(XmlReader::ElementText(child), "element \"fulldraw\"");
    }
  }
  // Only an absent element fails here: an empty "tiles" element has already created an empty list.
  if (!map->tiles) throw XmlReadError("the element \"tiles\" is missing");
  if (!map->initialVornTarget) throw XmlReadError("the element \"targets\" is missing");
  return map;
}

}  // namespace orbwander
