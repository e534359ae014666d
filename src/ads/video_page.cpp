// The video button part of a page.
#include "ads/video_page.h"

#include <nlohmann/json.hpp>

#include "engine/errors.h"
#include "engine/node.h"
#include "engine/template_props.h"

// Turns two template properties into nodes and hands them to the VideoButton, which then follows
// the cool-down. LoadVideoButton must run before BindVideoButton, which looks up the stored paths.
void VideoPage::LoadVideoButton(const nlohmann::json& props) {
  videoPath_ = engine::props::String(props, "m_video", videoPath_);
  videoTimerPath_ = engine::props::String(props, "m_videoTimer", videoTimerPath_);
}

void VideoPage::BindVideoButton(bool required) {
  auto find = [this, required](const std::string& path) -> engine::Node* {
    // An empty path is no error even when required; VideoButton skips a null node.
    if (path.empty()) return nullptr;
    engine::Node* n = GetNode()->Find(path);
    if (!n && required)
      throw engine::AssetError(GetNode()->Path(), std::string(TypeName()) + ": no node at \"" + path + "\"");
    return n;
  };
  m_video = find(videoPath_);
  m_videoTimer = find(videoTimerPath_);
  video_.Bind(m_video, m_videoTimer);
  video_.Listen();
}
