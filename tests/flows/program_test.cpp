// The zorvane program's answers to bad input: clear one-line messages and the documented exit codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/script.h"
#include "flows/program_fixture.h"
#include "platform/settings_store.h"

namespace {

using testing_program::ProgramTest;
using testing_program::Result;
using testing_program::RunGame;
namespace fs = std::filesystem;

// A faulty script ends with code 2, while a script that runs but fails ends with 1. Each expected
// message starts with ":N:", the part that follows the script's path, so the check pins the line
// number without depending on the test's folder.
TEST_F(ProgramTest, ScriptErrorsNameTheLineAndExitTwo) {
  struct Case { std::string script, message; };
  // Out of range and unreadable are told apart: 1e400 overflows a double and is "not a number",
  // while 1e300 is finite and so fails the 86400 second limit instead. In the last case the bad
  // word has 301 characters, 300 sevens and an x, and the message quotes its first 80 followed by
  // "...".
  const Case cases[] = {
      {"wait 1\njump 3\n", ":2: unknown step \"jump\""},
      {"tap 10\n", ":1: expected: tap X Y"},
      {"wait soon\n", ":1: \"soon\" is not a number"},
      {"key home\n", ":1: unknown key \"home\""},
      {"clock \"2026-13-01 00:00:00\"\n", ":1: \"2026-13-01 00:00:00\" is not a date"},
      {"expect logo visible\n", ":1: expected: expect PATH exists|active|text VALUE"},
      // Durations are finite, from none to a day; numbers are finite.
      {"wait 1\nwait nan\n", ":2: \"nan\" is not a number"},
      {"wait inf\n", ":1: \"inf\" is not a number"},
      {"wait -inf\n", ":1: \"-inf\" is not a number"},
      {"wait 1e400\n", ":1: \"1e400\" is not a number"},
      {"wait 1e300\n", ":1: wait needs a duration from 0 to 86400 seconds"},
      {"wait 86400.5\n", ":1: wait needs a duration from 0 to 86400 seconds"},
      {"wait -0.5\n", ":1: wait needs a duration from 0 to 86400 seconds"},
      {"drag 0 0 10 10 1e9\n", ":1: drag needs a duration from 0 to 86400 seconds"},
      {"tap nan 0\n", ":1: \"nan\" is not a number"},
      {"tap 1e300 0\n", ":1: tap needs points within 10000 units of the canvas centre"},
      {"tap 0 -20000\n", ":1: tap needs points within 10000 units"},
      {"drag 0 0 0 99999 1\n", ":1: drag needs points within 10000 units"},
      {"tapnode \"\"\n", ":1: tapnode needs a node path"},
      {"wait 1\ntap " + std::string(300, '7') + "x 0\n", ":2: \"" + std::string(80, '7') + "...\" is not a number"},
  };
  for (const Case& c : cases) {
    // Write truncates the file, so each case replaces the script of the one before. The profile
    // folder is shared by all the cases.
    Write(dir / "s.txt", c.script);
    const Result r = RunGame(Headless() + "--script '" + (dir / "s.txt").string() + "'");
    EXPECT_EQ(r.code, 2) << c.script;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

// 5u << 20 is 5242880 bytes. A line that starts with # is a comment, so nothing in the content
// itself is an error and the refusal can only come from the size.
TEST_F(ProgramTest, AScriptTooLargeToBeOneIsRefusedBeforeItIsRead) {
  Write(dir / "big.txt", std::string(5u << 20, '#'));
  const Result r = RunGame(Headless() + "--script '" + (dir / "big.txt").string() + "'");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find("too large for a script"), std::string::npos) << r.output;
}

// A stored text that is not UTF-8 used to abort the dump; it is written with its bad bytes escaped.
TEST_F(ProgramTest, PrefsOfTextThatIsNotUtf8AreWrittenEscaped) {
  // 0xFF never occurs in UTF-8, and 0xC3 opens a two-byte sequence that "(" cannot finish, so both
  // are bad bytes; E2 82 AC is a valid euro sign. The store is a temporary, gone at the end of
  // this statement: held open, it would make the game below refuse the profile as in use.
  platform::OpenSqliteStore(dir / "profile" / "prefs.sqlite")->SetString("LocalData_Odd", std::string("a\xff\xc3(b\xe2\x82\xac", 9));
  Write(dir / "s.txt", "wait 0.2\nprefs \"" + (dir / "prefs.json").string() + "\"\n");
  const Result r = RunGame(Headless() + "--script '" + (dir / "s.txt").string() + "'");
  ASSERT_EQ(r.code, 0) << r.output;
  std::ifstream in(dir / "prefs.json");
  const std::string json((std::istreambuf_iterator<char>(in)), {});
  // The four backslashes in this literal are two in the file, which JSON reads as one, so the
  // decoded text holds \xFF and \xC3. The euro sign must come through unescaped.
  EXPECT_NE(json.find("a\\\\xFF\\\\xC3(b\xe2\x82\xac"), std::string::npos) << json;
}

// Calls the parser directly, without running the program. Both ends of the range are allowed: 0
// and 86400 pass here, where -0.5 and 86400.5 are refused above.
TEST(ScriptParseTest, DurationsFromNoneToADayAreSteps) {
  const std::vector<app::Step> steps = app::ParseScript("wait 0\nwait 86400\ndrag 0 0 10 10 86400\n", "s.txt");
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].seconds, 0);
  EXPECT_EQ(steps[1].seconds, 86400);
  EXPECT_EQ(steps[2].seconds, 86400);
}

