// What a game tells the shell about itself, and the registry of the games in this build.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Node;
}

class GameList;

// What a game's board offers while it exists. The board fills in its handlers when it is created
// and clears them when it is destroyed; unset handlers are skipped.
struct BoardHandlers {
  // Restarts play on a board that is shown again; `value` is the level for a game with levels.
  std::function<void(int value)> StartNewGame;
  // The return button or the back key while this game is open; the game decides what leaving means.
  std::function<void(GameList* page)> OnClickReturnHandle;
  // The level-up dialog holds the board still while it is open (true) and lets it go on (false).
  std::function<void(bool paused)> Pause;
  // The text key of the tip shown while a prop is armed; empty when none is.
  std::function<std::string()> PropTipKey;
};

// A game's entry: filled in once by the game's folder when the program starts (docs/adding-a-game.md).
struct Game {
  int id = 0;
  // The board's template, created once under the game list and then kept.
  std::string boardTemplate;
  // The start value is a level: a board created with a non-zero one opens at that level.
  bool opensAtLevel = false;
  // Pages the game adds to the main screen: page name and template path under "Prefabs/".
  std::vector<std::pair<std::string, std::string>> pages;
  // The page request (OnClickPageButtonHandle) that opens the game from another page; "" for none.
  std::string request;
  // A page to show instead of the board when the game is started with `value` (a lesson before
  // the first game, the level choice when no level is given); "" opens the board.
  std::function<std::string(int value)> EntryPage;
  // Registers the game's component types with the template registry.
  std::function<void()> RegisterComponents;
  // Checks the game's configuration tables once they are loaded; throws engine::AssetError naming
  // the file and the bad record, which stops the start-up with that one line.
  std::function<void()> CheckContent;
  // Back to the state of a fresh start (tests play many games in one process).
  std::function<void()> ResetForTests;

  // The shared end-of-game dialog: show the final number on the game's own piece in the dialog,
  // continue the game where it ended, or open the game's result panel. Unset ones are skipped.
  std::function<void(engine::Node* piece, int number)> ShowFinishNumber;
  std::function<void()> ContinueGame;
  std::function<void()> ShowResult;
};

class Games {
 public:
  // Adds or replaces the entry of `game.id`.
  static void Register(Game game);
  // nullptr when no game of that id is in this build.
  static const Game* Find(int id);
  // The entries in the order they registered.
  static const std::vector<Game>& All();
  // The live board's handlers of game `id` (an empty set for a game without a board).
  static BoardHandlers& Board(int id);
  // The game whose page request is `name`; nullptr when none.
  static const Game* ByRequest(const std::string& name);
  // Clears every board's handlers and runs each game's own reset; the entries stay.
  static void ResetForTests();
};
