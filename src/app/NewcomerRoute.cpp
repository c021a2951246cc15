#include "app/NewcomerRoute.h"

#include <cmath>
#include <map>
#include <queue>

#include <glm/geometric.hpp>

#include "terrain/VornMap.h"
#include "terrain/VornTile.h"

namespace orbwander::app {

namespace {

// A neighbour's edge may stand this much above the edge it meets and still be rolled onto:
// slopes meet edge to edge, a step up has a wall.
constexpr float kEdgeStep = 0.15f;
// A straight line is checked this often along its length, and this far to either side (the
// marble's half width).
constexpr float kSampleEvery = 0.2f;
constexpr float kHalfWidth = 0.3f;
// No level is wider than this: the search never leaves it.
constexpr int kFarthest = 256;

struct Key {
  int x = 0;
  int z = 0;
  auto operator<=>(const Key&) const = default;
};

Key TileOf(glm::vec2 p) { return Key{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))}; }

// The ground height at a tile's centre; none for a hole or outside the map.
std::optional<float> Height(const VornMap& map, Key k) {
  if (k.x < 0 || k.z < 0 || k.x > kFarthest || k.z > kFarthest) return std::nullopt;
  const float y = map.GetY(static_cast<float>(k.x) + 0.5f, static_cast<float>(k.z) + 0.5f);
  if (y <= 0.0f) return std::nullopt;
  return y;
}

const VornTile* TileAt(const VornMap& map, Key k) {
  if (!Height(map, k)) return nullptr;
  return map.map.Find(TileKey{k.x, k.z});
}

// One step to a side neighbour: onto its edge no more than a little higher, or down any drop.
bool CanStep(const VornMap& map, Key from, Key to) {
  const VornTile* a = TileAt(map, from);
  const VornTile* b = TileAt(map, to);
  if (!a || !b) return false;
  float a1 = 0, a2 = 0, b1 = 0, b2 = 0;  // the two corners of each along the edge they share
  if (to.x > from.x) {
    a1 = a->ne;
    a2 = a->se;
    b1 = b->nw;
    b2 = b->sw;
  } else if (to.x < from.x) {
    a1 = a->nw;
    a2 = a->sw;
    b1 = b->ne;
    b2 = b->se;
  } else if (to.z > from.z) {
    a1 = a->sw;
    a2 = a->se;
    b1 = b->nw;
    b2 = b->ne;
  } else {
    a1 = a->nw;
    a2 = a->ne;
    b1 = b->sw;
    b2 = b->se;
  }
  return b1 - a1 <= kEdgeStep && b2 - a2 <= kEdgeStep;
}

// To a side or corner neighbour; a corner is reached through one of the two sides beside it.
bool CanRoll(const VornMap& map, Key from, Key to) {
  if (from.x == to.x || from.z == to.z) return CanStep(map, from, to);
  const Key viaX{to.x, from.z};
  const Key viaZ{from.x, to.z};
  return (CanStep(map, from, viaX) && CanStep(map, viaX, to)) || (CanStep(map, from, viaZ) && CanStep(map, viaZ, to));
}

// A straight roll from `from` to `to` crosses only tiles that can be rolled across in turn.
bool Straight(const VornMap& map, glm::vec2 from, glm::vec2 to) {
  const glm::vec2 along = to - from;
  const float length = glm::length(along);
  if (length < 1e-4f) return true;
  const glm::vec2 side = glm::vec2(-along.y, along.x) / length * kHalfWidth;
  for (const glm::vec2 offset : {glm::vec2(0, 0), side, -side}) {
    Key last = TileOf(from + offset);
    if (!Height(map, last)) return false;
    const int samples = static_cast<int>(std::ceil(length / kSampleEvery));
    for (int i = 1; i <= samples; ++i) {
      const Key k = TileOf(from + offset + along * (static_cast<float>(i) / static_cast<float>(samples)));
      if (k == last) continue;
      if (!CanRoll(map, last, k)) return false;
      last = k;
    }
  }
  return true;
}

}  // namespace

std::optional<std::vector<glm::vec2>> NewcomerRoute::Path(const VornMap& map, glm::vec2 from, glm::vec2 to) {
  const Key start = TileOf(from);
  const Key goal = TileOf(to);
  if (!Height(map, start) || !Height(map, goal)) return std::nullopt;
  std::map<Key, Key> cameFrom{{start, start}};
  std::queue<Key> open;
  open.push(start);
  while (!open.empty() && !cameFrom.count(goal)) {
    const Key at = open.front();
    open.pop();
    for (const Key step : {Key{1, 0}, Key{-1, 0}, Key{0, 1}, Key{0, -1}}) {
      const Key next{at.x + step.x, at.z + step.z};
      if (cameFrom.count(next) || !CanRoll(map, at, next)) continue;
      cameFrom[next] = at;
      open.push(next);
    }
  }
  if (!cameFrom.count(goal)) return std::nullopt;
  std::vector<glm::vec2> path{to};
  for (Key k = cameFrom[goal]; !(k == start); k = cameFrom[k]) {
    path.insert(path.begin(), glm::vec2(static_cast<float>(k.x), static_cast<float>(k.z)));
  }
  return path;
}

std::optional<float> NewcomerRoute::Length(const VornMap& map, glm::vec2 from, glm::vec2 to) {
  const auto path = Path(map, from, to);
  if (!path) return std::nullopt;
  float length = 0;
  glm::vec2 at = from;
  for (const glm::vec2 p : *path) {
    length += glm::distance(at, p);
    at = p;
  }
  return length;
}

std::optional<glm::vec2> NewcomerRoute::NextAim(const VornMap& map, glm::vec2 from, glm::vec2 to) {
  const auto path = Path(map, from, to);
  if (!path) return std::nullopt;
  for (auto it = path->rbegin(); it != path->rend(); ++it) {
    if (Straight(map, from, *it)) return *it;
  }
  return path->front();
}

}  // namespace orbwander::app
