#include "host/csv_reader.h"

namespace kx::host {

bool CsvReader::Next(CsvRecord* out) {
  // Skips empty lines.
  while (at_ < text_.size() && (text_[at_] == '\n' || text_[at_] == '\r')) {
    if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++at_;
    ++at_;
    ++line_;
  }
  if (at_ >= text_.size()) return false;
  *out = CsvRecord();
  out->line = line_;
  std::string field;
  auto endOfLine = [&]() {
    if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++at_;
    ++at_;
    ++line_;
  };
  for (;;) {
    field.clear();
    if (at_ < text_.size() && text_[at_] == '"') {
      ++at_;
      bool closed = false;
      while (at_ < text_.size()) {
        char c = text_[at_++];
        if (c == '"') {
          if (at_ < text_.size() && text_[at_] == '"') {
            field.push_back('"');
            ++at_;
          } else {
            closed = true;
            break;
          }
        } else {
          if (c == '\n' || (c == '\r' && !(at_ < text_.size() && text_[at_] == '\n'))) ++line_;
          field.push_back(c);
        }
      }
      if (!closed) {
        // Every line after the quote was taken into the value: say so, as they hold no rows.
        out->error = "a quoted value is not closed: the rest of the file was read into it, so "
                     "no row after this line was read";
        out->fields.push_back(field);
        return true;
      }
      if (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\n' && text_[at_] != '\r') {
        out->error = "characters follow the closing quote of a value";
        while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') ++at_;
        if (at_ < text_.size()) endOfLine();
        out->fields.push_back(field);
        return true;
      }
    } else {
      // A quote inside a value that does not start with one is taken as it is.
      while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\n' && text_[at_] != '\r')
        field.push_back(text_[at_++]);
    }
    out->fields.push_back(field);
    if (at_ >= text_.size()) return true;
    if (text_[at_] == ',') {
      ++at_;
      continue;
    }
    endOfLine();
    return true;
  }
}

}  // namespace kx::host
