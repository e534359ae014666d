// Decimal text to float: the grammar checked here, the conversion by strtof on the checked span.
#include "platform/number_text.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (Lower(text[i]) != word[i]) return false;
  return true;
}

std::size_t Digits(std::string_view text, std::size_t at) {
  std::size_t n = 0;
  while (at + n < text.size() && IsDigit(text[at + n])) ++n;
  return n;
}

// Length of the number at the start of `text` under the grammar above; 0 when there is none.
std::size_t NumberLength(std::string_view text) {
  std::size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
  const std::string_view rest = text.substr(at);
  if (StartsWithNoCase(rest, "infinity")) return at + 8;
  if (StartsWithNoCase(rest, "inf")) return at + 3;
  if (StartsWithNoCase(rest, "nan")) {
    at += 3;
    if (at < text.size() && text[at] == '(') {
      const std::size_t close = text.find(')', at);
      if (close != std::string_view::npos) return close + 1;
    }
    return at;
  }
  const std::size_t whole = Digits(text, at);
  at += whole;
  std::size_t fraction = 0;
  if (at < text.size() && text[at] == '.') {
    fraction = Digits(text, at + 1);
    if (whole + fraction > 0) at += 1 + fraction;
  }
  if (whole + fraction == 0) return 0;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t sign = at + 1 < text.size() && (text[at + 1] == '+' || text[at + 1] == '-') ? 1 : 0;
    if (const std::size_t exponent = Digits(text, at + 1 + sign); exponent > 0) at += 1 + sign + exponent;
  }
  return at;
}

}  // namespace

std::size_t ParseFloat(std::string_view text, float* value) {
  const std::size_t length = NumberLength(text);
  if (length == 0) return 0;
  // The program keeps the C locale, so strtof's decimal point is '.'.
  const std::string number(text.substr(0, length));
  errno = 0;
  const float parsed = std::strtof(number.c_str(), nullptr);
  if (errno == ERANGE) return 0;
  *value = parsed;
  return length;
}

}  // namespace platform
