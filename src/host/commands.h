// The subcommands of kxclients. Each takes the words after its name and returns the exit
// status: 0 done, 1 refused or failed (with a message on stderr), 2 unusable arguments.
#pragma once

#include <string>
#include <vector>

namespace kx::host {

using Words = std::vector<std::string>;

int RunDemo(const Words& args);    // cmd_demo.cpp: create a demo practice
int RunImport(const Words& args);  // cmd_import.cpp: add clients from a CSV file
int RunSetup(const Words& args);   // cmd_setup.cpp: show or change setup values
int RunExpr(const Words& args);    // cmd_expr.cpp: compile and evaluate a filter expression
int RunJump(const Words& args);    // cmd_jump.cpp: move the list to a client found by a search
int RunList(const Words& args);    // cmd_list.cpp: the rows of a list as its row window holds them
int RunColumns(const Words& args);  // cmd_columns.cpp: the columns of a list and how they sort
int RunFilter(const Words& args);  // cmd_filter.cpp: list, edit or clear the list filters
int RunBatch(const Words& args);       // cmd_batch.cpp: run, write or show a batch control file
int RunPrint(const Words& args);       // cmd_print.cpp: print the list into a PDF file
int RunShowClient(const Words& args);  // cmd_show_client.cpp: what the database holds of a client
int RunAudit(const Words& args);       // cmd_audit.cpp: the audit events
int RunExport(const Words& args);      // cmd_export.cpp: export clients to text, CSV or XML files
int RunStatusSummary(const Words& args);  // cmd_status_summary.cpp: the status summary
int RunExtract(const Words& args);   // cmd_transfer.cpp: families written into a transfer file
int RunMerge(const Words& args);     // cmd_transfer.cpp: a transfer file merged into a practice
int RunTransfer(const Words& args);  // cmd_transfer.cpp: what a transfer file holds
int RunClone(const Words& args);  // cmd_clone.cpp: copy clients into a new or existing family
int RunProcessingList(const Words& args);  // cmd_processing_list.cpp: a batch's client list
int RunCalcList(const Words& args);        // cmd_processing_list.cpp: a family's tax list
int RunGui(const Words& args);     // gui/cmd_gui.cpp: the desktop window (or a screenshot of it)

}  // namespace kx::host
