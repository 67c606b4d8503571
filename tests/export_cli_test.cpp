// kxclients export from the command line: the file it writes, its exit statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "e2e_support.h"
#include "host/csv_reader.h"
#include "suite/scratch_dir.h"
#include "suite/xml_test_support.h"

namespace kx::e2e {
namespace {

// Runs a T1 export of 2025 into the XML file `out` and parses what it wrote.
auto ExportedXml(const ScratchDir& dir, const std::string& data, const std::string& args,
                 const std::string& out) {
  Outcome r = Kx(dir, "export --data " + data + " --plan T1 --year 2025 " + args + " --out " + out);
  EXPECT_EQ(r.status, 0) << r.err;
  return testing::ParseXml(FileBytes(out));
}

TEST(ExportCliTest, ExportsTheNamedClientsAndRefusesBadArguments) {
  ScratchDir dir;
  std::string data = PracticeIn(dir);
  ASSERT_EQ(MakeDemo(dir, "--clients 0").status, 0);
  WriteFile(dir.File("c.csv"),
            "client,surname,given,city\n"
            "10,\"C\xC3\xB4t\xC3\xA9 & <Fils>\",\"Am\xC3\xA9lie \"\"Mimi\"\"\",\"Laval, Nord\"\n"
            "11,Roy,Luc,Montr\xC3\xA9" "al\n");
  ASSERT_EQ(Kx(dir, "import --data " + data + " --plan T1 --year 2025 " + dir.File("c.csv")).status, 0);

  const std::string out = dir.File("out.csv");
  Outcome r = Kx(dir, "export --data " + data + " --plan T1 --year 2025 --mode 2 --columns 1,2,3,19"
                      " --clients 10,11 --out " + out + " --utf8");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Client 10"), std::string::npos) << r.err;
  // Its progress is titled as an export, not as a printout.
  EXPECT_NE(r.err.find("Exporting the clients"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Printing"), std::string::npos) << r.err;
  std::string text = FileBytes(out);
  ASSERT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
  const std::string body = text.substr(3);
  host::CsvReader csv(body);
  host::CsvRecord rec;
  std::vector<std::vector<std::string>> rows;
  while (csv.Next(&rec)) rows.push_back(rec.fields);
  ASSERT_EQ(rows.size(), 3u) << body;
  EXPECT_EQ(rows[1], (std::vector<std::string>{"10", "C\xC3\xB4t\xC3\xA9 & <Fils>",
                                               "Am\xC3\xA9lie \"Mimi\"", "Laval  Nord", ""}));

  // Client XML of every client in the list.
  auto x = ExportedXml(dir, data, "--mode 6 --columns 2,19 --all", dir.File("out.xml"));
  ASSERT_TRUE(x.ok);
  EXPECT_EQ(x.Text("ns0:ClientInfo/City"), "Laval, Nord");

  struct Bad {
    std::string args;
    int status;
  } bad[] = {
      {"--mode 2 --clients 10", 2},                       // no --out
      {"--mode 2 --all --clients 10 --out x", 2},         // both sources
      {"--mode 2 --columns 1,x --clients 10 --out x", 2},
      {"--mode 2 --columns 1 --clients 99 --out " + out, 1},          // not in the list
      {"--mode 1 --columns 1 --clients 10 --out " + dir.File("no/such/dir/x.txt"), 1},
      {"--mode 4 --clients 10", 1},                       // no integration folder
      {"--mode 1 --clients 10 --out " + dir.File("none.txt"), 2},  // text without a column
      {"--mode 2 --clients 10 --out " + dir.File("none.txt"), 2},
      {"--mode 12 --clients 10 --out " + dir.File("none.txt"), 2},
      {"--mode 2 --columns 1 --all --type 11 --out " + dir.File("none.txt"), 2},  // a column sort
      {"--mode 3 --clients 10", 1},                       // no file-cabinet folder
      {"--mode 5 --clients 10 --out " + dir.File("kw.xml"), 1},  // no keyword request file
  };
  for (const Bad& b : bad) {
    r = Kx(dir, "export --data " + data + " --plan T1 --year 2025 " + b.args);
    EXPECT_EQ(r.status, b.status) << b.args << "\n" << r.err;
    if (b.status == 1) {
      EXPECT_EQ(r.out.find("export finished"), std::string::npos) << r.out;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("kw.xml")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("none.txt")));
}

// The billing file's SIN and relation, and the keyword export's values of the same keywords,
// come from the client's own records: for an imported family and for the demo's clients.
TEST(ExportCliTest, TheBillingFileAndTheKeywordExportGiveEachClientsSinAndRole) {
  ScratchDir dir;
  std::string data = PracticeIn(dir);
  ASSERT_EQ(MakeDemo(dir, "--clients 300 --seed 7").status, 0);
  ASSERT_EQ(Kx(dir, "setup --data " + data + " --set quintrel-edition=1").status, 0);
  WriteFile(dir.File("c.csv"),
            "client,fileid,relationship,surname,given,number,date,user,restricted\n"
            "90001,90001,H,Roy,Luc,046 454 286,1970-03-04,,\n"
            "90002,90001,S,Roy,Anne,,1972-05-06,,\n"
            "90003,90001,D,Roy,Paul,,2010-07-08,,\n"
            "90004,90004,H,Gagnon,Marc,130 692 544,1960-01-02,ZZ,1\n");
  ASSERT_EQ(Kx(dir, "import --data " + data + " --plan T1 --year 2025 " + dir.File("c.csv")).status, 0);

  // client -> {relation letter, number} as the list shows them.
  Outcome list = Kx(dir, "list --data " + data + " --plan T1 --type 0 --all --tsv");
  ASSERT_EQ(list.status, 0) << list.err;
  std::map<std::string, std::pair<std::string, std::string>> shown;
  {
    std::istringstream in(list.out);
    std::string line;
    std::getline(in, line);  // titles
    while (std::getline(in, line)) {
      std::vector<std::string> f;
      std::istringstream cells(line);
      for (std::string c; std::getline(cells, c, '\t');) f.push_back(c);
      if (f.size() > 4) shown[f[0]] = {f[2], f[4]};
    }
  }
  ASSERT_TRUE(shown.count("90001") && shown.count("90002") && shown.count("90003"));
  int demoSpouses = 0;
  for (const auto& [client, v] : shown) demoSpouses += v.first == "S" && std::stoi(client) < 90000;
  EXPECT_GT(demoSpouses, 0);

  const std::string out = dir.File("bill.csv");
  Outcome r = Kx(dir, "export --data " + data + " --plan T1 --year 2025 --mode 2 --all --out " + out);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string billing = FileBytes(out);
  host::CsvReader csv(billing);
  host::CsvRecord rec;
  ASSERT_TRUE(csv.Next(&rec));  // the fixed header
  size_t lines = 0;
  while (csv.Next(&rec)) {
    ASSERT_GE(rec.fields.size(), 4u);
    const std::string client = rec.fields[2];
    ASSERT_TRUE(shown.count(client)) << client;
    const auto& [role, number] = shown[client];
    EXPECT_EQ(rec.fields[1], number) << client;
    EXPECT_EQ(rec.fields[3], role == "H" ? "HH" : role == "S" ? "SPS" : "DEP") << client;
    ++lines;
  }
  EXPECT_EQ(lines, shown.size());
  // A client restricted to another user is not in the list, and a batch that names it gets
  // nothing of its records.
  EXPECT_EQ(shown.count("90004"), 0u);
  r = Kx(dir, "export --data " + data + " --plan T1 --year 2025 --mode 2 --clients 90004 --out " + out);
  EXPECT_EQ(FileBytes(out).find("130-692-544"), std::string::npos) << FileBytes(out);
  // Nor of its computed return: demo client 1136 is restricted to another preparer and has one.
  EXPECT_EQ(shown.count("1136"), 0u);
  Outcome hidden = Kx(dir, "show-client --data " + data + " --plan T1 --client 1136 --json");
  ASSERT_NE(hidden.out.find("\"restricted\": true"), std::string::npos) << hidden.out;
  ASSERT_NE(hidden.out.find("\"calc_results\": true"), std::string::npos) << hidden.out;
  r = Kx(dir, "export --data " + data + " --plan T1 --year 2025 --mode 2 --clients 1136 --out " + out);
  // The billing file, the client XML and the text files leave it out.
  const std::string hiddenFile = FileBytes(out);
  EXPECT_EQ(hiddenFile.substr(hiddenFile.find('\n') + 1), "") << hiddenFile;
  auto hiddenXml = ExportedXml(dir, data, "--mode 10 --clients 1136", dir.File("hidden.xml"));
  ASSERT_TRUE(hiddenXml.ok);
  EXPECT_EQ(FileBytes(dir.File("hidden.xml")).find("<Return"), std::string::npos);
  r = Kx(dir, "export --data " + data + " --plan T1 --year 2025 --mode 2 --columns 1,2"
              " --clients 1136 --out " + out);
  EXPECT_EQ(FileBytes(out).find("\n0,"), std::string::npos) << FileBytes(out);

  // The keyword export of the imported family: its SIN, relation and birth date.
  std::filesystem::create_directories(data + "/E_In");
  WriteFile(data + "/E_In/KORVAX_EXPORT_REQUEST.XML",
            "<ExportRequest><Keyword id=\"107\"/><Keyword id=\"705\"/><Keyword id=\"108\"/>"
            "<Keyword id=\"102\"/></ExportRequest>");
  auto x = ExportedXml(dir, data, "--mode 5 --clients 90001", dir.File("kw.xml"));
  ASSERT_TRUE(x.ok);
  EXPECT_EQ(x.Text("Family/Client/Keyword"), "046-454-286");
  const std::string kw = FileBytes(dir.File("kw.xml"));
  EXPECT_NE(kw.find("<Keyword id=\"705\">1</Keyword>"), std::string::npos) << kw;
  EXPECT_NE(kw.find("<Keyword id=\"705\">2</Keyword>"), std::string::npos) << kw;
  EXPECT_NE(kw.find("<Keyword id=\"108\">04-03-1970</Keyword>"), std::string::npos) << kw;
  EXPECT_NE(kw.find("<Keyword id=\"102\">Roy</Keyword>"), std::string::npos) << kw;
}

// A path typed with accents (UTF-8) names the file the export writes, and every line that names
// it shows it as typed, whatever the mode.
TEST(ExportCliTest, LinesNameAPathWithAccentsAsItWasTyped) {
  ScratchDir dir;
  std::string data = PracticeIn(dir);
  ASSERT_EQ(MakeDemo(dir, "--clients 30").status, 0);
  const std::string folder = dir.File("H\xC3\xA9l\xC3\xA8ne");
  std::filesystem::create_directories(folder);
  const std::string mojibake = "H\xC3\x83\xC2\xA9l";  // the UTF-8 taken as Windows-1252
  struct Case {
    std::string mode;
    bool closingLineNamesTheFile;
  } cases[] = {{"1", true}, {"2", true}, {"6", false}, {"10", false}};
  for (const auto& [mode, named] : cases) {
    const std::string out = folder + "/\xC3\xA9t\xC3\xA9" + mode;
    Outcome r = Kx(dir, "export --data " + data + " --plan T1 --mode " + mode +
                            " --columns 1,2,3 --all --out '" + out + "'");
    ASSERT_EQ(r.status, 0) << mode << "\n" << r.err;
    EXPECT_TRUE(std::filesystem::exists(out)) << mode;
    if (named) {
      EXPECT_NE(r.err.find(out + " "), std::string::npos) << mode << "\n" << r.err;
    }
    EXPECT_EQ(r.err.find(mojibake), std::string::npos) << mode << "\n" << r.err;
  }
  // Folders of the setup typed with accents: the practice export and the file cabinet write
  // into them.
  const std::string practice = folder + "/pratique", cabinet = folder + "/classeur";
  std::filesystem::create_directories(practice);
  std::filesystem::create_directories(cabinet);
  ASSERT_EQ(Kx(dir, "setup --data " + data + " --set 'practice-folder=" + practice +
                        "' --set practice-id-mode=2 --set 'file-cabinet-folder=" + cabinet + "'")
                .status,
            0);
  for (const char* mode : {"3", "4"}) {
    Outcome r = Kx(dir, "export --data " + data + " --plan T1 --mode " + mode + " --all");
    EXPECT_EQ(r.status, 0) << mode << "\n" << r.err;
  }
  EXPECT_FALSE(std::filesystem::is_empty(cabinet));
  EXPECT_TRUE(std::filesystem::is_directory(practice + "/SimpleClient"));
  // A file it cannot open: named once on the terminal, as typed, with the system's reason.
  const std::string missing = folder + "/none/x.csv";
  Outcome r = Kx(dir, "export --data " + data + " --plan T1 --mode 2 --columns 1 --all --out '" +
                          missing + "'");
  EXPECT_EQ(r.status, 1);
  const std::string said = "The file " + missing + " cannot be opened";
  const size_t first = r.err.find(said);
  ASSERT_NE(first, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(said, first + 1), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kx::e2e
