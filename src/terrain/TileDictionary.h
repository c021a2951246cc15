#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "terrain/TileKey.h"
#include "terrain/VornTile.h"

namespace orbwander {

// The map's tile index. Iterates in the order in which keys were first put in; putting a
// tile under a key that is there already replaces it in place. Tiles are shared, so an edit
// through the index is seen by every list that holds the same tile.
class TileDictionary {
public:
    using Entry = std::pair<TileKey, std::shared_ptr<VornTile>>;

    VornTile* Find(TileKey key) const;
    // The tile at key; std::out_of_range names the key when there is none.
    VornTile& At(TileKey key) const;
    const std::shared_ptr<VornTile>* FindShared(TileKey key) const;
    const std::shared_ptr<VornTile>& SharedAt(TileKey key) const;
    bool Contains(TileKey key) const { return index_.contains(key); }

    void Set(TileKey key, std::shared_ptr<VornTile> tile);
    void Reserve(std::size_t count);

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<TileKey, std::size_t, TileKeyHash> index_;
};

}  // namespace orbwander
