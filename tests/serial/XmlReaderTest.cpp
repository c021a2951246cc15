/*
 * Checks that the XML reader accepts well-formed documents, refuses the rest with a message that
 * names the fault, and converts text and numbers strictly. Each test feeds small literal documents
 * or values to the static XmlReader calls. Failures arrive as XmlReadError, which ErrorOf turns
 * into a string, so that accepted and refused input can both be checked by comparing text. The
 * message wording is therefore part of what these tests hold fixed.
 */
#include "serial/XmlReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace orbwander {
namespace {

// Only XmlReadError is turned into text; another exception type passes through and fails the test.
// A call that does not throw gives "(no error)", which contains none of the expected messages, so
// a missing refusal shows up as a mismatch.
std::string ErrorOf(auto&& call) {
  try {
    call();
  } catch (const XmlReadError& error) {
    return error.what();
  }
  return "(no error)";
}

TEST(XmlReader, AcceptsDocumentsWithAndWithoutByteOrderMark) {
  // The three texts cover a byte order mark followed by a declaration, a bare element, and blank
  // lines before the root with line breaks inside the tag.
  for (const char* bytes : {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><a x=\"1\" />", "<a x=\"1\"/>",
                            "\n\n  <a\n x=\"1\" >\n</a>\n"}) {
    pugi::xml_document document;
    XmlReader::Parse(bytes, document);
    EXPECT_STREQ(document.document_element().name(), "a");
    EXPECT_STREQ(document.document_element().attribute("x").value(), "1");
  }
}

TEST(XmlReader, ReportsBrokenDocuments) {
  const char* cases[] = {"", "<a>", "<a></b>", "not xml", "<a x=1/>"};
  for (const char* bytes : cases) {
    pugi::xml_document document;
    const std::string error = ErrorOf([&] { XmlReader::Parse(bytes, document); });
    EXPECT_NE(error.find("XML is not well-formed"), std::string::npos) << bytes << ": " << error;
  }
}

// What pugixml takes by itself but XML forbids; each reason names what is wrong.
TEST(XmlReader, RefusesDocumentsThatAreNotWellFormed) {
  // reason is a fragment to be found in the message, not the whole message.
  struct Case {
    const char* bytes;
    const char* reason;
  };
  // Some cases depend on their shape. The repeated a4 comes after 14 different attributes, so a
  // check of just the first few would miss it. The repeat in w follows siblings that have children
  // of their own, so the walk must come back up correctly. p:x and q:x differ as text but name the
  // same attribute, since both prefixes stand for urn:a. In the p:c case the declaration belongs
  // to the sibling b and no longer applies.
  const Case cases[] = {
      {"<t c=\"1\" c=\"5\"/>", "attribute \"c\" appears twice in element \"t\""},
      {"<r><t a=\"1\" b=\"2\" a=\"3\"/></r>", "attribute \"a\" appears twice in element \"t\""},
      {"<r><s><t/>text</s><u><v/></u><w x=\"1\" x=\"2\"/></r>", "attribute \"x\" appears twice in element \"w\""},
      {"<t a0=\"\" a1=\"\" a2=\"\" a3=\"\" a4=\"\" a5=\"\" a6=\"\" a7=\"\" a8=\"\" a9=\"\" b0=\"\" b1=\"\" "
       "b2=\"\" b3=\"\" a4=\"\"/>",
       "attribute \"a4\" appears twice in element \"t\""},
      {"<r xmlns:p=\"urn:a\" xmlns:q=\"urn:a\"><t p:x=\"1\" q:x=\"2\"/></r>",
       "attribute \"q:x\" appears twice in element \"t\" (under another prefix)"},
      {"<a/><b/>", "a second root element \"b\" follows the first"},
      {"<a/>text", "text after the root element"},
      {"<a/>&amp;", "text after the root element"},
      {"<a/><![CDATA[x]]>", "text after the root element"},
      {"text<a/>", "text before the root element"},
      {"<!-- only a comment -->", "there is no root element"},
      {"", "XML is not well-formed"},
      {"<p:a/>", "the prefix \"p\" of \"p:a\" is not declared (in element \"p:a\")"},
      {"<a p:x=\"1\"/>", "the prefix \"p\" of \"p:x\" is not declared (in element \"a\")"},
      {"<a><b xmlns:p=\"urn:p\"/><p:c/></a>", "the prefix \"p\" of \"p:c\" is not declared"},
      {"<a xmlns:p=\"\"/>", "the prefix \"p\" is declared with an empty namespace"},
      {"<a xmlns:xmlns=\"urn:x\"/>", "the prefix \"xmlns\" is declared"},
      {"<a xmlns:xml=\"urn:x\"/>", "the prefix \"xml\" is bound to another namespace"},
      {"<a xmlns:p=\"http://www.w3.org/XML/1998/namespace\"/>", "the prefix \"p\" is bound to a reserved namespace"},
      {"<a xmlns=\"http://www.w3.org/2000/xmlns/\"/>", "the default namespace is a reserved one in element \"a\""},
      {"<a:b:c xmlns:a=\"urn:a\"/>", "the element name \"a:b:c\" is not a valid qualified name"},
      {"<a :x=\"1\"/>", "XML is not well-formed"},
      {"<a/><?xml version=\"1.0\"?>", "an XML declaration that is not at the start"},
      {"<a/><!DOCTYPE a>", "a document type declaration after the root element"},
  };
  for (const auto& c : cases) {
    // Both entry points must refuse the same documents for the same reasons.
    for (const bool inPlace : {false, true}) {
      pugi::xml_document document;
      // Each pass gets its own copy, because parsing in place works on the caller's buffer and a
      // string literal must not be written to.
      std::string bytes = c.bytes;
      const std::string error = ErrorOf([&] {
        if (inPlace) {
          XmlReader::ParseInPlace(bytes, document);
        } else {
          XmlReader::Parse(bytes, document);
        }
      });
      // Two things are required: the common opening shared by these refusals, and the reason
      // particular to the case.
      EXPECT_NE(error.find("XML is not well-formed"), std::string::npos) << c.bytes << ": " << error;
      EXPECT_NE(error.find(c.reason), std::string::npos) << c.bytes << ": " << error;
    }
  }
}

TEST(XmlReader, TakesWhatNamespacesAndTheTopLevelAllow) {
  // These sit just inside the rules refused above. The xml prefix needs no declaration, and an
  // empty namespace is allowed for the default one though not for a prefix. p:x, q:x and x are
  // three different attributes when p and q stand for different namespaces. One prefix may also
  // mean different things in two sibling elements.
  const char* cases[] = {
      "<a xmlns:p=\"urn:p\" p:x=\"1\"><p:b p:y=\"2\"/></a>",
      "<a xml:lang=\"en\"/>",
      ("<a xmlns=\"\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"false\"/>"),
      "<a xmlns:p=\"urn:p\" xmlns:q=\"urn:q\" p:x=\"1\" q:x=\"2\" x=\"3\"/>",
      "<a><b xmlns:p=\"urn:p\"><p:c/></b><b xmlns:p=\"urn:other\"><p:c/></b></a>",
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE a>\n<!-- c --><a/>\n<!-- after -->\n<?pi x?>\n",
  };
  for (const char* bytes : cases) {
    pugi::xml_document document;
    EXPECT_EQ(ErrorOf([&] { XmlReader::Parse(bytes, document); }), "(no error)") << bytes;
    EXPECT_STREQ(document.document_element().name(), "a") << bytes;
  }
  // Deep nesting is checked without running out of stack.
  std::string deep;
  // The repeated attribute sits in the innermost element, below 200000 open ones, so the expected
  // error shows that the check reached the bottom and did not stop at some depth.
  constexpr int kDepth = 200000;
  for (int i = 0; i < kDepth; ++i) deep += "<e>";
  deep += "<e a=\"1\" a=\"2\"/>";
  for (int i = 0; i < kDepth; ++i) deep += "</e>";
  pugi::xml_document document;
  EXPECT_NE(ErrorOf([&] { XmlReader::Parse(deep, document); }).find("attribute \"a\" appears twice"),
            std::string::npos);
}

TEST(XmlReader, ReportsAFileThatCannotBeOpened) {
  pugi::xml_document document;
  const std::string error = ErrorOf([&] { XmlReader::ParseFile("/nonexistent/dir/file.xml", document); });
  EXPECT_EQ(error, "cannot open \"/nonexistent/dir/file.xml\"");
}

TEST(XmlReader, ElementTextKeepsWhitespaceOnlyContentAndJoinsCdata) {
  struct Case {
    const char* bytes;
    const char* text;
  };
  // Text pieces around a CDATA section are joined in order: a, then <b>, then c gives a<b>c.
  // Spaces are kept even when they are the whole content, and a carriage return with line feed
  // becomes a single line feed.
  const Case cases[] = {
      {"<t> </t>", " "},
      {"<t />", ""},
      {"<t></t>", ""},
      {"<t>  MOVE </t>", "  MOVE "},
      {"<t>a<![CDATA[<b>]]>c</t>", "a<b>c"},
      {"<t>a&amp;b&#x41;</t>", "a&bA"},
      {"<t>line\r\nbreak</t>", "line\nbreak"},
  };
  for (const auto& c : cases) {
    pugi::xml_document document;
    XmlReader::Parse(c.bytes, document);
    EXPECT_EQ(XmlReader::ElementText(document.document_element()), c.text) << c.bytes;
  }
}

TEST(XmlReader, CheckedTextRefusesWhatCannotBeWrittenAgain) {
  EXPECT_EQ(XmlReader::CheckedText("caf\xC3\xA9 \t\n", "a"), "caf\xC3\xA9 \t\n");
  // In turn: a control character, a byte that cannot occur in UTF-8, an encoded surrogate, and
  // U+FFFF. XML 1.0 allows none of them, not even as a character reference.
  for (const char* text : {"\x01", "a\xFF", "\xED\xA0\x80", "\xEF\xBF\xBF"}) {
    EXPECT_EQ(ErrorOf([&] { XmlReader::CheckedText(text, "element \"identity\""); }),
              "text that XML cannot carry in element \"identity\"")
        << text;
  }
}

TEST(XmlReader, ConversionErrorsNameTheValue) {
  EXPECT_EQ(ErrorOf([] { XmlReader::ToFloat("1.5x", "attribute \"c\" of the 12th tile"); }),
            "bad number \"1.5x\" in attribute \"c\" of the 12th tile");
  EXPECT_EQ(ErrorOf([] { XmlReader::ToInt64("", "attribute \"x\""); }), "bad number \"\" in attribute \"x\"");
  // The text is a proper number but exceeds the 32-bit maximum of 2147483647, and it gets the same
  // message as malformed text.
  EXPECT_EQ(ErrorOf([] { XmlReader::ToInt32("3000000000", "attribute \"x_pos\""); }),
            "bad number \"3000000000\" in attribute \"x_pos\"");
  EXPECT_EQ(ErrorOf([] { XmlReader::ToBool("yes", "element \"fulldraw\""); }),
            "bad boolean \"yes\" in element \"fulldraw\"");
  // A long value is cut in the message: of the 101 characters given, the first 40 are shown,
  // followed by three dots.
  EXPECT_EQ(ErrorOf([] { XmlReader::ToFloat(std::string(100, '9') + "x", "a"); }),
            "bad number \"" + std::string(40, '9') + "...\" in a");
  // Surrounding spaces are accepted, unlike the trailing x above.
  EXPECT_FLOAT_EQ(XmlReader::ToFloat(" 2.5 ", "a"), 2.5f);
  EXPECT_EQ(XmlReader::ToInt64("-7", "a"), -7);
  EXPECT_TRUE(XmlReader::ToBool("1", "a"));
}

}  // namespace
}  // namespace orbwander
