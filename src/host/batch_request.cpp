/*
 * Turns command-line options into a batch request and writes that request as a batch control file.
 * Parsing checks number ranges and the form of the values but does not touch the practice; whether
 * a client exists is found out while writing, when its file id is looked up. Both steps report the
 * first problem they meet as an error text.
 */
#include "host/batch_request.h"

#include <fstream>
#include <iterator>

#include "clist/batch/batch_ctrl_wtr.h"
#include "clist/model/cl_doc.h"
#include "clist/model/list_objects.h"
#include "host/args.h"
#include "suite/kx_db.h"

namespace kx::host {
namespace {

std::optional<long long> Number(const std::string& text, long long lo, long long hi) {
  // Eleven characters are enough for "-2147483648", and the limit keeps stoll below from throwing
  // on overflow.
  if (text.empty() || text.size() > 11) return std::nullopt;
  size_t i = text[0] == '-' ? 1 : 0;
  // Refuses a lone "-", and also "+5", " 5" and "5x", which stoll by itself would accept.
  if (i == text.size() || text.find_first_not_of("0123456789", i) != std::string::npos)
    return std::nullopt;
  long long v = std::stoll(text);
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

}  // namespace

std::optional<BatchRequest> ParseBatchRequest(Args& args, std::string* error) {
  BatchRequest r;
  auto fail = [&](const std::string& e) -> std::optional<BatchRequest> {
    *error = e;
    return std::nullopt;
  };
  auto command = args.Get("command");
  // A missing command and an unusable one end in the same message.
  auto command_ = command ? Number(*command, 1, 65535) : std::nullopt;
  if (!command_) return fail("--command N is needed: the batch command, 1 to 65535");
  r.command = int(*command_);
  if (auto f = args.Get("format")) {
    auto v = Number(*f, 1, 3);
    if (!v) return fail("--format is 1, 2 or 3");
    r.format = int(*v);
  }
  auto list = args.Get("clients");
  if (!list || list->empty()) return fail("--clients LIST is needed: client numbers separated by commas");
  size_t at = 0;
  // For "101,102:A" the first pass takes "101" with the default code ' ', the second "102:A" with
  // code 'A'. The test is <= so that a trailing comma yields one more, empty item, which is then
  // refused as a client number.
  while (at <= list->size()) {
    size_t comma = list->find(',', at);
    std::string item = list->substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    BatchRequest::Entry e;
    size_t colon = item.find(':');
    if (colon != std::string::npos) {
      // Exactly one character must follow the colon: "102:" and "102:AB" are refused. It cannot be
      // a comma, since the list is split there first.
      if (item.size() != colon + 2) return fail("a client's code is one character after ':' (" + item + ")");
      e.code = item[colon + 1];
      item.resize(colon);
    }
    auto n = Number(item, 1, 99999999);
    if (!n) return fail("\"" + item + "\" is not a client number (1 to 99999999)");
    e.client = int32_t(*n);
    r.clients.push_back(e);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  for (const std::string& rv : args.GetAll("reserve")) {
    // "2=-5" gives index 2 and value -5; without "=" both parts stay empty and the option is
    // refused.
    size_t eq = rv.find('=');
    auto i = eq == std::string::npos ? std::nullopt : Number(rv.substr(0, eq), 0, 5);
    auto v = eq == std::string::npos ? std::nullopt
                                     : Number(rv.substr(eq + 1), INT32_MIN, INT32_MAX);
    if (!i || !v) return fail("--reserve takes I=V with I from 0 to 5 and V a 32-bit number");
    r.reserves.emplace_back(int(*i), int32_t(*v));
  }
  if (auto f = args.Get("option-file")) {
    std::ifstream in(*f, std::ios::binary);
    if (!in) return fail("the option file " + *f + " cannot be read");
    r.option.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (r.option.size() < 5 || r.option.size() > (1u << 20))
      return fail("the option file " + *f + " must hold 5 bytes to 1 MB (its length field, its flag and the option)");
  }
  return r;
}

bool WriteBatchFile(const BatchRequest& request, clist::CClDoc& doc, uint32_t dialogId,
                    const std::string& path, std::string* error) {
  clist::ListObjects* o = doc.Objects();
  if (!o || !o->clients) {
    *error = "the practice's clients cannot be read";
    return false;
  }
  clist::CBatchCtrlWtr w;
  int err = 0;
  if (!w.Init(path.c_str(), true, &err)) {
    *error = "the batch file " + path + " cannot be written";
    return false;
  }
  clist::_tag_BatchCtrl_t h;
  h.SetCommand(request.command);
  h.SetFormat(request.format);
  h.SetProgressDlg(dialogId);
  for (auto [i, v] : request.reserves) h.SetReserve(unsigned(i), v);
  // The last argument and the block below depend on the same test, so the header and the presence
  // of an option block agree.
  bool ok = w.WriteBatchCtrl(&h, clist::_tag_BatchCtrl_t::kSize, !request.option.empty());
  if (ok && !request.option.empty()) {
    // The request is const, so the block is passed through a copy that gives a mutable pointer.
    std::vector<uint8_t> block = request.option;
    ok = w.WriteOption(block.data(), unsigned(block.size()), false);
  }
  for (const BatchRequest::Entry& e : request.clients) {
    // Lookups go on after a failed write, so an unknown client is reported in preference to the
    // write error.
    const int32_t fileId = o->clients->GetFileId(e.client);
    if (fileId == 0) {
      *error = "client " + std::to_string(e.client) + " is not in the practice";
      return false;
    }
    if (ok) ok = w.WriteClient(e.code, fileId, e.client, "");
  }
  // The list is closed only if all writes before it succeeded.
  if (ok) ok = w.EndClients();
  if (!ok) *error = "the batch file " + path + " could not be written";
  return ok;
}

}  // namespace kx::host
