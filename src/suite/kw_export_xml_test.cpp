/*
 * Runs the keyword export against a scratch database and parses what it wrote, then checks the XML
 * built from stored print pages. The fixture stores members with known surnames and numbers,
 * writes the request file and plays the caller's part by handing out family ids.
 */
#include "kw_export_xml.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "client_records.h"
#include "efile_xml.h"
#include "fam_file.h"
#include "pages.h"
#include "test_db.h"
#include "xml_test_support.h"

namespace kx {
namespace {

constexpr int kYear = 2025;

class KwExportTest : public ScratchDbTest {
 protected:
  // Each member gets 111-111-111 in the permanent record. A non-empty dataSin adds a second
  // keyword 107 in the data record, which lets a test see which of the two records is read first.
  void AddMember(int32_t fileId, int32_t client, int role, std::string_view surname,
                 std::string_view dataSin) {
    // True creates the family file when it is missing, so the first member of a family needs no
    // other preparation.
    auto fam = db->Families(kPlanT1)->Open(fileId, kYear, true);
    fam->SetMember({client, role, false});
    ClientRecord perm;
    perm.Set(ClientRecord::Perm::kSurname, surname);
    perm.Add(102, surname);
    perm.Add(107, "111-111-111");
    perm.Write(*fam, client);
    if (!dataSin.empty()) {
      ClientRecord data(ClientRecord::kDataType);
      data.Add(107, dataSin);
      data.Write(*fam, client);
    }
    ASSERT_TRUE(fam->Commit());
  }
  void Request(const std::string& body) {
    std::ofstream(dir.File("req.xml")) << body;
  }
  // Hands the families out in order.
  CExportKwXML::NextFamily Families(std::vector<int32_t> ids) {
    // The lambda keeps its own copy of the ids and its position, and ignores the previous id. Once
    // run to the end it stays there, so a second export needs a new one.
    return [ids, i = size_t(0)](int32_t, int32_t* next) mutable {
      if (i >= ids.size()) return 1;
      *next = ids[i++];
      return 0;
    };
  }
};

TEST_F(KwExportTest, WritesEachFamilysClientsWithTheRequestedKeywords) {
  // The surname is in Windows-1252, where F4 and E9 are the accented letters; the parser hands
  // them back below as the UTF-8 pairs C3 B4 and C3 A9.
  AddMember(1, 1, 1, "C\xF4t\xE9 & <Fils>", "222-222-222");
  AddMember(1, 2, 2, "O'Neil \"Jr\"", "");
  AddMember(5, 5, 1, "Roy", "");
  // No member has a value for keyword 9, so it must leave no element: three clients give two
  // Keyword elements each.
  Request("<ExportRequest><Keyword id=\"102\"/><Keyword id=\"107\"/><Keyword id=\"9\"/></ExportRequest>");
  CExportKwXML kw(*db);
  ASSERT_TRUE(kw.Init(kPlanT1, kYear, nullptr));
  kw.SetNextFamilyCallBack(Families({1, 5}));
  int status = -1;
  ASSERT_TRUE(kw.Export(dir.File("out.xml"), dir.File("req.xml"), &status));
  auto x = testing::ParseXml(FileBytes(dir.File("out.xml")));
  ASSERT_TRUE(x.ok);
  EXPECT_EQ(x.rootName, "KeywordExport");
  EXPECT_EQ(x.Paths(), (std::vector<std::string>{
                           "Family", "Family/Client", "Family/Client/Keyword",
                           "Family/Client/Keyword", "Family/Client", "Family/Client/Keyword",
                           "Family/Client/Keyword", "Family", "Family/Client",
                           "Family/Client/Keyword", "Family/Client/Keyword"}));
  EXPECT_EQ(x.elements[2].second, "C\xC3\xB4t\xC3\xA9 & <Fils>");
  EXPECT_EQ(x.elements[3].second, "222-222-222");  // the client data record comes first
  EXPECT_EQ(x.elements[5].second, "O'Neil \"Jr\"");
  EXPECT_EQ(x.elements[6].second, "111-111-111");

  // One file per family.
  kw.SetNextFamilyCallBack(Families({1, 5}));
  ASSERT_TRUE(kw.ExportFilePerFamily(dir.File("each"), 1, dir.File("req.xml"), &status));
  EXPECT_TRUE(testing::ParseXml(FileBytes(dir.File("each/1.xml"))).ok);
  EXPECT_EQ(testing::ParseXml(FileBytes(dir.File("each/5.xml"))).Text("Family/Client/Keyword"), "Roy");
}

TEST_F(KwExportTest, ABadRequestOrAStopWritesNothing) {
  CExportKwXML kw(*db);
  kw.Init(kPlanT1, kYear, nullptr);
  kw.SetNextFamilyCallBack(Families({1}));
  int status = 0;
  // In turn: an id that is not a number, a wrong root element, and XML that does not parse. The
  // request is read before the callback is used, so one callback serves all three.
  for (const char* body : {"<ExportRequest><Keyword id=\"x\"/></ExportRequest>", "<Other/>", "<ExportRequest>"}) {
    Request(body);
    EXPECT_FALSE(kw.Export(dir.File("out.xml"), dir.File("req.xml"), &status)) << body;
    EXPECT_EQ(status, CExportKwXML::kBadRequest);
  }
  // A request naming no keywords is valid, so the failure that follows can come only from the
  // callback.
  Request("<ExportRequest/>");
  kw.SetNextFamilyCallBack([](int32_t, int32_t*) { return -1; });
  EXPECT_FALSE(kw.Export(dir.File("out.xml"), dir.File("req.xml"), &status));
  EXPECT_EQ(status, CExportKwXML::kStopped);
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.xml")));
}

TEST_F(KwExportTest, TheEfileGeneratorWritesTheComputedReturnEscaped) {
  ClientPages pages;
  // The fields are stored as 101 then 5, but are expected in the output in ascending order of
  // number.
  pages.pages.push_back({"T1G", 0, {{101, "a < b & \"c\""}, {5, "x"}}});
  pages.keywords.push_back({107, "O'Neil"});
  ASSERT_TRUE(StoreClientPages(*db, kPlanT1, kYear, 1, 2, pages));
  std::string out;
  int status = -1;
  ASSERT_TRUE(GenXmlFromPrintQueue(*db, kPlanT1, [&](std::string_view b) { out += b; return true; },
                                   1, 2, 0, kYear, "kx1wef25", "BM01", nullptr, &status));
  EXPECT_EQ(out,
            "<Return form=\"kx1wef25\" tag=\"BM01\" fileid=\"1\" client=\"2\" year=\"2025\">\n"
            "<Page code=\"T1G\" copy=\"0\">\n<Field number=\"5\">x</Field>\n"
            "<Field number=\"101\">a &lt; b &amp; \"c\"</Field>\n</Page>\n"
            "<Keyword id=\"107\">O'Neil</Keyword>\n</Return>\n");
  EXPECT_TRUE(testing::ParseXml(out).ok);
  out.clear();
  // Nothing was stored for client 3, so the generator must report not found without having passed
  // any text to the sink.
  EXPECT_FALSE(GenXmlFromPrintQueue(*db, kPlanT1, [&](std::string_view b) { out += b; return true; },
                                    1, 3, 0, kYear, "f", "t", nullptr, &status));
  EXPECT_EQ(status, kBtrNotFound);
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace kx
