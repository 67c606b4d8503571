// The module's entry and its module-wide state. The host calls InitCListDLL once with its
// suite context; the module then offers the client list through a document template
// (resource id 3) that creates CClDoc. One client-list document exists at a time.
#pragma once

#include <cstdint>

#include "suite_context.h"

namespace kx::clist {

class CClDoc;

constexpr int kClientListTemplateId = 3;

struct ClistModule {
  SuiteContext* context = nullptr;
  const SetupFile* setup = nullptr;    // the setup handle, from the context
  const CKwList* keywords = nullptr;   // taken over from the context; null: the suite's own
  CClDoc* document = nullptr;          // the live client-list document
  bool refreshing = false;             // OnViewRefresh is running: a nested one does nothing
  bool updating = false;               // UpdateList is running: a nested one does nothing
};

// The one module state.
ClistModule& ClistDll();

// Keeps the context and its setup handle, takes over the keyword list, and registers the
// client list's template (document CClDoc, frame CMDI_FS2_ChildWnd, view CClView) with the
// host's templates, storing it in the host application. False, nothing registered, without a
// context, a host application or its templates, or when the template cannot be added.
bool InitCListDLL(SuiteContext* context);

// The number to give a new client: the lowest free one between the setup's lowest (default 1)
// and highest (default 99999999) numbers for new clients. Without a client database `error`
// is 99 and the result -1; a full range gives error 1 and 0. Callers treat below 1 as failure.
int32_t NewClientNumber(int* error);

}  // namespace kx::clist
