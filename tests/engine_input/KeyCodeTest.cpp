/*
 * Checks that keys, pad buttons and pad axes convert to names and back without loss. Key names are
 * matched regardless of case, pad names exactly, and a name that is not known gives an empty
 * optional instead of an error.
 */
#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(KeyCode, EveryKeyReadsBackFromItsName) {
  // Walks the enum by number, so it covers the keys from A to Slash and relies on there being no
  // gaps between them.
  for (int i = static_cast<int>(KeyCode::A); i <= static_cast<int>(KeyCode::Slash); ++i) {
    const auto key = static_cast<KeyCode>(i);
    const std::string name(KeyName(key));
    // "None" is what a key without a name gets, and that word does not read back as a key.
    ASSERT_NE(name, "None") << "key " << i << " has no name";
    EXPECT_EQ(KeyFromName(name), key) << name;
  }
}

TEST(KeyCode, NamesUsedByScripts) {
  const struct {
    std::string_view name;
    std::optional<KeyCode> key;
  } cases[] = {
      {"Escape", KeyCode::Escape},   {"U", KeyCode::U},           {"u", KeyCode::U},
      {"UpArrow", KeyCode::UpArrow}, {"F11", KeyCode::F11},       {"F1", KeyCode::F1},
      {"7", KeyCode::Digit7},        {"escape", KeyCode::Escape}, {"LeftShift", KeyCode::LeftShift},
      {"Escpe", std::nullopt},       {"None", std::nullopt},      {"", std::nullopt},
      {"F13", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyFromName(c.name), c.key) << "'" << c.name << "'";
}

// Pad names are SDL's, exact and lower case; every button and axis reads back as itself.
TEST(PadNames, RoundTripAndSdlSpelling) {
  for (std::size_t i = 0; i < kPadButtonCount; ++i) {
    const auto button = static_cast<PadButton>(i);
    EXPECT_EQ(PadButtonFromName(PadButtonName(button)), button) << i;
  }
  for (std::size_t i = 0; i < kPadAxisCount; ++i) {
    const auto axis = static_cast<PadAxis>(i);
    EXPECT_EQ(PadAxisFromName(PadAxisName(axis)), axis) << i;
  }
  EXPECT_EQ(PadButtonFromName("rightshoulder"), PadButton::RightShoulder);
  EXPECT_EQ(PadButtonFromName("dpleft"), PadButton::DpLeft);
  EXPECT_EQ(PadAxisFromName("righttrigger"), PadAxis::RightTrigger);
  // Unlike key names, pad names do not accept another case.
  EXPECT_EQ(PadButtonFromName("A"), std::nullopt);
  // This is the name of an axis, and the two sets of names are kept apart.
  EXPECT_EQ(PadButtonFromName("leftx"), std::nullopt);
  EXPECT_EQ(PadAxisFromName(""), std::nullopt);
}

}  // namespace
}  // namespace engine
