// The records of a CSV text (RFC 4180): fields separated by commas (or semicolons, as
// spreadsheets set to French write them), records by line breaks (CR LF, LF or CR); a field in
// double quotes may hold separators, line breaks and doubled quotes, and blanks around its
// quotes are not part of it. Bytes are passed through as they are (no character set is
// assumed).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kx::host {

struct CsvRecord {
  int line = 0;                     // the line the record starts on (the first line is 1)
  std::vector<std::string> fields;
  std::string error;                // why the record is malformed; empty when it is not
};

class CsvReader {
 public:
  explicit CsvReader(std::string_view text, char separator = ',')
      : text_(text), separator_(separator) {}
  // The separator a file uses, from its first line: a semicolon when that line (outside
  // quotes) holds more semicolons than commas, else a comma.
  static char SeparatorOf(std::string_view text);
  // The next record; false at the end of the text. Lines holding nothing are skipped.
  // A malformed record comes with its error: after text that follows a closing quote, reading
  // goes on at the next line; a quote never closed takes the rest of the text.
  bool Next(CsvRecord* out);

 private:
  std::string_view text_;
  char separator_;
  size_t at_ = 0;
  int line_ = 1;
};

}  // namespace kx::host
