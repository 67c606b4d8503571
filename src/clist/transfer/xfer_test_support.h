// A small practice for the transfer tests: families of every role with records of several
// sections, summaries for two years, and a snapshot of everything a transfer must carry, to
// compare two practices. For tests only.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "clist/transfer/comp_buff.h"
#include "clist/transfer/xfer_extract.h"
#include "clist/transfer/xfer_merge.h"
#include "clist/transfer/xfer_volumes.h"
#include "suite/client_db.h"
#include "suite/fam_file.h"
#include "suite/client_records.h"
#include "suite/kx_db.h"
#include "suite/scratch_dir.h"
#include "suite/sum_file.h"

namespace kx::clist::testing {

constexpr int kXferYear = 2025;

// One client of a family: its role and name; records of these sections go with it.
struct FamilyMember {
  int32_t client;
  int role;
  const char* name;
  std::vector<int> sections = {1, 22};
  bool priorSummary = false;   // also a summary of the year before
  bool restricted = false;
};

inline std::unique_ptr<ClientDb> OpenDb(const std::string& folder) {
  std::string error;
  auto db = ClientDb::Open(ClientDb::PathInFolder(folder), ClientDb::Mode::kCreateIfMissing, &error);
  EXPECT_TRUE(db) << error;
  return db;
}

// The bytes of a record of a section: recognisable, of a length that varies with it.
inline std::vector<uint8_t> SectionBytes(int32_t client, int section) {
  std::vector<uint8_t> b(size_t(section == 1 ? 180 : 40 + section * 3));
  for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(client * 7 + section * 13 + i);
  return b;
}

// Adds a family of the year (file id = the first member's client number).
inline void AddFamily(ClientDb& db, int plan, int year, const std::vector<FamilyMember>& members,
                      bool familyRecord = true) {
  const int32_t fileId = members.front().client;
  for (const FamilyMember& m : members) {
    KxDbRec_t rec;
    rec.SetClient(m.client);
    rec.SetFileId(fileId);
    rec.SetName(m.name);
    rec.SetUser("AB");
    rec.SetNumber(100000 + m.client);
    rec.SetDate(19800101 + m.client % 28);
    rec.SetActivity(1700000000u + uint32_t(m.client));
    rec.SetRestricted(m.restricted);
    SumRec_t sum;
    sum.SetYear(year);
    sum.Set(SumRec_t::kName, m.name);
    sum.Set(SumRec_t::kCity, "Laval");
    sum.SetStatus(uint32_t(m.client));
    sum.SetActivity(rec.Activity());
    ASSERT_EQ(db.Clients(plan, year)->AddClient(&rec, &sum, m.role), kBtrOk) << m.client;
    if (m.priorSummary) {
      SumRec_t prior = sum;
      prior.SetYear(year - 1);
      prior.Set(SumRec_t::kCity, "Longueuil");
      ASSERT_EQ(db.Summaries(plan)->OpenOrCreate(year - 1)->Write(prior), kBtrOk);
    }
  }
  auto fam = db.Families(plan)->Open(fileId, year, true);
  for (const FamilyMember& m : members)
    for (int s : m.sections) {
      auto b = SectionBytes(m.client, s);
      if (s == ClientRecord::kPermanentType) {  // the name where the permanent record keeps it
        std::string name = m.name;
        std::string surname = name.substr(0, std::min<size_t>(10, name.size()));
        std::string given = name.size() > 10 ? name.substr(10) : "";
        while (!surname.empty() && surname.back() == ' ') surname.pop_back();
        if (plan == kPlanT1 || plan == kPlanT3) {
          PutFixedText(b.data() + 8, 30, surname);
          PutFixedText(b.data() + 38, 30, given);
        } else {
          PutFixedText(b.data() + 8, 60, name);
        }
      }
      fam->SetClientRec(m.client, s, b.data(), uint32_t(b.size()));
    }
  if (familyRecord) {
    auto b = SectionBytes(fileId, 14);
    fam->SetClientRec(0, 14, b.data(), uint32_t(b.size()));
  }
  ASSERT_TRUE(fam->Commit());
}

// Everything of a practice's return type that a transfer carries, without the summary
// indexes (each practice numbers its own).
struct Snapshot {
  std::map<int32_t, std::vector<uint8_t>> dbRecs;                         // by client
  std::map<std::pair<int, int32_t>, std::vector<uint8_t>> sums;          // (year, client)
  std::map<std::tuple<int, int32_t, int32_t>, int> members;              // (year, file, client) -> role
  std::map<std::tuple<int, int32_t, int32_t, int>, std::vector<uint8_t>> recs;  // (year, file, client, type)

