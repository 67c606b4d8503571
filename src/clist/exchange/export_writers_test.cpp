/*
 * Checks the pure parts of the exports, which need no practice or batch: the field writers, the
 * column tables and the option block. The expected tables are written out in full here, so a
 * change to a column's tag, title or place in export_columns.cpp must be repeated in this file.
 * Accented text is given as Windows-1252 bytes, and some literals are split so that a hex escape
 * does not take in the letter after it.
 */
#include "clist/exchange/export_writers.h"

#include <gtest/gtest.h>

#include "clist/exchange/export_columns.h"
#include "clist/exchange/export_options.h"

namespace kx::clist {
namespace {

// The cases cover both signs of the width, padding, cutting and the empty value, which still gives
// a full blank column or a lone comma. A width of -200 is used as 127, and in the comma-separated
// form the sign makes no difference.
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
    // The line starts with a character of its own to show that the field is appended and what was
    // there is kept.
    std::string line = ">";
    AppendTextField(&line, c.value, c.width, c.csv);
    EXPECT_EQ(line, ">" + c.out) << c.value;
  }
  // The line has 2045 bytes and the field is "zzzz" and a blank, 5 bytes. Only 2 fit below the
  // limit of 2047, so the field is cut.
  std::string full(kExportLineMax - 3, 'a');
  AppendTextField(&full, "zzzz", 4, false);
  EXPECT_EQ(full.size(), kExportLineMax - 1);
}

TEST(ExportWriters, ColumnTitlesBecomeXmlNames) {
  EXPECT_EQ(XmlTagOfTitle("Client #"), "Client__");
  EXPECT_EQ(XmlTagOfTitle("E-mail (home)"), "E_mail__home_");
  // The degree sign is 0xB0, below the accented letters, so it becomes "_" as the blank and the
  // apostrophe do. The \xE8 in the next title is a letter and stays.
  EXPECT_EQ(XmlTagOfTitle("N\xB0 d'assurance"), "N__d_assurance");
  EXPECT_EQ(XmlTagOfTitle("Date de la derni\xE8re"), "Date_de_la_derni\xE8re");
  // A digit is allowed within a name but not at its start, so "_" is put before it and the digit
  // is kept.
  EXPECT_EQ(XmlTagOfTitle("3e statut"), "_3e_statut");
  EXPECT_EQ(XmlTagOfTitle(""), "_");
  std::string out;
  AppendXmlElement(&out, "City", "Qu\xE9" "bec & <Nord>   ");
  // The tag "Name" needs 2 * 4 + 6 = 14 bytes, and with 3000 more the limit of 2048 is passed, so
  // the element is written empty. In the next call the tag alone needs 2 * 1100 + 6 = 2206 bytes
  // and nothing is written.
  AppendXmlElement(&out, "Name", std::string(3000, 'x'));
  AppendXmlElement(&out, std::string(1100, 'T'), "x");
  EXPECT_EQ(out, "<City>Qu\xE9" "bec &amp; &lt;Nord&gt;</City>\n<Name></Name>\n");
}

// Fixes the size and order of the tables and how the name column is read. Entry 21 of the T2 table
// is its first telephone, since 6 + 9 + 2 + 1 + 3 columns come before it.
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
  // Tags do not ascend, because the list shows the order in which the columns are written, not
  // their bits in the selection.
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
  // The three blanks after the comma must disappear from the first name, while the T2 table, which
  // does not split, returns the text with them.
  row.Set(CLstRec::kName, "C\xF4t\xE9 & Fils,   Am\xE9lie");
  const auto t1 = ExportColumns(1);
  EXPECT_EQ(ExportColumnValue(t1[1], row), "C\xF4t\xE9 & Fils");
  EXPECT_EQ(ExportColumnValue(t1[2], row), "Am\xE9lie");
  EXPECT_EQ(ExportColumnValue(ExportColumns(2)[1], row), "C\xF4t\xE9 & Fils,   Am\xE9lie");
  // A name without a comma has no first name, and the value is empty instead of a repeat of the
  // last name.
  row.Set(CLstRec::kName, "NoComma");
  EXPECT_EQ(ExportColumnValue(t1[2], row), "");
}

