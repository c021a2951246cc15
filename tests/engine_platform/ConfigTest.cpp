/*
 * Checks a TOML configuration reader: typed lookups by dotted key, refusal of input that is
 * broken, too deep or too large, environment variables that override the file, and the default
 * path. The tests load text or a file into a Config and then ask for values, and a lookup of a
 * stored value passes a default that differs from it, so a fallback cannot pass for a real read. A
 * failed load leaves the Config empty, which is shown by loading a good value first. Complaints
 * are read from a LogCapture that must exist before the call that logs them.
 */
#include "engine/platform/Config.h"

#include "TempFolder.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

namespace engine {
namespace {

using test::ScopedEnv;
using test::TempFolder;
using test::WriteText;

constexpr const char* kFile = R"(
title = "orbwander"
frames = 600

[server]
url = "https://example.test/api"
timeout = 7.5
retries = 3
enabled = true

[video.guide]
autoplay = false
)";

TEST(Config, ReadsTypedValuesByDottedKeyWithDefaults) {
  Config config;
  ASSERT_TRUE(config.LoadFromString(kFile, "test.toml"));
  EXPECT_EQ(config.GetString("server.url", "none"), "https://example.test/api");
  EXPECT_EQ(config.GetString("title", ""), "orbwander");
  EXPECT_EQ(config.GetInt("frames", 0), 600);
  EXPECT_EQ(config.GetInt("server.retries", 0), 3);
  EXPECT_DOUBLE_EQ(config.GetDouble("server.timeout", 0), 7.5);
  EXPECT_DOUBLE_EQ(config.GetDouble("server.retries", 0), 3.0);  // a whole number is a number
  EXPECT_TRUE(config.GetBool("server.enabled", false));
  EXPECT_FALSE(config.GetBool("video.guide.autoplay", true));
  // Absent keys, and a table asked for as a value, answer the default.
  EXPECT_EQ(config.GetString("server.key", "dflt"), "dflt");
  // No part of this path exists, so the lookup must cope with a missing table as well as a missing
  // key. The negative default has to come back unchanged.
  EXPECT_EQ(config.GetInt("missing.deep.key", -4), -4);
  EXPECT_EQ(config.GetString("server", "dflt"), "dflt");
}

// Types are checked when a value is asked for, not when the text is loaded: the load succeeds, and
// the getter reports the mismatch with the dotted key in quotes.
TEST(Config, WrongTypesAreLoggedAndAnswerTheDefault) {
  LogCapture log;
  Config config;
  ASSERT_TRUE(config.LoadFromString(kFile, "test.toml"));
  EXPECT_EQ(config.GetInt("server.url", 11), 11);
  EXPECT_EQ(config.GetString("frames", "x"), "x");
  EXPECT_TRUE(config.GetBool("server.retries", true));
  // Converting true to a number would give 1.0, so 1.5 can only be the default.
  EXPECT_DOUBLE_EQ(config.GetDouble("server.enabled", 1.5), 1.5);
  EXPECT_TRUE(log.Contains("'server.url' is not a whole number"));
  EXPECT_TRUE(log.Contains("'frames' is not a string"));
}

TEST(Config, ABrokenFileIsLoggedAndIgnoredWhole) {
  LogCapture log;
  Config config;
  ASSERT_TRUE(config.LoadFromString("frames = 5\n", "good.toml"));
  EXPECT_FALSE(config.LoadFromString("frames = 600\n[server\nurl = 1\n", "broken.toml"));
  EXPECT_EQ(config.GetInt("frames", 1), 1);  // neither the broken file's values nor the old ones
  EXPECT_TRUE(log.Contains("config broken.toml line 2")) << log.text();
  EXPECT_TRUE(log.Contains("using defaults"));
}

TEST(Config, LoadsAFileAndTreatsAMissingOneAsEmpty) {
  TempFolder folder;
  WriteText(folder / "orbwander.toml", "[server]\nurl = \"https://a.test\"\n");
  Config config;
  ASSERT_TRUE(config.Load(folder / "orbwander.toml"));
  EXPECT_EQ(config.GetString("server.url", ""), "https://a.test");
  // The same Config is loaded again: an absent file counts as success, yet it still clears the url
  // read from the first one.
  EXPECT_TRUE(config.Load(folder / "absent.toml"));
  EXPECT_EQ(config.GetString("server.url", "none"), "none");

  LogCapture log;
  WriteText(folder / "bad.toml", "= oops");
  EXPECT_FALSE(config.Load(folder / "bad.toml"));
  EXPECT_TRUE(log.Contains("bad.toml")) << log.text();
}

// Puts the separator between copies but not before the first: Repeat("k", 3, ".") gives "k.k.k".
// Zero times gives an empty string.
std::string Repeat(const std::string& piece, int times, const std::string& between) {
  std::string out;
  for (int i = 0; i < times; ++i) out += (i ? between : "") + piece;
  return out;
}

// Each would crash the parser or hang or swamp the reader; each is refused before parsing, the
// values loaded before are gone, and the game starts with defaults.
TEST(Config, AFileTooDeepTooLargeOrNotAFileIsRefusedWithDefaults) {
  TempFolder folder;
  // Nothing writes to this pipe, so an ordinary blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo((folder / "pipe.toml").c_str(), 0600), 0);
  std::filesystem::create_directory(folder / "folder.toml");
  // The sizes decide which check answers. 20000 key parts with their dots and the value take 40004
  // bytes, below the size limit, so the depth is reported; 50000 parts take 100004 bytes, so the
  // size is reported although the text is also too deep. The large file is a short value and one
  // long comment, refused for its size alone.
  const struct {
    const char* name;
    std::optional<std::string> text;  // none: the file is there already
    std::string says;
  } cases[] = {
      {"deep.toml", Repeat("k", 20000, ".") + " = 1\n", "line 1: tables or values nest deeper than 32 levels"},
      {"deep-header.toml", "frames = 2\n[" + Repeat("k", 40, ".") + "]\nx = 1\n",
       "line 2: tables or values nest deeper"},
      {"deep-inline.toml", "a = " + Repeat("{b=", 40, "") + "1" + Repeat("}", 40, "") + "\n", "nest deeper than 32"},
      {"deep and large.toml", Repeat("k", 50000, ".") + " = 1\n", "is larger than 65536 bytes"},
      {"large.toml", "frames = 3\n#" + std::string(Config::kMaxFileBytes, 'x') + "\n", "is larger than 65536 bytes"},
      {"pipe.toml", std::nullopt, "is a pipe, not a file"},
      {"folder.toml", std::nullopt, "is a folder, not a file"},
  };
  for (const auto& c : cases) {
    if (c.text) WriteText(folder / c.name, *c.text);
    Config config;
    ASSERT_TRUE(config.LoadFromString("frames = 9\n", "before.toml"));
    // Started after the good load, so the messages checked below come from the refused one.
    LogCapture log;
    EXPECT_FALSE(config.Load(folder / c.name)) << c.name;
    // The default 1 differs from the 9 loaded before and from the 2 and 3 that two of the refused
    // files hold, so neither old nor refused values can go unnoticed.
    EXPECT_EQ(config.GetInt("frames", 1), 1) << c.name;
    EXPECT_TRUE(log.Contains("config " + (folder / c.name).string())) << log.text();
    EXPECT_TRUE(log.Contains(c.says)) << log.text();
    EXPECT_TRUE(log.Contains("using defaults")) << log.text();
  }
  // Just within the limits still reads.
  Config config;
  // 31 header parts and the key x make a depth of 32, the deepest that is accepted.
  EXPECT_TRUE(config.LoadFromString("[" + Repeat("k", 31, ".") + "]\nx = 1\n", "within.toml"));
  EXPECT_EQ(config.GetInt(Repeat("k", 31, ".") + ".x", 0), 1);
}

TEST(Config, AHugeBadEnvironmentValueIsQuotedCutShort) {
  // The trailing x makes the value no number at all, whatever range the integer has.
  ScopedEnv huge("ORBWANDER_WINDOW_WIDTH", std::string(1'000'000, '9') + "x");
  LogCapture log;
  // The Config has loaded nothing, so the environment is consulted even without a file.
  EXPECT_EQ(Config().GetInt("window.width", 1280), 1280);
  EXPECT_TRUE(log.Contains("ORBWANDER_WINDOW_WIDTH='" + std::string(80, '9') + "...' is not a whole number"))
      << log.text().substr(0, 300);
  // The bound covers the whole log, so the value cannot appear in full in some other message
  // either.
  EXPECT_LT(log.text().size(), 300u);
}

// The key is put in capitals behind a fixed prefix, and dots and dashes both become underscores. A
// change of case inside a word adds nothing: autoPlay becomes AUTOPLAY.
TEST(Config, EnvironmentNamesFollowTheKey) {
  const struct {
    const char* key;
    const char* name;
  } cases[] = {
      {"server.url", "ORBWANDER_SERVER_URL"},
      {"crypto.cipher-key", "ORBWANDER_CRYPTO_CIPHER_KEY"},
      {"frames", "ORBWANDER_FRAMES"},
      {"video.guide.autoPlay", "ORBWANDER_VIDEO_GUIDE_AUTOPLAY"},
  };
  for (const auto& c : cases) EXPECT_EQ(Config::EnvironmentName(c.key), c.name);
}

// The text is loaded once, before any variable is set, so the getters have to look at the
// environment on each call. Each inner scope restores the variables at its end, which keeps the
// first set of values out of the second.
TEST(Config, EnvironmentWinsOverTheFileWhenItReads) {
  LogCapture log;
  Config config;
  ASSERT_TRUE(config.LoadFromString(kFile, "test.toml"));
  {
    ScopedEnv url("ORBWANDER_SERVER_URL", "http://127.0.0.1:8080");
    ScopedEnv retries("ORBWANDER_SERVER_RETRIES", "9");
    ScopedEnv timeout("ORBWANDER_SERVER_TIMEOUT", "0.25");
    ScopedEnv enabled("ORBWANDER_SERVER_ENABLED", "off");
    ScopedEnv fresh("ORBWANDER_SERVER_PORT", "8443");
    EXPECT_EQ(config.GetString("server.url", ""), "http://127.0.0.1:8080");
    EXPECT_EQ(config.GetInt("server.retries", 0), 9);
    EXPECT_DOUBLE_EQ(config.GetDouble("server.timeout", 0), 0.25);
    EXPECT_FALSE(config.GetBool("server.enabled", true));
    EXPECT_EQ(config.GetInt("server.port", 0), 8443);  // not in the file at all
  }
  {
    ScopedEnv url("ORBWANDER_SERVER_URL", "");
    // A value that does not convert falls back to the file and not to the caller's default: the
    // lookups below give 3, true and 7.5, although they pass 0, false and 0.
    ScopedEnv retries("ORBWANDER_SERVER_RETRIES", "nine");
    ScopedEnv enabled("ORBWANDER_SERVER_ENABLED", "maybe");
    // The C library's strtod accepts this word, so a number that is not finite has to be turned
    // down separately.
    ScopedEnv timeout("ORBWANDER_SERVER_TIMEOUT", "inf");
    EXPECT_EQ(config.GetString("server.url", "x"), "");  // set but empty still wins
    EXPECT_EQ(config.GetInt("server.retries", 0), 3);
    EXPECT_TRUE(config.GetBool("server.enabled", false));
    EXPECT_DOUBLE_EQ(config.GetDouble("server.timeout", 0), 7.5);
  }
  EXPECT_TRUE(log.Contains("ORBWANDER_SERVER_RETRIES='nine' is not a whole number"));
  EXPECT_TRUE(log.Contains("ORBWANDER_SERVER_ENABLED='maybe'"));
  EXPECT_TRUE(log.Contains("ORBWANDER_SERVER_TIMEOUT='inf'"));
}

TEST(Config, DefaultPathFollowsXdgConfigHome) {
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/tmp/cfg");
    EXPECT_EQ(Config::DefaultPath(), std::filesystem::path("/tmp/cfg/orbwander/orbwander.toml"));
  }
  // HOME is fixed so that the expected path does not depend on who runs the test.
  ScopedEnv home("HOME", "/home/player");
  // Only an absolute XDG_CONFIG_HOME counts: unset, empty and relative values lead to .config
  // under HOME.
  for (std::optional<std::string> xdg :
       {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("relative/cfg")}) {
    ScopedEnv unset("XDG_CONFIG_HOME", xdg);
    EXPECT_EQ(Config::DefaultPath(), std::filesystem::path("/home/player/.config/orbwander/orbwander.toml"))
        << xdg.value_or("(unset)");
  }
}

}  // namespace
}  // namespace engine
