// XmlDocument: an XML text built element by element. The document is one 8-bit text with a
// table of where each element lies in it; elements are added after the current one at the
// current level, the caller enters an element to add its children and leaves it again. Each
// element stands on its own line (CR LF after it), without indentation. Element texts and
// attribute values are escaped as they are added.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kx::clist {

class XmlDocument {
 public:
  // Escaping modes: text ("&", "<", ">") and attribute (also both quotes).
  enum class Escape { kText, kAttribute };
  // Escapes `text` in a mode.
  static std::string EscapeText(std::string_view text, Escape mode);

  // An empty document: no text, no elements, at the top level.
  XmlDocument();

  // Starts again from an empty text (null or ""). This builder loads no documents: any other
  // text is refused (false) and the document is left as it was.
  bool ReplaceText(const char* text);

  // Adds element `name` after the current element at the current level (or as the first child
  // of the parent position when there is no current element) and makes it current. An empty
  // or null text gives an empty element ("<name/>"). False for an empty name. `options` are
  // accepted for callers' sake; none is in use.
  bool AppendElement(std::string_view name, const char* text = nullptr, int options = 0);
  bool AppendElement(std::string_view name, std::string_view text, int /*options*/ = 0) {
    return AppendElementText(name, text);
  }
  // The current element becomes the parent position, with no current element; false when
  // there is none.
  bool EnterElement();
  // Back to the parent's level, the parent current again; false at the top level.
  bool LeaveElement();
  // Adds attribute `name` to the start tag of element `position` (1 and up), or replaces its
  // value. False for an unknown position or an empty name.
  bool PutAttribute(int position, std::string_view name, std::string_view value, int options = 0);

  // The position of the current element (0: none) and of the parent level (0: top level).
  int CurrentPosition() const { return current_; }
  int ParentPosition() const { return parent_; }

  const std::string& GetText() const { return text_; }

 private:
  // One element: where its text lies (its trailing line break not included), its tags and its
  // place in the tree. Positions index elems_; 0 is none.
  struct Elem {
    size_t start = 0, length = 0, startTag = 0, endTag = 0;
    int parent = 0, firstChild = 0, prev = 0, next = 0;
    bool empty = false;
  };
  bool AppendElementText(std::string_view name, std::string_view text);
  // The length of the element name that begins at text offset `at`.
  size_t NameLength(size_t at) const;
  // Moves every element of the subtree of `e` by `delta` bytes.
  void ShiftSubtree(int e, std::ptrdiff_t delta);
  // After `delta` bytes were inserted inside element `e` (or right after it when `inside`
  // is false): the enclosing elements grow, everything after them moves.
  void Grew(int e, std::ptrdiff_t delta, bool inside);

  std::string text_;
  std::vector<Elem> elems_;
  int parent_ = 0, current_ = 0;
  int lastTop_ = 0;  // the last element at the top level
};

}  // namespace kx::clist
