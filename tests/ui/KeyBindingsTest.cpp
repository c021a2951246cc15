/*
 * Exercises loading, saving and rebinding of key bindings against real files in temporary folders.
 * Two tables drive most of it: one writes a keys.toml and states what loading should leave behind,
 * the other binds one key and states who ends up with which keys. The helpers look an action up by
 * name in a KeyBindings, and the loops compare whole lists of actions, so a change to an action
 * that a case doesn't mention fails as well. Each test makes its own bindings and folder, so the
 * tests can run in any order.
 */
#include "ui/KeyBindings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine_platform/TempFolder.h"
#include "ui/ActionKeys.h"

namespace orbwander {
namespace {

using engine::KeyCode;
using engine::PadButton;
using engine::test::ReadText;
using engine::test::TempFolder;
using engine::test::WriteText;
using K = ActionKeys;
using Keys = std::vector<KeyCode>;
using Pads = std::vector<PadButton>;

// Find's result is dereferenced unchecked, so the action must exist. The list is returned by
// value, which lets DefaultKeys pass a temporary KeyBindings.
Keys KeysOf(const KeyBindings& b, std::string_view action) { return b.Find(action)->keys; }
Pads PadsOf(const KeyBindings& b, std::string_view action) { return b.Find(action)->pads; }
Keys DefaultKeys(std::string_view action) { return KeysOf(KeyBindings(), action); }

// One keys.toml and its expected outcome. Actions missing from both lists must still have their
// defaults, so a case names just what changes.
struct FileCase {
  const char* name;
  std::optional<std::string> text;  // none: keys.toml is a folder
  // What the file should have done to these actions (the rest keep their defaults).
  std::vector<std::pair<std::string_view, Keys>> keys;
  std::vector<std::pair<std::string_view, Pads>> pads;
  // With "" the test demands that no captured message contains "keys", which would also match the
  // file's own name.
  const char* logged;  // a part of the warning, or "" for none
  // True when loading should move the file to keys.toml.corrupt, false when it must stay where it
  // is.
  bool keptAside;
};

// The plain TESTs named KeysFile don't use this fixture: they run as KeysFile, while the table
// runs as Cases/KeysFile.
class KeysFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(KeysFile, GivesEachActionItsKeysAndKeepsWhatItCannotUse) {
  const FileCase& c = GetParam();
  TempFolder folder;
  const auto file = folder / "keys.toml";
  if (c.text) {
    WriteText(file, *c.text);
  } else {
    // Creating a child makes keys.toml itself a folder, and one that isn't empty.
    std::filesystem::create_directories(file / "inside");
  }
  // The capture has to exist before Load, or the warnings would be missed.
  engine::LogCapture log;
  KeyBindings bindings;
  bindings.Load(file);