TEST_F(ProgramTest, FailedExpectationExitsOne) {
  Write(dir / "s.txt", "# comments and blank lines are fine\n\nwait 0.2\nexpect logo active\nexpect nowhere exists\n");
  const Result r = RunGame(Headless() + "--script '" + (dir / "s.txt").string() + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find(":5: expected \"nowhere\" to exist"), std::string::npos) << r.output;
}

TEST_F(ProgramTest, BrokenAssetsAreNamedAndExitOne) {
  struct Case { const char* file; const char* content; const char* message; };
  // Each content replaces a whole file, given relative to the assets folder. The objects here have
  // no name, and the messages call them /Node. The Language record has its other columns filled
  // in, so that L_RU is the one reported.
  const Case cases[] = {
      {"Scenes/Splash.json", "{ \"name\": ", "Splash.json: malformed JSON"},
      {"Scenes/MainScene.json", "{\"components\": [{\"type\": \"Nope\"}]}", "MainScene.json: /Node: unknown component type \"Nope\""},
      {"Scenes/MainScene.json", "{\"components\": [{\"type\": \"Button\", \"onClick\": \"MainScene.OnClickNope\"}]}",
       "MainScene.json: /Node (Button): \"MainScene.OnClickNope\": MainScene has no handler OnClickNope"},
      {"Textures/splash/logo_emblem.svg", "not svg at all", "logo_emblem.svg: not an SVG document"},
      {"font/font_common.json", "{\"faces\": [{\"file\": \"/nonexistent/face.ttf\"}]}", "/nonexistent/face.ttf"},
      {"Config/Player.json", "[{\"ID\": 1, ", "Player.json"},
      {"Config/Task.json", "[{\"ID\": \"one\"}]", "Task.json"},
      {"Config/Language.json", "[{\"ID\": \"TXT_NO_10001\", \"L_EN\": \"Play\", \"L_ZH_CN\": \"x\", \"L_ID\": \"x\", \"L_PT\": \"x\", \"L_JP\": \"x\"}]",
       "Language.json: no record has the language column \"L_RU\""},
  };
  for (const Case& c : cases) {
    // A fresh copy keeps one case's damage out of the next. The folder must be removed at the end
    // of each round, as fs::copy fails on files that already exist.
    const fs::path assets = CopyAssets();
    Write(assets / c.file, c.content);
    const Result r = RunGame(Headless() + "--assets '" + assets.string() + "' --screenshot '" +
                         (dir / "x.png").string() + "'");
    EXPECT_EQ(r.code, 1) << c.file << ": " << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    fs::remove_all(assets);
  }
}