  bool operator==(const Snapshot&) const = default;
};

// One line per entry, with a check value of its bytes: a readable difference in a failure.
inline std::string Describe(const Snapshot& s) {
  auto crc = [](const std::vector<uint8_t>& b) {
    return std::to_string(XferCrc32(b.data(), b.size())) + "/" + std::to_string(b.size());
  };
  std::string out;
  for (const auto& [c, b] : s.dbRecs) out += "rec " + std::to_string(c) + " " + crc(b) + "\n";
  for (const auto& [k, b] : s.sums)
    out += "sum " + std::to_string(k.first) + " " + std::to_string(k.second) + " " + crc(b) + "\n";
  for (const auto& [k, role] : s.members)
    out += "mem " + std::to_string(std::get<0>(k)) + " " + std::to_string(std::get<1>(k)) + " " +
           std::to_string(std::get<2>(k)) + " role " + std::to_string(role) + "\n";
  for (const auto& [k, b] : s.recs)
    out += "rec " + std::to_string(std::get<0>(k)) + " " + std::to_string(std::get<1>(k)) + " " +
           std::to_string(std::get<2>(k)) + " type " + std::to_string(std::get<3>(k)) + " " +
           crc(b) + "\n";
  return out;
}

inline Snapshot Snap(ClientDb& db, int plan, int year, int years = 2) {
  Snapshot s;
  std::vector<KxDbRec_t> all;
  db.Clients(plan, year)->WalkPhysical([&](const KxDbRec_t& r, int32_t) {
    all.push_back(r);
    return true;
  });
  for (const KxDbRec_t& r : all) {
    KxDbRec_t n = r;
    n.SetSumIndex(0);
    s.dbRecs[r.Client()].assign(n.bytes, n.bytes + n.kSize);
    for (int y = year; y > year - years; --y) {
      if (CSumFile* f = db.Summaries(plan)->Open(y)) {
        CSumRec sum;
        if (f->Read(r.SumIndex(), &sum) == kBtrOk) {
          sum.SetIndex(0);
          s.sums[{y, r.Client()}].assign(sum.bytes, sum.bytes + sum.kSize);
        }
      }
      auto fam = db.Families(plan)->Open(r.FileId(), y, false);
      if (!fam) continue;
      for (const CFamMem& m : fam->Members()) s.members[{y, r.FileId(), m.client}] = m.role;
      std::vector<std::pair<int, std::vector<uint8_t>>> recs;
      for (int32_t c : {r.Client(), int32_t(0)}) {
        fam->GetClientRecs(c, &recs);
        for (auto& [type, data] : recs) s.recs[{y, r.FileId(), c, type}] = data;
      }
    }
  }
  return s;
}

// The batch entries of every client of the year, one family after another.
inline std::vector<XferEntry> AllEntries(ClientDb& db, int plan, int year) {
  std::map<int32_t, std::vector<int32_t>> families;
  db.Clients(plan, year)->WalkPhysical([&](const KxDbRec_t& r, int32_t) {
    families[r.FileId()].push_back(r.Client());
    return true;
  });
  std::vector<XferEntry> out;
  for (auto& [fileId, clients] : families)
    for (int32_t c : clients) out.push_back({fileId, c});
  return out;
}

inline XferVolumeHeader NewHeader(int plan, int clients) {
  XferVolumeHeader h;
  h.SetSignature(XferSignature(plan));
  h.SetCreated(1767000000u);
  h.SetVolume(1);
  h.SetUser("ADM");
  h.SetFormat(XferVolumeHeader::kFormatChar);
  h.SetClients(clients);
  return h;
}

// Extracts `entries` into a new file; the options' plan and year are the practice's.
inline ExtractResult Extract(ClientDb& db, const std::string& path, std::vector<XferEntry> entries,
                             ExtractOptions o = {}, uint64_t volumeSize = 0) {
  if (o.year == 0) o.year = kXferYear;
  XferVolumeWriter out;
  XferVolumeWriter::Options vo;
  vo.volumeSize = volumeSize;
  vo.nextVolume = [path](int v, int problem) -> std::optional<std::string> {
    if (problem) return std::nullopt;
    return XferVolumePath(path, v);
  };
  EXPECT_EQ(out.Create(path, NewHeader(o.plan, int(entries.size())), vo), 0);
  return ExtractFamilies(db, o, entries, out, nullptr, {});
}

// The next volumes beside the first, as the command line finds them.
inline NextVolumeAsk VolumesBeside(const std::string& path) {
  return [path](int v, int problem) -> std::optional<std::string> {
    if (problem) return std::nullopt;
    return XferVolumePath(path, v);
  };
}

}  // namespace kx::clist::testing
