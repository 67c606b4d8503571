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
int RunStatusSummary(const Words& args);  // cmd_status_summary.cpp: the status summary
int RunGui(const Words& args);     // gui/cmd_gui.cpp: the desktop window (or a screenshot of it)

}  // namespace kx::host
