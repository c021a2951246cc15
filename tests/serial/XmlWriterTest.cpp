/*
 * Checks the XML writer mostly by comparing its finished string byte for byte, in the default
 * style and in the indented one. Parsed reference files go through Rewrite and must come out
 * identical, and escaped values must survive a trip back through the reader. The remaining tests
 * expect exceptions: XmlWriteError for values that XML cannot hold, std::logic_error for calls in
 * the wrong order. Each writer builds a single document, and Finish is valid only after the root
 * element has been closed.
 */
#include "serial/XmlWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "serial/XmlReader.h"
#include "serial/XmlText.h"

namespace orbwander {
namespace {

// Binary mode keeps line endings and the byte order mark as they are on disk. A file that cannot
// be opened reads as an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes a parsed element again through the writer: attributes in document order, then text
// or child elements.
void Rewrite(XmlWriter& writer, pugi::xml_node element) {
  writer.StartElement(element.name());
  // Attributes have to come before any content, because the writer throws once text has been
  // written.
  for (pugi::xml_attribute attribute : element.attributes()) writer.Attribute(attribute.name(), attribute.value());
  for (pugi::xml_node child : element.children()) {
    // Only elements and plain text are carried over. A comment or CDATA section in a reference
    // file would be dropped and make the comparison fail.
    if (child.type() == pugi::node_element) Rewrite(writer, child);
    if (child.type() == pugi::node_pcdata) writer.Text(child.value());
  }
  writer.EndElement();
}

TEST(XmlWriter, ReproducesTheReferenceFilesFraming) {
  for (const char* name : {"level_small.xml", "edge_cases.xml"}) {
    const std::string bytes = ReadBytes(std::string(ORBWANDER_TEST_DATA) + "/maps/" + name);
    // A missing file would otherwise show up as a confusing mismatch; this names it and ends the
    // test.
    ASSERT_FALSE(bytes.empty()) << name;
    pugi::xml_document document;
    XmlReader::Parse(bytes, document);
    XmlWriter writer;
    Rewrite(writer, document.document_element());
    EXPECT_EQ(writer.Finish(), bytes) << name;
  }
}

TEST(XmlWriter, WritesASettingsRecordLikeTheReferenceFile) {
  XmlWriter writer;
  writer.StartElement("Settings");
  writer.SchemaNamespaces();
  writer.TextElement("gameid", "5b3f0c1e-8a2d-4c6f-9e71-0d4a2b8c9f13");
  writer.TextElement("tutorial", XmlText::FormatBool(false));
  writer.TextElement("music", XmlText::FormatBool(true));
  writer.TextElement("maxlevel", XmlText::FormatInt(4));
  writer.TextElement("currentlevel", XmlText::FormatInt(3));
  writer.TextElement("tilt", XmlText::FormatBool(false));
  writer.TextElement("identity", "player & co");
  writer.TextElement("version", "1.0.1(meadow)");
  // An empty value must give the short form with a space before the slash, not a start and end
  // tag.
  writer.TextElement("platform", "");
  writer.EndElement();
  EXPECT_EQ(writer.Finish(),
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><Settings "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><gameid>5b3f0c1e-8a2d-4c6f-9e71-0d4a2b8c9f13</"
            "gameid><tutorial>false</tutorial><music>true</music><maxlevel>4</maxlevel><currentlevel>3</"
            "currentlevel><tilt>false</tilt><identity>player &amp; co</identity><version>1.0.1(meadow)</"
            "version><platform /></Settings>");
}

TEST(XmlWriter, IndentedStyleHasOneElementPerLine) {
  XmlWriter writer(XmlStyle::Indented);
  writer.StartElement("VornMap");
  writer.Attribute("id", "a");
  writer.StartElement("tiles");
  writer.StartElement("tile");
  writer.TextElement("target", "x");
  writer.EndElement();
  writer.StartElement("tile");
  writer.EndElement();
  writer.EndElement();
  writer.StartElement("targets");
  writer.EndElement();
  writer.TextElement("fulldraw", "false");
  writer.EndElement();
  // Unlike the default style, this one has no byte order mark, declares utf-16, indents by two
  // spaces per level and ends without a newline.
  EXPECT_EQ(writer.Finish(),
            "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n"
            "<VornMap id=\"a\">\n"
            "  <tiles>\n"
            "    <tile>\n"
            "      <target>x</target>\n"
            "    </tile>\n"
            "    <tile />\n"
            "  </tiles>\n"
            "  <targets />\n"
            "  <fulldraw>false</fulldraw>\n"
            "</VornMap>");
}

TEST(XmlWriter, EscapesTextAndAttributes) {
  struct Case {
    const char* value;
    const char* text;
    const char* attribute;
  };
  // Quotes, tabs and line breaks are escaped only in attributes, where a parser would otherwise
  // end the value or turn the whitespace into spaces. In text, a carriage return becomes a line
  // feed, alone or before one: "a\r\nb" gives "a\nb" there but "a&#xD;&#xA;b" in the attribute.
  const Case cases[] = {
      {"a&b", "a&amp;b", "a&amp;b"},
      {"<c>", "&lt;c&gt;", "&lt;c&gt;"},
      {"say \"hi\" 'x'", "say \"hi\" 'x'", "say &quot;hi&quot; 'x'"},
      {"a\tb", "a\tb", "a&#x9;b"},
      {"a\nb", "a\nb", "a&#xA;b"},
      {"a\r\nb", "a\nb", "a&#xD;&#xA;b"},
      {"a\rb", "a\nb", "a&#xD;b"},
      {"]]>", "]]&gt;", "]]&gt;"},
      {"caf\xC3\xA9 \xF0\x9F\x8E\xB2", "caf\xC3\xA9 \xF0\x9F\x8E\xB2", "caf\xC3\xA9 \xF0\x9F\x8E\xB2"},
  };
  for (const auto& c : cases) {
    XmlWriter writer;
    writer.StartElement("r");
    writer.Attribute("a", c.value);
    writer.Text(c.value);
    writer.EndElement();
    const std::string expected = std::string("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><r a=\"") +
                                 c.attribute + "\">" + c.text + "</r>";
    EXPECT_EQ(writer.Finish(), expected) << c.value;
  }
}

TEST(XmlWriter, EscapedValuesReadBackUnchanged) {
  // No value holds a carriage return, since text is written with line feeds instead and would not
  // read back the same. The padded and the single-space values check that the reader keeps outer
  // whitespace.
  const char* values[] = {"a&b<c>d\"e'f", "tab\there",       "line\nbreak",     "  padded  ", " ",
                          "caf\xC3\xA9",  "&amp; literally", "\xF0\x9F\x8E\xB2"};
  for (const char* value : values) {
    XmlWriter writer;
    writer.StartElement("r");
    writer.Attribute("a", value);
    writer.TextElement("t", value);
    writer.EndElement();
    pugi::xml_document document;
    XmlReader::Parse(writer.Finish(), document);
    const pugi::xml_node root = document.document_element();
    EXPECT_STREQ(root.attribute("a").value(), value);
    EXPECT_EQ(XmlReader::ElementText(root.child("t")), value);
  }
}

TEST(XmlWriter, RefusesValuesThatXmlCannotCarry) {
  // In order: two control characters, a byte that UTF-8 never uses, a lead byte with nothing after
  // it, an overlong slash, a surrogate, the noncharacter U+FFFE, and U+110000, one past the last
  // code point.
  const char* values[] = {"\x01",     "a\x1F",        "\xFF",         "\xC3",
                          "\xC0\xAF", "\xED\xA0\x80", "\xEF\xBF\xBE", "\xF4\x90\x80\x80"};
  for (const char* value : values) {
    XmlWriter text;
    text.StartElement("r");
    EXPECT_THROW(text.Text(value), XmlWriteError);
    XmlWriter attribute;
    attribute.StartElement("r");
    EXPECT_THROW(attribute.Attribute("a", value), XmlWriteError);
  }
  XmlWriter nul;
  nul.StartElement("r");
  // The length is given because a plain C string would end at the zero byte and pass only "a".
  EXPECT_THROW(nul.Text(std::string_view("a\0b", 3)), XmlWriteError);
}

TEST(XmlWriter, RejectsMisuse) {
  XmlWriter afterText;
  afterText.StartElement("r");
  afterText.Text("x");
  // The same writer is used again after the throw, so the refused call must leave it still
  // refusing child elements after text.
  EXPECT_THROW(afterText.Attribute("a", "b"), std::logic_error);
  EXPECT_THROW(afterText.StartElement("c"), std::logic_error);

  XmlWriter unclosed;
  unclosed.StartElement("r");
  EXPECT_THROW(unclosed.Finish(), std::logic_error);

  XmlWriter twoRoots;
  twoRoots.StartElement("r");
  twoRoots.EndElement();
  EXPECT_THROW(twoRoots.StartElement("s"), std::logic_error);

  // With nothing started there is no root to finish and no open element to end.
  XmlWriter empty;
  EXPECT_THROW(empty.Finish(), std::logic_error);
  EXPECT_THROW(empty.EndElement(), std::logic_error);
}

}  // namespace
}  // namespace orbwander
