#include "host/csv_reader.h"

#include <gtest/gtest.h>

namespace kx::host {
namespace {

std::vector<CsvRecord> ReadAll(std::string_view text, char separator = ',') {
  CsvReader r(text, separator);
  std::vector<CsvRecord> out;
  CsvRecord rec;
  while (r.Next(&rec)) out.push_back(rec);
  return out;
}

using Fields = std::vector<std::string>;

TEST(CsvReaderTest, QuotedValuesHoldSeparatorsQuotesAndLineBreaks) {
  auto recs = ReadAll(
      "a,b,c\r\n"
      "\"Roy, Marie\",\"say \"\"hi\"\"\",\"two\r\nlines\"\r\n"
      "\"\",,\"\n\"\n"
      "last,row,here");
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(recs[0].fields, (Fields{"a", "b", "c"}));
  EXPECT_EQ(recs[1].fields, (Fields{"Roy, Marie", "say \"hi\"", "two\r\nlines"}));
  EXPECT_EQ(recs[2].fields, (Fields{"", "", "\n"}));
  EXPECT_EQ(recs[3].fields, (Fields{"last", "row", "here"}));
  // Each record knows the line it starts on, past values that span lines.
  EXPECT_EQ(recs[1].line, 2);
  EXPECT_EQ(recs[2].line, 4);
  EXPECT_EQ(recs[3].line, 6);
  for (const auto& r : recs) EXPECT_EQ(r.error, "") << r.line;
}

// Blanks around a quoted value are not part of it; an unquoted value keeps them (the import
// trims them).
TEST(CsvReaderTest, BlanksAroundAQuotedValueAreLeftOut) {
  auto recs = ReadAll("7903, \"Smith\" ,\t\"x, y\"\t, plain \n\"a\"  \n");
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0].fields, (Fields{"7903", "Smith", "x, y", " plain "}));
  EXPECT_EQ(recs[0].error, "");
  EXPECT_EQ(recs[1].fields, Fields{"a"});
  EXPECT_EQ(recs[1].error, "");
  // Text that is not blank after the closing quote is still an error.
  EXPECT_NE(ReadAll("\"a\" b,c\n")[0].error, "");
}

TEST(CsvReaderTest, SemicolonsSeparateWhenTheFirstLineSaysSo) {
  const struct {
    const char* text;
    char separator;
  } cases[] = {
      {"client;surname;given\n1;a,b;c\n", ';'},
      {"client,surname,given\n1;2,a,b\n", ','},
      {"\"a;b;c\",d\n", ','},  // semicolons inside quotes do not count
      {"one\n;;;\n", ','},      // only the first line counts
  };
  for (const auto& c : cases) EXPECT_EQ(CsvReader::SeparatorOf(c.text), c.separator) << c.text;
  auto recs = ReadAll("client;name\n1;\"Roy; Marie\"\n", ';');
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[1].fields, (Fields{"1", "Roy; Marie"}));
}

TEST(CsvReaderTest, LineEndsOfEveryKindAndEmptyLines) {
  auto recs = ReadAll("a\rb\n\n\r\nc,\n");
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[0].fields, Fields{"a"});
  EXPECT_EQ(recs[1].fields, Fields{"b"});
  EXPECT_EQ(recs[2].fields, (Fields{"c", ""}));
  EXPECT_EQ(recs[2].line, 5);
  EXPECT_TRUE(ReadAll("").empty());
  EXPECT_TRUE(ReadAll("\n\r\n").empty());
}

TEST(CsvReaderTest, MalformedRecordsAreMarkedAndReadingGoesOn) {
  auto recs = ReadAll("x,\"ab\"cd,y\nO\"Brien,2\n\"open,never\nclosed");
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_NE(recs[0].error, "");
  EXPECT_EQ(recs[1].error, "");  // a quote inside an unquoted value is kept
  EXPECT_EQ(recs[1].fields, (Fields{"O\"Brien", "2"}));
  EXPECT_EQ(recs[1].line, 2);
  EXPECT_NE(recs[2].error.find("no row after this line was read"), std::string::npos)
      << recs[2].error;
  EXPECT_EQ(recs[2].line, 3);
}

}  // namespace
}  // namespace kx::host
