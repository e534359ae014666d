// The page header in the running game, in both skins: every page shows the same return button,
// title ribbon, video button and timer pill in the same place, with clear space between them, the
// top bar and the page's own content; the main screen and the board keep their buttons there too.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/gm.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "flows/harness.h"
#include "game1/game1_manager.h"
#include "platform/settings_store.h"
#include "shell/game.h"

namespace testing_flows {
namespace {

constexpr float kMargin = 12;  // the clear space kept between two elements, canvas units

struct Page {
  const char* button;  // the bottom bar button that opens it
  const char* path;
  const char* header;  // under the page
  const char* timer;   // under the header
};

const Page kPages[] = {
    {"btn_achiev", "Canvas/panel_content/achive", "header", "txt_video_timer"},
    {"btn_task", "Canvas/panel_content/task", "header", "txt_video_timer"},
    {"btn_activity", "Canvas/panel_content/activity", "top", "txt_timer"},
    {"btn_skin", "Canvas/panel_content/skin", "top", "txt_timer"},
};

using Part = std::pair<std::string, Box>;

// What a node draws with the video button's wiggle at rest: rotations and scales at and below it
// are set aside while measuring (the header has no others).
Box AtRest(engine::Node* n) {
  if (!n) {
    ADD_FAILURE() << "a header part is missing";
    return {};
  }
  struct Pose {
    engine::Node* node;
    float rotation;
    engine::Vec2 scale;
  };
  std::vector<Pose> poses;
  const auto still = [&](const auto& self, engine::Node* node) -> void {
    poses.push_back({node, node->Rotation(), node->Scale()});
    node->SetRotation(0);
    node->SetScale(1.0f);
    for (size_t i = 0; i < node->ChildCount(); ++i) self(self, node->Child(i));
  };
  still(still, n);
  const Box box = Extent(n);
  for (const Pose& p : poses) {
    p.node->SetRotation(p.rotation);
    p.node->SetScale(p.scale);
  }
  return box;
}

class PageHeaders : public Harness, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Start();
    game->Store().SetInt("LocalData_SkinID", GetParam());  // read when the main screen starts
    while (game->GetEngine().SceneName() != "MainScene") Wait(app::Application::kFrameTime);
    Wait(0.6);
    ASSERT_EQ(GM::GetInstance().SkinID(), GetParam());
  }
  void TearDown() override {
    game.reset();
    Games::ResetForTests();
  }

  void Open(const Page& page) {
    TapNode(std::string("Canvas/buttons/") + page.button);
    Wait(1.0);  // every row has slid in
  }
  // Return button, ribbon, video button and timer pill of an open page.
  std::vector<Part> Header(const Page& page) {
    engine::Node* header = Node(std::string(page.path) + "/" + page.header);
    return {{"return", AtRest(header->Find("btn_return"))},
            {"ribbon", AtRest(header->Find("ribbon"))},
            {"video", AtRest(header->Find("btn_video"))},
            {"timer", AtRest(header->Find(page.timer))}};
  }
  std::vector<Part> TopBar() {
    std::vector<Part> out;
    for (const char* name : {"badge", "level_pill", "gem_pill", "btn_setting"})
      out.push_back({name, AtRest(Node(std::string("Canvas/panel_top/") + name))});
    return out;
  }

  static void ExpectSamePlace(const Box& a, const Box& b, const std::string& what) {
    EXPECT_NEAR(a.left, b.left, 0.5f) << what << " " << a << " " << b;
    EXPECT_NEAR(a.bottom, b.bottom, 0.5f) << what << " " << a << " " << b;
    EXPECT_NEAR(a.right, b.right, 0.5f) << what << " " << a << " " << b;
    EXPECT_NEAR(a.top, b.top, 0.5f) << what << " " << a << " " << b;
  }
  static void ExpectClear(const Part& a, const Part& b) {
    EXPECT_GE(Gap(a.second, b.second), kMargin) << a.first << " " << a.second << " and " << b.first << " " << b.second;
  }
  // The pill hangs on the lower edge of its button, centred under it.
  static void ExpectPillOnButton(const Box& pill, const Box& button) {
    EXPECT_NEAR(pill.left + pill.right, button.left + button.right, 1.0f);
    EXPECT_LT(pill.bottom, button.bottom);
    EXPECT_GT(pill.top, button.bottom);
    EXPECT_LE(pill.top - button.bottom, 16);
  }
};

