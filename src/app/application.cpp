// Platform start-up, the frame loop (real or virtual time) and the automation hooks.
#include "app/application.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "engine/damage.h"
#include "engine/draw.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/registry.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/text.h"
#include "engine/tween.h"
#include "platform/audio.h"
#include "platform/image_io.h"
#include "platform/locale.h"
#include "platform/paths.h"
#include "platform/settings_store.h"
#include "platform/text.h"
#include "platform/window.h"
#include "app/signals.h"
#include "app/stats_overlay.h"
#include "app/system.h"
#include "app/window_state.h"
#include "core/app_settings.h"
#include "platform/svg.h"

namespace app {

namespace {
// Builds the platform services, the engine on top of them and the first scene, then drives frames
// until something asks to quit. Run paces frames by real time and SDL events, while Advance steps
// a virtual clock by a fixed 1/60 s. Both go through Frame, which steps the engine and commits the
// store, and then through Draw, which renders just what the damage tracker finds changed. Later
// objects hold plain pointers to earlier ones, so the order of construction and release matters.
constexpr int kCanvasPixelsW = 720, kCanvasPixelsH = 1280;
// The name the desktop knows the program by: its .desktop entry, icon and metadata files.
constexpr const char* kDesktopId = "com.zorvane.puzzles";
constexpr const char* kWindowIcon = "Textures/app/icon";
constexpr int kWindowIconPixels = 128;
// 256 << 20 is 268,435,456 bytes (256 MiB), the limit Shutdown passes when it prunes the raster
// folder.
constexpr std::uintmax_t kRasterCacheBytes = 256u << 20;

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The error code keeps is_directory from throwing: an unreadable path counts as no assets and the
// search goes on.
bool HasAssets(const std::filesystem::path& p) {
  std::error_code ec;
  return !p.empty() && std::filesystem::is_directory(p / "Scenes", ec);
}

// The raster cache the build prepared for a first start: installed with the assets, or in the build tree.
std::filesystem::path FindPreparedRasters(const std::filesystem::path& assets) {
  std::error_code ec;
  // The folder inside the assets wins over the one compiled in; an empty result means there is
  // none.
  if (std::filesystem::is_directory(assets / "prepared-raster", ec)) return assets / "prepared-raster";
#ifdef ZORVANE_PREPARED_RASTERS
  if (std::filesystem::is_directory(ZORVANE_PREPARED_RASTERS, ec)) return ZORVANE_PREPARED_RASTERS;
#endif
  return {};
}
}  // namespace

// A given folder is final: without Scenes/ inside it the start fails and no other place is tried.
// An unsuitable ZORVANE_ASSETS is passed over instead, and the search continues with the later
// places.
std::filesystem::path FindAssets(const std::filesystem::path& given) {
  if (!given.empty()) {
    if (!HasAssets(given)) throw FatalError(given.string() + ": not an assets folder (no Scenes/ inside)");
    return given;
  }
  if (const char* env = std::getenv("ZORVANE_ASSETS"); env && HasAssets(env)) return env;
  // An installed program finds its assets beside it (<prefix>/bin -> <prefix>/share/zorvane),
  // wherever the prefix was moved; a build-tree program uses the source tree.
  if (char* base = SDL_GetBasePath()) {
    const std::filesystem::path beside = std::filesystem::path(base) / ".." / "share" / "zorvane";
    // SDL hands over this string, so it is freed here, after the path has copied it.
    SDL_free(base);
    // Normalising removes the detour: /opt/g/bin/../share/zorvane becomes /opt/g/share/zorvane.
    if (HasAssets(beside)) return beside.lexically_normal();
  }
#ifdef ZORVANE_SOURCE_ASSETS
  if (HasAssets(ZORVANE_SOURCE_ASSETS)) return ZORVANE_SOURCE_ASSETS;
#endif
#ifdef ZORVANE_INSTALLED_ASSETS
  if (HasAssets(ZORVANE_INSTALLED_ASSETS)) return ZORVANE_INSTALLED_ASSETS;
#endif
  throw FatalError("the game's assets were not found; pass their folder with ZORVANE_ASSETS");
}

Application::Application(const Options& options) : options_(options) {
  auto phaseStart = std::chrono::steady_clock::now();
  // Records the time since the previous call and restarts the count, so the phases follow one
  // another without overlap.
  auto phase = [&](const char* name) {
    startup_.push_back({name, MillisecondsSince(phaseStart)});
    phaseStart = std::chrono::steady_clock::now();
  };
  if (options_.catchSignals) {
    // Ours, not SDL's: SDL would only queue a quit event, which a script never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    CatchEndingSignals();
  }
  // The signal hint has to be set before this call, because SDL installs its handlers while it
  // initialises.
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) throw FatalError(std::string("SDL: ") + SDL_GetError());
  // A fixed seed replays a run exactly; otherwise every start deals differently.
  engine::Random::Seed(options_.seed ? *options_.seed : std::random_device{}());
  phase("SDL");

