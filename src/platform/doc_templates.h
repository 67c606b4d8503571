// The host application's document templates: each joins, under a resource id, a kind of
// document with the frame and the view that show it, and knows how to create the document.
// A module registers its templates when the host initialises it; the host opens documents
// through them.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "document.h"

namespace kx {

struct DocTemplate {
  int resourceId = 0;
  std::string documentClass, frameClass, viewClass;
  std::function<std::unique_ptr<Document>()> createDocument;
};

class DocTemplateRegistry {
 public:
  // Adds a template and returns it (its address stays valid while the registry lives); null
  // when one with the same resource id is already there or it cannot create documents.
  const DocTemplate* Add(DocTemplate tmpl);
  const DocTemplate* Find(int resourceId) const;
  size_t size() const { return templates_.size(); }
  // A new document of the template; null when there is no such template or the document
  // could not be created.
  std::unique_ptr<Document> OpenDocument(int resourceId) const;

 private:
  std::deque<DocTemplate> templates_;
};

}  // namespace kx
