#include "document.h"

#include <algorithm>

namespace kx {

void Document::AddView(DocView* view) {
  if (view && std::find(views_.begin(), views_.end(), view) == views_.end())
    views_.push_back(view);
}

void Document::RemoveView(DocView* view) {
  views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

void Document::UpdateAllViews(DocView* skip, long hint, const UpdateHint* object) {
  // A view may add or remove views while it updates: walk a copy.
  const std::vector<DocView*> views = views_;
  for (DocView* v : views)
    if (v != skip && std::find(views_.begin(), views_.end(), v) != views_.end())
      v->OnUpdate(skip, hint, object);
}

}  // namespace kx
