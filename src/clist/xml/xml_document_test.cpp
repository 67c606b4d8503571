/*
 * Checks the XML builder by comparing its whole text after short series of calls, so a wrong
 * offset in its table shows up as misplaced text. The cases cover escaping, nesting, attributes
 * changed after later elements exist, refused calls and insertion before an existing child. The
 * last test joins the builder with the conversion from Windows-1252 to ISO-8859-1 and parses the
 * result.
 */
#include "clist/xml/xml_document.h"

#include <gtest/gtest.h>

#include "suite/latin1_xml.h"
#include "suite/xml_test_support.h"

namespace kx::clist {
namespace {

TEST(XmlDocument, EscapesTextAndAttributesEachInItsMode) {
  struct Case {
    std::string in, text, attribute;
  } cases[] = {
      {"a<b & c>d", "a&lt;b &amp; c&gt;d", "a&lt;b &amp; c&gt;d"},
      {"say \"hi\" it's", "say \"hi\" it's", "say &quot;hi&quot; it&apos;s"},
      {"&amp;", "&amp;amp;", "&amp;amp;"},
      {"", "", ""},
  };
  // The "&amp;" case shows that text which is already escaped is escaped once more, so callers
  // must pass raw text.
  for (const Case& c : cases) {
    EXPECT_EQ(XmlDocument::EscapeText(c.in, XmlDocument::Escape::kText), c.text) << c.in;
    EXPECT_EQ(XmlDocument::EscapeText(c.in, XmlDocument::Escape::kAttribute), c.attribute) << c.in;
  }
}

TEST(XmlDocument, BuildsOneElementPerLineWithoutIndentation) {
  XmlDocument doc;
  ASSERT_TRUE(doc.AppendElement("Root"));
  ASSERT_TRUE(doc.PutAttribute(doc.CurrentPosition(), "xmlns", "http://x.example/ns"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.AppendElement("A", "1 < 2 & \"q\""));
  ASSERT_TRUE(doc.AppendElement("Empty", ""));
  ASSERT_TRUE(doc.AppendElement("Item"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.AppendElement("Child", "c"));
  ASSERT_TRUE(doc.LeaveElement());
  // Leaving made Item current again, so Last goes behind Item's end tag, not behind Child.
  ASSERT_TRUE(doc.AppendElement("Last", "z"));
  ASSERT_TRUE(doc.LeaveElement());
  EXPECT_EQ(doc.GetText(),
            "<Root xmlns=\"http://x.example/ns\">\r\n"
            "<A>1 &lt; 2 &amp; \"q\"</A>\r\n"
            "<Empty/>\r\n"
            "<Item>\r\n"
            "<Child>c</Child>\r\n"
            "</Item>\r\n"
            "<Last>z</Last>\r\n"
            "</Root>\r\n");
  // Parsing back shows that the escapes resolve to the original characters, which the text
  // comparison alone does not.
  testing::ParsedXml x = testing::ParseXml(doc.GetText());
  ASSERT_TRUE(x.ok);
  EXPECT_EQ(x.rootNamespace, "http://x.example/ns");
  EXPECT_EQ(x.Paths(), (std::vector<std::string>{"A", "Empty", "Item", "Item/Child", "Last"}));
  EXPECT_EQ(x.Text("A"), "1 < 2 & \"q\"");
}

TEST(XmlDocument, AttributesAreAddedReplacedAndMoveWhatFollows) {
  XmlDocument doc;
  doc.AppendElement("R");
  const int root = doc.CurrentPosition();
  doc.EnterElement();
  doc.AppendElement("E");
  const int e = doc.CurrentPosition();
  doc.AppendElement("F", "f");
  // Attributes on an earlier element move every element after it.
  ASSERT_TRUE(doc.PutAttribute(e, "k", "a\"b'<"));
  ASSERT_TRUE(doc.PutAttribute(root, "v", "1"));
  // The old value takes 18 bytes once escaped and the new one 3, so F has to move back by 15: the
  // shift can be negative.
  ASSERT_TRUE(doc.PutAttribute(e, "k", "new"));
  ASSERT_TRUE(doc.PutAttribute(e, "m", "2"));
  // The table still knows where F ends: a sibling goes after it, inside the root.
  doc.AppendElement("G", "g");
  EXPECT_EQ(doc.GetText(),
            "<R v=\"1\">\r\n<E k=\"new\" m=\"2\"/>\r\n<F>f</F>\r\n<G>g</G>\r\n</R>\r\n");
  EXPECT_FALSE(doc.PutAttribute(0, "x", "y"));
  // Four elements exist, at positions 1 to 4, so 99 lies beyond the table; 0 above is the "none"
  // entry.
  EXPECT_FALSE(doc.PutAttribute(99, "x", "y"));
  EXPECT_FALSE(doc.PutAttribute(e, "", "y"));
}

TEST(XmlDocument, EnterAndLeaveRefuseWhereThereIsNothing) {
  XmlDocument doc;
  EXPECT_FALSE(doc.EnterElement());
  EXPECT_FALSE(doc.LeaveElement());
  doc.AppendElement("R");
  // R is current but was not entered, so the parent level is still the top.
  EXPECT_FALSE(doc.LeaveElement());
  EXPECT_EQ(doc.GetText(), "<R/>\r\n");
  EXPECT_EQ(doc.CurrentPosition(), 1);
  EXPECT_FALSE(doc.AppendElement(""));
  EXPECT_FALSE(doc.ReplaceText("<a/>"));
  EXPECT_EQ(doc.GetText(), "<R/>\r\n");
  EXPECT_TRUE(doc.ReplaceText(nullptr));
  EXPECT_EQ(doc.GetText(), "");
  EXPECT_EQ(doc.CurrentPosition(), 0);
}

TEST(XmlDocument, ChildrenAddedAfterEnteringAgainGoFirst) {
  XmlDocument doc;
  doc.AppendElement("R");
  doc.EnterElement();
  doc.AppendElement("B", "b");
  doc.LeaveElement();
  doc.EnterElement();  // the current element is cleared: the next one is the first child
  doc.AppendElement("A", "a");
  doc.LeaveElement();
  // S is placed by R's start and length: R has grown to 29 bytes, so S starts at 31, after the
  // line break.
  doc.AppendElement("S");  // a second top-level element follows the first
  EXPECT_EQ(doc.GetText(), "<R>\r\n<A>a</A>\r\n<B>b</B>\r\n</R>\r\n<S/>\r\n");
}

TEST(Latin1Xml, CharactersOutsideTheDeclaredEncodingBecomeReferences) {
  // "Côté" stays in ISO-8859-1 bytes; the euro sign and curly quotes of Windows-1252 do not
  // exist there; a control byte is no XML character at all.
  const std::string in = "C\xF4t\xE9 \x80 \x93x\x94\x01";
  const std::string out = Cp1252ToLatin1Xml(in);
  EXPECT_EQ(out, "C\xF4t\xE9 &#8364; &#8220;x&#8221; ");
  XmlDocument doc;
  doc.AppendElement("N", in);
  // The conversion runs on the finished text. Done before AppendElement, the "&" of its character
  // references would be escaped again.
  const std::string file =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + Cp1252ToLatin1Xml(doc.GetText());
  testing::ParsedXml x = testing::ParseXml(file);
  ASSERT_TRUE(x.ok);
  EXPECT_EQ(x.rootName, "N");
}

}  // namespace
}  // namespace kx::clist
