/*
 * Finds tiles by key through a table of 64-bit slots that point into an insertion-ordered entry
 * list. Lookups go through FindShared, which hashes the key and lets SlotOf probe slot by slot;
 * Set uses the same probe to replace an entry or append one. The table is grown before it passes
 * half full, and Rehash rebuilds it from the entries alone.
 */
#include "terrain/TileDictionary.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace orbwander {

namespace {

[[noreturn]] void ThrowMissing(TileKey key) {
  throw std::out_of_range("tile (" + std::to_string(key.x) + ", " + std::to_string(key.z) + ") is not in the map");
}

constexpr std::size_t kMinSlots = 16;

// At most half the slots in use, so probes stay short.
std::size_t SlotsFor(std::size_t count) {
  // Doubling from 16 keeps the size a power of two, which the probe masks rely on. A count of 8
  // gives 16 slots, 9 gives 32.
  std::size_t slots = kMinSlots;
  while (slots < count * 2) slots *= 2;
  return slots;
}

std::uint64_t Tag(std::size_t hash) { return static_cast<std::uint64_t>(hash) >> 32; }
std::size_t Index(std::uint64_t slot) { return static_cast<std::uint32_t>(slot) - std::size_t{1}; }
std::uint64_t SlotValue(std::size_t hash, std::size_t index) {
  return Tag(hash) << 32 | static_cast<std::uint64_t>(index + 1);
}

}  // namespace

// Needs a non-empty table with at least one free slot, or the probe for an absent key would not
// end.
std::size_t TileDictionary::SlotOf(TileKey key, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint64_t tag = Tag(hash);
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint64_t value = slots_[slot];
    if (value == 0 || ((value >> 32) == tag && entries_[Index(value)].first == key)) return slot;
  }
}

// The pointer leads into entries_, so a Set or Reserve that reallocates the list leaves it
// dangling.
const std::shared_ptr<VornTile>* TileDictionary::FindShared(TileKey key) const {
  if (slots_.empty()) return nullptr;
  const std::uint64_t value = slots_[SlotOf(key, TileKeyHash{}(key))];
  return value == 0 ? nullptr : &entries_[Index(value)].second;
}

VornTile* TileDictionary::Find(TileKey key) const {
  const std::shared_ptr<VornTile>* tile = FindShared(key);
  return tile == nullptr ? nullptr : tile->get();
}

const std::shared_ptr<VornTile>& TileDictionary::SharedAt(TileKey key) const {
  const std::shared_ptr<VornTile>* tile = FindShared(key);
  if (tile == nullptr) ThrowMissing(key);
  return *tile;
}

VornTile& TileDictionary::At(TileKey key) const { return *SharedAt(key); }

void TileDictionary::Set(TileKey key, std::shared_ptr<VornTile> tile) {
  // Growing comes first because a rehash would make a slot found earlier meaningless.
  if (slots_.empty() || (entries_.size() + 1) * 2 > slots_.size()) Rehash(SlotsFor(entries_.size() + 1));
  const std::size_t hash = TileKeyHash{}(key);
  const std::size_t slot = SlotOf(key, hash);
  if (slots_[slot] != 0) {
    entries_[Index(slots_[slot])].second = std::move(tile);
    return;
  }
  // Index + 1 must fit the low 32 bits of a slot.
  if (entries_.size() >= std::numeric_limits<std::uint32_t>::max() - 1) {
    throw std::length_error("a map holds at most 2^32 - 2 tiles");
  }
  // The entry is appended before its slot is written, so a failed allocation leaves no slot
  // pointing past the list.
  entries_.emplace_back(key, std::move(tile));
  slots_[slot] = SlotValue(hash, entries_.size() - 1);
}

void TileDictionary::Prefetch(TileKey key) const {
  if (slots_.empty()) return;
  __builtin_prefetch(&slots_[TileKeyHash{}(key) & (slots_.size() - 1)]);
}

void TileDictionary::Reserve(std::size_t count) {
  entries_.reserve(count);
  if (SlotsFor(count) > slots_.size()) Rehash(SlotsFor(count));
}

void TileDictionary::Rehash(std::size_t slotCount) {
  slots_.assign(slotCount, 0);
  const std::size_t mask = slotCount - 1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::size_t hash = TileKeyHash{}(entries_[i].first);
    // Keys in entries_ are distinct, so the first free slot will do without comparing keys.
    std::size_t slot = hash & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = SlotValue(hash, i);
  }
}

}  // namespace orbwander
