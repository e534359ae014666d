// Automation scripts as the parser reads them: a script either parses into steps the player can
// take (finite points on the canvas, durations within a day) or is refused with one short line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script.h"
#include "fuzz_check.h"

namespace {

bool Finite(const engine::Vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool OnCanvas(const engine::Vec2& p) { return Finite(p) && std::abs(p.x) <= 10000 && std::abs(p.y) <= 10000; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<app::Step> steps;
  try {
    steps = app::ParseScript(text, "fuzz.txt");
  } catch (const app::ScriptSyntaxError& e) {
    const std::string message = e.what();
    FUZZ_CHECK(message.rfind("fuzz.txt:", 0) == 0);
    // The bad word is quoted short, so the message stays one readable line.
    FUZZ_CHECK(message.size() < 400);
    return 0;
  }
  int line = 0;
  for (const app::Step& s : steps) {
    FUZZ_CHECK(s.line > line);
    line = s.line;
    FUZZ_CHECK(std::isfinite(s.seconds) && s.seconds >= 0 && s.seconds <= 86400);
    using Kind = app::Step::Kind;
    if (s.kind == Kind::Tap || s.kind == Kind::Drag) FUZZ_CHECK(OnCanvas(s.a));
    if (s.kind == Kind::Drag) FUZZ_CHECK(OnCanvas(s.b));
    if (s.kind == Kind::TapNode) FUZZ_CHECK(!s.path.empty());
  }
  return 0;
}