  const double startTicks = SDL_GetTicks64() / 1000.0;
  // Real ticks are counted from startTicks, so both kinds of time begin at 0: a start at 0.25 s
  // and a reading of 1.75 s give 1.5 s. The virtual branch reads the member on each call, so
  // Advance moves this clock.
  clock_ = std::make_unique<platform::Clock>([this, startTicks] {
    return options_.virtualTime ? virtualTime_ : SDL_GetTicks64() / 1000.0 - startTicks;
  });
  if (options_.now) clock_->SetOverride(*options_.now);

  // The profile: opened first, so a broken profile stops us before anything is shown.
  if (options_.memoryStore) {
    store_ = platform::MakeMemoryStore();
  } else {
    std::filesystem::path dir = options_.profile.empty() ? platform::DefaultProfileDir() : options_.profile;
    if (dir.empty()) throw FatalError("no folder for the player's profile; pass one with --profile DIR");
    try {
      store_ = platform::OpenSqliteStore(dir / "prefs.sqlite");
    } catch (const platform::StoreError& e) {
      throw FatalError(e.what());
    }
  }
  phase("profile");

  platform::WindowOptions wo;
  wo.headless = options_.headless;
  wo.appId = kDesktopId;
  wo.renderer = options_.renderer;
  // A headless run has a fixed 720 x 1280 surface. A real window takes its placement from the
  // store, which is why the profile is opened before the window.
  if (wo.headless) {
    wo.width = kCanvasPixelsW;
    wo.height = kCanvasPixelsH;
  } else {
    RecallWindow(*store_, options_.fullscreen, &wo);
  }
  try {
    window_ = platform::OpenWindow(wo);
  } catch (const platform::WindowError& e) {
    throw FatalError(e.what());
  }
  phase("window");
  if (!options_.headless) std::fprintf(stderr, "zorvane: drawing with %s\n", window_->RendererName().c_str());
  text_ = platform::MakeTtfTextRasterizer();
  audio_ = options_.audio ? platform::MakeMixerAudio() : platform::MakeSilentAudio();
  phase("text and audio");

  const std::filesystem::path assets = FindAssets(options_.assets);
  resources_ = std::make_unique<engine::Resources>(assets);
  resources_->SetRenderer(&window_->GetRenderer());
  // The icon is read through resources_, so it can be set only now, although the window has been
  // open for a while.
  if (!options_.headless) SetWindowIcon();
  resources_->SetFonts(text_.get());
  // Art rasterised by an earlier run, or by the build, is read back instead of drawn again (pruned
  // when the game goes).
  if (const std::filesystem::path cache = options_.cache.value_or(platform::DefaultCacheDir()); !cache.empty())
    resources_->SetRasterCache(engine::RasterCache(cache / "raster", FindPreparedRasters(assets)));

  // The services are plain pointers to objects this class owns, so the engine has to be destroyed
  // before them.
  engine::Services services;
  services.store = store_.get();
  services.clock = clock_.get();
  services.audio = audio_.get();
  services.deviceLanguage = options_.language.value_or(platform::DeviceLanguage());
  services.openUrl = [this](const std::string& url) {
    lastUrl_ = url;
    // Automated runs print the address instead of starting a browser; lastUrl_ is recorded either
    // way.
    if (options_.headless || options_.virtualTime) {
      std::printf("zorvane: open %s\n", url.c_str());
      return;
    }
    if (SDL_OpenURL(url.c_str()) != 0) std::fprintf(stderr, "zorvane: cannot open %s: %s\n", url.c_str(), SDL_GetError());
  };
  // Only raises a flag: the current frame finishes, and the loop sees the flag at its next check.
  services.quit = [this] { quitRequested_ = true; };
  engine_ = std::make_unique<engine::Engine>(*resources_, std::move(services));
  damage_ = std::make_unique<engine::DamageTracker>();
  if (options_.stats) ShowStats(true);