// Templates a tap builds used to abort the program with an uncaught exception.
TEST_F(ProgramTest, ABrokenTemplateBuiltByATapIsNamedAndExitsOne) {
  struct Case { const char* file; const char* content; const char* message; };
  const Case cases[] = {
      {"Prefabs/setting.json", "{ \"name\": ", "setting.json: malformed JSON"},
      {"Prefabs/setting.json", "{\"components\": [{\"type\": \"Nope\"}]}", "setting.json: /Node: unknown component type \"Nope\""},
      {"Prefabs/setting.json", "{\"size\": \"wide\"}", "setting.json"},
  };
  const fs::path script = dir / "tap.txt";
  // The settings template is built by the tap, not at startup, so the script first waits for the
  // main screen and its button to be there.
  Write(script, "wait 2.5\ntapnode Canvas/panel_top/btn_setting\nwait 0.5\n");
  for (const Case& c : cases) {
    const fs::path assets = CopyAssets();
    Write(assets / c.file, c.content);
    const Result r = RunGame(Headless() + "--assets '" + assets.string() + "' --script '" + script.string() + "'");
    EXPECT_EQ(r.code, 1) << c.content << ": " << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    // An uncaught exception makes the C++ runtime print "terminate" to stderr, which RunGame
    // merges into the output.
    EXPECT_EQ(r.output.find("terminate"), std::string::npos) << r.output;
    fs::remove_all(assets);
  }
}

TEST_F(ProgramTest, ASecondCopyOnTheSameProfileSaysItIsInUseAndLeavesItAlone) {
  const fs::path file = dir / "profile" / "prefs.sqlite";
  // This store must stay open until the end of the test, since it is what keeps the profile in use
  // while the game runs.
  auto running = platform::OpenSqliteStore(file);  // the first copy, still running
  running->SetInt("LocalData_Diamond", 7140);
  running->Commit();
  // Taken after the commit, so that any later difference in the bytes would come from the second
  // copy.
  const std::string before = std::string(std::istreambuf_iterator<char>(std::ifstream(file, std::ios::binary).rdbuf()), {});
  const Result r = RunGame(Headless() + "--screenshot '" + (dir / "x.png").string() + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("in use by another running copy"), std::string::npos) << r.output;
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(std::ifstream(file, std::ios::binary).rdbuf()), {}), before);
  EXPECT_EQ(running->GetInt("LocalData_Diamond"), 7140);
}

TEST_F(ProgramTest, DamagedProfileIsReportedAndLeftAlone) {
  const std::string junk = "this is not a database, and it must survive";
  Write(dir / "profile" / "prefs.sqlite", junk);
  const Result r = RunGame(Headless() + "--screenshot '" + (dir / "x.png").string() + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("prefs.sqlite"), std::string::npos) << r.output;
  std::ifstream in(dir / "profile" / "prefs.sqlite", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);
}

TEST_F(ProgramTest, NoDisplayWithoutHeadlessSaysSo) {
  // An empty DISPLAY counts as none. The command below spells out its own profile because
  // Headless() would add --headless.
  if (getenv("DISPLAY") && *getenv("DISPLAY")) GTEST_SKIP() << "a display is available";
  const Result plain = RunGame("--profile '" + (dir / "profile").string() + "' --screenshot '" + (dir / "x.png").string() + "'");
  EXPECT_EQ(plain.code, 1);
  EXPECT_NE(plain.output.find("no display"), std::string::npos) << plain.output;
}

// Headless() alone gives the run nothing to do, which is answered with 2, like a faulty script.
TEST_F(ProgramTest, HeadlessNeedsAScriptOrAScreenshot) {
  const Result r = RunGame(Headless());
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find("--headless needs"), std::string::npos) << r.output;
}

}  // namespace
