#include "clist/exchange/export_writers.h"

#include <gtest/gtest.h>

#include "clist/exchange/export_columns.h"
#include "clist/exchange/export_options.h"

namespace kx::clist {
namespace {

TEST(ExportWriters, TextFieldsInBothForms) {
  struct Case {
    std::string value;
    int width;
    bool csv;
    std::string out;
  } cases[] = {
      {"1001", 10, false, "      1001 "},
      {"Tremblay", -12, false, "Tremblay     "},
      {"Montr\xE9" "al-Nord-Est", -8, false, "Montr\xE9" "al "},
      {"", 3, false, "    "},
      {"Laval, QC  ", 20, true, "Laval  QC,"},
      {"abcdef", -3, true, "abc,"},
      {"", 5, true, ","},
      {std::string(200, 'x'), -200, true, std::string(127, 'x') + ","},
  };
  for (const Case& c : cases) {
    std::string line = ">";
    AppendTextField(&line, c.value, c.width, c.csv);
    EXPECT_EQ(line, ">" + c.out) << c.value;
  }
  std::string full(kExportLineMax - 3, 'a');
  AppendTextField(&full, "zzzz", 4, false);
  EXPECT_EQ(full.size(), kExportLineMax - 1);
}

TEST(ExportWriters, ColumnTitlesBecomeXmlNames) {
  EXPECT_EQ(XmlTagOfTitle("Client #"), "Client__");
  EXPECT_EQ(XmlTagOfTitle("E-mail (home)"), "E_mail__home_");
  EXPECT_EQ(XmlTagOfTitle("N\xB0 d'assurance"), "N__d_assurance");
  EXPECT_EQ(XmlTagOfTitle("Date de la derni\xE8re"), "Date_de_la_derni\xE8re");
  EXPECT_EQ(XmlTagOfTitle("3e statut"), "_3e_statut");
  EXPECT_EQ(XmlTagOfTitle(""), "_");
  std::string out;
  AppendXmlElement(&out, "City", "Qu\xE9" "bec & <Nord>   ");
  AppendXmlElement(&out, "Name", std::string(3000, 'x'));
  AppendXmlElement(&out, std::string(1100, 'T'), "x");
  EXPECT_EQ(out, "<City>Qu\xE9" "bec &amp; &lt;Nord&gt;</City>\n<Name></Name>\n");
}

TEST(ExportColumns, TablesSplitTheT1NameAndCarryEveryTag) {
  EXPECT_EQ(ExportColumns(1).size(), 32u);
  EXPECT_EQ(ExportColumns(3).size(), 32u);
  EXPECT_EQ(ExportColumns(2).size(), 31u);
  EXPECT_EQ(ExportColumns(4).size(), 28u);
  auto tags = [](int plan) {
    std::vector<int> out;
    for (const ExportColumn& c : ExportColumns(plan)) out.push_back(c.tag);
    return out;
  };
  EXPECT_EQ(tags(1), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 16, 18, 19, 20, 21, 22, 10, 11, 12,
                                       13, 14, 15, 8, 9, 23, 24, 25, 26, 27, 28, 29, 34, 35, 36,
                                       37}));
  EXPECT_EQ(tags(2), (std::vector<int>{1, 2, 4, 30, 5, 6, 7, 16, 18, 19, 20, 21, 22, 10, 11, 31,
                                       32, 12, 13, 14, 15, 8, 9, 23, 24, 28, 29, 34, 35, 36, 37}));
  EXPECT_EQ(tags(4), (std::vector<int>{1, 2, 4, 30, 5, 6, 7, 16, 18, 19, 20, 21, 22, 10, 11, 13,
                                       14, 15, 8, 9, 23, 24, 28, 29, 34, 35, 36, 37}));
  // The T2 telephones: the first column takes the second telephone.
  EXPECT_EQ(ExportColumns(2)[21].field.offset, CLstRec::kPhone2.offset);
  CLstRec row;
  row.Set(CLstRec::kName, "C\xF4t\xE9 & Fils,   Am\xE9lie");
  const auto t1 = ExportColumns(1);
  EXPECT_EQ(ExportColumnValue(t1[1], row), "C\xF4t\xE9 & Fils");
  EXPECT_EQ(ExportColumnValue(t1[2], row), "Am\xE9lie");
  EXPECT_EQ(ExportColumnValue(ExportColumns(2)[1], row), "C\xF4t\xE9 & Fils,   Am\xE9lie");
  row.Set(CLstRec::kName, "NoComma");
  EXPECT_EQ(ExportColumnValue(t1[2], row), "");
}

TEST(ExportOptions, OneBlockReadAtBothOffsets) {
  ExportOptionBlock b;
  b.SetMode(2);
  b.Select(1);
  b.Select(37);
  b.Select(320);  // beyond the selection: ignored
  b.SetAppend(true);
  b.SetPath("/tmp/out.csv");
  // The print-list action's view: kind at 30, name at 78.
  EXPECT_EQ(GetLE32(b.bytes + 30), 2u);
  EXPECT_EQ(GetFixedText(b.bytes + 78, 260), "/tmp/out.csv");
  // The exporter's view, 24 bytes on: mode 6, selection 10, append 50, path 54.
  const uint8_t* v = b.bytes + ExportOptionBlock::kExporterView;
  EXPECT_EQ(GetLE32(v + 6), 2u);
  EXPECT_EQ(GetLE32(v + 10), 2u);            // tag 1
  EXPECT_EQ(GetLE32(v + 14), 1u << 5);       // tag 37
  EXPECT_EQ(GetLE32(v + 50), 1u);
  EXPECT_EQ(GetFixedText(v + 54, 260), "/tmp/out.csv");
  EXPECT_TRUE(b.Selected(37));
  EXPECT_FALSE(b.Selected(36));
  EXPECT_TRUE(b.AnySelected());
}

}  // namespace
}  // namespace kx::clist
