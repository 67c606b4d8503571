/*
 * Builds the objects behind the client list and withdraws the module-wide pointers to them at the
 * end. Settings are read first, because the database is looked up by the handle they hold; the
 * database yields the record managers, and filters, marks and window are built on top. The window
 * works through pointers into this object, so a later ReadSetup refreshes the settings in place.
 */
#include "list_objects.h"

#include "clist/filters/active_filter.h"
#include "clist/filters/filter_catalogue.h"
#include "list_filters.h"
#include "list_mark.h"
#include "module_state.h"
#include "plan.h"
#include "platform/host_app.h"
#include "platform/live_objects.h"
#include "platform/message_box.h"
#include "row_window.h"
#include "suite/audit.h"
#include "suite/client_db.h"
#include "suite/editions.h"
#include "suite/fam_file.h"
#include "suite/log_error.h"
#include "suite/setup_file.h"
#include "suite/sum_file.h"
#include "suite_context.h"

namespace kx::clist {

std::unique_ptr<ListObjects> ListObjects::Create(const SuiteContext& context) {
  if (!context.setup) return nullptr;
  std::unique_ptr<ListObjects> o(new ListObjects(*context.setup, context.session));
  if (!o->ReadSetup()) return nullptr;
  o->Build(context);
  return o;
}

// Both arguments are kept as references, so setup file and session must outlive this object;
// ReadSetup returns to them on every call.
ListObjects::ListObjects(const SetupFile& setup, const SuiteSession& session)
    : setup_(setup), session_(session) {}

// The window goes first because its row source points at the settings, editions, filters and marks
// held here. A module-wide pointer is cleared only while it still equals this object's own, so a
// different manager set since then stays.
ListObjects::~ListObjects() {
  window.reset();
  if (summaries && Module().sumFiles == summaries) Module().sumFiles = nullptr;
  if (summaries && g_pCSumFileMgr == summaries) g_pCSumFileMgr = nullptr;
  if (families && g_pCFamFileMgr == families) g_pCFamFileMgr = nullptr;
  if (db) KXAudit_SetContext(nullptr, 0, 0, "");
}

bool ListObjects::ReadSetup() {
  std::string error;
  if (!ReadSettings(setup_, &settings, &error)) return false;
  ReadSuiteEditions(setup_, &editions, &error);
  // Session values override the setup values and have to be applied again after every
  // ReadSettings. A plan outside 1 to 4, or a zero year or language, leaves the setup value
  // standing. Plan 1 gets the bare prefix "KX".
  if (session_.plan >= 1 && session_.plan <= 4) {
    settings.plan = session_.plan;
    settings.planPrefix = session_.plan == 1 ? "KX" : "KX" + std::to_string(PlanNumber(session_.plan));
  }
  if (session_.year) settings.year = session_.year;
  if (session_.language) settings.language = session_.language;
  // Filled after the overrides so the module state carries them too. On the first call db,
  // summaries and window are still null; Build supplies them afterwards.
  FillModuleState(settings, &Module());
  Module().sumFiles = summaries;
  if (db) KXAudit_SetContext(db, settings.plan, settings.year, settings.userId);
  if (window) window->SettingsChanged();
  return true;
}

void ListObjects::Build(const SuiteContext& context) {
  // The host's open client file, named by its registry id; a number that names no live
  // database of this process is never used as one.
  db = LiveObjects::Find<ClientDb>(settings.clientFileHandle);
  if (!db) {
    LogError("the client list has no client file: setup value " +
                 std::to_string(settings.clientFileHandle) + " names no open database",
             kLogLevelError);
    return;
  }
  const int plan = settings.plan, year = settings.year;
  file = db->RecordFile(plan, year);
  clients = db->Clients(plan, year);
  summaries = db->Summaries(plan);
  families = db->Families(plan);
  Module().sumFiles = summaries;
  g_pCSumFileMgr = summaries;
  g_pCFamFileMgr = families;
  KXAudit_SetContext(db, plan, year, settings.userId);

  FilterContext fc = FilterContext::FromSettings(settings);
  if (context.keywordCount > 0) fc.keywords = context.keywords;
  catalogue = std::make_unique<FilterCatalogue>(setup_, fc);
  filter = std::make_unique<ActiveFilter>(FilterEnvironment{
      db, plan, year, settings.summaryYearsBack, settings.language, fc.keywords});
  if (context.app && context.app->messageBox) {
    MessageBox* box = context.app->messageBox;
    filter->SetNotifier([box](const std::string& text) { box->Show(text, "", kMbOk); });
  }
  filters = std::make_unique<CatalogueFilters>(*catalogue, *filter);
  marks = std::make_unique<ListMark>(kFirstSortKind);

  RowSource source;
  source.settings = &settings;
  source.summaries = summaries;
  source.clients = clients;
  source.editions = &editions;
  source.filters = filters.get();
  source.marks = marks.get();
  Profile* profile = context.app ? context.app->profile : nullptr;
  source.waitCursor = context.app ? context.app->waitCursor : nullptr;
  window = std::make_unique<CRowWindow>(source, db, file, profile);
  window->SetWindowSize(kFirstWindowSize);
  window->SetSortKind(kFirstSortKind);
  CRowWindow* w = window.get();
  // The builder is looked up at each call, so one created or replaced later is followed, and
  // having none gives null. The captured pointer is valid only while the window lives.
  marks->SetCursorSource([w] { return w->Builder() ? w->Builder()->GetCursor() : nullptr; });
}

}  // namespace kx::clist
