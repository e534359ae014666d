// Parsing and playing automation scripts; dumps of the node tree and the store as JSON.
#include "app/script.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/application.h"
#include "engine/component.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/text.h"
#include "platform/settings_store.h"

namespace app {

namespace {

// Splits a line into words; "double quoted" words may hold spaces.
std::vector<std::string> Words(const std::string& line, bool* unterminated) {
  // A word that starts with a quote runs to the next quote, and there is no escape, so it cannot
  // hold a quote itself. `""` gives an empty word that is still pushed, so callers may meet one. A
  // quote in the middle of an unquoted word is an ordinary character.
  std::vector<std::string> out;
  *unterminated = false;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    std::string w;
    if (line[i] == '"') {
      const size_t end = line.find('"', i + 1);
      if (end == std::string::npos) {
        *unterminated = true;
        return out;
      }
      w = line.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) w += line[i++];
    }
    out.push_back(std::move(w));
  }
  return out;
}

// "nan" and "inf" read as numbers to stod, but no step means anything by them.
bool Number(const std::string& s, double* out) {
  try {
    // stod stops at the first character it cannot use: "12px" gives 12 with used = 2 of 4, and is
    // refused by the size check. It throws on words without a number and on values out of range,
    // which become false below.
    size_t used = 0;
    *out = std::stod(s, &used);
    return used == s.size() && std::isfinite(*out);
  } catch (...) {
    return false;
  }
}

// A bad word is quoted in an error message up to this length.
constexpr size_t kQuoted = 80;
std::string Quote(const std::string& word) {
  return "\"" + (word.size() <= kQuoted ? word : word.substr(0, kQuoted) + "...") + "\"";
}

// Points a step may name: the canvas is 720 x 1280 units, so anything farther than this from its
// centre is a typo, not a place.
constexpr double kMaxCoordinate = 10000;

// Scripts are short lists of steps; a file larger than this is not one.
constexpr std::uintmax_t kMaxScriptBytes = 4u << 20;

// Text from the store or the screen, valid UTF-8 or not: invalid bytes are written as \xNN, so a
// dump never fails and shows what is there.
std::string Printable(const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the sequence: 0xC3 >> 5 is 0x6, so two bytes; 0xE2 >> 4 is
    // 0xE, so three. A continuation byte in this place matches nothing and gets 0, which means
    // invalid.
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // The length check comes first, so a sequence cut off by the end of the text is invalid and
    // the loop below never reads past it.
    bool valid = len > 0 && i + len <= text.size();
    for (size_t k = 1; valid && k < len; ++k) valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (valid && len > 1) {
      // Overlong forms and surrogates are not UTF-8 either.
      const unsigned char d = static_cast<unsigned char>(text[i + 1]);
      // The second byte decides the borderline leads: after 0xE0 a low one is an overlong form,
      // after 0xED a high one is a surrogate, and after 0xF4 a high one lies beyond the last code
      // point.
      valid = !(c == 0xC0 || c == 0xC1 || (c == 0xE0 && d < 0xA0) || (c == 0xED && d >= 0xA0) || (c == 0xF0 && d < 0x90) ||
                (c == 0xF4 && d >= 0x90) || c > 0xF4);
    }
    // Just one byte is consumed here, so reading picks up again at the very next one: 0xE2
    // followed by "A" becomes \xE2 and then a plain A.
    if (!valid) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
      ++i;
      continue;
    }
    out.append(text, i, len);
    i += len;
  }
  return out;
}

// The longest wait or drag a step may ask for: a day of virtual time is longer than any flow
// needs, and keeps a step's frame count far inside a long.
constexpr double kMaxStepSeconds = 24 * 60 * 60;

// Gives #RRGGBBAA. Channels are clamped first, since a value above 1 would need more than two
// digits and shift the rest. Halves round up: 0.5 * 255 = 127.5 becomes 128, written 80.
std::string Hex(const engine::Color& c) {
  auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", b(c.r), b(c.g), b(c.b), b(c.a));
  return buf;
}

