// Filter expressions as typed by a user or stored in a setup block.
#include <cmath>
#include <string>

#include "clist/filters/exp_eval.h"
#include "fuzz_entries.h"

namespace kx::fuzz {
namespace {

// Field values from the name: some references have none, the others a value of their own.
class Fields : public clist::ExpEval {
 public:
  int FieldValue(const char* name, double* value) override {
    unsigned h = 0;
    for (const char* p = name; *p; ++p) h = h * 31 + static_cast<unsigned char>(*p);
    if (h % 5 == 0) return -1;
    *value = double(int(h % 2001) - 1000) / 8;
    return 0;
  }
};

}  // namespace

int Expression(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));
  for (bool run : {false, true}) {
    Fields eval;
    double result = 1;
    int where = -1;
    int error = eval.Evaluate(text.c_str(), run ? &result : nullptr, &where);
    Expect(error >= 0 && error < 100, "an error code out of range");
    Expect(where >= 0 && size_t(where) <= text.size(), "an error position outside the text");
    if (run) Expect(error == 0 || result == 0, "a value after an error");
    if (run && error == 0) Expect(!std::isnan(result), "a result that is not a number");
  }
  return 0;
}

}  // namespace kx::fuzz
