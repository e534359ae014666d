// The web page around the browser build: the profile's persistent storage, the page's address
// parameters and what the page shows around the canvas (loading, errors, the closed game).
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace platform::web {

// Mounts the browser's persistent storage (IndexedDB) at `folder` and starts reading what an
// earlier visit kept there; the game may open its profile once ProfileStorageReady() says so.
// Where the browser keeps nothing (storage refused), the folder still works for this visit only.
void MountProfileStorage(const std::filesystem::path& folder);
bool ProfileStorageReady();

// Copies the files of the profile folder to persistent storage when any changed since the last
// copy: called after each frame's commit, so a closed tab loses at most the last frame. A copy
// still under way is followed by one more when it ends. `now` forces a copy (pause, quit).
void SaveProfileIfChanged(bool now = false);

// The value of a parameter of the page's address (?lang=22&now=...), if present.
std::optional<std::string> PageParameter(const std::string& name);

// The page's overlay: the loading bar goes once the game has drawn its first frame; an error
// stops the game with its message on the page, a warning goes to the browser's console.
void ShowStarted();
void ShowError(const std::string& message);
void ShowWarning(const std::string& message);
void ShowClosed();

}  // namespace platform::web