// Walks the tree depth first, in child order. An inactive or destroyed child is left out with its
// whole subtree, but the node passed in is written whatever its state, so an inactive root still
// appears.
nlohmann::json DumpNode(const engine::Node* n) {
  nlohmann::json j;
  j["name"] = Printable(n->Name());
  j["path"] = Printable(n->Path());
  // Siblings of one name: which one this is (tapnode takes the topmost, the last drawn).
  if (const engine::Node* parent = n->Parent()) {
    int same = 0;
    for (size_t k = 0; k < parent->ChildCount(); ++k) same += parent->Child(k)->Name() == n->Name();
    // The count includes the node itself, hence more than 1. It also includes inactive siblings,
    // so an index can appear although the dump shows just one node of that name.
    if (same > 1) j["index"] = n->SiblingIndex();
  }
  j["active"] = n->ActiveInHierarchy();
  const engine::Vec2 w = n->WorldPosition();
  j["position"] = {w.x, w.y};
  j["size"] = {n->Size().x, n->Size().y};
  j["color"] = Hex(n->GetColor());
  // The node's own alpha times its WorldOpacity, while "color" above holds the own alpha alone:
  // 0.5 under an opacity of 0.5 gives 0.25 here and 80 at the end of the color.
  j["alpha"] = n->GetColor().a * n->WorldOpacity();
  nlohmann::json comps = nlohmann::json::array();
  for (auto& c : n->Components()) comps.push_back(c->TypeName());
  j["components"] = comps;
  if (auto* t = n->GetComponent<engine::Text>()) j["text"] = Printable(t->GetText());
  if (auto* i = n->GetComponent<engine::Image>()) j["sprite"] = Printable(i->Sprite());
  nlohmann::json children = nlohmann::json::array();
  for (size_t k = 0; k < n->ChildCount(); ++k)
    if (n->Child(k)->ActiveSelf() && !n->Child(k)->IsDestroyed()) children.push_back(DumpNode(n->Child(k)));
  j["children"] = children;
  return j;
}

// Replaces an existing file. One check after the write covers a failed open too, because a stream
// that did not open stays in its failed state.
void WriteFile(const std::string& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out) throw ScriptFailure(file + ": cannot be written");
}

}  // namespace

