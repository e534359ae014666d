// The on-screen statistics (F3 or --stats): the renderer, frames and redraws per second, frame times.
#pragma once
#include <memory>
#include <string>

#include "app/application.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

namespace app {

// A panel over the top-left corner of the canvas, outside the scene (no input, no updates). Its
// text changes twice a second, so it costs a small redraw then and nothing in between.
class StatsOverlay {
 public:
  explicit StatsOverlay(std::string renderer);
  ~StatsOverlay();

  // One frame's times, and the frame loop's clock in seconds.
  void Record(const FrameTimes& times, double now);
  engine::Node* Root() const { return root_.get(); }

 private:
  std::string renderer_;
  std::unique_ptr<engine::Node> root_;
  engine::Text* text_ = nullptr;
  double since_ = -1;
  int frames_ = 0, drawn_ = 0;
  double step_ = 0, list_ = 0, draw_ = 0;
};

}  // namespace app
