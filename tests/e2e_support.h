// What the end-to-end tests share: running kxclients with its output captured, and demo
// practices in temporary folders (one per test, or one per test suite that only reads it).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "suite/client_db.h"
#include "suite/scratch_dir.h"

namespace kx::e2e {

// How a run of kxclients ended: its exit status (-1 when it did not exit) and its output.
struct Outcome {
  int status;
  std::string out, err;
};

// Runs `kxclients ARGS` (a shell command line) with its output in files of `dir`.
Outcome Kx(const ScratchDir& dir, const std::string& args);

// The practice folder of a scratch folder, and a demo practice made there with `options`
// ("--clients N --seed S").
std::string PracticeIn(const ScratchDir& dir);
Outcome MakeDemo(const ScratchDir& dir, const std::string& options);

// The client database of a practice folder, read-only; null, and the test failed, when it
// cannot be opened.
std::unique_ptr<ClientDb> OpenPractice(const std::string& folder);

void WriteFile(const std::string& path, const std::string& text);
// The text without its trailing blanks.
std::string Trimmed(std::string text);
// Whether `text` holds `part`.
bool Has(const std::string& text, const std::string& part);

// The text of a PDF file as its pages lay it out (pdftotext -layout).
std::string PdfText(const std::string& pdf);
// Its words with their place across the page, in points (pdftotext -bbox), and each page's
// width.
struct PdfWord {
  double xMin = 0, xMax = 0, pageWidth = 0;
  std::string text;
};
std::vector<PdfWord> PdfWords(const std::string& pdf);
// Every word of the PDF inside the page's margins: half an inch or more from the left edge, a
// quarter of an inch or more from the right one.
void ExpectWordsInsideTheMargins(const std::string& pdf);

// A fixture whose test suite shares one demo practice, made once with Suite::kDemoOptions.
template <class Suite>
class DemoPracticeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new ScratchDir;
    Outcome r = MakeDemo(*dir_, Suite::kDemoOptions);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string Data() { return PracticeIn(*dir_); }
  // `kxclients COMMAND --data PRACTICE ARGS`.
  static Outcome Run(const std::string& command, const std::string& args) {
    return Kx(*dir_, command + " --data " + Data() + " " + args);
  }
  static const ScratchDir& Dir() { return *dir_; }

 private:
  inline static ScratchDir* dir_ = nullptr;
};

}  // namespace kx::e2e