// Every column of the three tables has its title, English and French, in table order; the
// first name (T1 and T3) has one of its own so that a header names every column.
TEST(ExportColumns, EveryColumnHasItsTitleInBothLanguages) {
  struct Title {
    int tag;
    const char* english;
    const char* french;
  };
  const Title t1[] = {
      {1, "Client #", "N\xB0 client"}, {2, "Name", "Nom"}, {3, "First name", "Pr\xE9nom"},
      {4, "SIN", "NAS"}, {5, "Date of birth", "Date de naissance"}, {6, "Age", "\xC2ge"},
      {7, "Language", "Langue"}, {16, "Province of residence", "Province de r\xE9sidence"},
      {18, "Address", "Adresse"}, {19, "City", "Ville"}, {20, "Postal code", "Code postal"},
      {21, "Province", "Province"}, {22, "Country", "Pays"}, {10, "Status", "\xC9tat"},
      {11, "Provincial status", "\xC9tat provincial"}, {12, "E-file", "TED"},
      {13, "Last activity", "Derni\xE8re activit\xE9"}, {14, "Accountant", "Comptable"},
      {15, "Restricted", "Restreint"}, {8, "Home phone", "T\xE9l. maison"},
      {9, "Work phone", "T\xE9l. travail"}, {23, "Cell phone", "Cellulaire"},
      {24, "E-mail", "Courriel"}, {25, "Kind of return", "Genre de d\xE9" "claration"},
      {26, "Memo", "Note"}, {27, "Reference", "R\xE9" "f\xE9rence"},
      {28, "User field 1", "Champ libre 1"}, {29, "User field 2", "Champ libre 2"},
      {34, "User field 3", "Champ libre 3"}, {35, "User field 4", "Champ libre 4"},
      {36, "User field 5", "Champ libre 5"}, {37, "E-file message", "Message TED"}};
  const Title t2[] = {
      {1, "Client #", "N\xB0 client"}, {2, "Name", "Nom"},
      {4, "Business number", "Num\xE9ro d'entreprise"}, {30, "Other number", "Autre num\xE9ro"},
      {5, "Year end", "Fin d'exercice"}, {6, "Contact", "Personne-ressource"},
      {7, "Language", "Langue"}, {16, "Province of residence", "Province de r\xE9sidence"},
      {18, "Address", "Adresse"}, {19, "City", "Ville"}, {20, "Postal code", "Code postal"},
      {21, "Province", "Province"}, {22, "Country", "Pays"}, {10, "Status", "\xC9tat"},
      {11, "Provincial status", "\xC9tat provincial"}, {31, "Status 3", "\xC9tat 3"},
      {32, "Status 4", "\xC9tat 4"}, {12, "E-file", "TED"},
      {13, "Last activity", "Derni\xE8re activit\xE9"}, {14, "Accountant", "Comptable"},
      {15, "Restricted", "Restreint"}, {8, "Telephone", "T\xE9l\xE9phone"},
      {9, "Main telephone", "T\xE9l\xE9phone principal"}, {23, "Fax", "T\xE9l\xE9" "copieur"},
      {24, "E-mail", "Courriel"}, {28, "User field 1", "Champ libre 1"},
      {29, "User field 2", "Champ libre 2"}, {34, "User field 3", "Champ libre 3"},
      {35, "User field 4", "Champ libre 4"}, {36, "User field 5", "Champ libre 5"},
      {37, "E-file message", "Message TED"}};
  // The T5013 table is the T2 table without the two extra statuses and the e-file mark, 31 - 3 =
  // 28 columns, so its expectations are derived from those of T2.
  std::vector<Title> t5013;
  for (const Title& t : t2)
    if (t.tag != 31 && t.tag != 32 && t.tag != 12) t5013.push_back(t);
  struct Case {
    int plan;
    std::vector<Title> titles;
  };
  // Plan 3 is checked against the T1 titles because both plans share one table.
  const Case cases[] = {{1, {std::begin(t1), std::end(t1)}},
                        {3, {std::begin(t1), std::end(t1)}},
                        {2, {std::begin(t2), std::end(t2)}},
                        {4, t5013}};
  for (const Case& c : cases) {
    const auto columns = ExportColumns(c.plan);
    // The loop uses one index for both lists, so a difference in size has to end the test here
    // before it reads past the shorter one.
    ASSERT_EQ(columns.size(), c.titles.size()) << "plan " << c.plan;
    for (size_t i = 0; i < columns.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "plan " << c.plan << " tag " << c.titles[i].tag);
      // The tag is compared before the titles, so a column that has moved shows up as a wrong tag
      // and not just as a wrong text.
      EXPECT_EQ(columns[i].tag, c.titles[i].tag);
      EXPECT_EQ(ExportColumnTitle(columns[i], 'E'), c.titles[i].english);
      EXPECT_EQ(ExportColumnTitle(columns[i], 'F'), c.titles[i].french);
    }
  }
}

// Writes the block through its setters and reads the raw bytes at the offsets of both readers, so
// a moved field is noticed even when setter and getter still agree.
TEST(ExportOptions, OneBlockReadAtBothOffsets) {
  ExportOptionBlock b;
  b.SetMode(2);
  b.Select(1);
  b.Select(37);
  // The highest tag is 319. Without the range check, tag 320 would set a bit in the word after the
  // selection, which is the append flag.
  b.Select(320);  // beyond the selection: ignored
  b.SetAppend(true);
  b.SetPath("/tmp/out.csv");
  // The print-list action's view: kind at 30, name at 78.
  EXPECT_EQ(GetLE32(b.bytes + 30), 2u);
  EXPECT_EQ(GetFixedText(b.bytes + 78, 260), "/tmp/out.csv");
  // The exporter's view, 24 bytes on: mode 6, selection 10, append 50, path 54.
  const uint8_t* v = b.bytes + ExportOptionBlock::kExporterView;
  EXPECT_EQ(GetLE32(v + 6), 2u);
  // Tag 1 is bit 1 of the first word, which has the value 2. Tag 37 is in the second word, 4 bytes
  // on, at bit 37 - 32 = 5.
  EXPECT_EQ(GetLE32(v + 10), 2u);            // tag 1
  EXPECT_EQ(GetLE32(v + 14), 1u << 5);       // tag 37
  EXPECT_EQ(GetLE32(v + 50), 1u);
  // The path field ends exactly with the block: 24 + 54 + 260 = 338.
  EXPECT_EQ(GetFixedText(v + 54, 260), "/tmp/out.csv");
  EXPECT_TRUE(b.Selected(37));
  // The neighbour of a selected tag must read as clear, which shows that one bit was set and not a
  // whole byte.
  EXPECT_FALSE(b.Selected(36));
  EXPECT_TRUE(b.AnySelected());
}

}  // namespace
}  // namespace kx::clist
