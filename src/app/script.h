// Automation scripts: one step per line (wait, tap, drag, tapnode, key back, clock, shot, dump,
// prefs, expect, quit), parsed up front and played against the application in virtual time.
#pragma once
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "engine/math.h"
#include "platform/clock.h"

namespace app {

class Application;

struct Step {
  enum class Kind { Wait, Tap, Drag, TapNode, Back, Clock, Shot, Dump, Prefs, Expect, Quit };
  Kind kind = Kind::Wait;
  int line = 0;
  double seconds = 0;
  engine::Vec2 a, b;
  std::string path;       // node path or output file
  std::string condition;  // exists, active, text
  std::string value;      // expected text
  platform::DateTime time;
};

// Thrown for a malformed script: "script.txt:12: unknown step "jump"".
class ScriptSyntaxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// Thrown when an expect step does not hold, or a tapnode finds nothing.
class ScriptFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::vector<Step> ParseScript(const std::string& text, const std::string& name);
std::vector<Step> LoadScript(const std::filesystem::path& file);
// Plays the steps; output files are relative to the current folder.
void RunScript(Application& app, const std::vector<Step>& steps, const std::string& name);

// JSON texts of the node tree and of the store, as `dump` and `prefs` write them.
std::string DumpTree(const Application& app);
std::string DumpPrefs(Application& app);

}  // namespace app
