/*
 * Builds a document as one string in call order and throws std::logic_error for calls that would
 * break its structure. StartElement leaves its tag open for Attribute; the first child, non-empty
 * text or the end closes it. The stack of open elements records whether each has children or text,
 * which keeps the two from mixing and decides the line breaks. Values are escaped and checked, but
 * names are only tested for being empty, so callers must pass valid ones.
 */
#include "serial/XmlWriter.h"

#include "serial/XmlChars.h"

namespace orbwander {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kFileDeclaration = R"(<?xml version="1.0" encoding="utf-8"?>)";
constexpr std::string_view kIndentedDeclaration = R"(<?xml version="1.0" encoding="utf-16"?>)";
constexpr std::string_view kXsd = "http://www.w3.org/2001/XMLSchema";
constexpr std::string_view kXsi = "http://www.w3.org/2001/XMLSchema-instance";

// Bytes from 0x80 up are not plain, so that multi-byte characters go through the check in
// XmlChars::Length.
bool IsPlain(char ch) {
  const auto byte = static_cast<unsigned char>(ch);
  return byte >= 0x20 && byte < 0x80 && ch != '&' && ch != '<' && ch != '>' && ch != '"';
}

// A throw leaves the part escaped so far in `out`.
void AppendEscaped(std::string& out, std::string_view text, bool attribute) {
  // Most values (numbers, texture names) need no escaping: copy them whole.
  std::size_t plain = 0;
  while (plain < text.size() && IsPlain(text[plain])) ++plain;
  out.append(text.data(), plain);
  for (std::size_t i = plain; i < text.size();) {
    const std::size_t length = XmlChars::Length(text, i);
    if (length == 0) {
      throw XmlWriteError("text cannot be written as XML (invalid UTF-8 or a control character at byte " +
                          std::to_string(i) + ")");
    }
    const char ch = text[i];
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if (attribute)
          out += "&quot;";
        else
          out += ch;
        break;
      // A parser turns a raw tab or line break in an attribute value into a space, so there they
      // are written as references, which it keeps.
      case '\t':
        if (attribute)
          out += "&#x9;";
        else
          out += ch;
        break;
      case '\n':
        if (attribute)
          out += "&#xA;";
        else
          out += '\n';
        break;
      // In element text a parser reads CR and CRLF as LF anyway, so both "a\r\nb" and "a\rb" are
      // written as "a\nb".
      case '\r':
        if (attribute) {
          out += "&#xD;";
        } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
          out += '\n';  // a CRLF pair becomes the LF that follows
        }
        break;
      default: out.append(text, i, length);
    }
    i += length;
  }
}

void CheckName(std::string_view name) {
  if (name.empty()) throw std::logic_error("XmlWriter: empty name");
}

}  // namespace

XmlWriter::XmlWriter(XmlStyle style) : style_(style) {
  if (style_ == XmlStyle::File) {
    out_ += kUtf8Bom;
    out_ += kFileDeclaration;
  } else {
    out_ += kIndentedDeclaration;
  }
}

// Adds nothing in the other style, so no whitespace appears between its elements.
void XmlWriter::NewLine(std::size_t depth) {
  if (style_ != XmlStyle::Indented) return;
  out_ += '\n';
  out_.append(depth * 2, ' ');
}

void XmlWriter::CloseStartTag() {
  if (startTagOpen_) {
    out_ += '>';
    startTagOpen_ = false;
  }
}

void XmlWriter::StartElement(std::string_view name) {
  CheckName(name);
  if (open_.empty() && rootDone_) throw std::logic_error("XmlWriter: second root element");
  if (!open_.empty()) {
    if (open_.back().hasText) throw std::logic_error("XmlWriter: element after text");
    // The parent's '>' must be written before the line break and indentation of the child.
    CloseStartTag();
    open_.back().hasChildren = true;
  }
  // The size before the push is the new element's depth: 0 for the root, 1 and so two spaces for
  // its children.
  NewLine(open_.size());
  out_ += '<';
  out_ += name;
  open_.push_back(Open{std::string(name)});
  startTagOpen_ = true;
}

void XmlWriter::Attribute(std::string_view name, std::string_view value) {
  CheckName(name);
  if (!startTagOpen_) throw std::logic_error("XmlWriter: attribute outside a start tag");
  out_ += ' ';
  out_ += name;
  out_ += "=\"";
  AppendEscaped(out_, value, true);
  out_ += '"';
}

void XmlWriter::SchemaNamespaces() {
  Attribute("xmlns:xsd", kXsd);
  Attribute("xmlns:xsi", kXsi);
}

void XmlWriter::Text(std::string_view text) {
  if (open_.empty()) throw std::logic_error("XmlWriter: text outside an element");
  // Returns before the start tag is closed, so an element given only empty text still ends as "<a
  // />".
  if (text.empty()) return;
  if (open_.back().hasChildren) throw std::logic_error("XmlWriter: text after child elements");
  CloseStartTag();
  AppendEscaped(out_, text, false);
  open_.back().hasText = true;
}

void XmlWriter::EndElement() {
  if (open_.empty()) throw std::logic_error("XmlWriter: no element to end");
  const Open element = std::move(open_.back());
  open_.pop_back();
  // Still open here means that neither a child nor text was written, so the short form fits.
  if (startTagOpen_) {
    out_ += " />";
    startTagOpen_ = false;
  } else {
    // After the pop the size is the element's own depth, which lines the end tag up with its start
    // tag. Text gets no break, as that would become part of the content.
    if (element.hasChildren) NewLine(open_.size());
    out_ += "</";
    out_ += element.name;
    out_ += '>';
  }
  if (open_.empty()) rootDone_ = true;
}

void XmlWriter::TextElement(std::string_view name, std::string_view text) {
  StartElement(name);
  Text(text);
  EndElement();
}

// Moves the string out, so the writer is spent afterwards and this is to be called once.
std::string XmlWriter::Finish() {
  if (!open_.empty()) throw std::logic_error("XmlWriter: element <" + open_.back().name + "> not ended");
  if (!rootDone_) throw std::logic_error("XmlWriter: no root element");
  return std::move(out_);
}

}  // namespace orbwander
