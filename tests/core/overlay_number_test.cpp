// The counting number label: the step rule, landing on the target, formats, and labels without text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/text.h"
#include "shell/overlay_number.h"

namespace {

class OverlayNumberTest : public ::testing::Test {
 protected:
  // OverlayNumber writes to the Text on its own node, so both are added to the same one.
  OverlayNumberTest() {
    text = node.AddComponent<engine::Text>();
    number = node.AddComponent<OverlayNumber>();
  }
  // The texts shown frame by frame until the label stops changing (at most `limit` frames).
  std::vector<std::string> Frames(int limit = 100) {
    std::vector<std::string> shown;
    // StartNumber moves with the count, so reaching endNumber means it has landed. The limit ends
    // the loop should a step never get there.
    for (int i = 0; i < limit && number->StartNumber() != number->endNumber; ++i) {
      number->Update(1.0f / 60);
      shown.push_back(text->GetText());
    }
    return shown;
  }

  // The two pointers below refer to components on this node and are valid only while it lives.
  engine::Node node;
  engine::Text* text = nullptr;
  OverlayNumber* number = nullptr;
};

TEST_F(OverlayNumberTest, StepIsTheCeilingOfAThirtiethAndTheLastStepLandsOnTheTarget) {
  struct Case {
    int from, to, step;
    size_t frames;
    std::string second;  // what the second frame shows ("" when it lands in one)
  };
  // The step is the distance over 30, rounded up. Rising from 0 to 45 gives 1.5, so 2, and the
  // 23rd frame is cut to 45 instead of 46. Falling rounds towards zero, so 45 to 0 moves by -1 and
  // takes 45 frames, more than the 30 a rise can need.
  const Case cases[] = {
      {0, 45, 2, 23, "4"},       // 2, 4, ..., 44, 45
      {45, 0, -1, 45, "43"},     // ceiling(-1.5) = -1
      {50, 40, 0, 1, ""},        // a drop of under 30: one frame
      {0, 300, 10, 30, "20"},    // 30 frames of 10
      {100, 70, -1, 30, "98"},   // exactly -30 is -1 per frame
      {-5, 5, 1, 10, "-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    number->SetStartNumber(c.from);
    EXPECT_EQ(text->GetText(), std::to_string(c.from));
    number->setNum(c.to);
    EXPECT_EQ(number->step, c.step);
    const auto shown = Frames();
    ASSERT_EQ(shown.size(), c.frames);
    // A count that lands in one frame has no second entry to index.
    if (c.frames > 1) {
      EXPECT_EQ(shown[1], c.second);
    }
    EXPECT_EQ(shown.back(), std::to_string(c.to));
    EXPECT_EQ(number->StartNumber(), c.to);
  }
}

TEST_F(OverlayNumberTest, CountingToAThousandUsesTheGroupedFormatOnlyFromAThousand) {
  number->m_formatString = "{0:0,00}";
  // 1000 / 30 rounds up to 34. After 29 frames the label shows 29 * 34 = 986, and the 30th lands
  // on 1000 where a full step would give 1020.
  number->setNum(1000);
  EXPECT_EQ(number->step, 34);
  const auto shown = Frames();
  ASSERT_EQ(shown.size(), 30u);
  for (size_t i = 0; i < 29; ++i) EXPECT_EQ(shown[i], std::to_string(34 * (i + 1)));  // 34 ... 986
  EXPECT_EQ(shown[28], "986");
  EXPECT_EQ(shown[29], "1,000");
}

TEST_F(OverlayNumberTest, TheSameTargetChangesNothing) {
  number->SetStartNumber(70);
  number->setNum(100);
  EXPECT_EQ(number->step, 1);
  Frames();
  // Computed again, the step would be 0, as the distance is now 0. Finding 1 shows that an
  // unchanged target returns early.
  number->setNum(100);
  EXPECT_EQ(number->step, 1);  // not recomputed
  EXPECT_TRUE(Frames().empty());
  EXPECT_EQ(text->GetText(), "100");
}

TEST_F(OverlayNumberTest, ResetAndStartNumberShowAtOnce) {
  number->m_formatString = "{0:0,00}";
  // Setting the start number moves the target along with it, so no count towards an old target
  // follows.
  number->SetStartNumber(123456);
  EXPECT_EQ(text->GetText(), "123,456");
  EXPECT_TRUE(Frames().empty());
  // Leaves a count pending, so Reset has to clear both the shown number and the target.
  number->setNum(5);
  number->Reset();
  EXPECT_EQ(number->StartNumber(), 0);
  EXPECT_EQ(number->endNumber, 0);
  EXPECT_EQ(text->GetText(), "0");
  EXPECT_TRUE(Frames().empty());
}

// setNum gives up before it stores the target or the step, so the Update that follows has nothing
// to count.
TEST(OverlayNumberNoText, WithoutATextElementSetNumDoesNothing) {
  engine::Node bare;
  auto* number = bare.AddComponent<OverlayNumber>();
  number->setNum(50);
  EXPECT_EQ(number->endNumber, 0);
  EXPECT_EQ(number->step, 0);
  number->Update(1.0f / 60);
  EXPECT_EQ(number->StartNumber(), 0);
}

// The patterns with a format shown here group by thousands and the bare "{0}" does not. Text
// around the placeholder is kept, a minus sign stays in front, 999 gets neither comma nor padding,
// and 100000 gets no leading comma.
TEST(OverlayNumberFormat, PlainAndGroupedPatterns) {
  EXPECT_EQ(OverlayNumber::Format("{0}", 1234567), "1234567");
  EXPECT_EQ(OverlayNumber::Format("{0:0,00}", 1234567), "1,234,567");
  EXPECT_EQ(OverlayNumber::Format("{0:#,0}", 1000), "1,000");
  EXPECT_EQ(OverlayNumber::Format("{0:N0}", -12345), "-12,345");
  EXPECT_EQ(OverlayNumber::Format("x{0:0,00}!", 999), "x999!");
  EXPECT_EQ(OverlayNumber::Format("{0:0,00}", 100000), "100,000");
}

}  // namespace
