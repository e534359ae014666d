// Opening a profile file of any content: it is refused, and then left exactly as it was, or it
// opens, keeps what it holds through a write, and opens again.
#include <unistd.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "fuzz_check.h"
#include "platform/settings_store.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
  static const fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / ("zorvane-fuzz-profile-" + std::to_string(::getpid()));
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Floats by their bits, so that a stored NaN compares equal to itself.
using Rows = std::map<std::string, std::tuple<int, int, std::uint32_t, std::string>>;

Rows RowsOf(const platform::SettingsStore& store) {
  Rows rows;
  for (const auto& e : store.Entries())
    rows[e.key] = {static_cast<int>(e.kind), e.intValue, std::bit_cast<std::uint32_t>(e.floatValue), e.textValue};
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path file = Folder() / "prefs.sqlite";
  for (const char* extra : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + extra);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(file, std::ios::binary) << bytes;

  Rows before;
  try {
    std::unique_ptr<platform::SettingsStore> store = platform::OpenSqliteStore(file);
    before = RowsOf(*store);
    store->SetInt("LocalData_Diamond", 4321);
    store->SetString("LocalData_SkinData", "0,2");
    store->Commit();
  } catch (const platform::StoreError&) {
    FUZZ_CHECK(Read(file) == bytes);
    return 0;
  }
  // A file the store has written to opens again, with what it held and what was written.
  std::unique_ptr<platform::SettingsStore> again;
  try {
    again = platform::OpenSqliteStore(file);
  } catch (const platform::StoreError& e) {
    std::fprintf(stderr, "reopening: %s\n", e.what());
    FUZZ_CHECK(!"a profile the store wrote opens again");
  }
  FUZZ_CHECK(again->GetInt("LocalData_Diamond", 0) == 4321);
  FUZZ_CHECK(again->GetString("LocalData_SkinData", "") == "0,2");
  Rows after = RowsOf(*again);
  before.erase("LocalData_Diamond");
  before.erase("LocalData_SkinData");
  after.erase("LocalData_Diamond");
  after.erase("LocalData_SkinData");
  FUZZ_CHECK(before == after);
  return 0;
}