  engine::RegisterBuiltinComponents();
  InstallSystem();
  phase("engine and components");
  try {
    resources_->EnsureFont(engine::Text::kDefaultFont);
    phase("default font");
    engine_->LoadScene(options_.firstScene);
    phase("first scene");
  } catch (const engine::AssetError& e) {
    throw FatalError(e.what());
  }
}

// Shutdown does nothing if Run has already called it. The engine goes before the audio and the
// store it points to, and the resources before the rasterizer and the window whose renderer they
// were given. SDL_Quit comes after the window is gone.
Application::~Application() {
  Shutdown();
  stats_.reset();
  engine_.reset();
  // The services go with the game, so that the next one in this process starts from nothing.
  ResetServices();
  resources_.reset();
  audio_.reset();
  text_.reset();
  window_.reset();
  store_.reset();
  SDL_Quit();
}

void Application::SetWindowIcon() {
  // The desktop shows the entry's icon anyway: a broken one here is said, not fatal.
  std::string error;
  platform::Bitmap icon;
  try {
    icon = platform::RasterizeSvg(resources_->LoadText(kWindowIcon), kWindowIconPixels, kWindowIconPixels, &error);
  } catch (const engine::AssetError& e) {
    error = e.what();
  }
  // An empty bitmap covers both failures: the file could not be loaded, or the SVG could not be
  // drawn. In both cases error holds the reason.
  if (icon.Empty()) std::fprintf(stderr, "zorvane: no window icon: %s\n", error.c_str());
  window_->SetIcon(icon);
}

bool Application::QuitRequested() const { return quitRequested_ || (options_.catchSignals && EndingSignal() != 0); }

void Application::SetPaused(bool paused) {
  // Window events may repeat the same state; without this check each would broadcast and commit
  // again.
  if (paused == paused_) return;
  paused_ = paused;
  audio_->SetPaused(paused);
  engine_->BroadcastPause(paused);
  // Committed after the broadcast, so that whatever components store in answer to it is included.
  store_->Commit();
}

void Application::Shutdown() {
  // Run and the destructor both end up here, but the quit broadcast must go out once.
  if (shutDown_ || !engine_) return;
  shutDown_ = true;
  engine_->BroadcastQuit();
  // After the broadcast, so the last values written by components are saved too.
  store_->Commit();
  // Scanning a full folder costs milliseconds: done as the game goes, not as it starts.
  if (const std::filesystem::path& folder = resources_->Rasters().Folder(); !folder.empty())
    engine::RasterCache::Prune(folder, kRasterCacheBytes);
}

void Application::Frame(float dt) {
  auto start = std::chrono::steady_clock::now();
  // Clears listed and drawn as well, so a frame that never reaches Draw reports neither.
  frameTimes_ = {};
  try {
    // A paused game skips only the step; the commit below still runs.
    if (!paused_) engine_->Step(dt);
  } catch (const engine::AssetError& e) {
    throw FatalError(e.what());
  }
  frameTimes_.step = MillisecondsSince(start);
  start = std::chrono::steady_clock::now();
  store_->Commit();  // at most one disk transaction per frame
  frameTimes_.commit = MillisecondsSince(start);
}

void Application::Advance(double seconds) {
  // Rounds to whole frames: 0.5 s gives 30, while 0.008 s gives 0.48, rounded to 0, and nothing
  // advances. A quit request ends the run early.
  const long frames = std::lround(seconds / kFrameTime);
  for (long i = 0; i < frames && !QuitRequested(); ++i) {
    // Moved before the frame, so code that reads the clock during the step sees the new time.
    virtualTime_ += kFrameTime;
    Frame(static_cast<float>(kFrameTime));
    if (options_.drawEveryFrame && engine_->NeedsRedraw()) Draw();
  }
}

void Application::PointerDown(engine::Vec2 p) { engine_->GetInput().PointerDown(p); }
void Application::PointerMove(engine::Vec2 p) { engine_->GetInput().PointerMove(p); }
void Application::PointerUp(engine::Vec2 p) { engine_->GetInput().PointerUp(p); }

