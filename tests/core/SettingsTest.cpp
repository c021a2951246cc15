/*
 * Checks how the player's settings record is built, saved to settings.xml in the data folder, and
 * loaded again, byte for byte where the format matters. Tests put raw text in that folder, call
 * Load, then compare the fields, the log and the files left behind. Save works in a fixed order
 * that many expectations rest on: it writes the values the record holds, then refreshes digest,
 * platform and version, then hands the record to the upload hook. The file therefore lags one save
 * behind the record in those fields. Input that cannot be read is moved aside under a .corrupt
 * name and defaults take its place.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/CoreTestEnv.h"
#include "core/CryptUtils.h"
#include "core/Settings.h"
#include "core/SettingsXml.h"
#include "engine/core/Log.h"
#include "engine/crypto/Md5.h"
#include "engine/platform/DeviceInfo.h"
#include "serial/XmlReader.h"

namespace orbwander {
namespace {

namespace fs = std::filesystem;
using test::CoreTest;
using test::ReadText;
using test::WriteText;

// Starts with the UTF-8 byte order mark and has no line breaks, so a match against it also pins
// the exact spacing and attribute order of the root tag.
const std::string kHead =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><Settings xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";

// Nothing is escaped here, so callers can pass in character references or broken bytes on purpose.
// Empty text would give an open and a close tag, not the short form the writer uses for empty
// strings.
std::string Element(const std::string& name, const std::string& text) {
  return "<" + name + ">" + text + "</" + name + ">";
}

std::string Document(const std::string& children) { return kHead + children + "</Settings>"; }

// Accepts the 8-4-4-4-12 form with lower-case hex digits. The hyphen test works both ways: a
// hyphen missing at 8, 13, 18 or 23 fails, and so does one anywhere else.
bool IsLowerGuid(const std::string& g) {
  if (g.size() != 36) return false;
  for (std::size_t i = 0; i < g.size(); ++i) {
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen != (g[i] == '-')) return false;
    if (!hyphen && !((g[i] >= '0' && g[i] <= '9') || (g[i] >= 'a' && g[i] <= 'f'))) return false;
  }
  return true;
}

class SettingsTest : public CoreTest {};

// The byte comparisons below build their expected text from kHead; this ties that constant to the
// fixture file.
TEST_F(SettingsTest, TheFixtureHeadIsTheHeadWeWrite) { ASSERT_EQ(Fixture().substr(0, kHead.size()), kHead); }

TEST_F(SettingsTest, AFreshRecordHasTheConstructorValues) {
  const Settings s;
  ASSERT_TRUE(s.gameid && s.identity && s.platform);
  EXPECT_TRUE(IsLowerGuid(*s.gameid)) << *s.gameid;
  // Two records made one after the other must get different ids.
  EXPECT_NE(*s.gameid, *Settings().gameid);
  EXPECT_TRUE(s.tutorial);
  EXPECT_FALSE(s.music);
  EXPECT_EQ(s.maxlevel, 1);
  EXPECT_EQ(s.currentlevel, 1);
  EXPECT_FALSE(s.tilt);
  // The identity is the device id in encrypted form, so it is compared after decrypting.
  EXPECT_EQ(CryptUtils::DecryptData(*s.identity), engine::DeviceInfo::deviceUniqueIdentifier());
  EXPECT_FALSE(s.digest);
  EXPECT_FALSE(s.version);  // nobody supplies version texts in this program
  EXPECT_EQ(*s.platform, engine::DeviceInfo::operatingSystem());
}

TEST_F(SettingsTest, FileBytesOfAFreshRecordAndAfterASecondSave) {
  Settings s;
  // A marker no real system reports: finding it in the file shows that the first save wrote the
  // held value, and the second save then shows the refreshed one.
  s.platform = "TestOS 1";
  s.Save();
  // There is no digest element yet, because the record has none until the first save has written
  // the file.
  const std::string fresh =
      Document(Element("gameid", *s.gameid) + Element("tutorial", "true") + Element("music", "false") +
               Element("maxlevel", "1") + Element("currentlevel", "1") + Element("tilt", "false") +
               Element("identity", *s.identity) + Element("platform", "TestOS 1"));
  EXPECT_EQ(SettingsBytes(), fresh);
  ASSERT_TRUE(s.digest);
  const std::string firstDigest = *s.digest;

  // maxlevel is part of the digest's input, so going from 1 to 2 is what makes the second digest
  // differ from the first.
  s.maxlevel = 2;
  s.Save();
  // The file carries the digest and platform of the save before; the record has fresh ones.
  const std::string second =
      Document(Element("gameid", *s.gameid) + Element("tutorial", "true") + Element("music", "false") +
               Element("maxlevel", "2") + Element("currentlevel", "1") + Element("tilt", "false") +
               Element("identity", *s.identity) + Element("digest", firstDigest) +
               Element("platform", engine::DeviceInfo::operatingSystem()));
  EXPECT_EQ(SettingsBytes(), second);
  EXPECT_NE(*s.digest, firstDigest);
  EXPECT_EQ(*s.digest, s.ComputeDigest());
}

TEST_F(SettingsTest, AbsentStringsAreLeftOutAndEmptyOnesAreEmptyElements) {
  Settings s;
  s.gameid.reset();
  s.identity = "";
  s.platform.reset();
  // Calls the writer directly, so the absent digest and version are left out along with the two
  // strings reset here. An absent string and an empty one must stay distinct on disk.
  const std::string bytes = SettingsXml::Write(s);
  EXPECT_EQ(bytes, Document(Element("tutorial", "true") + Element("music", "false") + Element("maxlevel", "1") +
                            Element("currentlevel", "1") + Element("tilt", "false") + "<identity />"));
}

TEST_F(SettingsTest, TheFixtureReadsAndWritesBackByteForByte) {
  const std::string fixture = Fixture();
  WriteText(DataFile("settings.xml"), fixture);
  Settings s = Settings::Load();
  EXPECT_EQ(*s.gameid, "5b3f0c1e-8a2d-4c6f-9e71-0d4a2b8c9f13");
  EXPECT_FALSE(s.tutorial);
  EXPECT_TRUE(s.music);
  EXPECT_EQ(s.maxlevel, 4);
  EXPECT_EQ(s.currentlevel, 3);
  // Load unescapes the XML text and keeps it as the identity; it does not insist that the text
  // decrypts to anything.
  EXPECT_EQ(*s.identity, "player & co");
  EXPECT_FALSE(s.digest);
  EXPECT_EQ(*s.version, "1.0.1(meadow)");
  // Present but empty, not absent; otherwise the write back would drop the element and the bytes
  // would differ.
  EXPECT_EQ(*s.platform, "");
  EXPECT_EQ(SettingsXml::Write(s), fixture);
  s.Save();  // writes the values it held, then refreshes
  EXPECT_EQ(SettingsBytes(), fixture);
}

TEST_F(SettingsTest, ReadingTakesWhatIsPresentAndKeepsConstructorValuesForTheRest) {
  struct Case {
    const char* name;
    std::string children;
    bool tutorial, music, tilt;
    int maxlevel, currentlevel;
  };
  // The columns after the XML are tutorial, music, tilt, maxlevel and currentlevel. In the blanks
  // row " 7 " reads as 7, and currentlevel stays 7 although maxlevel is 1: the two levels are not
  // checked against each other.
  const Case cases[] = {
      {"no tilt element", Element("music", "true") + Element("maxlevel", "5") + Element("currentlevel", "2"), true,
       true, false, 5, 2},
      {"numeric booleans", Element("tutorial", "0") + Element("music", "1") + Element("tilt", "1"), false, true, true,
       1, 1},
      {"unknown elements", Element("colour", "red") + Element("maxlevel", "9") + "<extra><x>1</x></extra>", true, false,
       false, 9, 1},
      {"blanks between elements", "\n  " + Element("currentlevel", " 7 ") + "\n", true, false, false, 1, 7},
      {"empty record", "", true, false, false, 1, 1},
  };
  for (const Case& c : cases) {
    WriteText(DataFile("settings.xml"), Document(c.children));
    const Settings s = Settings::Load();
    EXPECT_EQ(s.tutorial, c.tutorial) << c.name;
    EXPECT_EQ(s.music, c.music) << c.name;
    EXPECT_EQ(s.tilt, c.tilt) << c.name;
    EXPECT_EQ(s.maxlevel, c.maxlevel) << c.name;
    EXPECT_EQ(s.currentlevel, c.currentlevel) << c.name;
    EXPECT_TRUE(s.gameid && IsLowerGuid(*s.gameid)) << c.name;  // missing: a new one
    EXPECT_FALSE(s.digest) << c.name;
    // Unknown or missing elements do not make a file broken, so nothing is moved aside.
    EXPECT_FALSE(fs::exists(DataFile("settings.xml.corrupt"))) << c.name;
  }
}

TEST_F(SettingsTest, NoFileGivesDefaultsAndLoadWritesNothing) {
  const Settings s = Settings::Load();
  EXPECT_EQ(s.maxlevel, 1);
  EXPECT_TRUE(s.tutorial);
  // Defaults reach the disk with the first Save, not with Load.
  EXPECT_TRUE(fs::is_empty(folder_.path()));
}

// Sorted because a directory iterator gives its entries in no particular order, and the callers
// compare whole lists.
std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// In a container or a chroot there is no machine id: the id made up instead is kept in the data
// folder, is the only thing a load leaves there, and stays the same from run to run.
TEST_F(SettingsTest, WithoutAMachineIdTheKeptDeviceIdIsTheOnlyOtherFile) {
  UseMachineWithoutId();
  const Settings loaded = Settings::Load();
  EXPECT_EQ(FileNames(folder_.path()), std::vector<std::string>{"device-id"});
  const std::string id = engine::DeviceInfo::deviceUniqueIdentifier();
  EXPECT_EQ(CryptUtils::DecryptData(*loaded.identity), id);

  Settings s = loaded;
  // Saved twice to cover both creating the file and replacing it; neither may leave a temporary
  // file behind.
  s.Save();
  s.Save();
  EXPECT_EQ(FileNames(folder_.path()), (std::vector<std::string>{"device-id", "settings.xml"}));

  UseMachineWithoutId();  // the next run: nothing remembered but the files
  EXPECT_EQ(engine::DeviceInfo::deviceUniqueIdentifier(), id);
  EXPECT_EQ(CryptUtils::DecryptData(*Settings().identity), id);
}

TEST_F(SettingsTest, TheLegacyFileIsImportedOnceWhenItIsAlone) {
  // The legacy format is a single integer as the root element, and it becomes maxlevel.
  WriteText(DataFile("orbwander.xml"), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><int>7</int>");
  const Settings s = Settings::Load();
  EXPECT_EQ(s.maxlevel, 7);
  EXPECT_EQ(s.currentlevel, 1);
  EXPECT_FALSE(fs::exists(DataFile("orbwander.xml")));
  // The import deleted the legacy file and nothing was saved in between, so this load finds
  // neither file and gives the default 1. The imported level lasts only if the caller saves the
  // record.
  EXPECT_EQ(Settings::Load().maxlevel, 1);
}

TEST_F(SettingsTest, WithBothFilesTheSettingsFileWinsAndTheLegacyFileStays) {
  WriteText(DataFile("settings.xml"), Document(Element("maxlevel", "3")));
  WriteText(DataFile("orbwander.xml"), "<int>7</int>");
  EXPECT_EQ(Settings::Load().maxlevel, 3);
  EXPECT_TRUE(fs::exists(DataFile("orbwander.xml")));
}

TEST_F(SettingsTest, AnUnreadableFileIsKeptAsideAndDefaultsAreUsed) {
  // The cut at 120 bytes falls inside the root tag's second namespace attribute, before any
  // element. In the UTF-8 case, \xC3 opens a two-byte sequence that the bracket cannot complete.
  // Several rows hold a readable maxlevel of 3, so a result of 1 shows that nothing is taken from
  // a file that fails partway.
  const std::pair<const char*, std::string> cases[] = {
      {"not XML", "this is not xml"},
      {"cut short", Document(Element("maxlevel", "3")).substr(0, 120)},
      {"wrong root", "<Options><maxlevel>3</maxlevel></Options>"},
      {"bad number", Document(Element("maxlevel", "three"))},
      {"bad boolean", Document(Element("music", "yes"))},
      {"empty file", ""},
      // Texts every later save would fail to write: they must not be taken in.
      {"control character", Document(Element("gameid", "a&#1;b"))},
      {"invalid UTF-8", Document(Element("maxlevel", "2") + Element("platform", "Linux \xC3("))},
      // XML that is not well-formed, though every element in it reads.
      {"repeated attribute", Document("<maxlevel a=\"1\" a=\"2\">3</maxlevel>")},
      {"second root", Document(Element("maxlevel", "3")) + "<Settings />"},
      {"text after the root", Document(Element("maxlevel", "3")) + "9"},
      {"undeclared prefix", Document(Element("maxlevel", "3") + Element("p:music", "true"))},
  };
  for (const auto& [name, bytes] : cases) {
    // With an earlier copy still there, the next one would get a numbered name and the checks
    // below would look at the wrong file.
    fs::remove(DataFile("settings.xml.corrupt"));
    WriteText(DataFile("settings.xml"), bytes);
    // A bait: if a broken settings file led to the legacy import, maxlevel would be 7 and this
    // file would be gone.
    WriteText(DataFile("orbwander.xml"), "<int>7</int>");
    engine::LogCapture log;
    const Settings s = Settings::Load();
    EXPECT_EQ(s.maxlevel, 1) << name;
    EXPECT_FALSE(fs::exists(DataFile("settings.xml"))) << name;
    EXPECT_EQ(ReadText(DataFile("settings.xml.corrupt")), bytes) << name;
    EXPECT_TRUE(log.Contains("settings.xml.corrupt")) << name << ": " << log.text();
    EXPECT_TRUE(fs::exists(DataFile("orbwander.xml"))) << name;
  }
}

// None of these may hang the start or fill the memory; each is kept aside like a broken file.
TEST_F(SettingsTest, AFileThatIsNotAPlainSmallFileIsKeptAsideWithoutBeingRead) {
  // Opening a pipe that has no writer blocks, and /dev/zero never ends, so the kind of file has to
  // be found out before reading. The last row is well-formed XML padded with 70000 spaces, so its
  // size is the sole reason to refuse it.
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* says;
  } cases[] = {
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is a pipe, not a file"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder, not a file"},
      {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "is a device, not a file"},
      {"too large",
       [](const fs::path& p) { WriteText(p, Document(Element("maxlevel", "3") + std::string(70000, ' '))); },
       "is larger than 65536 bytes"},
  };
  for (const auto& c : cases) {
    // An ASSERT inside the lambda leaves just the lambda; this wrapper makes a failed setup end
    // the test.
    ASSERT_NO_FATAL_FAILURE(c.make(DataFile("settings.xml")));
    engine::LogCapture log;
    const Settings s = Settings::Load();
    EXPECT_EQ(s.maxlevel, 1) << c.name;
    EXPECT_TRUE(log.Contains(c.says)) << c.name << ": " << log.text();
    EXPECT_TRUE(log.Contains("kept as " + DataFile("settings.xml.corrupt").string())) << c.name << ": " << log.text();
    // symlink_status looks at the name itself and does not follow a link, so a link left in place
    // would be noticed whatever it points to.
    EXPECT_FALSE(fs::exists(fs::symlink_status(DataFile("settings.xml")))) << c.name;
    // remove_all, because what was set aside may be a folder; for a link it removes the link and
    // not its target.
    fs::remove_all(DataFile("settings.xml.corrupt"));
  }
}

TEST_F(SettingsTest, EveryBrokenFileKeptAsideKeepsTheOnesBefore) {
  const std::string broken[] = {"first broken", "<Settings><maxlevel>x</maxlevel></Settings>", "third"};
  const char* aside[] = {"settings.xml.corrupt", "settings.xml.corrupt-2", "settings.xml.corrupt-3"};
  for (int i = 0; i < 3; ++i) {
    WriteText(DataFile("settings.xml"), broken[i]);
    engine::LogCapture log;
    // The load moves the broken file away and the save puts a good one in its place, which the
    // next round overwrites with new broken text.
    Settings::Load().Save();  // as every start does
    EXPECT_TRUE(log.Contains("kept as " + DataFile(aside[i]).string())) << log.text();
  }
  // Compared after all three rounds, so a later copy that had overwritten an earlier one would
  // show here.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadText(DataFile(aside[i])), broken[i]) << aside[i];
  EXPECT_EQ(Settings::Load().maxlevel, 1);  // the saved defaults read
}

// Levels past the packaged ones are generated, so there is no last level, only a range.
TEST_F(SettingsTest, LevelsOutsideTheRangeAreBroughtWithinAndLogged) {
  // Covers both ends of the range, the values just outside them, and the 32-bit extremes, which
  // must still parse as numbers before being brought within.
  const struct {
    std::string stored;
    std::int32_t kept;
  } cases[] = {
      {"-5", 1}, {"0", 1}, {"1", 1}, {"10000", 10000}, {"10001", 10000}, {"2147483647", 10000}, {"-2147483648", 1},
  };
  for (const auto& c : cases) {
    for (const std::string field : {"maxlevel", "currentlevel"}) {
      WriteText(DataFile("settings.xml"), Document(Element(field, c.stored)));
      engine::LogCapture log;
      const Settings s = Settings::Load();
      EXPECT_EQ(field == "maxlevel" ? s.maxlevel : s.currentlevel, c.kept) << field << " " << c.stored;
      // The field not in the file keeps its default, so one level's correction does not spill over
      // to the other.
      EXPECT_EQ(field == "maxlevel" ? s.currentlevel : s.maxlevel, 1) << field << " " << c.stored;
      // The message must appear exactly when the value moved: "10001" becomes 10000 and is logged,
      // while "10000" stays and must not be.
      const bool changed = std::to_string(c.kept) != c.stored;
      EXPECT_EQ(log.Contains(field + " " + c.stored + " is outside 1 to 10000; using " + std::to_string(c.kept)),
                changed)
          << log.text();
    }
    // The same range holds for an imported level. The settings file has to go first because it
    // would win over the legacy one, and the legacy file is written anew for each value because an
    // import deletes it.
    WriteText(DataFile("orbwander.xml"), "<int>" + c.stored + "</int>");
    fs::remove(DataFile("settings.xml"));
    EXPECT_EQ(Settings::Load().maxlevel, c.kept) << "legacy " << c.stored;
  }
}

TEST_F(SettingsTest, WhatLoadsFromAFileSavesAgain) {
  for (const std::string name : {"gameid", "identity", "digest", "version", "platform"}) {
    // Holds U+001F as a character reference and U+FFFE as raw bytes, neither of which XML 1.0
    // allows. Loading may not leave a text in the record that would make later saves fail.
    WriteText(DataFile("settings.xml"), Document(Element("maxlevel", "5") + Element(name, "x&#31;\xEF\xBF\xBEy")));
    engine::LogCapture log;
    Settings s = Settings::Load();
    // 6 is neither the stored 5 nor the default 1, so reading it back proves that this save
    // reached the disk.
    s.maxlevel = 6;
    s.Save();
    EXPECT_FALSE(log.Contains("not saved")) << name << ": " << log.text();
    EXPECT_EQ(Settings::Load().maxlevel, 6) << name;
    fs::remove(DataFile("settings.xml.corrupt"));
  }
}

TEST_F(SettingsTest, AnUnreadableLegacyFileIsKeptAsideToo) {
  // The text is a fine number but the root is not int, so the 7 must not be used.
  WriteText(DataFile("orbwander.xml"), "<string>7</string>");
  engine::LogCapture log;
  EXPECT_EQ(Settings::Load().maxlevel, 1);
  EXPECT_FALSE(fs::exists(DataFile("orbwander.xml")));
  EXPECT_EQ(ReadText(DataFile("orbwander.xml.corrupt")), "<string>7</string>");
  EXPECT_TRUE(log.Contains("orbwander.xml")) << log.text();
}

TEST_F(SettingsTest, TheDigestJoinsLevelIdIdentityMaxLevelAndTheKey) {
  Settings s;
  s.currentlevel = 3;
  s.gameid = "G-id";
  s.identity = "I-text";
  s.maxlevel = 12;
  // The parts are joined in this order without separators: "3", "G-id", "I-text", "12", then the
  // default key.
  EXPECT_EQ(s.ComputeDigest(), engine::Md5::Hex("3G-idI-text12B84F1D6A-2C97-4E05-9A3B-D6172E8C40F9"));
  s.identity.reset();  // a field without a value adds nothing
  EXPECT_EQ(s.ComputeDigest(), engine::Md5::Hex("3G-id12B84F1D6A-2C97-4E05-9A3B-D6172E8C40F9"));
  // The configured key counts from the very next call, so it is looked up for each digest and not
  // remembered from the first.
  ASSERT_TRUE(engine::Config::Global().LoadFromString("[crypto]\ndigest_key = \"K\"\n", "test"));
  EXPECT_EQ(s.ComputeDigest(), engine::Md5::Hex("3G-id12K"));
}

TEST_F(SettingsTest, SaveHandsTheFreshRecordToTheUploadHook) {
  std::vector<Settings> uploaded;
  SettingsHooks::Current().saveSettings = [&](const Settings& r) { uploaded.push_back(r); };
  // Set before the record is made, since the constructor already takes its version from this hook.
  SettingsHooks::Current().getVersion = [] { return std::string("7(meadow)"); };
  SettingsHooks::Current().getDetailVersion = [] { return std::string("2.5."); };
  Settings s;
  EXPECT_EQ(*s.version, "7(meadow)");
  engine::LogCapture log;
  s.Save();
  ASSERT_EQ(uploaded.size(), 1u);
  EXPECT_EQ(uploaded[0].digest, s.ComputeDigest());
  // The refresh puts the detail version in front of the plain one: "2.5." and "7(meadow)" give
  // "2.5.7(meadow)".
  EXPECT_EQ(*uploaded[0].version, "2.5.7(meadow)");
  EXPECT_TRUE(log.Contains(engine::DeviceInfo::operatingSystem() + ":2.5.7(meadow)")) << log.text();
  // The upload has the digest and the long version while the file has neither, because the file
  // was written before the refresh.
  EXPECT_EQ(SettingsBytes().find("<digest>"), std::string::npos);
  EXPECT_NE(SettingsBytes().find("<version>7(meadow)</version>"), std::string::npos);
}

TEST_F(SettingsTest, AFailedWriteIsLoggedAndTheSaveGoesOn) {
  int uploads = 0;
  SettingsHooks::Current().saveSettings = [&](const Settings&) { ++uploads; };
  WriteText(DataFile("settings.xml"), Document(Element("maxlevel", "4")));
  const fs::path blocked = DataFile("blocked");
  WriteText(blocked, "a file where the folder should be");
  // The data folder now points at a regular file, so nothing can be created beneath it and the
  // write has to fail.
  engine::DataFolder::SetOverride(blocked);
  Settings s;
  engine::LogCapture log;
  EXPECT_NO_THROW(s.Save());
  EXPECT_TRUE(log.Contains("not saved")) << log.text();
  // The refresh and the upload still happen after a failed write.
  EXPECT_TRUE(s.digest);
  EXPECT_EQ(uploads, 1);

  // A text the file cannot carry is refused the same way, and the old file stays whole.
  engine::DataFolder::SetOverride(folder_.path());
  s.identity = std::string("bad\x01text");
  // Without this the message from the first failure would satisfy the check below.
  log.Clear();
  EXPECT_NO_THROW(s.Save());
  EXPECT_TRUE(log.Contains("not saved")) << log.text();
  // The refused save must not have truncated or replaced the file written at the start of the
  // test.
  EXPECT_EQ(SettingsBytes(), Document(Element("maxlevel", "4")));
}

TEST_F(SettingsTest, SavingLeavesOnlyTheSettingsFile) {
  Settings s;
  // The first save creates the file and the second replaces it; this machine has an id of its own,
  // so no device-id file joins it.
  s.Save();
  s.Save();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_.path())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"settings.xml"});
}

}  // namespace
}  // namespace orbwander
