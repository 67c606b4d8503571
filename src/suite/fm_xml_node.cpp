/*
 * Builds an element tree in memory and turns it into text by recursion. Names and texts are held
 * raw and pass through Escape only in Append, so callers must not escape them beforehand.
 */
#include "fm_xml_node.h"

#include <cstdio>
#include <memory>

#include "xml_escape.h"

namespace kx {

FM_XMLNode::FM_XMLNode(std::string name, std::string text)
    : name_(std::move(name)), text_(std::move(text)) {}

void FM_XMLNode::SetAttribute(std::string name, std::string value) {
  // A repeated name replaces the value in place, so attributes keep the order in which they were
  // first set.
  for (auto& a : attributes_)
    if (a.first == name) {
      a.second = std::move(value);
      return;
    }
  attributes_.emplace_back(std::move(name), std::move(value));
}

FM_XMLNode& FM_XMLNode::AddChild(std::string name, std::string text) {
  // Each child is allocated separately, so the returned reference stays valid when later additions
  // make the vector grow.
  children_.push_back(std::make_unique<FM_XMLNode>(std::move(name), std::move(text)));
  return *children_.back();
}

std::string FM_XMLNode::Escape(std::string_view text) { return XmlEscape(text, true); }

void FM_XMLNode::Append(std::string* out, int depth) const {
  out->append(size_t(depth) * 2, ' ');
  *out += '<';
  *out += name_;
  for (const auto& [n, v] : attributes_) *out += ' ' + n + "=\"" + Escape(v) + '"';
  *out += '>';
  // The entity is written directly, as escaping would turn its "&" into "&amp;".
  if (text_.empty() && children_.empty() && nbspWhenEmpty_)
    *out += "&nbsp;";
  else
    *out += Escape(text_);
  if (!children_.empty()) {
    *out += '\n';
    for (const auto& c : children_) c->Append(out, depth + 1);
    out->append(size_t(depth) * 2, ' ');
  }
  *out += "</" + name_ + ">\n";
}

std::string FM_XMLNode::ToString() const {
  std::string out;
  Append(&out, 0);
  return out;
}

bool FM_XMLNode::WriteFile(const std::string& path) const {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!f) return false;
  const std::string text = ToString();
  if (std::fwrite(text.data(), 1, text.size(), f.get()) != text.size()) return false;
  // Closing flushes buffered data and can fail, so its result counts; release() prevents a second
  // close.
  return std::fclose(f.release()) == 0;
}

}  // namespace kx
