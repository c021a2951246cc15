#include "serial/XmlReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace orbwander {
namespace {

std::string ErrorOf(auto&& call) {
    try {
        call();
    } catch (const XmlReadError& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(XmlReader, AcceptsDocumentsWithAndWithoutByteOrderMark) {
    for (const char* bytes : {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><a x=\"1\" />",
                              "<a x=\"1\"/>", "\n\n  <a\n x=\"1\" >\n</a>\n"}) {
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
    EXPECT_EQ(ErrorOf([] { XmlReader::ToInt32("3000000000", "attribute \"x_pos\""); }),
              "bad number \"3000000000\" in attribute \"x_pos\"");
    EXPECT_EQ(ErrorOf([] { XmlReader::ToBool("yes", "element \"fulldraw\""); }),
              "bad boolean \"yes\" in element \"fulldraw\"");
    EXPECT_EQ(ErrorOf([] { XmlReader::ToFloat(std::string(100, '9') + "x", "a"); }),
              "bad number \"" + std::string(40, '9') + "...\" in a");
    EXPECT_FLOAT_EQ(XmlReader::ToFloat(" 2.5 ", "a"), 2.5f);
    EXPECT_EQ(XmlReader::ToInt64("-7", "a"), -7);
    EXPECT_TRUE(XmlReader::ToBool("1", "a"));
}

}  // namespace
}  // namespace orbwander
