#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "terrain/TileKey.h"
#include "terrain/VornTile.h"

namespace orbwander {

// The map's tile index. Iterates in the order in which keys were first put in; putting a
// tile under a key that is there already replaces it in place. Tiles are shared, so an edit
// through the index is seen by every list that holds the same tile.
// An open-addressing table over the entry list: a map of a million tiles is built and
// searched without a node per tile.
class TileDictionary {
 public:
  using Entry = std::pair<TileKey, std::shared_ptr<VornTile>>;

  VornTile* Find(TileKey key) const;
  // The tile at key; std::out_of_range names the key when there is none.
  VornTile& At(TileKey key) const;
  const std::shared_ptr<VornTile>* FindShared(TileKey key) const;
  const std::shared_ptr<VornTile>& SharedAt(TileKey key) const;
  bool Contains(TileKey key) const { return FindShared(key) != nullptr; }

  void Set(TileKey key, std::shared_ptr<VornTile> tile);
  void Reserve(std::size_t count);
  // Starts fetching the memory where key's slot is, for a caller that knows its next keys:
  // in a large map each slot is a cache miss otherwise. Changes nothing.
  void Prefetch(TileKey key) const;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  // The slot that holds the key of this hash, or the empty slot where it would go.
  std::size_t SlotOf(TileKey key, std::size_t hash) const;
  void Rehash(std::size_t slotCount);

  std::vector<Entry> entries_;
  // 0: empty; otherwise entry index + 1 in the low half and the high half of the key's
  // hash in the high half, so that a probe past other keys need not read their entries
  // (in a large map each such read is a cache miss).
  std::vector<std::uint64_t> slots_;
};

}  // namespace orbwander
