/*
 * Turns a client's computed pages and keywords into one XML element. The whole text is built in
 * memory and handed to the write function in a single call, so a failed read returns before
 * anything is written.
 */
#include "efile_xml.h"

#include <string>

#include "batch_progress.h"
#include "btrieve_status.h"
#include "pages.h"
#include "xml_escape.h"

namespace kx {

void InitT2EfileDLL() {}

bool GenXmlFromPrintQueue(ClientDb& db, int plan, const XmlWriteFn& write, int32_t fileId,
                          int32_t client, int, int year, std::string_view form,
                          std::string_view tag, CBatchProgressDlg* progress, int* status) {
  int ignored;
  // A null `status` is pointed at a local, so the code below can store through it unchecked.
  if (!status) status = &ignored;
  if (progress) progress->CheckForMessages();
  ClientPages pages;
  *status = ReadClientPages(db, plan, year, fileId, client, &pages);
  if (*status != kBtrOk) return false;
  // The second argument of XmlEscape is true for attribute values and false for element text.
  std::string out = "<Return form=\"" + XmlEscape(form, true) + "\" tag=\"" + XmlEscape(tag, true) +
                    "\" fileid=\"" + std::to_string(fileId) + "\" client=\"" +
                    std::to_string(client) + "\" year=\"" + std::to_string(year) + "\">\n";
  for (const ComputedPage& page : pages.pages) {
    out += "<Page code=\"" + XmlEscape(page.code, true) + "\" copy=\"" +
           std::to_string(page.occurrence) + "\">\n";
    for (const auto& [number, text] : page.fields)
      out += "<Field number=\"" + std::to_string(number) + "\">" + XmlEscape(text, false) +
             "</Field>\n";
    out += "</Page>\n";
  }
  for (const auto& [id, text] : pages.keywords)
    out += "<Keyword id=\"" + std::to_string(id) + "\">" + XmlEscape(text, false) + "</Keyword>\n";
  out += "</Return>\n";
  // The status is still kBtrOk from the read, so a failed write has to replace it.
  if (!write(out)) {
    *status = kBtrIoError;
    return false;
  }
  return true;
}

}  // namespace kx
