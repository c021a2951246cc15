/*
 * Converts between key codes and their names, both ways through one table. The table is built on
 * first use and lives until the program ends, so the views KeyName returns stay valid after the
 * call.
 */
#include "engine/input/KeyCode.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr int Index(KeyCode key) { return static_cast<int>(key); }

constexpr std::pair<KeyCode, std::string_view> kNamedKeys[] = {
    {KeyCode::Escape, "Escape"},
    {KeyCode::Space, "Space"},
    {KeyCode::Return, "Return"},
    {KeyCode::Tab, "Tab"},
    {KeyCode::Backspace, "Backspace"},
    {KeyCode::Delete, "Delete"},
    {KeyCode::Insert, "Insert"},
    {KeyCode::Home, "Home"},
    {KeyCode::End, "End"},
    {KeyCode::PageUp, "PageUp"},
    {KeyCode::PageDown, "PageDown"},
    {KeyCode::UpArrow, "UpArrow"},
    {KeyCode::DownArrow, "DownArrow"},
    {KeyCode::LeftArrow, "LeftArrow"},
    {KeyCode::RightArrow, "RightArrow"},
    {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::RightShift, "RightShift"},
    {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::RightControl, "RightControl"},
    {KeyCode::LeftAlt, "LeftAlt"},
    {KeyCode::RightAlt, "RightAlt"},
    {KeyCode::Minus, "Minus"},
    {KeyCode::Equals, "Equals"},
    {KeyCode::Comma, "Comma"},
    {KeyCode::Period, "Period"},
    {KeyCode::Slash, "Slash"},
};

// Every key's name, indexed by its code; built once.
const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = [] {
    // Slash has to stay the last enumerator: it sets the table's size, and a key added after it
    // would be written past the end. A key that no step below names keeps "None".
    std::vector<std::string> n(Index(KeyCode::Slash) + 1, "None");
    for (int i = 0; i < 26; ++i) n[Index(KeyCode::A) + i] = std::string(1, static_cast<char>('A' + i));
    // Digit0 + 7 is named "7", not "Digit7".
    for (int i = 0; i < 10; ++i) n[Index(KeyCode::Digit0) + i] = std::string(1, static_cast<char>('0' + i));
    for (int i = 0; i < 12; ++i) n[Index(KeyCode::F1) + i] = "F" + std::to_string(i + 1);
    for (const auto& [key, name] : kNamedKeys) {
      n[Index(key)] = std::string(name);
    }
    return n;
  }();
  return names;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // The size test comes first because this form of std::equal reads as many characters from b as a
  // holds.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: passing tolower a negative char other than EOF is undefined
           // behaviour.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string_view KeyName(KeyCode key) {
  const auto& names = Names();
  const int i = Index(key);
  if (i < 0 || i >= static_cast<int>(names.size())) return "None";
  return names[i];
}

std::optional<KeyCode> KeyFromName(std::string_view name) {
  const auto& names = Names();
  // Starts at 1 to skip the "None" at code 0, so that word does not name the empty key.
  for (int i = 1; i < static_cast<int>(names.size()); ++i) {
    if (EqualsIgnoringCase(names[i], name)) return static_cast<KeyCode>(i);
  }
  return std::nullopt;
}

}  // namespace engine