TEST_P(PageHeaders, EveryPageHasTheSameHeaderClearOfTheTopBarAndOfItsContent) {
  std::vector<Part> first;
  for (const Page& page : kPages) {
    SCOPED_TRACE(page.path);
    Open(page);
    ASSERT_TRUE(Active(page.path));
    const std::vector<Part> header = Header(page);
    if (first.empty()) first = header;
    for (size_t i = 0; i < header.size(); ++i) ExpectSamePlace(header[i].second, first[i].second, header[i].first);

    for (const Part& part : header)
      for (const Part& bar : TopBar()) ExpectClear(part, bar);
    for (size_t i = 0; i < header.size(); ++i)
      for (size_t j = i + 1; j < header.size(); ++j)
        if (header[i].first != "video" || header[j].first != "timer") ExpectClear(header[i], header[j]);
    ExpectPillOnButton(header[3].second, header[2].second);

    // Whatever else the page shows (its subtitle, list, card or skins) keeps clear of the header.
    engine::Node* root = Node(page.path);
    engine::Node* top = root->Find(page.header);
    std::vector<const engine::Node*> content;
    for (size_t i = 0; i < root->ChildCount(); ++i)
      if (root->Child(i) != top) content.push_back(root->Child(i));
    for (size_t i = 0; i < top->ChildCount(); ++i) {
      const std::string name = top->Child(i)->Name();
      if (name != "btn_return" && name != "ribbon" && name != "btn_video" && name != page.timer)
        content.push_back(top->Child(i));
    }
    for (const engine::Node* n : content)
      if (const std::optional<Box> box = DrawnBox(n))
        for (const Part& part : header) ExpectClear({n->Name(), *box}, part);

    TapNode(std::string(page.path) + "/" + page.header + "/btn_return");
    Wait(1.0);
    EXPECT_FALSE(Active(page.path));
  }
}

TEST_P(PageHeaders, TheMainScreenAndTheBoardKeepTheirButtonsWhereThePagesHaveThem) {
  Open(kPages[0]);
  const std::vector<Part> page = Header(kPages[0]);
  TapNode(std::string(kPages[0].path) + "/header/btn_return");
  Wait(1.0);

  ExpectSamePlace(AtRest(Node("Canvas/panel_top/btn_video")), page[2].second, "main screen video");
  ExpectSamePlace(AtRest(Node("Canvas/panel_top/txt_ads_timer")), page[3].second, "main screen timer");

  // Game 1's board, its lesson done: the board's return and video buttons; the first move's tip
  // and the combo badge that pops up over the board's corner stay off the header.
  game->Store().SetInt("LocalData_guide_game01", 1);
  game->Store().SetInt(Game1Manager::kGuideKey, 1);
  Tap(0, 100);
  Wait(1.5);
  const std::string top = "Canvas/panel_content/gamelist/top/";
  ASSERT_TRUE(Active(top + "btn_return"));
  ExpectSamePlace(AtRest(Node(top + "btn_return")), page[0].second, "board return");
  ExpectSamePlace(AtRest(Node(top + "btn_video")), page[2].second, "board video");
  ExpectSamePlace(AtRest(Node(top + "txt_timer")), page[3].second, "board timer");
  const std::string board = "Canvas/panel_content/gamelist/content/G001/";
  for (const Part& over : {Part{"tip", WorldBox(Node(board + "m_mask/tips"))},
                           Part{"combo", WorldBox(Node(board + "m_img_double"))}})
    for (size_t i : {0, 2, 3}) ExpectClear(over, page[i]);
}

INSTANTIATE_TEST_SUITE_P(BothSkins, PageHeaders, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "Daylight" : "Midnight"; });

}  // namespace
}  // namespace testing_flows
