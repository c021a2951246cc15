/*
 * Walks a parsed tree to refuse what the parser let through. Document first checks the order of
 * the top-level nodes, then visits the root's subtree in document order, calling Enter at each
 * element and Leave once its children are done. Enter puts the element's prefix declarations on a
 * shared stack and Leave cuts it back, so a lookup sees only those of the element and its
 * ancestors. The stacks hold views into the document's own strings, so the document must stay
 * unchanged during the check.
 */
#include "serial/XmlWellFormed.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "serial/XmlReader.h"

namespace orbwander {

namespace {

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";
// Up to this many attributes are compared pairwise; more are sorted first.
constexpr std::size_t kPairwiseAttributes = 12;

// Being noreturn lets Resolve end without a return value and a switch case end without a break.
[[noreturn]] void Fail(const std::string& what) { throw XmlReadError("XML is not well-formed: " + what); }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A qualified name split at its colon; empty prefix when there is none.
struct QName {
  std::string_view prefix;
  std::string_view local;
};

// "a:b" gives "a" and "b"; ":b", "a:" and "a:b:c" all fail. `kind` only words the error.
QName Split(std::string_view name, std::string_view kind) {
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos) return {{}, name};
  if (colon == 0 || colon + 1 == name.size() || name.find(':', colon + 1) != std::string_view::npos) {
    Fail("the " + std::string(kind) + " name " + Quoted(name) + " is not a valid qualified name");
  }
  return {name.substr(0, colon), name.substr(colon + 1)};
}

class Checker {
 public:
  void Document(const pugi::xml_document& document);

 private:
  struct Binding {
    std::string_view prefix;
    std::string_view uri;
  };

  void Enter(pugi::xml_node element);
  // Undoes one Enter. If two bindings were in force and the element added a third, its mark is 2
  // and the stack shrinks from 3 back to 2.
  void Leave() {
    bindings_.resize(marks_.back());
    marks_.pop_back();
  }
  void Declare(std::string_view prefix, std::string_view uri, std::string_view element);
  std::string_view Resolve(std::string_view prefix, std::string_view name, std::string_view element) const;
  void UniqueAttributes(pugi::xml_node element);

  // Prefix declarations in force, innermost last.
  std::vector<Binding> bindings_;
  // For each element entered and not yet left, the size of bindings_ before its own declarations.
  std::vector<std::size_t> marks_;
  // Scratch space for UniqueAttributes, kept as a member so that its memory is reused from element
  // to element.
  std::vector<std::string_view> names_;
};

void Checker::Declare(std::string_view prefix, std::string_view uri, std::string_view element) {
  const std::string where = " in element " + Quoted(element);
  if (prefix == "xmlns") Fail("the prefix \"xmlns\" is declared" + where);
  // Declaring "xml" is allowed as long as it names its own fixed namespace.
  if (prefix == "xml" && uri != kXmlNamespace) Fail("the prefix \"xml\" is bound to another namespace" + where);
  if (prefix != "xml" && (uri == kXmlNamespace || uri == kXmlnsNamespace)) {
    Fail("the prefix " + Quoted(prefix) + " is bound to a reserved namespace" + where);
  }
  if (uri.empty()) Fail("the prefix " + Quoted(prefix) + " is declared with an empty namespace" + where);
  bindings_.push_back({prefix, uri});
}

std::string_view Checker::Resolve(std::string_view prefix, std::string_view name, std::string_view element) const {
  if (prefix == "xml") return kXmlNamespace;
  // Searched from the back so that an inner declaration of a prefix hides an outer one.
  for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
    if (it->prefix == prefix) return it->uri;
  }
  Fail("the prefix " + Quoted(prefix) + " of " + Quoted(name) + " is not declared (in element " + Quoted(element) +
       ")");
}

void Checker::UniqueAttributes(pugi::xml_node element) {
  names_.clear();
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) names_.push_back(a.name());
  const auto repeated = [&](std::string_view name) {
    Fail("attribute " + Quoted(name) + " appears twice in element " + Quoted(element.name()));
  };
  // Twelve attributes need at most 66 comparisons and no sorting; beyond that the pairwise cost
  // would grow with the square of the count.
  if (names_.size() <= kPairwiseAttributes) {
    for (std::size_t i = 1; i < names_.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (names_[i] == names_[j]) repeated(names_[i]);
      }
    }
  } else {
    // Sorting puts equal names side by side, so comparing neighbours is enough. It loses the
    // document order, which the later passes read from the element itself.
    std::sort(names_.begin(), names_.end());
    const auto twice = std::adjacent_find(names_.begin(), names_.end());
    if (twice != names_.end()) repeated(*twice);
  }
}

