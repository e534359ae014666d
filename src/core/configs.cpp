// Loading the configuration tables: each file is a JSON array of records filled member by name.
#include "core/configs.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/resources.h"

namespace {

using nlohmann::json;

// Fills the game's configuration tables from JSON files, using a list of member names and member
// pointers for each record type. LoadTable reads the text, Configs::GetJsonArray parses and checks
// it, ReadRecord copies the listed members into a record, and the finished records go into the
// table. Malformed text, a wrong type or a number out of range ends the load with an AssetError
// that names the file. The tables belong to Configs and are shared, so code that looks something
// up needs the matching load to have run first.
template <class T>
struct Field {
  const char* name;
  // Exactly one of the two pointers is set, by Int or Text below; ReadRecord takes a non-null
  // number to mean an integer member and otherwise writes through text.
  int T::*number = nullptr;
  std::string T::*text = nullptr;
};

template <class T>
Field<T> Int(const char* name, int T::*member) {
  return {name, member, nullptr};
}
template <class T>
Field<T> Text(const char* name, std::string T::*member) {
  return {name, nullptr, member};
}

// Declared without a general body, so a record type with no list of its own fails to build. Each
// list is made once, on the first call. A member left out of its list is never read from the file
// and keeps its default, and the names must match the JSON spelling exactly.
template <class T>
const std::vector<Field<T>>& Fields();

template <>
const std::vector<Field<TPlayer>>& Fields() {
  using R = TPlayer;
  static const std::vector<Field<R>> f{Int("ID", &R::ID), Int("Lv", &R::Lv), Int("Exp", &R::Exp),
                                       Int("Item", &R::Item)};
  return f;
}
template <>
const std::vector<Field<TLife>>& Fields() {
  using R = TLife;
  static const std::vector<Field<R>> f{Int("ID", &R::ID), Int("Number", &R::Number), Int("Percent", &R::Percent)};
  return f;
}
template <>
const std::vector<Field<TAchive>>& Fields() {
  using R = TAchive;
  static const std::vector<Field<R>> f{Int("ID", &R::ID),       Int("Type", &R::Type),    Int("Next", &R::Next),
                                       Int("Value", &R::Value), Int("Item", &R::Item),    Text("Title", &R::Title),
                                       Text("Desc", &R::Desc)};
  return f;
}
template <>
const std::vector<Field<TTask>>& Fields() {
  using R = TTask;
  static const std::vector<Field<R>> f{Int("ID", &R::ID), Int("Value", &R::Value), Int("Item", &R::Item),
                                       Text("Desc", &R::Desc)};
  return f;
}
template <>
const std::vector<Field<TActivity>>& Fields() {
  using R = TActivity;
  static const std::vector<Field<R>> f{Int("ID", &R::ID), Int("Item", &R::Item), Text("Desc", &R::Desc)};
  return f;
}
template <>
const std::vector<Field<TSound>>& Fields() {
  using R = TSound;
  // The ID is text here, unlike in most of the tables, because AudioManager::PlayEffect finds a
  // sound by name.
  static const std::vector<Field<R>> f{Text("ID", &R::ID), Int("Type", &R::Type), Text("Path", &R::Path)};
  return f;
}
template <>
const std::vector<Field<TLanguage>>& Fields() {
  using R = TLanguage;
  static const std::vector<Field<R>> f{Text("ID", &R::ID),       Text("L_ZH_CN", &R::L_ZH_CN),
                                       Text("L_ZH_TW", &R::L_ZH_TW), Text("L_EN", &R::L_EN),
                                       Text("L_ID", &R::L_ID),   Text("L_HI", &R::L_HI),
                                       Text("L_PT", &R::L_PT),   Text("L_JP", &R::L_JP),
                                       Text("L_RU", &R::L_RU)};
  return f;
}
template <>
const std::vector<Field<G3CateroryModel>>& Fields() {
  using R = G3CateroryModel;
  static const std::vector<Field<R>> f{Int("ID", &R::ID), Int("Lv", &R::Lv), Int("Star", &R::Star),
                                       Int("Count", &R::Count), Text("Lang", &R::Lang)};
  return f;
}
template <>
const std::vector<Field<LevelModel>>& Fields() {
  using R = LevelModel;
  static const std::vector<Field<R>> f{Int("ID", &R::ID),     Int("Next", &R::Next),     Int("Level", &R::Level),
                                       Int("G003", &R::G003), Int("Row", &R::Row),       Int("Col", &R::Col),
                                       Int("Target", &R::Target), Text("Maps", &R::Maps), Int("Award", &R::Award)};
  return f;
}

std::string Where(std::size_t index, const char* member) {
  // Counted from 1 for people reading the message: array element 0 is reported as record 1.
  return "record " + std::to_string(index + 1) + ": member \"" + member + "\"";
}

int ReadInt(const json& value, std::size_t index, const char* member, const std::string& file) {
  // The parser stores non-negative whole numbers as unsigned, and these are tested first because
  // is_number_integer accepts them too: 18446744073709551615 read as int64 would come out as -1
  // and pass the range check. So 3000000000 is refused for exceeding 2147483647, -5 takes the
  // signed branch, and 5.0 is a floating-point value that fits neither branch and is refused as
  // well.
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)) return value.get<int>();
  } else if (value.is_number_integer()) {
    auto v = value.get<std::int64_t>();
    if (v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
  }
  throw engine::AssetError(file, Where(index, member) + " is not a 32-bit integer");
}

