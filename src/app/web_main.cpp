// Entry point of the browser build: the profile's storage first, then the game in the page's
// animation frames. The page's address may set what the command line sets on the desktop:
// ?lang=N, ?now=YYYY-MM-DD%20HH:MM:SS, ?seed=N.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/application.h"
#include "engine/draw.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/node.h"
#include "engine/text.h"
#include "platform/settings_store.h"
#include "platform/web_page.h"

namespace {

// SDL keeps its preference folder (where the profile lives) under this path in the browser.
constexpr char kStorageFolder[] = "/libsdl";

std::unique_ptr<app::Application> g_game;
double g_lastFrame = 0;
bool g_started = false;

template <typename T>
std::optional<T> Number(const std::string& name) {
  const auto text = platform::web::PageParameter(name);
  if (!text) return std::nullopt;
  char* end = nullptr;
  const long value = std::strtol(text->c_str(), &end, 10);
  if (text->empty() || *end) {
    platform::web::ShowWarning("the page parameter " + name + "=" + *text + " is not a whole number; it is ignored");
    return std::nullopt;
  }
  return static_cast<T>(value);
}

app::Options PageOptions() {
  app::Options options;
  options.assets = "/assets";
  options.language = Number<int>("lang");
  options.seed = Number<unsigned>("seed");
  if (const auto now = platform::web::PageParameter("now")) {
    options.now = platform::DateTime::Parse(*now);
    if (!options.now) platform::web::ShowWarning("the page parameter now=" + *now + " is not \"YYYY-MM-DD HH:MM:SS\"; it is ignored");
  }
  return options;
}

void Stop(const std::string& message) {
  emscripten_cancel_main_loop();
  g_game.reset();
  platform::web::SaveProfileIfChanged();  // closing the profile may have written to it once more
  if (message.empty()) platform::web::ShowClosed();
  else platform::web::ShowError(message);
}

void Tick() {
  const double now = emscripten_get_now() / 1000.0;
  try {
    if (!g_game) {
      if (!platform::web::ProfileStorageReady()) return;
      g_game = std::make_unique<app::Application>(PageOptions());
      g_lastFrame = now;
    }
    const bool running = g_game->BrowserFrame(now - g_lastFrame);
    g_lastFrame = now;
    if (!g_started) {
      g_started = true;
      platform::web::ShowStarted();
    }
    if (!running) Stop("");
  } catch (const std::exception& e) {
    Stop(e.what());
  }
}

}  // namespace

// The page's view of the game, for its tests: the rectangle of the topmost active node at a
// path (as a script's tapnode finds it), in CSS pixels from the canvas's top-left corner, as
// "left top right bottom"; empty when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zorvane_node_rect(const char* path) {
  static std::string result;
  result.clear();
  int pixelW = 0, pixelH = 0;
  double cssW = 0, cssH = 0;
  if (!g_game || !path || emscripten_get_canvas_element_size("#canvas", &pixelW, &pixelH) != EMSCRIPTEN_RESULT_SUCCESS ||
      emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || cssW <= 0)
    return result.c_str();
  const engine::Node* node = g_game->FindTopmostActive(path);
  if (!node) return result.c_str();
  const engine::CanvasView view = engine::CanvasView::Fit(pixelW, pixelH);
  const float toCss = static_cast<float>(cssW / pixelW);
  const engine::Vec2 o = node->RectOrigin();
  const engine::Vec2 a = view.ToPixels(node->LocalToWorld(o)) * toCss;
  const engine::Vec2 b = view.ToPixels(node->LocalToWorld(o + node->Size())) * toCss;
  for (float v : {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)})
    result += std::to_string(v) + " ";
  return result.c_str();
}

// The text of the label at a path (as a script's expect ... text reads it), for the page's tests
// ("" when there is none).
extern "C" EMSCRIPTEN_KEEPALIVE const char* zorvane_node_text(const char* path) {
  static std::string result;
  result.clear();
  const engine::Node* node = g_game && path ? g_game->FindTopmostActive(path) : nullptr;
  if (const auto* text = node ? node->GetComponent<engine::Text>() : nullptr) result = text->GetText();
  return result.c_str();
}

// A text value of the profile, for the page's tests ("" when absent).
extern "C" EMSCRIPTEN_KEEPALIVE const char* zorvane_profile_text(const char* key) {
  static std::string result;
  result = g_game && key ? g_game->Store().GetString(key) : std::string();
  return result.c_str();
}

// The phone's back gesture, which the page turns into the game's back key.
extern "C" EMSCRIPTEN_KEEPALIVE void zorvane_back() {
  if (g_game) g_game->GetEngine().GetInput().Back();
}

int main() {
  // The game's audio otherwise looks for a sound card and settles for silence.
  setenv("SDL_AUDIODRIVER", "emscripten", 1);
  platform::web::MountProfileStorage(kStorageFolder);
  emscripten_set_main_loop(Tick, 0, 0);
  return 0;
}