// Reads the whole text before anything is played and throws at the first bad line, so the caller
// gets either all the steps or none. Blank and comment lines add no step but are counted, which
// keeps the line numbers in messages equal to those in the file.
std::vector<Step> ParseScript(const std::string& text, const std::string& name) {
  std::vector<Step> steps;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) {
      // A '#' inside quotes is part of a value, not a comment.
      size_t quotes = std::count(line.begin(), line.begin() + static_cast<long>(hash), '"');
      if (quotes % 2 == 0) line.erase(hash);
    }
    bool unterminated = false;
    // The '\r' of a CRLF line end counts as white space here, so such files parse the same way.
    std::vector<std::string> w = Words(line, &unterminated);
    auto fail = [&](const std::string& what) {
      return ScriptSyntaxError(name + ":" + std::to_string(number) + ": " + what);
    };
    if (unterminated) throw fail("unterminated quote");
    if (w.empty()) continue;
    Step s;
    s.line = number;
    // A reference into w, which must therefore stay unchanged while the step is built. The empty
    // check above guarantees that w[0] exists.
    const std::string& verb = w[0];
    // The count has to match exactly, and is checked before the words are read, so w[i + 1] stays
    // in range. Extra words are an error, not ignored.
    auto numbers = [&](size_t count, const char* usage) {
      if (w.size() != count + 1) throw fail(std::string("expected: ") + usage);
      std::vector<double> v(count);
      for (size_t i = 0; i < count; ++i)
        if (!Number(w[i + 1], &v[i])) throw fail(Quote(w[i + 1]) + " is not a number; expected: " + usage);
      return v;
    };
    // The limit is tested on the doubles, before they are narrowed to float. Exactly 10000 is
    // still accepted.
    auto point = [&](double x, double y) {
      if (std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate)
        throw fail(verb + " needs points within " + std::to_string(static_cast<int>(kMaxCoordinate)) +
                   " units of the canvas centre");
      return engine::Vec2{static_cast<float>(x), static_cast<float>(y)};
    };
    auto oneWord = [&](const char* usage) {
      if (w.size() != 2) throw fail(std::string("expected: ") + usage);
      return w[1];
    };
    // Zero is allowed, as is exactly one day. Both `wait` and `drag` pass through here, so
    // RunScript can hand seconds on unchecked.
    auto duration = [&](double seconds) {
      if (seconds < 0 || seconds > kMaxStepSeconds)
        throw fail(verb + " needs a duration from 0 to " + std::to_string(static_cast<int>(kMaxStepSeconds)) +
                   " seconds (a day)");
      return seconds;
    };
    if (verb == "wait") {
      s.kind = Step::Kind::Wait;
      s.seconds = duration(numbers(1, "wait SECONDS")[0]);
    } else if (verb == "tap") {
      auto v = numbers(2, "tap X Y");
      s.kind = Step::Kind::Tap;
      s.a = point(v[0], v[1]);
    } else if (verb == "drag") {
      auto v = numbers(5, "drag X1 Y1 X2 Y2 SECONDS");
      s.kind = Step::Kind::Drag;
      s.a = point(v[0], v[1]);
      s.b = point(v[2], v[3]);
      s.seconds = duration(v[4]);
    } else if (verb == "tapnode") {
      s.kind = Step::Kind::TapNode;
      s.path = oneWord("tapnode PATH");
      // `tapnode ""` has the right number of words and passes oneWord, so the empty path needs a
      // test of its own.
      if (s.path.empty()) throw fail("tapnode needs a node path; expected: tapnode PATH");
    } else if (verb == "key") {
      if (oneWord("key back") != "back") throw fail("unknown key " + Quote(w[1]) + "; expected: key back");
      s.kind = Step::Kind::Back;
    } else if (verb == "clock") {
      // The date and time must be quoted to form one word; unquoted they are two, and oneWord
      // refuses the line.
      auto t = platform::DateTime::Parse(oneWord("clock \"YYYY-MM-DD HH:MM:SS\""));
      if (!t) throw fail(Quote(w[1]) + " is not a date and time \"YYYY-MM-DD HH:MM:SS\"");
      s.kind = Step::Kind::Clock;
      s.time = *t;
    } else if (verb == "shot" || verb == "dump" || verb == "prefs") {
      s.kind = verb == "shot" ? Step::Kind::Shot : verb == "dump" ? Step::Kind::Dump : Step::Kind::Prefs;
      s.path = oneWord((verb + " FILE").c_str());
    } else if (verb == "expect") {
      // At least three words are needed before w[1] and w[2] may be read; each condition then
      // checks its own exact count. The expected text may be `""`, which asks for an empty text.
      if (w.size() < 3) throw fail("expected: expect PATH exists|active|text VALUE");
      s.kind = Step::Kind::Expect;
      s.path = w[1];
      s.condition = w[2];
      if (s.condition == "text") {
        if (w.size() != 4) throw fail("expected: expect PATH text VALUE");
        s.value = w[3];
      } else if ((s.condition != "exists" && s.condition != "active") || w.size() != 3) {
        throw fail("expected: expect PATH exists|active|text VALUE");
      }
    } else if (verb == "quit") {
      if (w.size() != 1) throw fail("expected: quit");
      s.kind = Step::Kind::Quit;
    } else {
      throw fail("unknown step " + Quote(verb));
    }
    steps.push_back(std::move(s));
  }
  return steps;
}

