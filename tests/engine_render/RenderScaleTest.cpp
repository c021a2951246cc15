#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Config.h"
#include "engine/render/RenderScale.h"

using namespace engine;

namespace {

TEST(RenderScaleConfig, TakesAScaleWithinRangeAndBringsOthersIntoIt) {
  const struct {
    std::string toml;
    float scale;
  } cases[] = {
      {"", 1.0f},  // unset: full size
      {"[render]\nscale = 0.75\n", 0.75f},
      {"[render]\nscale = 1\n", 1.0f},  // an integer reads as a number too
      {"[render]\nscale = 0.25\n", 0.25f},
      {"[render]\nscale = 3.0\n", 1.0f},   // above: full size
      {"[render]\nscale = 0.0\n", 0.25f},  // below: the smallest
      {"[render]\nscale = -2.0\n", 0.25f},
      {"[render]\nscale = nan\n", 0.25f},      // not a number: out of range
      {"[render]\nscale = \"half\"\n", 1.0f},  // not a number at all: the default
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toml);
    Config config;
    ASSERT_TRUE(config.LoadFromString(c.toml, "test"));
    EXPECT_FLOAT_EQ(QualityFromConfig(config).renderScale, c.scale);
  }
}

}  // namespace
