/*
 * Resource ids are the key: one linear lookup refuses duplicates on adding and finds the factory
 * on opening.
 */
#include "doc_templates.h"

namespace kx {

const DocTemplate* DocTemplateRegistry::Add(DocTemplate tmpl) {
  if (!tmpl.createDocument || Find(tmpl.resourceId)) return nullptr;
  // Appending to a deque moves no element, so addresses returned earlier stay valid.
  templates_.push_back(std::move(tmpl));
  return &templates_.back();
}

const DocTemplate* DocTemplateRegistry::Find(int resourceId) const {
  for (const DocTemplate& t : templates_)
    if (t.resourceId == resourceId) return &t;
  return nullptr;
}

std::unique_ptr<Document> DocTemplateRegistry::OpenDocument(int resourceId) const {
  const DocTemplate* t = Find(resourceId);
  return t ? t->createDocument() : nullptr;
}

}  // namespace kx
