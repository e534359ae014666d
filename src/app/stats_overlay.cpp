// Building and refreshing the statistics panel.
#include "app/stats_overlay.h"

#include <cstdio>

#include "engine/image.h"
#include "engine/node.h"
#include "engine/text.h"

namespace app {

namespace {
// Shows averaged frame times in a small node tree, a translucent box with one text, which the
// overlay owns through root_. Each Record call adds a frame to running sums; once the span has
// lasted this long, the averages go into the text and the sums start again from zero.
constexpr double kRefresh = 0.5;  // seconds between two texts
}  // namespace

StatsOverlay::StatsOverlay(std::string renderer) : renderer_(std::move(renderer)), root_(std::make_unique<engine::Node>("stats")) {
  // The canvas is 720 x 1280 around its centre, y up: the panel hangs from the top-left corner.
  root_->SetSize({520, 120});
  root_->SetPivot({0, 1});
  // The canvas corner is at (-360, 640), so the panel sits 4 units in from both edges.
  root_->SetPosition({-356, 636});
  root_->SetColor({0, 0, 0, 0.6f});
  root_->AddComponent<engine::Image>();
  engine::Node* label = root_->CreateChild("text");
  label->SetPivot({0, 1});
  label->SetPosition({12, -6});
  label->SetSize({496, 108});
  text_ = label->AddComponent<engine::Text>();
  text_->SetFontSize(20);
  text_->SetAlignment(platform::HAlign::Left, engine::VAlign::Middle);
  text_->SetText(renderer_);
}

StatsOverlay::~StatsOverlay() = default;

void StatsOverlay::Record(const FrameTimes& t, double now) {
  // A negative since_ means no frame has been recorded yet. The first call thus has a span of 0
  // and returns below, before the divisions.
  if (since_ < 0) since_ = now;
  ++frames_;
  drawn_ += t.drawn ? 1 : 0;
  step_ += t.step;
  list_ += t.drawList;
  draw_ += t.rasterise;
  const double span = now - since_;
  if (span < kRefresh) return;
  char line[256];
  // Rates divide by the real span, times by the frame count: 30 frames in 0.5 s read as 60 fps.
  // "Drawing" is also averaged over all frames, not just the drawn ones.
  std::snprintf(line, sizeof line, "%.0f fps, %.0f drawn per second\nms per frame: step %.3f, list %.3f, drawing %.3f",
                frames_ / span, drawn_ / span, step_ / frames_, list_ / frames_, draw_ / frames_);
  text_->SetText(renderer_ + "\n" + line);
  since_ = now;
  frames_ = drawn_ = 0;
  step_ = list_ = draw_ = 0;
}

}  // namespace app
