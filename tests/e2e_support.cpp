/*
 * Runs the kxclients binary through the shell and hands the end-to-end tests what it printed.
 * MakeDemo and the tests' other runs go through Kx, which leaves the output in out.txt and err.txt
 * of the scratch folder; a later run there overwrites both, so an Outcome carries its own copy.
 * The PDF helpers read the output of pdftotext instead, and the margin check is built on the word
 * list.
 */
#include "e2e_support.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "suite/command_output.h"

namespace kx::e2e {

Outcome Kx(const ScratchDir& dir, const std::string& args) {
  // The arguments reach the shell as they stand, so a caller must quote a path with blanks itself.
  std::string cmd = std::string(KXCLIENTS_PATH) + " " + args + " >" + dir.File("out.txt") +
                    " 2>" + dir.File("err.txt");
  int rc = std::system(cmd.c_str());
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, FileBytes(dir.File("out.txt")),
          FileBytes(dir.File("err.txt"))};
}

std::string PracticeIn(const ScratchDir& dir) { return dir.File("practice"); }

Outcome MakeDemo(const ScratchDir& dir, const std::string& options) {
  return Kx(dir, "demo --data " + PracticeIn(dir) + " " + options);
}

std::unique_ptr<ClientDb> OpenPractice(const std::string& folder) {
  std::string error;
  auto db = ClientDb::Open(ClientDb::PathInFolder(folder), ClientDb::Mode::kReadOnly, &error);
  EXPECT_TRUE(db) << error;
  return db;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

namespace {

// The value of attribute `name` in an element's text.
double Attribute(const std::string& element, const std::string& name) {
  // The leading blank keeps a name from matching the end of a longer one. The 3 below counts the
  // blank, the equals sign and the quote, and atof stops at the closing quote. A missing attribute
  // gives 0.
  const size_t at = element.find(" " + name + "=\"");
  return at == std::string::npos ? 0 : std::atof(element.c_str() + at + name.size() + 3);
}

}  // namespace

std::string PdfText(const std::string& pdf) {
  return CommandOutput("pdftotext -layout " + pdf + " - 2>/dev/null");
}

std::vector<PdfWord> PdfWords(const std::string& pdf) {
  std::vector<PdfWord> words;
  std::istringstream lines(CommandOutput("pdftotext -bbox " + pdf + " - 2>/dev/null"));
  // Set by each page line and kept for the word lines that follow it.
  double width = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("<page ") != std::string::npos) width = Attribute(line, "width");
    const size_t open = line.find("<word ");
    if (open == std::string::npos) continue;
    const size_t text = line.find('>', open) + 1;
    words.push_back({Attribute(line, "xMin"), Attribute(line, "xMax"), width,
                     line.substr(text, line.find("</word>", text) - text)});
  }
  return words;
}

void ExpectWordsInsideTheMargins(const std::string& pdf) {
  const std::vector<PdfWord> words = PdfWords(pdf);
  ASSERT_FALSE(words.empty()) << pdf;
  for (const PdfWord& w : words) {
    EXPECT_GE(w.xMin, 36) << w.text;
    // On a page 612 points wide a word may end at 594 at the latest.
    EXPECT_LE(w.xMax, w.pageWidth - 18) << w.text;
  }
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace kx::e2e