void Application::Tap(engine::Vec2 p) {
  PointerDown(p);
  // This frame lets the game run with the pointer held down; the one after the release lets it act
  // on the tap.
  Advance(kFrameTime);
  PointerUp(p);
  Advance(kFrameTime);
}

void Application::Drag(engine::Vec2 from, engine::Vec2 to, double seconds) {
  PointerDown(from);
  // At least one frame, so even a drag of 0 s makes a move. With 0.1 s there are 6 moves, at 1/6,
  // 2/6 and so on; the last has factor 1 and lands on the end point before the release.
  const long frames = std::max(1L, std::lround(seconds / kFrameTime));
  for (long i = 1; i <= frames; ++i) {
    Advance(kFrameTime);
    PointerMove(engine::Lerp(from, to, static_cast<float>(i) / frames));
  }
  PointerUp(to);
  Advance(kFrameTime);
}

void Application::Back() {
  engine_->GetInput().Back();
  Advance(kFrameTime);
}

engine::Node* Application::Find(const std::string& path) const {
  engine::Node* root = engine_->SceneRoot();
  return root ? root->Find(path) : nullptr;
}

engine::Node* Application::FindActive(const std::string& path) const {
  engine::Node* n = Find(path);
  return n && n->ActiveInHierarchy() ? n : nullptr;
}