void Checker::Enter(pugi::xml_node element) {
  // The mark must be taken before the first Declare, or Leave would keep this element's bindings
  // alive for its siblings.
  marks_.push_back(bindings_.size());
  const std::string_view name = element.name();
  UniqueAttributes(element);
  // Declarations first: they count for the element's own name and attributes.
  bool prefixedAttributes = false;
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    const std::string_view attribute = a.name();
    // The default namespace is checked but not stored, because names without a prefix are never
    // resolved here. An empty value is accepted, unlike for a prefix, since it just cancels the
    // default.
    if (attribute == "xmlns") {
      const std::string_view uri = a.value();
      if (uri == kXmlNamespace || uri == kXmlnsNamespace) {
        Fail("the default namespace is a reserved one in element " + Quoted(name));
      }
      continue;
    }
    if (attribute.find(':') == std::string_view::npos) continue;
    const QName q = Split(attribute, "attribute");
    if (q.prefix == "xmlns") {
      Declare(q.local, a.value(), name);
    } else {
      prefixedAttributes = true;
    }
  }
  if (name.find(':') != std::string_view::npos) {
    const QName q = Split(name, "element");
    if (q.prefix == "xmlns") Fail("the element name " + Quoted(name) + " uses the prefix \"xmlns\"");
    // Called only for its exception when the prefix is undeclared; the namespace itself is not
    // needed.
    Resolve(q.prefix, name, name);
  }
  if (!prefixedAttributes) return;
  // Two attributes with different prefixes for the same namespace are the same attribute.
  std::vector<std::pair<std::string_view, std::string_view>> expanded;
  // A second pass, because a declaration may stand after the attribute that uses it, as in <r
  // a:x="1" xmlns:a="u"/>. Resolving here also refuses undeclared attribute prefixes.
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    const std::string_view attribute = a.name();
    if (attribute.find(':') == std::string_view::npos) continue;
    const QName q = Split(attribute, "attribute");
    if (q.prefix == "xmlns") continue;
    // With xmlns:a="u" and xmlns:b="u", both a:x and b:x give the key ("u", "x"), and the second
    // one fails.
    const std::pair<std::string_view, std::string_view> key{Resolve(q.prefix, attribute, name), q.local};
    if (std::find(expanded.begin(), expanded.end(), key) != expanded.end()) {
      Fail("attribute " + Quoted(attribute) + " appears twice in element " + Quoted(name) + " (under another prefix)");
    }
    expanded.push_back(key);
  }
}

void Checker::Document(const pugi::xml_document& document) {
  // The top level: at most one declaration, first; one root element; no text.
  bool root = false;
  for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
    switch (node.type()) {
      case pugi::node_element:
        if (root) Fail("a second root element " + Quoted(node.name()) + " follows the first");
        root = true;
        break;
      case pugi::node_pcdata:
      case pugi::node_cdata: Fail(std::string("text ") + (root ? "after" : "before") + " the root element");
      case pugi::node_declaration:
        // This also refuses a second declaration, since only one node can be the first child.
        if (node != document.first_child()) Fail("an XML declaration that is not at the start");
        break;
      case pugi::node_doctype:
        if (root) Fail("a document type declaration after the root element");
        break;
      default: break;
    }
  }
  if (!root) Fail("there is no root element");

  // Every element, without recursion: a deep document must not exhaust the stack.
  pugi::xml_node node = document.document_element();
  while (node) {
    if (node.type() == pugi::node_element) {
      Enter(node);
      // An element with children stays entered while they are visited; the climb below leaves it.
      // One without children is left at once.
      if (node.first_child()) {
        node = node.first_child();
        continue;
      }
      Leave();
    } else if (node.type() == pugi::node_declaration && node.parent() != document) {
      Fail("an XML declaration inside element " + Quoted(node.parent().name()));
    }
    // Climbs out of each parent whose last child is done. The document node was never entered, so
    // the test for it must come before Leave, which would otherwise read an empty marks_.
    while (!node.next_sibling()) {
      node = node.parent();
      if (!node || node == document) return;
      Leave();
    }
    node = node.next_sibling();
    if (node.parent() == document) return;  // past the root element
  }
}

}  // namespace

// A new Checker for each call starts with empty stacks, whatever an earlier check that threw had
// left on its own.
void XmlWellFormed::Check(const pugi::xml_document& document) { Checker().Document(document); }

}  // namespace orbwander
