// Costs of the terrain model's heavy paths: the map file both ways (beside a bare pugixml
// parse and print of the same document), SyncKeys, one draw step and the generator.
// BM_Load is to stay within twice BM_BareParse at both sizes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "terrain/VornMap.h"
#include "terrain/VornMapDrawer.h"
#include "terrain/VornMapFile.h"

namespace {

using orbwander::TileKey;
using orbwander::VornMap;
using orbwander::VornMapFile;

// A side-by-side grid with varied heights (so floats need 7 to 9 digits), a tutorial text
// now and then, ten targets.
std::unique_ptr<VornMap> Grid(std::int32_t side) {
  // The list starts empty and is then filled from the index that Initialize builds, so both refer
  // to the same tiles. Sizes and the generator's start are fixed, which lets results at one side
  // be compared between runs.
  auto map = std::make_unique<VornMap>(1u);
  map->Initialize(side, side, 1.0f);
  map->tiles = VornMap::TileList();
  map->tiles->reserve(map->map.size());
  std::uint32_t state = 12345;
  // The unsigned product wraps at 32 bits by rule. Dropping the low 8 bits leaves 24, which a
  // float holds exactly, so the result is at least 0 and below 1; the heights drawn from it lie
  // between 1 and 5.
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };
  for (const auto& [key, tile] : map->map) {
    tile->c = 1.0f + 4.0f * next();
    tile->nw = 1.0f + 4.0f * next();
    tile->ne = tile->c;
    tile->sw = tile->c;
    // For x = 7 the remainder is 2 and the corner is 3, so this corner has short values among the
    // long random ones.
    tile->se = 1.0f + static_cast<float>(key.x % 5);
    // Both remainders are zero for about one tile in 97 * 89 = 8633: a little over a hundred in a
    // million-tile grid.
    if (key.x % 97 == 0 && key.z % 89 == 0) tile->tutorial = "MOVE";
    map->tiles->push_back(tile);
  }
  for (int i = 0; i < 10; ++i) {
    auto target = std::make_shared<orbwander::VornTarget>();
    target->x = i;
    target->z = i;
    target->type = "tetrahedron";
    map->initialVornTarget->push_back(target);
  }
  return map;
}

