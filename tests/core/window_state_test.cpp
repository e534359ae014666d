// The window's place, size and full screen kept in the profile: what a next start gets back.
#include "app/window_state.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/settings_store.h"
#include "platform/window.h"

namespace app {
namespace {

class FakeWindow : public platform::Window {
 public:
  // Remembering a window needs only its geometry here, so any call for the renderer ends the test
  // at once.
  platform::Renderer& GetRenderer() override { std::abort(); }
  float PixelDensity() const override { return 1; }
  bool TakeResized() override { return false; }
  void PointsToPixels(float*, float*) const override {}
  bool Fullscreen() const override { return fullscreen; }
  void SetFullscreen(bool on) override { fullscreen = on; }
  platform::WindowGeometry WindowedGeometry() override { return geometry; }
  void SetIcon(const platform::Bitmap&) override {}
  const std::string& RendererName() const override { return name; }

  bool fullscreen = false;
  platform::WindowGeometry geometry;
  std::string name = "fake";
};

TEST(WindowState, ANextStartGetsBackWhatWasLeftAndOddValuesFallBack) {
  auto store = platform::MakeMemoryStore();
  platform::WindowOptions first;
  RecallWindow(*store, std::nullopt, &first);  // nothing kept yet: centred, default size, windowed
  EXPECT_EQ(first.width, 540);
  EXPECT_EQ(first.height, 960);
  EXPECT_FALSE(first.x || first.y || first.fullscreen);

  FakeWindow window;
  window.geometry = {-40, 300, 800, 1200};  // partly off the left edge is a place too
  // The place and the full screen state are stored by separate calls, and the single recall below
  // has to bring both back.
  RememberWindow(*store, window);
  RememberFullscreen(*store, true);
  platform::WindowOptions next;
  RecallWindow(*store, std::nullopt, &next);
  EXPECT_EQ(next.x, -40);
  EXPECT_EQ(next.y, 300);
  EXPECT_EQ(next.width, 800);
  EXPECT_EQ(next.height, 1200);
  EXPECT_TRUE(next.fullscreen);
  // Full screen is still stored as true, so the false round shows that a given flag outranks the
  // stored state.
  for (bool flag : {false, true}) {  // --windowed, --fullscreen
    platform::WindowOptions once;
    RecallWindow(*store, flag, &once);
    EXPECT_EQ(once.fullscreen, flag);
  }

  struct Case { int width, height, wantWidth, wantHeight; };
  // One side that is not positive drops both: 0 x 700 gives 540 x 960, not 540 x 700. A side that
  // is too large is only cut down, so 1 << 30 becomes 16384 while 2000 stays.
  for (const Case& c : {Case{0, 700, 540, 960}, Case{-5, -5, 540, 960}, Case{1 << 30, 2000, 16384, 2000}}) {
    store->SetInt(kWindowWidthKey, c.width);
    store->SetInt(kWindowHeightKey, c.height);
    // New options for each case, so that no size from the case before can remain.
    platform::WindowOptions o;
    RecallWindow(*store, std::nullopt, &o);
    EXPECT_EQ(o.width, c.wantWidth) << c.width;
    EXPECT_EQ(o.height, c.wantHeight) << c.height;
  }
  // The stored x of -40 remains, yet neither coordinate may come back once y is gone.
  store->DeleteKey(kWindowYKey);  // half a place is no place
  platform::WindowOptions unplaced;
  RecallWindow(*store, std::nullopt, &unplaced);
  EXPECT_FALSE(unplaced.x || unplaced.y);
}

}  // namespace
}  // namespace app
