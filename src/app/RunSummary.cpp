/*
 * Builds one line from a fixed head followed by the text of the registered providers, in the order
 * they were added.
 */
#include "app/RunSummary.h"

#include <cstdio>
#include <vector>

#include "engine/core/World.h"

namespace orbwander::app {
namespace {
// Built on first use, so a provider can be added even during static initialization.
std::vector<SummaryProvider>& Providers() {
  static std::vector<SummaryProvider> providers;
  return providers;
}
}  // namespace

void AddSummaryProvider(SummaryProvider provider) { Providers().push_back(std::move(provider)); }

std::string SummaryLine(engine::World& world, int frames) {
  char head[160];
  std::snprintf(head, sizeof head, "frames=%d scene=%s gametime=%.2f objects=%zu", frames,
                world.scenes().activeSceneName().c_str(), world.clock().time(), world.objectCount());
  std::string line = head;
  for (const SummaryProvider& p : Providers()) {
    const std::string more = p(world);
    // An empty answer adds nothing, not even the separating space.
    if (!more.empty()) line += " " + more;
  }
  return line;
}

}  // namespace orbwander::app
