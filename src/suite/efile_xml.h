// The e-filing XML generator: a client's computed return as an XML element, written through
// the caller's write function. The element is
//
//   <Return form="kx1wef25" tag="BM01" fileid="12" client="34" year="2025">
//   <Page code="T1G" copy="0">
//   <Field number="101">text</Field>
//   </Page>
//   <Keyword id="107">text</Keyword>
//   </Return>
//
// one line each, lines ended by a line feed, texts escaped, bytes Windows-1252 as stored.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace kx {

class ClientDb;
class CBatchProgressDlg;

// Writes bytes; false when they could not all be written.
using XmlWriteFn = std::function<bool(std::string_view bytes)>;

// Prepares the generator (nothing to prepare here; kept for its callers' sake).
void InitT2EfileDLL();

// Writes the element for the client's return of `year`. False with `status` 4 (nothing is
// written) when nothing was computed for it, 2 when the storage failed or a write failed.
// `flags` are not used; the progress dialog is pumped once.
bool GenXmlFromPrintQueue(ClientDb& db, int plan, const XmlWriteFn& write, int32_t fileId,
                          int32_t client, int flags, int year, std::string_view form,
                          std::string_view tag, CBatchProgressDlg* progress, int* status);

}  // namespace kx
