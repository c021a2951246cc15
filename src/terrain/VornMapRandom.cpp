// The generated level: a flat grid stamped up and down, smoothed, with targets and a start.
#include <stdexcept>
#include <string>

#include "terrain/VornMap.h"

namespace orbwander {

namespace {

constexpr std::int32_t kTargetCount = 10;
constexpr float kSmoothLimit = 1.5f;
constexpr float kLowestGround = 1.0f;  // targets and the start stand where the reading is at least this
constexpr const char* kTargetType = "tetrahedron";
constexpr std::int64_t kDrawsPerCell = 100;

// Whether any candidate position of the target and start draws reads high enough. Without
// one the drawing loops could never end.
bool HasGround(const VornMap& m, std::int32_t xmax, std::int32_t zmax) {
  for (std::int32_t c = 0; c < xmax; ++c) {
    for (std::int32_t e = 0; e < zmax; ++e) {
      if (m.GetY(static_cast<float>(c), static_cast<float>(e)) >= kLowestGround) return true;
    }
  }
  return false;
}

}  // namespace

std::unique_ptr<VornMap> VornMap::Random(std::int32_t size, std::int32_t xmax, std::int32_t zmax, float initlevel,
                                         std::int32_t itera, std::int32_t minheight, std::int32_t maxheight,
                                         std::optional<std::uint64_t> seed) {
  if (xmax < 1 || zmax < 1) throw std::invalid_argument("VornMap::Random: xmax and zmax must be at least 1");
  if (itera >= 1 && minheight > maxheight) {
    throw std::invalid_argument("VornMap::Random: minheight is above maxheight");
  }
  auto m = seed ? std::make_unique<VornMap>(*seed) : std::make_unique<VornMap>();
  m->Initialize(xmax, zmax, initlevel);
  m->targets = TargetList();
  RandomSource& rnd = m->rnd;

  for (std::int32_t i = 0; i < itera; ++i) {
    const std::int32_t a = rnd.Next(0, xmax);
    const std::int32_t b = rnd.Next(0, zmax);
    const std::int32_t num = rnd.Next();
    const std::int32_t w = rnd.Next(1, xmax - a);
    const std::int32_t d = rnd.Next(1, zmax - b);
    const std::int32_t hgt = rnd.Next(minheight, maxheight);
    const std::int32_t r = num % 7;
    const std::string tileTexture = TextureString("tile", num);
    const std::string wallTexture = TextureString("wall", num);
    for (std::int64_t x = a; x < a + w; ++x) {
      for (std::int64_t z = b; z < b + d; ++z) {
        if (r == 5) {
          m->SingleUp(x, z, static_cast<float>(-hgt));
        } else if (r == 4) {
          m->SingleLevelRandom(x, z, static_cast<float>(hgt));
        } else {
          m->SingleUp(x, z, static_cast<float>(hgt));
        }
        m->SetTextures(TileKey{x, z}, tileTexture, wallTexture);
      }
    }
  }
  for (std::int32_t i = 0; i < itera; ++i) m->MultipleSmooth(m->posx, m->posz, size, size, kSmoothLimit);

  if (!HasGround(*m, xmax, zmax)) {
    throw std::runtime_error("VornMap::Random: no tile reads at least 1, so no target or start tile can be placed");
  }
  // Ground exists, so the draws below end; the bound only guards against a generator that
  // never reaches it (a miss chance of about e^-100 per placement).
  const std::int64_t cells = static_cast<std::int64_t>(xmax) * zmax;
  std::int64_t drawsLeft = kDrawsPerCell * cells * (kTargetCount + 1);
  const auto drawCandidate = [&](std::int32_t& c, std::int32_t& e, float& y) {
    if (drawsLeft-- == 0) {
      throw std::runtime_error("VornMap::Random: gave up after " +
                               std::to_string(kDrawsPerCell * cells * (kTargetCount + 1)) +
                               " draws without finding ground that reads at least 1");
    }
    c = rnd.Next(0, xmax);
    e = rnd.Next(0, zmax);
    y = m->GetY(static_cast<float>(c), static_cast<float>(e));
  };

  std::int32_t placed = 0;
  std::int32_t c = 0;
  std::int32_t e = 0;
  float y = 0.0f;
  for (;;) {
    drawCandidate(c, e, y);
    if (placed == kTargetCount) break;
    if (y >= kLowestGround) {
      auto target = std::make_shared<VornTarget>();
      target->x = c;
      target->z = e;
      target->type = kTargetType;
      m->initialVornTarget->push_back(target);
      m->targets->push_back(target);
      ++placed;
    }
  }
  while (y < kLowestGround) drawCandidate(c, e, y);
  m->startx = c;
  m->startz = e;

  m->tiles = TileList();
  m->tiles->reserve(m->map.size());
  for (const auto& [key, tile] : m->map) m->tiles->push_back(tile);
  return m;
}

}  // namespace orbwander
