// The browser side of the page: IndexedDB behind the profile folder, the address parameters and
// the page's overlay, through small pieces of JavaScript.
#include "platform/web_page.h"

#include <emscripten.h>

#include <cstdlib>
#include <map>
#include <system_error>

namespace platform::web {
namespace {

// A profile that could not be read from storage is never written back during this visit: a fresh
// profile must not replace a saved one that was only out of reach for a moment.
EM_JS(void, MountStorage, (const char* folder), {
  const path = UTF8ToString(folder);
  const storage = Module.zorvaneStorage = {ready: false, writable: false, busy: false, again: false};
  try {
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    console.warn('zorvane: no persistent storage (' + e + '); progress is kept for this visit only');
    storage.ready = true;
    return;
  }
  FS.syncfs(true, function(error) {
    if (error) {
      console.warn('zorvane: the saved profile cannot be read (' + error + '); progress is kept for this visit only');
    } else {
      storage.writable = true;
    }
    storage.ready = true;
  });
});

EM_JS(int, StorageReady, (), {
  return Module.zorvaneStorage && Module.zorvaneStorage.ready ? 1 : 0;
});

EM_JS(void, SyncStorage, (), {
  const storage = Module.zorvaneStorage;
  if (!storage || !storage.writable) return;
  if (storage.busy) {
    storage.again = true;
    return;
  }
  storage.busy = true;
  const done = function(error) {
    if (error && !storage.warned) {
      storage.warned = true;
      console.warn('zorvane: the profile could not be saved (' + error + '); trying again at the next change');
    }
    if (storage.again) {
      storage.again = false;
      FS.syncfs(false, done);
      return;
    }
    storage.busy = false;
  };
  FS.syncfs(false, done);
});

EM_JS(char*, ReadParameter, (const char* name), {
  const value = new URLSearchParams(location.search).get(UTF8ToString(name));
  if (value === null) return 0;
  const size = lengthBytesUTF8(value) + 1;
  const text = _malloc(size);
  stringToUTF8(value, text, size);
  return text;
});

EM_JS(void, PageEvent, (const char* name, const char* detail), {
  const page = Module.zorvanePage;
  const event = UTF8ToString(name), text = UTF8ToString(detail);
  if (page && page[event]) page[event](text);
  else if (event !== 'started') console.warn('zorvane: ' + event + ' ' + text);
});

std::filesystem::path g_folder;
// Size and time of each file of the profile folder at the last copy.
using Signature = std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>>;
Signature g_saved;
bool g_scanned = false;

Signature Scan() {
  Signature files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(g_folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    files[it->path().string()] = {it->file_size(ec), it->last_write_time(ec)};
  }
  return files;
}

}  // namespace

void MountProfileStorage(const std::filesystem::path& folder) {
  g_folder = folder;
  MountStorage(folder.c_str());
}

bool ProfileStorageReady() {
  if (!StorageReady()) return false;
  if (!g_scanned) g_saved = Scan();  // what was read back needs no copy
  g_scanned = true;
  return true;
}

void SaveProfileIfChanged(bool now) {
  Signature files = Scan();
  if (!now && files == g_saved) return;
  g_saved = std::move(files);
  SyncStorage();
}

std::optional<std::string> PageParameter(const std::string& name) {
  char* value = ReadParameter(name.c_str());
  if (!value) return std::nullopt;
  std::string result(value);
  std::free(value);
  return result;
}

void ShowStarted() { PageEvent("started", ""); }
void ShowError(const std::string& message) { PageEvent("error", message.c_str()); }
void ShowWarning(const std::string& message) { PageEvent("warning", message.c_str()); }
void ShowClosed() { PageEvent("closed", ""); }

}  // namespace platform::web