// The extra flag keeps whitespace-only text where it is an element's sole child; parse_default
// alone would drop it.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// pugixml hands over its output in pieces, so write must append rather than assign.
struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// The grid and its text are made before the loop and stay out of the time. Freeing the map at the
// end of each pass is inside it.
void BM_Load(benchmark::State& state) {
  const std::string bytes = VornMapFile::Write(*Grid(static_cast<std::int32_t>(state.range(0))));
  for (auto _ : state) {
    std::unique_ptr<VornMap> map = VornMapFile::Read(bytes);
    map->Initialize();
    benchmark::DoNotOptimize(map.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

// The whole path of the game's load: file, parse, tiles, index.
void BM_LoadFile(benchmark::State& state) {
  const std::string path = std::filesystem::temp_directory_path() / "orbwander-bench-map.xml";
  VornMapFile::Save(*Grid(static_cast<std::int32_t>(state.range(0))), path);
  for (auto _ : state) {
    std::unique_ptr<VornMap> map = VornMap::Load(path);
    if (!map) {
      // SkipWithError only marks the run as failed, so the break has to end the loop; the file is
      // still removed below.
      state.SkipWithError("the map did not load");
      break;
    }
    benchmark::DoNotOptimize(map.get());
  }
  std::filesystem::remove(path);
}

// load_buffer works on its own copy, so the same bytes serve every pass. That copy and the freeing
// of the document count towards the time.
void BM_BareParse(benchmark::State& state) {
  const std::string bytes = VornMapFile::Write(*Grid(static_cast<std::int32_t>(state.range(0))));
  for (auto _ : state) {
    pugi::xml_document document;
    benchmark::DoNotOptimize(document.load_buffer(bytes.data(), bytes.size(), kParseOptions));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

void BM_Save(benchmark::State& state) {
  const std::unique_ptr<VornMap> map = Grid(static_cast<std::int32_t>(state.range(0)));
  // The text dies with each pass, so its length is carried out for the throughput figure.
  std::size_t size = 0;
  for (auto _ : state) {
    const std::string bytes = VornMapFile::Write(*map);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

// The whole path of a save: document, temporary file synced to disk, rename, folder sync.
void BM_SaveFile(benchmark::State& state) {
  const std::unique_ptr<VornMap> map = Grid(static_cast<std::int32_t>(state.range(0)));
  const std::string path = std::filesystem::temp_directory_path() / "orbwander-bench-save.xml";
  for (auto _ : state) VornMapFile::Save(*map, path);
  // The size is read from the file the last pass left behind, so this has to come before the
  // removal.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
  std::filesystem::remove(path);
}

void BM_BarePrint(benchmark::State& state) {
  const std::string bytes = VornMapFile::Write(*Grid(static_cast<std::int32_t>(state.range(0))));
  pugi::xml_document document;
  document.load_buffer(bytes.data(), bytes.size(), kParseOptions);
  for (auto _ : state) {
    StringWriter writer;
    // Reserving the known length keeps regrowth of the string out of the print cost, though the
    // allocation itself is timed.
    writer.text.reserve(bytes.size());
    document.save(writer, "", pugi::format_raw | pugi::format_write_bom, pugi::encoding_utf8);
    benchmark::DoNotOptimize(writer.text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

void BM_SyncKeys(benchmark::State& state) {
  const std::unique_ptr<VornMap> map = Grid(static_cast<std::int32_t>(state.range(0)));
  // For a side of 50 the centre is 25. Each pass asks from the same spot, and the counter reports
  // the keys listed after the last one.
  const float centre = static_cast<float>(state.range(0)) / 2.0f;
  for (auto _ : state) benchmark::DoNotOptimize(map->SyncKeys(centre, centre, 12));
  state.counters["listed"] = static_cast<double>(map->numSyncKeys());
}

// Counts the calls and draws nothing, so the time measured is that of the map's own step.
class CountingDrawer : public orbwander::VornMapDrawer {
 public:
  void CreateOrUpdateSide(TileKey, std::string_view, bool) override { ++calls; }
  void DestroyWall(TileKey, std::string_view) override { ++calls; }
  void DestroyTile(TileKey) override { ++calls; }
  std::int64_t calls = 0;
};

void BM_DrawMapStep(benchmark::State& state) {
  const std::unique_ptr<VornMap> map = Grid(50);
  CountingDrawer drawer;
  std::int64_t i = 0;
  for (auto _ : state) {
    // x runs from 1 to 48 before z moves on, so 2304 different keys pass before one repeats: i =
    // 50 gives x = 3, z = 2.
    const TileKey key{1 + i % 48, 1 + (i / 48) % 48};
    // Each pass marks its tile undrawn and queues it again, so that a step has fresh work; this
    // small set-up is part of the time.
    map->map.At(key).draw = false;
    map->addingKeys.push_back(key);
    map->DrawMapStep(drawer);
    ++i;
  }
  // kAvgIterations divides the total by the number of passes: 300 calls in 100 passes show as 3.
  state.counters["calls/step"] =
      benchmark::Counter(static_cast<double>(drawer.calls), benchmark::Counter::kAvgIterations);
}

void BM_Random(benchmark::State& state) {
  std::uint64_t seed = 1;
  for (auto _ : state) {
    // A new seed for each pass spreads the time over many maps instead of one, and starting from 1
    // makes the sequence repeatable.
    std::unique_ptr<VornMap> map = VornMap::Random(50, 50, 50, 1.0f, 20, -4, 7, seed++);
    benchmark::DoNotOptimize(map.get());
  }
}

// The argument is the side of the grid, so 50 means 2500 tiles and 1000 means a million.
BENCHMARK(BM_Load)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFile)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareParse)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFile)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePrint)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncKeys)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawMapStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Random)->Unit(benchmark::kMillisecond);

}  // namespace

// This expands to main, which must have external linkage and so stands outside the unnamed
// namespace.
BENCHMARK_MAIN();
