/*
 * Compares the written text of small trees byte for byte, covering escaping, indentation, the
 * empty-cell entity and file output.
 */
#include "fm_xml_node.h"

#include <gtest/gtest.h>

#include <fstream>

#include "scratch_dir.h"

namespace kx {
namespace {

TEST(FmXmlNode, EscapesTextsAndAttributesAndNestsChildren) {
  FM_XMLNode html("html");
  // The references to body and td are used after being added, which relies on children staying at
  // a fixed address.
  FM_XMLNode& body = html.AddChild("body");
  body.AddChild("p", "Tremblay & Fils <CPA> \"Nord\"");
  FM_XMLNode& td = body.AddChild("td", "12");
  td.SetAttribute("align", "right");
  td.SetAttribute("title", "a\"b<c");
  EXPECT_EQ(html.ToString(),
            "<html>\n"
            "  <body>\n"
            "    <p>Tremblay &amp; Fils &lt;CPA&gt; &quot;Nord&quot;</p>\n"
            "    <td align=\"right\" title=\"a&quot;b&lt;c\">12</td>\n"
            "  </body>\n"
            "</html>\n");
}

TEST(FmXmlNode, EmptyTextBecomesNbspOnlyWhenAsked) {
  FM_XMLNode plain("th");
  EXPECT_EQ(plain.ToString(), "<th></th>\n");
  FM_XMLNode cell("th");
  cell.SetNbspWhenEmpty(true);
  EXPECT_EQ(cell.ToString(), "<th>&nbsp;</th>\n");
  // The option stays on, but a text that is not empty takes precedence over the entity.
  cell.SetText("x");
  EXPECT_EQ(cell.ToString(), "<th>x</th>\n");
}

TEST(FmXmlNode, WriteFileTruncatesAndFailsOnMissingFolder) {
  ScratchDir dir;
  const std::string path = dir.File("r.htm");
  { std::ofstream(path) << std::string(500, 'z'); }
  FM_XMLNode p("p", "hi");
  ASSERT_TRUE(p.WriteFile(path));
  // The file held 500 bytes before, so an exact match shows that no old tail remains.
  EXPECT_EQ(FileBytes(path), "<p>hi</p>\n");
  // WriteFile does not create folders, so opening the file fails.
  EXPECT_FALSE(p.WriteFile(dir.File("missing/r.htm")));
}

}  // namespace
}  // namespace kx
