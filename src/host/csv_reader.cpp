/*
 * Splits a CSV text into records in one forward pass. SeparatorOf can be called beforehand to
 * choose the separator from the first line; each call of Next then resumes at the stored offset,
 * reads one record and moves the offset and the line count past its line break. The two advance
 * together, so a record's line stays right across skipped lines and values that span lines. The
 * text is held as a view, so its owner must outlive the reader.
 */
#include "host/csv_reader.h"

namespace kx::host {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

char CsvReader::SeparatorOf(std::string_view text) {
  int commas = 0, semicolons = 0;
  bool quoted = false;
  for (char c : text) {
    // A doubled quote flips this twice, so the state after it is right again.
    if (c == '"') quoted = !quoted;
    else if (!quoted && (c == '\n' || c == '\r')) break;
    else if (!quoted && c == ',') ++commas;
    else if (!quoted && c == ';') ++semicolons;
  }
  return semicolons > commas ? ';' : ',';
}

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
  const char sep = separator_;
  for (;;) {
    field.clear();
    // Blanks before an opening quote are not part of the value.
    size_t start = at_;
    while (start < text_.size() && IsBlank(text_[start])) ++start;
    // Only a quote moves the position past the blanks; without one they stay in the unquoted
    // value.
    if (start < text_.size() && text_[start] == '"') at_ = start;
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
          // at_ is already past c here. A CR followed by LF is not counted, as the LF adds the
          // line on the next turn, so the pair counts once.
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
      while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
      if (at_ < text_.size() && text_[at_] != sep && text_[at_] != '\n' && text_[at_] != '\r') {
        out->error = "characters follow the closing quote of a value";
        while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') ++at_;
        if (at_ < text_.size()) endOfLine();
        out->fields.push_back(field);
        return true;
      }
    } else {
      // A quote inside a value that does not start with one is taken as it is.
      while (at_ < text_.size() && text_[at_] != sep && text_[at_] != '\n' && text_[at_] != '\r')
        field.push_back(text_[at_++]);
    }
    out->fields.push_back(field);
    // A separator at the very end goes through the loop once more, so "c," gives two fields, the
    // second empty.
    if (at_ >= text_.size()) return true;
    if (text_[at_] == sep) {
      ++at_;
      continue;
    }
    endOfLine();
    return true;
  }
}

}  // namespace kx::host
