// The frame loop in the browser: the page's events, one step, a draw when something changed, and
// the profile copied to persistent storage after each commit.
#include <SDL.h>

#include <algorithm>

#include "app/application.h"
#include "engine/draw.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "platform/renderer.h"
#include "platform/settings_store.h"
#include "platform/web_page.h"
#include "platform/window.h"

namespace app {

bool Application::BrowserFrame(double seconds) {
  if (shutDown_) return false;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION: {
        // Touches arrive here too: SDL turns the first finger into the mouse.
        if (ev.type != SDL_MOUSEMOTION && ev.button.button != SDL_BUTTON_LEFT) break;
        float x = ev.type == SDL_MOUSEMOTION ? ev.motion.x : ev.button.x;
        float y = ev.type == SDL_MOUSEMOTION ? ev.motion.y : ev.button.y;
        window_->PointsToPixels(&x, &y);
        platform::Renderer& r = window_->GetRenderer();
        const engine::Vec2 p = engine::CanvasView::Fit(r.PixelWidth(), r.PixelHeight()).ToCanvas({x, y});
        if (ev.type == SDL_MOUSEBUTTONDOWN) PointerDown(p);
        else if (ev.type == SDL_MOUSEBUTTONUP) PointerUp(p);
        else PointerMove(p);
        break;
      }
      case SDL_KEYDOWN:
        if (!ev.key.repeat && ev.key.keysym.sym == SDLK_ESCAPE) engine_->GetInput().Back();
        break;
      case SDL_WINDOWEVENT:
        // A hidden tab may never come back: everything is saved as it goes.
        if (ev.window.event == SDL_WINDOWEVENT_HIDDEN) {
          engine_->BroadcastPause(true);
          store_->Commit();
          platform::web::SaveProfileIfChanged(true);
        } else if (ev.window.event == SDL_WINDOWEVENT_SHOWN) {
          engine_->BroadcastPause(false);
          engine_->ForceRedraw();
        }
        break;
      default:
        break;
    }
  }
  Frame(static_cast<float>(std::clamp(seconds, 0.0, 0.1)));
  if (window_->TakeResized()) {
    resources_->FlushTextures();
    engine_->ForceRedraw();
  }
  if (engine_->NeedsRedraw()) Draw();
  if (quitRequested_) Shutdown();
  platform::web::SaveProfileIfChanged(quitRequested_);
  return !quitRequested_;
}

}  // namespace app
