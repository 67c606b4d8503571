// FM_XMLNode: a small element tree written out as escaped, well-formed text. Texts and
// attribute values are escaped when written ("&", "<", ">", quotes); an element whose text is
// empty and that has no children may be given the non-breaking-space entity instead, as the
// suite's HTML reports show empty cells.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx {

class FM_XMLNode {
 public:
  explicit FM_XMLNode(std::string name, std::string text = {});

  const std::string& Name() const { return name_; }
  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  // Writes "&nbsp;" in place of an empty text.
  void SetNbspWhenEmpty(bool on) { nbspWhenEmpty_ = on; }
  void SetAttribute(std::string name, std::string value);
  // Adds a child at the end and returns it (owned by this node).
  FM_XMLNode& AddChild(std::string name, std::string text = {});
  const std::vector<std::unique_ptr<FM_XMLNode>>& Children() const { return children_; }

  // The element and everything under it; children on lines of their own, indented by two
  // blanks a level.
  std::string ToString() const;
  // Writes ToString() to a file (created or truncated); false when it cannot be written.
  bool WriteFile(const std::string& path) const;

  // Text with "&", "<", ">", '"' and "'" written as entities.
  static std::string Escape(std::string_view text);

 private:
  void Append(std::string* out, int depth) const;

  std::string name_, text_;
  bool nbspWhenEmpty_ = false;
  std::vector<std::pair<std::string, std::string>> attributes_;
  std::vector<std::unique_ptr<FM_XMLNode>> children_;
};

}  // namespace kx
