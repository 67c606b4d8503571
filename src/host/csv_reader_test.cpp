#include "host/csv_reader.h"

#include <gtest/gtest.h>

namespace kx::host {
namespace {

std::vector<CsvRecord> ReadAll(std::string_view text) {
  CsvReader r(text);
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
