// Documents and their views, as the host's multi-document framework joins them: a document
// holds its data, its views show it, and a change is told to every view with a hint number
// and an optional hint object whose class says what changed.
#pragma once

#include <vector>

namespace kx {

// A hint object: the class of the object tells the view what the update concerns.
class UpdateHint {
 public:
  virtual ~UpdateHint() = default;
};

class DocView {
 public:
  virtual ~DocView() = default;
  // The document changed; `sender` is the view that caused it (or null).
  virtual void OnUpdate(DocView* sender, long hint, const UpdateHint* object) = 0;
};

class Document {
 public:
  virtual ~Document() = default;
  void AddView(DocView* view);
  void RemoveView(DocView* view);
  const std::vector<DocView*>& Views() const { return views_; }
  // Tells every view but `skip` (may be null) of a change.
  void UpdateAllViews(DocView* skip, long hint = 0, const UpdateHint* object = nullptr);

 private:
  std::vector<DocView*> views_;
};

}  // namespace kx
