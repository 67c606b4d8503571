// The page-field source of a client's computed pages, read through the suite's page reader:
// each page is sought once for the fields asked of it in a row, and a field's text becomes
// its leading decimal number (0 when it has none).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "clist/filters/page_field_source.h"
#include "suite/pages.h"

namespace kx::clist {

class PageReaderSource : public PageFieldSource {
 public:
  PageReaderSource(ClientDb& db, int plan, int year);

  // The client whose pages are read from now on; false when nothing was computed for it
  // (every field is then absent).
  bool SetClient(int32_t fileId, int32_t client);
  std::optional<double> PageField(const char* page, int32_t field) override;

 private:
  PQPageRdr reader_;
  int year_;
  bool started_ = false;
  std::string page_;  // the page last sought (normal form), and whether it was there
  bool pageFound_ = false;
};

// The leading decimal number of a text, as the page values are read: blanks, an optional sign,
// digits with at most one decimal point, an optional exponent; 0 when the text starts with
// none of these. Never hexadecimal, infinite or NaN; independent of the locale.
double LeadingDecimal(std::string_view text);

}  // namespace kx::clist
