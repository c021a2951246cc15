/*
 * Files colliders by their boxes into columns over x and z, and clips a cast to the space they
 * fill. A collider is listed in each column its box touches, so Remove must get the same cells as
 * Insert did. Insert widens the overall bounds and Remove leaves them as they are, so they may be
 * larger than the contents but still enclose them.
 */
#include "engine/physics/QueryGrid.h"

#include <algorithm>

namespace engine::physics_detail {

QueryGrid::Cells QueryGrid::CellsOf(const btVector3& low, const btVector3& high) {
  Cells cells;
  cells.x0 = ColumnOf(low.x());
  cells.z0 = ColumnOf(low.z());
  cells.x1 = ColumnOf(high.x());
  cells.z1 = ColumnOf(high.z());
  return cells;
}

void QueryGrid::Insert(ColliderState* state, const btVector3& low, const btVector3& high, const Cells& cells) {
  for (int x = cells.x0; x <= cells.x1; ++x) {
    for (int z = cells.z0; z <= cells.z1; ++z) columns_[Key(x, z)].push_back(Item{low, high, state});
  }
  // Counts colliders, not column entries: a box over 2 by 3 columns adds six items but one to the
  // count.
  ++count_;
  if (!hasBounds_) {
    low_ = low;
    high_ = high;
    hasBounds_ = true;
  } else {
    low_.setMin(low);
    high_.setMax(high);
  }
}

void QueryGrid::Remove(ColliderState* state, const Cells& cells) {
  for (int x = cells.x0; x <= cells.x1; ++x) {
    for (int z = cells.z0; z <= cells.z1; ++z) {
      auto it = columns_.find(Key(x, z));
      if (it == columns_.end()) continue;
      auto& items = it->second;
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].state == state) {
          // The last item fills the gap, so the order within a column is not kept.
          items[i] = items.back();
          items.pop_back();
          break;
        }
      }
      if (items.empty()) columns_.erase(it);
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
    if (d > -1e-12f && d < 1e-12f) {
      if (from[axis] < lo || from[axis] > hi) return false;
      continue;
    }
    // With bounds 0 to 4, a start at -5 and a delta of 10, the padded slab gives 0.499 to 0.901. A
    // negative delta meets the high side first, hence the swap.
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
