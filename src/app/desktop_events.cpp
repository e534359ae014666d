// What a desktop player does to the window: pointer, wheel, keys, focus, full screen and statistics.
#include <SDL.h>

#include "app/application.h"
#include "app/window_state.h"
#include "engine/draw.h"
#include "engine/engine.h"
#include "platform/settings_store.h"
#include "platform/window.h"

namespace app {

namespace {
// A touchscreen drives the pointer as a mouse does, but a finger leaves no arrow on the screen.
void ShowPointerFor(Uint32 mouseId) { SDL_ShowCursor(mouseId == SDL_TOUCH_MOUSEID ? SDL_DISABLE : SDL_ENABLE); }

// KMOD_ALT matches either Alt key. Enter without Alt is not a full-screen key.
bool IsFullscreenKey(const SDL_KeyboardEvent& key) {
  const SDL_Keycode k = key.keysym.sym;
  return k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT));
}
}  // namespace

engine::Vec2 Application::WindowPointToCanvas(float x, float y) const {
  // Events come in window points, which PointsToPixels converts in place: at double density (100,
  // 50) becomes (200, 100). The same Fit as in Draw then maps the pixel, so a click lands on what
  // was drawn there.
  window_->PointsToPixels(&x, &y);
  platform::Renderer& r = window_->GetRenderer();
  return engine::CanvasView::Fit(r.PixelWidth(), r.PixelHeight()).ToCanvas({x, y});
}

void Application::HandleEvent(const SDL_Event& ev) {
  // A press or a key is the player back at the window: SDL may say so a moment after it.
  if (ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_KEYDOWN) {
    // Done before the switch, so the press itself reaches a game that is already resumed. A
    // minimised window stays paused, because only focus is set here.
    focused_ = true;
    UpdatePaused();
  }
  switch (ev.type) {
    case SDL_QUIT:
      quitRequested_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Other buttons wake the game above but never act as the pointer.
      if (ev.button.button != SDL_BUTTON_LEFT) break;
      ShowPointerFor(ev.button.which);
      if (ev.type == SDL_MOUSEBUTTONDOWN) PointerDown(WindowPointToCanvas(ev.button.x, ev.button.y));
      else PointerUp(WindowPointToCanvas(ev.button.x, ev.button.y));
      break;
    case SDL_MOUSEMOTION:
      ShowPointerFor(ev.motion.which);
      PointerMove(WindowPointToCanvas(ev.motion.x, ev.motion.y));
      break;
    case SDL_MOUSEWHEEL: {
      if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
      int x = 0, y = 0;
      // The pointer's position is asked for separately, in window points, and needs the same
      // conversion as a click.
      SDL_GetMouseState(&x, &y);
      // With a flipped wheel SDL reports both axes reversed; the factor turns them back.
      const float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      engine_->GetInput().Scroll(WindowPointToCanvas(x, y), {ev.wheel.preciseX * flip, ev.wheel.preciseY * flip});
      break;
    }
    case SDL_KEYDOWN:
      // Without this, holding Escape would go back again and again, and holding F11 would keep
      // switching the window.
      if (ev.key.repeat) break;
      if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) engine_->GetInput().Back();
      else if (IsFullscreenKey(ev.key)) ToggleFullscreen();
      else if (ev.key.keysym.sym == SDLK_F3) ShowStats(!StatsShown());
      break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: RememberWindow(*store_, *window_); break;
        case SDL_WINDOWEVENT_EXPOSED: RedrawWhole(); break;
        default: break;
      }
      // Recomputed after every window event; SetPaused ignores an unchanged result.
      UpdatePaused();
      break;
    default:
      break;
  }
}

// Either reason is enough to pause, so a window that regains focus while still minimised stays
// paused.
void Application::UpdatePaused() { SetPaused(!focused_ || minimised_); }

void Application::ToggleFullscreen() {
  window_->SetFullscreen(!window_->Fullscreen());
  // Asks the window again after the switch, so the state it reports is what gets stored.
  RememberFullscreen(*store_, window_->Fullscreen());
}

}  // namespace app
