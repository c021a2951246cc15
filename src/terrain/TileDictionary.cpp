#include "terrain/TileDictionary.h"

#include <stdexcept>
#include <string>

namespace orbwander {

VornTile* TileDictionary::Find(TileKey key) const {
    const auto found = index_.find(key);
    return found == index_.end() ? nullptr : entries_[found->second].second.get();
}

namespace {

[[noreturn]] void ThrowMissing(TileKey key) {
    throw std::out_of_range("tile (" + std::to_string(key.x) + ", " + std::to_string(key.z) + ") is not in the map");
}

}  // namespace

VornTile& TileDictionary::At(TileKey key) const { return *SharedAt(key); }

const std::shared_ptr<VornTile>& TileDictionary::SharedAt(TileKey key) const {
    const std::shared_ptr<VornTile>* tile = FindShared(key);
    if (tile == nullptr) ThrowMissing(key);
    return *tile;
}

const std::shared_ptr<VornTile>* TileDictionary::FindShared(TileKey key) const {
    const auto found = index_.find(key);
    return found == index_.end() ? nullptr : &entries_[found->second].second;
}

void TileDictionary::Set(TileKey key, std::shared_ptr<VornTile> tile) {
    const auto [position, inserted] = index_.try_emplace(key, entries_.size());
    if (inserted) {
        entries_.emplace_back(key, std::move(tile));
    } else {
        entries_[position->second].second = std::move(tile);
    }
}

void TileDictionary::Reserve(std::size_t count) {
    entries_.reserve(count);
    index_.reserve(count);
}

}  // namespace orbwander
