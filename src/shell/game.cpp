// The registry of the games in this build.
#include "shell/game.h"

#include <algorithm>
#include <map>

namespace {

// A function-local static is built on first use, so registration works from static initialisers in
// whatever order they run.
std::vector<Game>& Entries() {
  static std::vector<Game> entries;
  return entries;
}

std::map<int, BoardHandlers>& Boards() {
  static std::map<int, BoardHandlers> boards;
  return boards;
}

}  // namespace

void Games::Register(Game game) {
  auto& all = Entries();
  auto same = std::find_if(all.begin(), all.end(), [&](const Game& g) { return g.id == game.id; });
  // Replacing in place keeps the game's position in All(); appending may reallocate and so
  // invalidate pointers that Find returned earlier.
  if (same != all.end()) *same = std::move(game);
  else all.push_back(std::move(game));
}

const Game* Games::Find(int id) {
  for (const Game& g : Entries())
    if (g.id == id) return &g;
  return nullptr;
}

const std::vector<Game>& Games::All() { return Entries(); }

// An unknown id gets an empty set inserted, so callers test the handler, not the result.
BoardHandlers& Games::Board(int id) { return Boards()[id]; }

const Game* Games::ByRequest(const std::string& name) {
  if (name.empty()) return nullptr;
  for (const Game& g : Entries())
    if (g.request == name) return &g;
  return nullptr;
}

void Games::ResetForTests() {
  Boards().clear();
  for (const Game& g : Entries())
    if (g.ResetForTests) g.ResetForTests();
}