template <class T>
T ReadRecord(const json& object, std::size_t index, const std::string& file) {
  if (!object.is_object()) throw engine::AssetError(file, "record " + std::to_string(index + 1) + " is not an object");
  T record;
  for (const Field<T>& field : Fields<T>()) {
    auto it = object.find(field.name);
    // An explicit null is treated like a missing member, so it raises no type error.
    if (it == object.end() || it->is_null()) continue;  // absent: keeps its default
    if (field.number) {
      record.*field.number = ReadInt(*it, index, field.name, file);
    } else {
      if (!it->is_string()) throw engine::AssetError(file, Where(index, field.name) + " is not a text");
      record.*field.text = it->template get<std::string>();
    }
  }
  return record;
}

template <class T>
void LoadTable(ConfigTable<T>& table, std::string_view path) {
  // Emptied first, so a reload does not mix old and new records. If reading or parsing then
  // throws, the table stays empty.
  table.Clear();
  engine::Resources& resources = engine::Engine::Current().GetResources();
  const std::string text = resources.LoadText(path);
  auto located = resources.Locate(path);
  // For error messages only: the real path when the resource can be located, otherwise the
  // resource name.
  const std::string file = located ? located->string() : std::string(path);
  // The whole array is parsed and checked before the first Put, so a bad record late in the file
  // cannot leave the table half filled.
  for (T& record : Configs::GetJsonArray<T>(text, file)) table.Put(std::move(record));
}

}  // namespace

template <class T>
std::vector<T> Configs::GetJsonArray(const std::string& json, const std::string& file) {
  std::string_view body = json;
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);  // editors' byte-order mark
  nlohmann::json wrapper;
  try {
    // The text becomes the value of one member: [{"ID":1}] turns into { "Array": [{"ID":1}]}. The
    // wrapper puts 11 characters in front, so a parse error here would give a position 11 too
    // high.
    wrapper = nlohmann::json::parse("{ \"Array\": " + std::string(body) + "}");
  } catch (const nlohmann::json::parse_error&) {
    // Report the position in the file itself, not in the wrapped text.
    try {
      // Parsed again only for the exception, whose position fits the text without the wrapper; the
      // value itself is dropped.
      nlohmann::json alone = nlohmann::json::parse(body);
      (void)alone;
    } catch (const nlohmann::json::parse_error& e) {
      throw engine::AssetError(file, std::string("malformed JSON: ") + e.what());
    }
    // Reached only when the text parses on its own but not inside the wrapper.
    throw engine::AssetError(file, "malformed JSON");
  }
  const nlohmann::json& array = wrapper["Array"];
  // A file holding a single object or a bare value is valid JSON but is turned away here.
  if (!array.is_array()) throw engine::AssetError(file, "not a JSON array of records");
  Wrapper<T> parsed;
  parsed.Array.reserve(array.size());
  for (std::size_t i = 0; i < array.size(); ++i) parsed.Array.push_back(ReadRecord<T>(array[i], i, file));
  // A member of a local object is not moved on return by itself; without std::move all the records
  // would be copied.
  return std::move(parsed.Array);
}

