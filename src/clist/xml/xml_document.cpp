/*
 * Builds an XML text by inserting into one string, with a table that holds the byte offset and
 * lengths of each element, so an append finds its place without searching the text. An append
 * takes its insert position from the current element or the parent, then links the new entry to
 * its siblings; entering and leaving just move those two positions. A change in the text's length
 * has to be carried through the table: ancestors grow and whatever lies behind the change shifts,
 * or the next insertion would land in the wrong place.
 */
#include "clist/xml/xml_document.h"

#include <cstring>

#include "suite/xml_escape.h"

namespace kx::clist {

namespace {
constexpr std::string_view kLineBreak = "\r\n";
}

std::string XmlDocument::EscapeText(std::string_view text, Escape mode) {
  return XmlEscape(text, mode == Escape::kAttribute);
}

XmlDocument::XmlDocument() : elems_(1) {}

bool XmlDocument::ReplaceText(const char* text) {
  if (text && *text) return false;
  text_.clear();
  // Slot 0 stays as the "none" entry, so positions start at 1 again and those handed out earlier
  // no longer hold.
  elems_.assign(1, Elem{});
  parent_ = current_ = lastTop_ = 0;
  return true;
}

bool XmlDocument::AppendElement(std::string_view name, const char* text, int) {
  return AppendElementText(name, text ? std::string_view(text) : std::string_view());
}

bool XmlDocument::AppendElementText(std::string_view name, std::string_view text) {
  if (name.empty()) return false;
  std::string body;
  Elem n;
  if (text.empty()) {
    body = "<" + std::string(name) + "/>";
    n.startTag = body.size();
    n.empty = true;
  } else {
    std::string start = "<" + std::string(name) + ">";
    std::string end = "</" + std::string(name) + ">";
    body = start + EscapeText(text, Escape::kText) + end;
    n.startTag = start.size();
    n.endTag = end.size();
  }
  n.length = body.size();
  n.parent = parent_;
  const int pos = int(elems_.size());

  if (current_ == 0 && parent_ != 0 && elems_[parent_].empty) {
    // The parent's first child: "<p/>" opens into "<p>", the child, "</p>".
    Elem& p = elems_[parent_];
    const std::string pName = text_.substr(p.start + 1, NameLength(p.start + 1));
    const std::string endTag = "</" + pName + ">";
    const size_t slash = p.start + p.startTag - 2;
    std::string repl = ">" + std::string(kLineBreak) + body + std::string(kLineBreak) + endTag;
    // With "<p/>" at offset 0 and the child "<c/>", the two bytes at 2 give way to 13, so delta is
    // 11. The parent is then 15 bytes long, its start tag 3, and the child starts at 5.
    text_.replace(slash, 2, repl);
    const std::ptrdiff_t delta = std::ptrdiff_t(repl.size()) - 2;
    p.startTag -= 1;
    p.endTag = endTag.size();
    p.empty = false;
    p.length += delta;
    p.firstChild = pos;
    // Must come before push_back, which may move the vector's storage and leave p dangling.
    n.start = p.start + p.startTag + kLineBreak.size();
    elems_.push_back(n);
    // The parent's own length is already corrected above; this moves what follows it and enlarges
    // its ancestors.
    Grew(parent_, delta, false);
  } else {
    size_t at;
    if (current_ != 0) {
      at = elems_[current_].start + elems_[current_].length + kLineBreak.size();
    } else if (parent_ != 0) {
      at = elems_[parent_].start + elems_[parent_].startTag;
      if (text_.compare(at, kLineBreak.size(), kLineBreak) == 0) at += kLineBreak.size();
    } else {
      at = text_.size();
    }
    const std::string ins = body + std::string(kLineBreak);
    text_.insert(at, ins);
    n.start = at;
    if (current_ != 0) {
      n.prev = current_;
      n.next = elems_[current_].next;
    } else if (parent_ != 0) {
      n.next = elems_[parent_].firstChild;
    } else {
      n.prev = lastTop_;
    }
    elems_.push_back(n);
    if (n.prev) elems_[n.prev].next = pos;
    if (n.next) elems_[n.next].prev = pos;
    if (current_ == 0 && parent_ != 0) elems_[parent_].firstChild = pos;
    // Needs the links set above: Grew follows the new entry's next and parent to find what to
    // move.
    Grew(pos, std::ptrdiff_t(ins.size()), false);
  }
  if (parent_ == 0 && elems_[pos].next == 0) lastTop_ = pos;
  current_ = pos;
  return true;
}

size_t XmlDocument::NameLength(size_t at) const {
  size_t n = 0;
  while (at + n < text_.size()) {
    char c = text_[at + n];
    if (c == ' ' || c == '/' || c == '>' || c == '\r' || c == '\n' || c == '\t') break;
    ++n;
  }
  return n;
}

bool XmlDocument::EnterElement() {
  if (current_ == 0) return false;
  parent_ = current_;
  current_ = 0;
  return true;
}

bool XmlDocument::LeaveElement() {
  if (parent_ == 0) return false;
  current_ = parent_;
  parent_ = elems_[parent_].parent;
  return true;
}

bool XmlDocument::PutAttribute(int position, std::string_view name, std::string_view value,
                               int) {
  if (position <= 0 || size_t(position) >= elems_.size() || name.empty()) return false;
  Elem& e = elems_[size_t(position)];
  const std::string quoted = EscapeText(value, Escape::kAttribute);
  const size_t tagEnd = e.start + e.startTag - (e.empty ? 2 : 1);  // at "/>" or ">"
  size_t i = e.start + 1 + NameLength(e.start + 1);
  size_t from = tagEnd, count = 0;
  std::string repl = " " + std::string(name) + "=\"" + quoted + "\"";
  // Walks the name="value" pairs. For <E k="a"/> at offset 0, tagEnd is 8, the name k is at 3 and
  // its value at 6 with count 1, so only the value is replaced. Without a match, from stays at
  // tagEnd and the whole attribute is inserted there. Stored values have their quotes escaped, so
  // the next quote character closes the value.
  while (i < tagEnd) {
    while (i < tagEnd && (text_[i] == ' ' || text_[i] == '\t')) ++i;
    size_t nameStart = i;
    while (i < tagEnd && text_[i] != '=') ++i;
    if (i + 1 >= tagEnd) break;
    std::string_view attr(text_.data() + nameStart, i - nameStart);
    const char q = text_[i + 1];
    size_t close = text_.find(q, i + 2);
    if (close == std::string::npos || close >= tagEnd) break;
    if (attr == name) {
      from = i + 2;
      count = close - from;
      repl = quoted;
      break;
    }
    i = close + 1;
  }
  text_.replace(from, count, repl);
  const std::ptrdiff_t delta = std::ptrdiff_t(repl.size()) - std::ptrdiff_t(count);
  e.startTag += delta;
  e.length += delta;
  // The element's own children lie behind its start tag, and Grew does not move them.
  for (int c = e.firstChild; c; c = elems_[size_t(c)].next) ShiftSubtree(c, delta);
  Grew(position, delta, false);
  return true;
}

void XmlDocument::ShiftSubtree(int e, std::ptrdiff_t delta) {
  elems_[size_t(e)].start += delta;
  for (int c = elems_[size_t(e)].firstChild; c; c = elems_[size_t(c)].next) ShiftSubtree(c, delta);
}

void XmlDocument::Grew(int e, std::ptrdiff_t delta, bool inside) {
  if (inside) elems_[size_t(e)].length += delta;
  // Climbs from e to the top level: at each step the later siblings move with their subtrees and
  // the parent gets longer.
  for (int x = e; x; x = elems_[size_t(x)].parent) {
    for (int s = elems_[size_t(x)].next; s; s = elems_[size_t(s)].next) ShiftSubtree(s, delta);
    if (int p = elems_[size_t(x)].parent) elems_[size_t(p)].length += delta;
  }
}

}  // namespace kx::clist
