/*
 * Files colliders into a dense array of x-z columns so that a cast tests only what stands along
 * its way. Insert has Cover enlarge the array when needed, then copies the item into each column
 * its box touches; Remove must get the same cells to find those copies again. Insert also gathers
 * the overall bounds, which ClipToBounds uses to shorten a cast before it is walked.
 */
#include "engine/physics/detail/QueryGrid.h"

#include <algorithm>

namespace engine::physics_detail {

// Both ends are inclusive and y is ignored. A box from x = -0.5 to 0.5 gets columns 0 to 1,
// because its right side lies on the border of column 1.
QueryGrid::Cells QueryGrid::CellsOf(const btVector3& low, const btVector3& high) {
  Cells cells;
  cells.x0 = ColumnOf(low.x());
  cells.z0 = ColumnOf(low.z());
  cells.x1 = ColumnOf(high.x());
  cells.z1 = ColumnOf(high.z());
  return cells;
}

bool QueryGrid::Cover(const Cells& cells) {
  if (width_ > 0 && cells.x0 >= x0_ && cells.z0 >= z0_ && cells.x1 < x0_ + width_ && cells.z1 < z0_ + depth_) {
    return true;
  }
  // Grow to the union, with room to spare so that a level built tile by tile reallocates rarely.
  const std::int64_t lowX = width_ > 0 ? std::min<std::int64_t>(x0_, cells.x0) : cells.x0;
  const std::int64_t lowZ = width_ > 0 ? std::min<std::int64_t>(z0_, cells.z0) : cells.z0;
  const std::int64_t highX = width_ > 0 ? std::max<std::int64_t>(x0_ + width_ - 1, cells.x1) : cells.x1;
  const std::int64_t highZ = width_ > 0 ? std::max<std::int64_t>(z0_ + depth_ - 1, cells.z1) : cells.z1;
  // A first item in cell 0 gets a spare of 1 / 4 + 8 = 8, so the axis runs from -8 to 8, 17
  // columns wide.
  const std::int64_t spareX = (highX - lowX + 1) / 4 + 8;
  const std::int64_t spareZ = (highZ - lowZ + 1) / 4 + 8;
  const std::int64_t newX0 = lowX - spareX;
  const std::int64_t newZ0 = lowZ - spareZ;
  const std::int64_t newWidth = highX - lowX + 1 + 2 * spareX;
  const std::int64_t newDepth = highZ - lowZ + 1 + 2 * spareZ;
  // Refusing here leaves the grid as it was. The sums are 64-bit because cells far apart would
  // overflow int.
  if (newWidth * newDepth > kMaxColumns || newX0 < -(1 << 30) || newZ0 < -(1 << 30)) return false;
  std::vector<std::vector<Item>> grown(static_cast<std::size_t>(newWidth * newDepth));
  for (int cx = 0; cx < width_; ++cx) {
    for (int cz = 0; cz < depth_; ++cz) {
      const std::int64_t nx = x0_ + cx - newX0;
      const std::int64_t nz = z0_ + cz - newZ0;
      grown[static_cast<std::size_t>(nx * newDepth + nz)] = std::move(
          columns_[static_cast<std::size_t>(cx) * static_cast<std::size_t>(depth_) + static_cast<std::size_t>(cz)]);
    }
  }
  columns_ = std::move(grown);
  x0_ = static_cast<int>(newX0);
  z0_ = static_cast<int>(newZ0);
  width_ = static_cast<int>(newWidth);
  depth_ = static_cast<int>(newDepth);
  return true;
}

bool QueryGrid::Insert(ColliderState* state, const btVector3& low, const btVector3& high, const Cells& cells) {
  if (!Cover(cells)) return false;
  for (int x = cells.x0; x <= cells.x1; ++x) {
    for (int z = cells.z0; z <= cells.z1; ++z) Column(x, z)->push_back(Item{low, high, state});
  }
  ++count_;
  if (!hasBounds_) {
    low_ = low;
    high_ = high;
    hasBounds_ = true;
  } else {
    low_.setMin(low);
    high_.setMax(high);
  }
  return true;
}

void QueryGrid::Remove(ColliderState* state, const Cells& cells) {
  for (int x = cells.x0; x <= cells.x1; ++x) {
    for (int z = cells.z0; z <= cells.z1; ++z) {
      std::vector<Item>* items = Column(x, z);
      if (!items) continue;
      for (std::size_t i = 0; i < items->size(); ++i) {
        // Order within a column carries no meaning, so the last item fills the gap.
        if ((*items)[i].state == state) {
          (*items)[i] = items->back();
          items->pop_back();
          break;
        }
      }
    }
  }
  if (count_ > 0) --count_;
}

bool QueryGrid::ClipToBounds(const btVector3& from, const btVector3& delta, float& t0, float& t1) const {
  if (!hasBounds_) return false;
  // Nothing gridded lies outside the bounds, in y either: the walk covers only the part inside.
  for (int axis = 0; axis < 3; ++axis) {
    const float d = delta[axis];
    const float lo = low_[axis] - 0.01f;
    const float hi = high_[axis] + 0.01f;
    // Parallel to this pair of planes: dividing by d would blow up, so the start point alone
    // decides.
    if (d > -1e-12f && d < 1e-12f) {
      if (from[axis] < lo || from[axis] > hi) return false;
      continue;
    }
    // With bounds 0 to 2, from = -5 and d = 10, the segment is inside for t = 0.499 to 0.701.
    float a = (lo - from[axis]) / d;
    float b = (hi - from[axis]) / d;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace engine::physics_detail
