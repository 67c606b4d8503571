// kxclients: the client list of a tax practice, from the terminal or on the desktop.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/commands.h"
#include "suite/client_db.h"

namespace {

// One command: the word typed after the program's name, the function that runs it and its line in
// the usage text. The function gets the words after the command, and its result becomes the exit
// status.
struct Command {
  const char* name;
  int (*run)(const kx::host::Words&);
  const char* summary;
};

// Names are matched whole and with letter case, from the top. Usage prints the rows in this order,
// so a row added here is both found by main and listed.
const Command kCommands[] = {
    {"demo", kx::host::RunDemo, "demo --data DIR [--clients N] [--seed S] [--year YYYY]"},
    {"import", kx::host::RunImport, "import --data DIR --plan T1|T2|T3|T5013 --year YYYY FILE.csv"},
    {"setup", kx::host::RunSetup, "setup --data DIR [--set NAME=VALUE ...]"},
    {"expr", kx::host::RunExpr, "expr [--data DIR --plan P --client N] EXPRESSION [--plain]"},
    {"jump", kx::host::RunJump, "jump --data DIR --plan P --kind name|number|sin|bn|phone TEXT [--type T] [--tsv]"},
    {"list", kx::host::RunList, "list --data DIR --plan T1|T2|T3|T5013 [--type 0..12] [--from ...] [--all] [--tsv] ..."},
    {"extract", kx::host::RunExtract, "extract --data DIR --plan P [--year Y] (--clients LIST | --all [--type T] [--filter ID]) --out FILE [--append] ..."},
    {"merge", kx::host::RunMerge, "merge --data DIR --plan P [--year Y] FILE [--answer merge|replace|skip|merge-all|replace-all]"},
    {"transfer", kx::host::RunTransfer, "transfer show FILE [--json]"},
    {"columns", kx::host::RunColumns, "columns --plan T1|T2|T3|T5013 [--lang E|F] [--tsv]"},
    {"gui", kx::host::RunGui, "gui --data DIR [--screenshot FILE.png [--type T] [--from client:N]]"},
    {"export", kx::host::RunExport, "export --data DIR --plan P --mode N (--clients N,... | --all) [--out PATH] ..."},
    {"batch", kx::host::RunBatch, "batch run|write|show ... (batch help)"},
    {"print", kx::host::RunPrint, "print --data DIR --plan P [--type T] [--filter ID] [--clients LIST] --pdf OUT.pdf"},
    {"show-client", kx::host::RunShowClient, "show-client --data DIR --plan P [--year Y] --client N [--json]"},
    {"audit", kx::host::RunAudit, "audit --data DIR [--plan P] [--client N] [--tsv]"},
    {"status-summary", kx::host::RunStatusSummary, "status-summary --data DIR --plan P [--year Y] [--filter ID] [--tsv] [--html FILE] [--pdf FILE] [--email]"},
    {"clone", kx::host::RunClone, "clone --data DIR --plan T1 --client N [--members one|marked|family] [--marked LIST] [--to new|NUMBER] ..."},
    {"processing-list", kx::host::RunProcessingList, "processing-list --data DIR --plan P --kind K --source S [--grouping G] ..."},
    {"calc-list", kx::host::RunCalcList, "calc-list --data DIR --plan T1 --client N [--plans MASK]"},
    {"filter", kx::host::RunFilter, "filter list|set|clear --data DIR [--plan P] [--id N] ... (filter help)"},
};

// The caller picks the stream: stdout when help was asked for, stderr when the command line was
// wrong.
void Usage(FILE* out) {
  std::fprintf(out, "usage: kxclients COMMAND [OPTIONS]\n\ncommands:\n");
  for (const auto& c : kCommands) std::fprintf(out, "  %s\n", c.summary);
  std::fprintf(out, "\nkxclients help COMMAND (or COMMAND --help) tells more of a command.\n");
}

}  // namespace

// KX_BUSY_WAIT_MS: how long a change waits for another program's (milliseconds, 1 to 600000).
void TakeBusyWait() {
  // Unset or empty leaves the wait as it was.
  const char* text = std::getenv("KX_BUSY_WAIT_MS");
  if (!text || !*text) return;
  char* end = nullptr;
  const long ms = std::strtol(text, &end, 10);
  // The whole text must be a number: "250" is taken, "250ms" stops at the m and is ignored. A
  // number too large for long comes back as the largest long and fails the upper limit, so the
  // cast to int cannot overflow.
  if (*end == '\0' && ms >= 1 && ms <= 600000) kx::ClientDb::SetBusyWait(int(ms));
}

// Takes the busy wait before a command can open a database, then handles help, then runs the
// command named by argv[1]. A missing or unknown command gives the usage on stderr and status 2.
int main(int argc, char** argv) {
  TakeBusyWait();
  // "help COMMAND": the command's own usage.
  if (argc == 3 && !std::strcmp(argv[1], "help")) {
    // Each command prints its own help, so "help list" runs the same code as "list --help".
    for (const auto& c : kCommands)
      if (std::strcmp(argv[2], c.name) == 0) return c.run({"--help"});
    std::fprintf(stderr, "kxclients: unknown command \"%s\"\n", argv[2]);
    Usage(stderr);
    return 2;
  }
  // Reached by "help" alone, or with more than one word after it. The test of argc comes first
  // because argv[1] cannot be compared without an argument.
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "help")) {
    Usage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  // With no words after the command both ends are equal and the list is empty.
  kx::host::Words words(argv + 2, argv + argc);
  for (const auto& c : kCommands)
    if (std::strcmp(argv[1], c.name) == 0) return c.run(words);
  std::fprintf(stderr, "kxclients: unknown command \"%s\"\n", argv[1]);
  Usage(stderr);
  return 2;
}
