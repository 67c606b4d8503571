/*
 * Serves field values from the page reader for one client at a time. SetClient must succeed before
 * PageField gives anything; PageField then seeks a page only when its code differs from the last
 * one, and LeadingDecimal turns the field's text into a number.
 */
#include "clist/filters/page_reader_source.h"

#include <charconv>
#include <limits>

namespace kx::clist {

PageReaderSource::PageReaderSource(ClientDb& db, int plan, int year)
    : reader_(db, plan), year_(year) {}

bool PageReaderSource::SetClient(int32_t fileId, int32_t client) {
  int status = 0;
  // Forgetting the page forces a new seek, even if the next client is asked for the same code.
  page_.clear();
  pageFound_ = false;
  started_ = reader_.StartClient(fileId, client, year_, &status);
  return started_;
}

std::optional<double> PageReaderSource::PageField(const char* page, int32_t field) {
  if (!started_ || !page) return std::nullopt;
  std::string code = PQPageRdr::PageCode(std::string_view(page).substr(0, 3));
  if (code.empty()) return std::nullopt;
  if (code != page_) {
    int status = 0;
    // Remembered before the outcome is known, so a missing page is not sought again for each of
    // its fields.
    page_ = code;
    pageFound_ = reader_.SeekPage(code, 0, 0, &status);
  }
  std::string text;
  if (!pageFound_ || !reader_.GetField(field, &text, 0)) return std::nullopt;
  return LeadingDecimal(text);
}

double LeadingDecimal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // The sign is taken here because std::from_chars does not accept a leading plus.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  size_t start = i, digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return 0;
  // An exponent counts only when digits follow it.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // j looks ahead and i moves only if a digit is found: "7e+" stays 7, while "2E-2" is taken
    // whole.
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
      i = j;
    }
  }
  double value = 0;
  auto [end, ec] = std::from_chars(text.data() + start, text.data() + i, value,
                                   std::chars_format::general);
  // from_chars leaves value unchanged in this case, so the size is judged from the text: "1e-999"
  // becomes 0 and "1e999" the largest double.
  if (ec == std::errc::result_out_of_range) {
    // Beyond a double: tiny (a negative exponent, or no whole part) reads as 0, huge as the
    // largest value.
    std::string_view number = text.substr(start, i - start);
    size_t wholeEnd = number.find_first_of(".eE");
    std::string_view whole = number.substr(0, wholeEnd);
    bool tiny = number.find("e-") != std::string_view::npos ||
                number.find("E-") != std::string_view::npos ||
                whole.find_first_not_of('0') == std::string_view::npos;
    value = tiny ? 0 : std::numeric_limits<double>::max();
  } else if (ec != std::errc() || end != text.data() + i) {
    return 0;
  }
  return negative ? -value : value;
}

}  // namespace kx::clist
