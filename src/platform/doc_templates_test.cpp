/*
 * Checks that templates are registered once per resource id and create documents on demand, and
 * that a document passes updates on to its registered views. The evidence is counters kept by a
 * factory and a view.
 */
#include "doc_templates.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

struct CountingView : DocView {
  int updates = 0;
  // Starts at -1 so that a received hint of 0, the default, would show.
  long lastHint = -1;
  void OnUpdate(DocView*, long hint, const UpdateHint*) override {
    ++updates;
    lastHint = hint;
  }
};

TEST(DocTemplateRegistry, OneTemplatePerResourceIdAndDocumentsFromIt) {
  DocTemplateRegistry r;
  int made = 0;
  const DocTemplate* t = r.Add({3, "CClDoc", "Frame", "View", [&] {
                                  ++made;
                                  return std::make_unique<Document>();
                                }});
  ASSERT_TRUE(t);
  EXPECT_EQ(r.Find(3), t);
  EXPECT_FALSE(r.Add({3, "Other", "", "", [] { return std::make_unique<Document>(); }}));
  EXPECT_FALSE(r.Add({4, "NoFactory", "", "", nullptr}));
  EXPECT_TRUE(r.OpenDocument(3));
  EXPECT_FALSE(r.OpenDocument(5));
  // Neither registering nor the failed open of 5 ran this factory.
  EXPECT_EQ(made, 1);
  EXPECT_EQ(r.size(), 1u);
}

TEST(Document, UpdatesEveryViewButTheSkippedOne) {
  Document d;
  CountingView a, b;
  d.AddView(&a);
  d.AddView(&b);
  d.AddView(&a);  // once only
  d.UpdateAllViews(&a, 7);
  EXPECT_EQ(a.updates, 0);
  EXPECT_EQ(b.updates, 1);
  EXPECT_EQ(b.lastHint, 7);
  d.RemoveView(&b);
  d.UpdateAllViews(nullptr);
  // The view was added twice yet counts 1, so the second AddView was ignored.
  EXPECT_EQ(a.updates, 1);
  EXPECT_EQ(b.updates, 1);
}

}  // namespace
}  // namespace kx