// The size is checked before the file is read into memory: 4194304 bytes pass, one more does not.
// When the size cannot be found, as for a missing file, the check is skipped and the open below
// reports the problem.
std::vector<Step> LoadScript(const std::filesystem::path& file) {
  std::error_code ec;
  const std::uintmax_t bytes = std::filesystem::file_size(file, ec);
  if (!ec && bytes > kMaxScriptBytes)
    throw ScriptSyntaxError(file.string() + ": " + std::to_string(bytes) + " bytes is too large for a script (at most " +
                            std::to_string(kMaxScriptBytes >> 20) + " MB)");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ScriptSyntaxError(file.string() + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseScript(ss.str(), file.string());
}

// The const_cast serves only to reach GetEngine; the tree is read through a const pointer. Without
// a scene the result is an empty object.
std::string DumpTree(const Application& app) {
  const engine::Node* root = const_cast<Application&>(app).GetEngine().SceneRoot();
  return root ? DumpNode(root).dump(1) : "{}";
}

// "kind" is the enumerator's number, and the JSON type of "value" follows it: a number for Int and
// Float, a string for any other kind.
std::string DumpPrefs(Application& app) {
  nlohmann::json out = nlohmann::json::array();
  for (const platform::StoreEntry& e : app.Store().Entries()) {
    nlohmann::json j;
    j["key"] = Printable(e.key);
    j["kind"] = static_cast<int>(e.kind);
    if (e.kind == platform::ValueKind::Int) j["value"] = e.intValue;
    else if (e.kind == platform::ValueKind::Float) j["value"] = e.floatValue;
    else j["value"] = Printable(e.textValue);
    out.push_back(j);
  }
  return out.dump(1);
}

// Plays the steps in order and stops at the first failure by throwing, so later steps do not run.
// A requested quit is noticed between steps, not within one, and ends the script without an error.
void RunScript(Application& app, const std::vector<Step>& steps, const std::string& name) {
  for (const Step& s : steps) {
    if (app.QuitRequested()) return;
    auto fail = [&](const std::string& what) { return ScriptFailure(name + ":" + std::to_string(s.line) + ": " + what); };
    switch (s.kind) {
      case Step::Kind::Wait: app.Advance(s.seconds); break;
      case Step::Kind::Tap: app.Tap(s.a); break;
      case Step::Kind::Drag: app.Drag(s.a, s.b, s.seconds); break;
      case Step::Kind::TapNode: {
        // The node serves only to find a position: the tap goes to its centre through the same
        // app.Tap as a `tap X Y` step. The node is looked up when the step is played, so earlier
        // steps may have created it.
        engine::Node* n = app.FindTopmostActive(s.path);
        if (!n) throw fail("no active node \"" + s.path + "\" to tap");
        app.Tap(Application::CentreOf(n));
        break;
      }
      case Step::Kind::Back: app.Back(); break;
      case Step::Kind::Clock: app.SetClock(s.time); break;
      case Step::Kind::Shot: app.Screenshot(s.path); break;
      case Step::Kind::Dump: WriteFile(s.path, DumpTree(app)); break;
      case Step::Kind::Prefs: WriteFile(s.path, DumpPrefs(app)); break;
      case Step::Kind::Expect: {
        // Looks once at the present state and does not wait, so a script needs a `wait` before
        // expecting something that takes time. n may be null, and each condition below deals with
        // that itself.
        engine::Node* n = app.Find(s.path);
        if (s.condition == "exists" && !n) throw fail("expected \"" + s.path + "\" to exist");
        if (s.condition == "active" && !(n && n->ActiveInHierarchy())) throw fail("expected \"" + s.path + "\" to be active");
        if (s.condition == "text") {
          auto* t = n ? n->GetComponent<engine::Text>() : nullptr;
          if (!t) throw fail("expected \"" + s.path + "\" to be a text");
          // The comparison is exact, including case, spaces and line breaks.
          if (t->GetText() != s.value)
            throw fail("expected \"" + s.path + "\" to read \"" + s.value + "\", it reads \"" + t->GetText() + "\"");
        }
        break;
      }
      // Returns at once, so steps written after `quit` are parsed but not played.
      case Step::Kind::Quit: app.RequestQuit(); return;
    }
  }
}

}  // namespace app
