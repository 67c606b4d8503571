/*
 * Turns a list of requested keywords and a caller-driven sequence of families into XML text,
 * either gathered into one document or split into one document per family. Init fixes the return
 * type and year, the callback supplies the file ids, and both exports read the request before
 * asking for the first family. They share the head, the family block and the foot, so the two
 * layouts differ only in how many families one file holds.
 */
#include "kw_export_xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <filesystem>

#include "atomic_file.h"
#include "client_db.h"
#include "client_keywords.h"
#include "fam_file.h"
#include "latin1_xml.h"
#include "xml_escape.h"

namespace kx {

namespace {
constexpr const char* kFoot = "</KeywordExport>\n";

void SetStatus(int* status, int v) {
  if (status) *status = v;
}
}  // namespace

bool CExportKwXML::Init(int plan, int year, int* status) {
  if (plan < kPlanT1 || plan > kPlanT5013) {
    SetStatus(status, kBadRequest);
    return false;
  }
  plan_ = plan;
  year_ = year;
  SetStatus(status, 0);
  return true;
}

bool CExportKwXML::ReadRequest(const std::string& requestFile, std::vector<int>* keywords) {
  keywords->clear();
  // XML_PARSE_NONET keeps the parser from fetching anything over the network; the other two
  // options silence its messages, so a failure shows only in the result.
  xmlDoc* doc = xmlReadFile(requestFile.c_str(), nullptr,
                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return false;
  bool ok = false;
  xmlNode* root = xmlDocGetRootElement(doc);
  if (root && xmlStrcmp(root->name, BAD_CAST "ExportRequest") == 0) {
    ok = true;
    for (xmlNode* n = root->children; n; n = n->next) {
      if (n->type != XML_ELEMENT_NODE || xmlStrcmp(n->name, BAD_CAST "Keyword") != 0) continue;
      xmlChar* id = xmlGetProp(n, BAD_CAST "id");
      char* end = nullptr;
      long v = id ? std::strtol(reinterpret_cast<const char*>(id), &end, 10) : 0;
      // An empty id parses as 0 and fails the range test, while "12a" fails because end stops at
      // the letter. The loop goes on after a bad id, so the list may be partly filled when false
      // is returned.
      if (!id || *end != 0 || v < 1 || v > 65535) ok = false;
      else keywords->push_back(int(v));
      xmlFree(id);
    }
  }
  xmlFreeDoc(doc);
  return ok;
}

std::string CExportKwXML::Head() const {
  return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<KeywordExport plan=\"" +
         std::to_string(plan_) + "\" year=\"" + std::to_string(year_) + "\">\n";
}

std::string CExportKwXML::FamilyXml(int32_t fileId, const std::vector<int>& keywords) const {
  std::string out = "<Family fileid=\"" + std::to_string(fileId) + "\">\n";
  auto fam = db_.Families(plan_)->Open(fileId, year_, false);
  // A family without a file for the year still gets its element, only with no clients in it.
  if (fam) {
    for (const CFamMem& m : fam->Members()) {
      ClientKeywords values(plan_);
      values.Read(*fam, m.client);
      out += "<Client id=\"" + std::to_string(m.client) + "\" role=\"" + std::to_string(m.role) +
             "\">\n";
      for (int id : keywords) {
        if (auto value = values.Value(id))
          out += "<Keyword id=\"" + std::to_string(id) + "\">" +
                 Cp1252ToLatin1Xml(XmlEscape(*value, false)) + "</Keyword>\n";
      }
      out += "</Client>\n";
    }
  }
  return out + "</Family>\n";
}

bool CExportKwXML::Export(const std::string& path, const std::string& requestFile, int* status) {
  std::vector<int> keywords;
  if (!ReadRequest(requestFile, &keywords)) {
    SetStatus(status, kBadRequest);
    return false;
  }
  std::string text = Head();
  int32_t fileId = 0, next = 0;
  // With families 1 and 5 the callback is asked with 0, 1 and 5, and answers 1 to the last.
  // Without a callback the loop is skipped and a document with no families is written.
  for (int r; next_ && (r = next_(fileId, &next)) != 1; fileId = next) {
    if (r != 0) {
      SetStatus(status, kStopped);
      return false;
    }
    text += FamilyXml(next, keywords);
  }
  text += kFoot;
  if (!WriteFileWhole(path, text)) {
    SetStatus(status, kWriteFailed);
    return false;
  }
  SetStatus(status, 0);
  return true;
}

bool CExportKwXML::ExportFilePerFamily(const std::string& folder, int,
                                       const std::string& requestFile, int* status) {
  std::vector<int> keywords;
  if (!ReadRequest(requestFile, &keywords)) {
    SetStatus(status, kBadRequest);
    return false;
  }
  std::error_code ec;
  // The error code is not examined here; a folder that could not be made shows up when the first
  // file is written.
  std::filesystem::create_directories(folder, ec);
  int32_t fileId = 0, next = 0;
  for (int r; next_ && (r = next_(fileId, &next)) != 1; fileId = next) {
    if (r != 0) {
      SetStatus(status, kStopped);
      return false;
    }
    const std::string path =
        (std::filesystem::path(folder) / (std::to_string(next) + ".xml")).string();
    if (!WriteFileWhole(path, Head() + FamilyXml(next, keywords) + kFoot)) {
      SetStatus(status, kWriteFailed);
      return false;
    }
  }
  SetStatus(status, 0);
  return true;
}

}  // namespace kx
