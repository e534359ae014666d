// zorvane-levels refuses bad input with one clear line and exit code 1, and checks good tables.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Runs the level tool as a child process through the shell and judges it by its exit code and
// printed text alone. Row builds a table of one level, the fixture's Table writes it into a folder
// kept for the running test, and Tool takes the path on its command line and hands back a ToolRun.
// Good tables must give code 0, while refused or undecided ones must give 1 together with a
// message that names the cause.
struct ToolRun {
  int code;
  std::string output;
};

// The arguments reach the shell unquoted, so paths in them must hold no spaces. Joining stderr to
// stdout lets the tests find error lines in output.
ToolRun Tool(const std::string& args) {
  const std::string command = std::string(ZORVANE_LEVELS_TOOL) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[512];
  while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
  const int status = pipe ? pclose(pipe) : -1;
  // A tool ended by a signal gives -1, which matches neither the 0 nor the 1 the tests expect.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class LevelsTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("zorvane-levels-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run left, since TearDown would not have run then.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Table(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // tool opens the path.
    std::ofstream(path) << text;
    return path;
  }
  std::filesystem::path dir_;
};

// A level table of one row.
std::string Row(int rows, int cols, int target, const std::string& maps) {
  return "[{\"ID\": 7, \"Next\": 7, \"Level\": 1, \"G003\": 301, \"Row\": " + std::to_string(rows) +
         ", \"Col\": " + std::to_string(cols) + ", \"Target\": " + std::to_string(target) + ", \"Maps\": \"" + maps +
         "\", \"Award\": 20}]";
}

TEST_F(LevelsTool, CheckRefusesBadBoardsWithOneLineAndExitOne) {
  struct Case {
    std::string table, says;
  };
  // A cell is colour then order, and order 0 marks an end point: the first map has three [1,0]
  // cells. The 20 x 20 table is also short of cells, yet its message must be about size.
  const std::vector<Case> cases = {
      {Row(2, 3, 1, "[[1,0],[1,1],[1,0],[1,0],[1,2],[1,3]]"), "level 7: colour 1 has 3 end points; every colour needs exactly two"},
      {Row(2, 3, 2, "[[1,0],[1,1],[1,2],[2,0],[1,3],[1,0]]"), "level 7: colour 2 has 1 end points; every colour needs exactly two"},
      {Row(20, 20, 1, "[[1,0]]"), "level 7: board 20 x 20 is larger than the tool supports"},
      {Row(2, 3, 1, "[[1,0],[1,1]]"), "level 7: map has 2 cells, not Row x Col = 6"},
      {"{\"ID\": 7}", "is not one JSON array"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Tool("check " + Table("levels.json", c.table));
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

TEST_F(LevelsTool, CheckCountsAndNamesALevelWithSeveralSolutions) {
  // A lone colour from corner to corner of 3 x 3 can wind two ways.
  const ToolRun several = Tool("check " + Table("levels.json", Row(3, 3, 1, "[[1,0],[1,1],[1,2],[1,5],[1,4],[1,3],[1,6],[1,7],[1,0]]")));
  // The stored path snakes along the rows; a snake along the columns joins the same two corners.
  EXPECT_EQ(several.code, 1);
  EXPECT_NE(several.output.find("level 7: several solutions"), std::string::npos) << several.output;
  // One colour round a 2 x 3 board: only one way.
  const ToolRun unique = Tool("check " + Table("levels.json", Row(2, 3, 1, "[[1,0],[1,1],[1,2],[1,0],[1,4],[1,3]]")));
  // The end points are the two left cells. Joining them directly leaves four cells empty, so that
  // does not count as a second solution.
  EXPECT_EQ(unique.code, 0) << unique.output;
  // A state limit too small to decide is a failure, never a pass.
  const ToolRun undecided = Tool("check " + std::string(ZORVANE_TEST_ASSETS) + "/Config/G00301.json --limit 5");
  EXPECT_EQ(undecided.code, 1);
  EXPECT_NE(undecided.output.find(": undecided"), std::string::npos) << undecided.output;
}

TEST_F(LevelsTool, GenerateRefusesFilesItCannotWriteAndBoardsTooLarge) {
  const std::string missing = (dir_ / "no-such-folder" / "G00301.json").string();
  const ToolRun unwritable = Tool("generate --levels " + missing + " --categories " + (dir_ / "G003.json").string());
  EXPECT_EQ(unwritable.code, 1);
  EXPECT_NE(unwritable.output.find("cannot write " + missing), std::string::npos) << unwritable.output;

  const ToolRun large = Tool("one --size 20");
  EXPECT_EQ(large.code, 1);
  EXPECT_NE(large.output.find("board 20 x 20 is larger than the tool supports"), std::string::npos) << large.output;

  const ToolRun one = Tool("one --size 6 --seed 4");
  EXPECT_EQ(one.code, 0) << one.output;
  // Only the first 42 characters are compared; anything printed after them may differ between
  // runs.
  EXPECT_EQ(Tool("one --size 6 --seed 4").output.substr(0, 42), one.output.substr(0, 42)) << "the same seed, the same board";
}

}  // namespace