// The template's body is visible only in this source file, so other files can link only to the
// types instantiated here. A new record type needs a line here as well as its Fields list.
template std::vector<TPlayer> Configs::GetJsonArray<TPlayer>(const std::string&, const std::string&);
template std::vector<TLife> Configs::GetJsonArray<TLife>(const std::string&, const std::string&);
template std::vector<TAchive> Configs::GetJsonArray<TAchive>(const std::string&, const std::string&);
template std::vector<TTask> Configs::GetJsonArray<TTask>(const std::string&, const std::string&);
template std::vector<TActivity> Configs::GetJsonArray<TActivity>(const std::string&, const std::string&);
template std::vector<TSound> Configs::GetJsonArray<TSound>(const std::string&, const std::string&);
template std::vector<TLanguage> Configs::GetJsonArray<TLanguage>(const std::string&, const std::string&);
template std::vector<G3CateroryModel> Configs::GetJsonArray<G3CateroryModel>(const std::string&,
                                                                             const std::string&);
template std::vector<LevelModel> Configs::GetJsonArray<LevelModel>(const std::string&, const std::string&);

// Each call fills its own table, and an exception from one leaves the tables after it as they
// were.
void Configs::LoadConfig() {
  LoadPlayers();
  LoadLifes();
  LoadLifes2();
  LoadAchives();
  LoadTasks();
  LoadActivity();
  LoadSound();
  LoadLanguage();
  LoadG003();
  LoadG00301();
}

void Configs::LoadPlayers() { LoadTable(TPlayers, "Config/Player"); }
void Configs::LoadLifes() { LoadTable(TLifes, "Config/Life"); }
void Configs::LoadLifes2() { LoadTable(TLifes2, "Config/Life2"); }
void Configs::LoadAchives() { LoadTable(TAchives, "Config/Achive"); }
void Configs::LoadTasks() { LoadTable(TTasks, "Config/Task"); }
void Configs::LoadActivity() { LoadTable(TActivitys, "Config/Activity"); }
void Configs::LoadSound() { LoadTable(TSounds, "Config/Sound"); }
// A column the game shows that no record has would leave every label of that language blank:
// the table is refused instead (a single missing key keeps its fallback text).
void Configs::LoadLanguage() {
  // Loaded before the column check, so text that does not parse or is not an array has already
  // been reported with its file name.
  LoadTable(TLanguages, "Config/Language");
  engine::Resources& resources = engine::Engine::Current().GetResources();
  auto located = resources.Locate("Config/Language");
  const std::string file = located ? located->string() : std::string("Config/Language");
  const std::string text = resources.LoadText("Config/Language");
  std::string_view body = text;
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  // The raw rows are parsed again because a filled record no longer shows whether a column was
  // absent or just kept its default.
  const json rows = json::parse(body);
  // L_ZH_TW and L_HI are read into the records too but are not demanded here.
  for (const char* column : {"L_ZH_CN", "L_EN", "L_ID", "L_PT", "L_JP", "L_RU"}) {
    // One record with the column is enough, and only the key counts: a null value passes.
    const bool present = std::any_of(rows.begin(), rows.end(), [column](const json& r) { return r.is_object() && r.contains(column); });
    // An empty array has no columns at all; the second test lets it through as an empty table.
    if (!present && !rows.empty()) throw engine::AssetError(file, std::string("no record has the language column \"") + column + "\"");
  }
}
void Configs::LoadG003() { LoadTable(_G3CateroryModel, "Config/G003"); }
void Configs::LoadG00301() { LoadTable(TG00301, "Config/G00301"); }

// Has to name every table that LoadConfig fills; one left out would carry its records from one
// test into the next.
void Configs::ResetForTests() {
  TPlayers.Clear();
  TLifes.Clear();
  TLifes2.Clear();
  TAchives.Clear();
  TTasks.Clear();
  TActivitys.Clear();
  TSounds.Clear();
  TLanguages.Clear();
  _G3CateroryModel.Clear();
  TG00301.Clear();
}
