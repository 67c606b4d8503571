// What an export of the document's list works with: its practice, plan, year, language, setup
// values, list rows and the host's message boxes.
#pragma once

namespace kx {
class CBatchProgressDlg;
class SetupBlock;
}  // namespace kx

namespace kx::clist {

class CClDoc;
struct ExportContext;

// Fills `ctx` for the document (the setup values read into `setup`, which must outlive it);
// false when the document has no list objects or the setup block cannot be read.
bool ExportContextOf(CClDoc& doc, CBatchProgressDlg* progress, SetupBlock* setup,
                     ExportContext* ctx);

}  // namespace kx::clist