engine::Node* Application::FindTopmostActive(const std::string& path) const {
  engine::Node* root = engine_->SceneRoot();
  // The path starts below the root, whose own name is not part of it.
  if (!root || path.empty()) return nullptr;
  std::vector<std::string> names;
  for (size_t start = 0;;) {
    const size_t slash = path.find('/', start);
    // "a/b" gives "a" and "b". With no slash left, npos makes substr take the rest, and the loop
    // ends.
    names.push_back(path.substr(start, slash == std::string::npos ? slash : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // Depth first in drawing order, so the last match is the topmost.
  engine::Node* topmost = nullptr;
  std::function<void(engine::Node*, size_t)> walk = [&](engine::Node* at, size_t depth) {
    for (size_t i = 0; i < at->ChildCount(); ++i) {
      engine::Node* child = at->Child(i);
      // Checking each node's own flag on the way down is enough: an inactive parent cuts off its
      // whole branch. The search does not stop at the first match, so all siblings of the same
      // name are followed.
      if (child->Name() != names[depth] || !child->ActiveSelf() || child->IsDestroyed()) continue;
      if (depth + 1 == names.size()) topmost = child;
      else walk(child, depth + 1);
    }
  };
  if (root->ActiveSelf()) walk(root, 0);
  return topmost;
}

engine::Vec2 Application::CentreOf(const engine::Node* node) {
  // Half the size is added in local space before the transform: an origin of (-50, -20) and a size
  // of 100 x 40 give the local point (0, 0), which is then mapped to the canvas.
  const engine::Vec2 o = node->RectOrigin();
  return node->LocalToWorld(o + node->Size() / 2);
}

void Application::SetClock(const platform::DateTime& now) { clock_->SetOverride(now); }

// Builds the complete draw list each time, then compares it with the previous one to decide which
// regions to render, if any.
void Application::Draw() {
  auto start = std::chrono::steady_clock::now();
  platform::Renderer& r = window_->GetRenderer();
  const engine::CanvasView view = engine::CanvasView::Fit(r.PixelWidth(), r.PixelHeight());
  engine::DrawList list(view, resources_.get());
  try {
    engine_->Draw(list, stats_ ? stats_->Root() : nullptr);
  } catch (const engine::AssetError& e) {
    throw FatalError(e.what());
  }
  // The root's colour is the background, with alpha forced to 1; without a scene it is black. It
  // takes part in the comparison, so a new colour alone can cause a redraw.
  const engine::Color clear = engine_->SceneRoot() ? engine_->SceneRoot()->GetColor() : engine::Color::Black();
  const platform::Rgba background{clear.r, clear.g, clear.b, 1};
  engine::Damage damage = damage_->Compare(list, background);
  frameTimes_.drawList = MillisecondsSince(start);
  frameTimes_.listed = true;
  if (damage.None()) return;  // nothing visible changed: nothing is drawn or presented
  start = std::chrono::steady_clock::now();
  // Partial drawing relies on the previous picture still being there. If the renderer does not
  // keep it, the areas outside the regions would be lost, so everything is drawn.
  if (options_.wholeFrames || !r.KeepsPixels()) damage.whole = true;
  list.Render(r, damage.whole ? std::span<const platform::PixelRect>{} : damage.regions, background);
  frameTimes_.rasterise = MillisecondsSince(start);
  frameTimes_.drawn = true;
}

void Application::ShowStats(bool on) {
  if (on == StatsShown()) return;
  stats_ = on ? std::make_unique<StatsOverlay>("drawn by " + window_->RendererName()) : nullptr;
  // The overlay is handed to the engine apart from the scene, so switching it has to mark a change
  // itself to get a redraw.
  engine::Node::MarkChanged();
}

void Application::RedrawWhole() {
  // Both calls are needed: the first makes the loop call Draw, the second keeps Draw from finding
  // an identical list and returning early.
  engine_->ForceRedraw();
  damage_->Invalidate();
}

void Application::Screenshot(const std::filesystem::path& png) {
  Draw();
  std::string error;
  if (!platform::SavePng(window_->GetRenderer().ReadPixels(), png, &error))
    throw FatalError(png.string() + ": cannot save the screenshot: " + error);
}

double Application::LoopFrameTime(double sinceInput) const {
  const AppSettings& s = AppSettings::Get();
  // Returns 0, meaning no lower rate, when the setting is off, the last input is too recent, or
  // anything besides endless loops is moving. A rate of 30 gives 1/30 s, about 33 ms.
  if (s.loopFrameRate <= 0 || sinceInput < s.loopRateAfterSeconds || !engine_->Tweens().OnlyEndlessLoops()) return 0;
  return 1.0 / s.loopFrameRate;
}

int Application::Run() {
  Uint64 last = SDL_GetPerformanceCounter(), lastInput = last;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  bool input = false;
  while (!QuitRequested()) {
    const bool wasPaused = paused_;
    SDL_Event ev;
    // In the background nothing moves: sleep until the window is touched again.
    if (paused_ && SDL_WaitEventTimeout(&ev, 250)) {
      HandleEvent(ev);
      input = true;
    }
    while (SDL_PollEvent(&ev)) {
      HandleEvent(ev);
      input = true;
    }
    if (wasPaused && !paused_) last = SDL_GetPerformanceCounter();  // the time away is no frame time
    const Uint64 now = SDL_GetPerformanceCounter();
    // The flag may also have been set by the wait at the end of the previous round.
    if (input) lastInput = now;
    input = false;
    // A long stall counts as 0.1 s at most: after 2 s the game moves on by 0.1 s instead of
    // leaping.
    const double dt = std::min((now - last) / freq, 0.1);
    last = now;
    Frame(static_cast<float>(dt));
    // Handled before the redraw check, so the new size is drawn in this same round even if the
    // scene itself stands still.
    if (window_->TakeResized()) {
      resources_->FlushTextures();
      RedrawWhole();
    }
    if (engine_->NeedsRedraw()) Draw();
    if (stats_) stats_->Record(frameTimes_, SDL_GetPerformanceCounter() / freq);
    // Keep to the target rate (vsync paces the frames that were drawn), or to the loops' lower one,
    // from which a window wakes at once when touched.
    const double loops = LoopFrameTime((now - lastInput) / freq);
    // The longer frame time wins: loops at 1/30 s against a target of 60 gives 33 ms, and loops at
    // 0 leaves 16.7 ms. The inner max keeps a rate of 0 from dividing by zero.
    const double target = std::max(loops, 1.0 / std::max(1, engine::Time::TargetFrameRate()));
    const double spent = (SDL_GetPerformanceCounter() - now) / freq;
    if (spent >= target) continue;
    // Cut down to whole milliseconds: 16.67 ms with 4 ms spent leaves 12.67, so it sleeps 12 and
    // wakes slightly early, not late.
    const auto sleep = static_cast<Uint32>((target - spent) * 1000);
    if (loops > 0 && !options_.headless) {
      // The wait takes the event off the queue, so it must be handled here; input then carries
      // over and ends the lower rate in the next round.
      if (SDL_WaitEventTimeout(&ev, static_cast<int>(sleep))) {
        HandleEvent(ev);
        input = true;
      }
    } else {
      SDL_Delay(sleep);
    }
  }
  // Must come before Shutdown, whose commit saves the window state; the destructor's later call to
  // Shutdown returns at once.
  RememberWindow(*store_, *window_);
  Shutdown();
  return 0;
}

}  // namespace app
