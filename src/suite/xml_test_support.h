// Reads an XML text back with libxml2 for the tests: whether it is well-formed, and its
// elements as (path, text) pairs in document order, texts in UTF-8.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>
#include <utility>
#include <vector>

namespace kx::testing {

struct ParsedXml {
  bool ok = false;
  std::string rootName, rootNamespace;
  // Every element below the root: its path from the root's children ("SimpleClient/TIN") and
  // its own text.
  std::vector<std::pair<std::string, std::string>> elements;
  // Attributes of the root: (name, value).
  std::vector<std::pair<std::string, std::string>> rootAttributes;

  // The text of the first element at `path`; "<none>" when there is none.
  std::string Text(const std::string& path) const {
    for (const auto& [p, t] : elements)
      if (p == path) return t;
    return "<none>";
  }
  // The paths in order.
  std::vector<std::string> Paths() const {
    std::vector<std::string> out;
    for (const auto& e : elements) out.push_back(e.first);
    return out;
  }
};

inline void CollectXml(xmlNode* node, const std::string& prefix, ParsedXml* out) {
  for (xmlNode* n = node; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    std::string name = reinterpret_cast<const char*>(n->name);
    if (n->ns && n->ns->prefix) name = std::string(reinterpret_cast<const char*>(n->ns->prefix)) + ":" + name;
    const std::string path = prefix.empty() ? name : prefix + "/" + name;
    std::string text;
    for (xmlNode* c = n->children; c; c = c->next)
      if (c->type == XML_TEXT_NODE && c->content) text += reinterpret_cast<const char*>(c->content);
    out->elements.emplace_back(path, text);
    CollectXml(n->children, path, out);
  }
}

// `encoding` overrides the document's own declaration (for a fragment without one).
inline ParsedXml ParseXml(const std::string& text, const char* encoding = nullptr) {
  ParsedXml out;
  xmlDoc* doc = xmlReadMemory(text.data(), int(text.size()), "test.xml", encoding,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return out;
  xmlNode* root = xmlDocGetRootElement(doc);
  if (root) {
    out.ok = true;
    out.rootName = reinterpret_cast<const char*>(root->name);
    if (root->ns && root->ns->href) out.rootNamespace = reinterpret_cast<const char*>(root->ns->href);
    for (xmlAttr* a = root->properties; a; a = a->next) {
      xmlChar* v = xmlNodeListGetString(doc, a->children, 1);
      out.rootAttributes.emplace_back(reinterpret_cast<const char*>(a->name),
                                      v ? reinterpret_cast<const char*>(v) : "");
      xmlFree(v);
    }
    CollectXml(root->children, "", &out);
  }
  xmlFreeDoc(doc);
  return out;
}

}  // namespace kx::testing
