/*
 * Connects the client list to its host. InitCListDLL stores the host's context in the one module
 * state and publishes the document template. NewClientNumber later reads that state for the live
 * document's client database and the setup's limits, so it falls back to the default range when no
 * setup was handed over.
 */
#include "clist_module.h"

#include <memory>

#include "cl_doc.h"
#include "list_objects.h"
#include "platform/doc_templates.h"
#include "platform/host_app.h"
#include "suite/kx_db.h"
#include "suite/setup_file.h"

namespace kx::clist {

ClistModule& ClistDll() {
  static ClistModule module;
  return module;
}

bool InitCListDLL(SuiteContext* context) {
  if (!context || !context->app || !context->app->templates) return false;
  ClistModule& m = ClistDll();
  m.context = context;
  m.setup = context->setup;
  m.keywords = context->keywordCount > 0 ? context->keywords : nullptr;
  DocTemplateRegistry& templates = *context->app->templates;
  // A template already registered under the id is reused, so a second call adds nothing; one that
  // creates another document class makes the call fail.
  const DocTemplate* t = templates.Find(kClientListTemplateId);
  if (!t)
    t = templates.Add({kClientListTemplateId, "CClDoc", "CMDI_FS2_ChildWnd", "CClView",
                       [] { return std::unique_ptr<Document>(new CClDoc()); }});
  if (!t || t->documentClass != "CClDoc") return false;
  context->app->clientListTemplate = t;
  return true;
}

int32_t NewClientNumber(int* error) {
  int dummy = 0;
  int& err = error ? *error : dummy;
  const ClistModule& m = ClistDll();
  const ListObjects* o = m.document ? m.document->Objects() : nullptr;
  if (!o || !o->clients) {
    err = 99;
    return -1;
  }
  int32_t low = 1, high = 99999999;
  if (m.setup) {
    SetupBlock b;
    // Each read alone: a value that cannot be read keeps its default.
    const SetupField lowField[] = {SetupBlock::kNewClientLow};
    const SetupField highField[] = {SetupBlock::kNewClientHigh};
    if (m.setup->ReadFields(lowField, &b, nullptr) == kSetupDone)
      low = b.Signed(SetupBlock::kNewClientLow);
    if (m.setup->ReadFields(highField, &b, nullptr) == kSetupDone)
      high = b.Signed(SetupBlock::kNewClientHigh);
  }
  // A result below 1 means no free number between low and high, both limits coming from the setup
  // when readable.
  int32_t n = o->clients->FreeClientNumber(low, high);
  err = n > 0 ? 0 : 1;
  return n;
}

}  // namespace kx::clist