  // Going through every default action, not just the ones in the case, catches a bad entry that
  // disturbs its neighbours.
  for (const ActionBinding& action : KeyBindings::Defaults()) {
    Keys expected = action.keys;
    for (const auto& [name, keys] : c.keys) {
      if (name == action.action) expected = keys;
    }
    EXPECT_EQ(KeysOf(bindings, action.action), expected) << action.action;
    Pads expectedPads = action.pads;
    for (const auto& [name, pads] : c.pads) {
      if (name == action.action) expectedPads = pads;
    }
    EXPECT_EQ(PadsOf(bindings, action.action), expectedPads) << action.action;
  }
  if (*c.logged) {
    EXPECT_TRUE(log.Contains(c.logged)) << log.text();
  } else {
    EXPECT_FALSE(log.Contains("keys")) << log.text();
  }
  EXPECT_EQ(std::filesystem::exists(folder / "keys.toml.corrupt"), c.keptAside);
  // A damaged file is moved, not copied: the original name must be free afterwards.
  EXPECT_EQ(std::filesystem::exists(file), !c.keptAside);
  // The folder case has no text to compare, so there only the move is checked.
  if (c.keptAside && c.text) {
    EXPECT_EQ(ReadText(folder / "keys.toml.corrupt"), *c.text);
  }
}

// One bad name spoils the whole list but not the file: with raise = ["I", "Hyper"], raise keeps
// its default instead of taking I, while lower still gets J. The blank second line in that case
// proves that the reported line number counts empty lines. Names are read regardless of case, as
// "w" gives W. An empty list is valid and leaves the action without keys, whereas a syntax error,
// such as the missing bracket in "damaged", discards everything and sets the file aside.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeysFile,
    ::testing::Values(
        FileCase{"valid",
                 "roll_forward = [\"I\", \"w\"]\n# the pad\n[pad]\nraise = [\"a\", \"leftshoulder\"]\n",
                 {{K::kRollForward, {KeyCode::I, KeyCode::W}}},
                 {{K::kRaise, {PadButton::A, PadButton::LeftShoulder}}},
                 "",
                 false},
        FileCase{"dottedPadKeys", "pad.smooth = [\"b\"]\n", {}, {{K::kSmooth, {PadButton::B}}}, "", false},
        FileCase{"unknownKeyKeepsTheDefault",
                 "lower = [\"J\"]\n\nraise = [\"I\", \"Hyper\"]\n",
                 {{K::kLower, {KeyCode::J}}},
                 {},
                 "line 3: 'Hyper' for 'raise' is no key",
                 false},
        FileCase{"unknownPadButton", "[pad]\nraise = [\"z\"]\n", {}, {}, "line 2: 'z' for 'pad.raise'", false},
        FileCase{"engineSwitchIsNoKey", "show_fps = [\"F6\"]\n", {}, {}, "'F6' for 'show_fps' is no key", false},
        FileCase{"notAList", "pause = \"P\"\n", {}, {}, "line 1: 'pause' is not a list", false},
        FileCase{"unknownAction", "jump = [\"Space\"]\n", {}, {}, "'jump' is no action", false},
        FileCase{
            "rollingTakesNoPadButtons", "[pad]\nroll_left = [\"x\"]\n", {}, {}, "'pad.roll_left' is no action", false},
        FileCase{"emptyListLeavesNoKey", "pause = []\n", {{K::kPause, {}}}, {}, "", false},
        FileCase{"damaged", "roll_forward = [\"I\"\n", {}, {}, "kept as", true},
        FileCase{"notARegularFile", std::nullopt, {}, {}, "is a folder, not a file", true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(KeysFile, MissingIsTheDefaultsAndWritesNothing) {
  TempFolder folder;
  KeyBindings bindings;
  bindings.Load(folder / "keys.toml");
  EXPECT_EQ(KeysOf(bindings, K::kPause), Keys{KeyCode::P});
  EXPECT_FALSE(std::filesystem::exists(folder / "keys.toml"));
}

TEST(KeysFile, EveryDamagedCopyIsKept) {
  TempFolder folder;
  const auto file = folder / "keys.toml";
  // Load moves the file away each time, so the second text is written to a fresh keys.toml. Its
  // copy gets the suffix -2 because the first one already holds the plain name.
  for (const char* text : {"= first", "= second"}) {
    WriteText(file, text);
    KeyBindings().Load(file);
  }
  EXPECT_EQ(ReadText(folder / "keys.toml.corrupt"), "= first");
  EXPECT_EQ(ReadText(folder / "keys.toml.corrupt-2"), "= second");
}

TEST(KeysFile, WhatIsSavedReadsBackTheSame) {
  TempFolder folder;
  const auto file = folder / "deeper" / "keys.toml";  // the configuration folder may not exist yet
  KeyBindings changed;
  // Load comes first even though nothing is there to read: bindings that never loaded from a path
  // refuse to save.
  changed.Load(file);
  changed.BindKey(K::kRollForward, KeyCode::I);
  changed.BindKey(K::kPause, KeyCode::Space);
  changed.BindPadButton(K::kSmooth, PadButton::LeftShoulder);
  ASSERT_TRUE(changed.Save());

  // Capturing starts here so that only messages from reading the saved file count.
  engine::LogCapture log;
  KeyBindings read;
  read.Load(file);
  EXPECT_FALSE(log.Contains("keys")) << log.text();
  // Comparing with the changed object, not with a fixed list, also covers actions that lost a key
  // in a swap.
  for (const ActionBinding& action : changed.actions()) {
    EXPECT_EQ(KeysOf(read, action.action), action.keys) << action.action;
    EXPECT_EQ(PadsOf(read, action.action), action.pads) << action.action;
  }
  EXPECT_NE(ReadText(file).find("roll_forward = [\"I\"]"), std::string::npos) << ReadText(file);
}

TEST(KeysFile, UnsavedBindingsSayTheyCannotSave) { EXPECT_FALSE(KeyBindings().Save()); }

// One BindKey call on default bindings. swappedWith is the action name the call should return, ""
// when nobody had to give up the key.
struct BindCase {
  const char* name;
  std::string_view action;
  KeyCode key;
  Keys keysAfter;          // the action's
  std::string_view other;  // an action that had the key, or one that shares it elsewhere
  Keys otherAfter;
  std::string_view swappedWith;
};

class Rebinding : public ::testing::TestWithParam<BindCase> {};

TEST_P(Rebinding, SwapsWithinAPlaceAndSharesAcrossPlaces) {
  const BindCase& c = GetParam();
  KeyBindings bindings;
  EXPECT_EQ(bindings.BindKey(c.action, c.key), c.swappedWith);
  EXPECT_EQ(KeysOf(bindings, c.action), c.keysAfter);
  EXPECT_EQ(KeysOf(bindings, c.other), c.otherAfter);
  // No two actions of one place share a key afterwards.
  for (const ActionBinding& a : bindings.actions()) {
    for (const ActionBinding& b : bindings.actions()) {
      // Contexts are bit flags: two actions collide only if they have a bit in common, so actions
      // with separate bits may hold the same key.
      if (&a == &b || (a.contexts & b.contexts) == 0) continue;
      for (KeyCode key : a.keys) {
        EXPECT_EQ(std::count(b.keys.begin(), b.keys.end(), key), 0) << a.action << " and " << b.action;
      }
    }
  }
}

// The bound action ends with the new key alone, and the one that lost it gets the bound action's
// old first key. In "swapWhilePlaying" roll_right loses D but keeps RightArrow, and receives
// UpArrow. Binding a key the action already has, as in "ownKeyAgain", swaps with nobody.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rebinding,
    ::testing::Values(
        // Editing: the selection's left arrow goes to raise, which gives select_left its U.
        BindCase{"swapWhileEditing",
                 K::kRaise,
                 KeyCode::LeftArrow,
                 {KeyCode::LeftArrow},
                 K::kSelectLeft,
                 {KeyCode::U},
                 K::kSelectLeft},
        // Playing: D rolls right, so roll_right takes the old first key of roll_forward...
        BindCase{"swapWhilePlaying",
                 K::kRollForward,
                 KeyCode::D,
                 {KeyCode::D},
                 K::kRollRight,
                 {KeyCode::RightArrow, KeyCode::UpArrow},
                 K::kRollRight},
        // ...while lowering a tile, in the editor, keeps D.
        BindCase{
            "sharedAcrossPlaces", K::kRollForward, KeyCode::D, {KeyCode::D}, K::kLower, {KeyCode::D}, K::kRollRight},
        BindCase{"freeKey", K::kZoomIn, KeyCode::Z, {KeyCode::Z}, K::kZoomOut, {KeyCode::PageDown}, ""},
        // The screenshot key works everywhere, so it swaps with an editing action too.
        BindCase{
            "everywhereMeetsEditing", K::kScreenshot, KeyCode::L, {KeyCode::L}, K::kSmooth, {KeyCode::F12}, K::kSmooth},
        BindCase{
            "ownKeyAgain", K::kRollBack, KeyCode::S, {KeyCode::S}, K::kRollForward, DefaultKeys(K::kRollForward), ""}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Rebinding, ThePausePanelsButtonsCountWhileEditing) {
  KeyBindings bindings;
  // A presses the pause panel's focused button: raising a tile with it would do both.
  EXPECT_EQ(bindings.BindPadButton(K::kRaise, PadButton::A), K::kConfirm);
  // X was raise's button before, so confirm receives it in exchange for A.
  EXPECT_EQ(PadsOf(bindings, K::kConfirm), Pads{PadButton::X});
  // The menus' arrows are not read while editing: they stay as they are.
  EXPECT_EQ(bindings.BindKey(K::kSmooth, KeyCode::RightArrow), K::kSelectRight);
  EXPECT_EQ(KeysOf(bindings, K::kMenuRight), Keys{KeyCode::RightArrow});
}

TEST(Rebinding, PadButtonsSwapAndTheRollingActionsTakeNone) {
  KeyBindings bindings;
  EXPECT_EQ(bindings.BindPadButton(K::kRaise, PadButton::Y), K::kLower);
  EXPECT_EQ(PadsOf(bindings, K::kRaise), Pads{PadButton::Y});
  EXPECT_EQ(PadsOf(bindings, K::kLower), Pads{PadButton::X});
  // The d-pad's left moves the selection while editing and the focus in menus: both keep it.
  EXPECT_EQ(bindings.BindPadButton(K::kSmooth, PadButton::DpLeft), K::kSelectLeft);
  EXPECT_EQ(PadsOf(bindings, K::kMenuLeft), Pads{PadButton::DpLeft});

  // "" is also the answer for a free button, so the empty list below is what proves the refusal.
  EXPECT_EQ(bindings.BindPadButton(K::kRollLeft, PadButton::A), "");
  EXPECT_TRUE(PadsOf(bindings, K::kRollLeft).empty());
}

TEST(Rebinding, ResetGoesBackToEveryDefault) {
  KeyBindings bindings;
  // This also changes roll_right through the swap, so the reset has to restore more than the
  // actions that were bound directly.
  bindings.BindKey(K::kRollForward, KeyCode::D);
  bindings.BindKey(K::kCameraLeft, KeyCode::Z);
  bindings.BindPadButton(K::kPause, PadButton::A);
  bindings.ResetToDefaults();
  for (const ActionBinding& action : KeyBindings::Defaults()) {
    EXPECT_EQ(KeysOf(bindings, action.action), action.keys) << action.action;
    EXPECT_EQ(PadsOf(bindings, action.action), action.pads) << action.action;
  }
}

TEST(Rebinding, UnknownActionsAndNoKeyChangeNothing) {
  KeyBindings bindings;
  EXPECT_EQ(bindings.BindKey("jump", KeyCode::Space), "");
  // KeyCode::None doesn't clear an action: pause still has P.
  EXPECT_EQ(bindings.BindKey(K::kPause, KeyCode::None), "");
  EXPECT_EQ(KeysOf(bindings, K::kPause), Keys{KeyCode::P});
}

// Swapping can keep keys distinct within a place only if the defaults start out that way, so a
// clash here would make the Rebinding cases fail too.
TEST(KeyBindingsDefaults, NoTwoActionsOfOnePlaceShareAKeyOrButton) {
  const auto& all = KeyBindings::Defaults();
  for (const ActionBinding& a : all) {
    for (const ActionBinding& b : all) {
      if (&a == &b || (a.contexts & b.contexts) == 0) continue;
      for (KeyCode key : a.keys)
        EXPECT_EQ(std::count(b.keys.begin(), b.keys.end(), key), 0) << a.action << " " << b.action;
      // Pad buttons need their own check, as the loop in Rebinding looks at keys alone.
      for (PadButton p : a.pads)
        EXPECT_EQ(std::count(b.pads.begin(), b.pads.end(), p), 0) << a.action << " " << b.action;
    }
  }
}

}  // namespace
}  // namespace orbwander
