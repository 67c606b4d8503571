// A list view on a demo practice for the view tests: `count` clients numbered 1 to count
// whose names sort in number order ("Client 001", ...), the list opened on client 1, and the
// view in a headless window that shows ten whole rows and a part of an eleventh.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "clist/model/doc_test_practice.h"
#include "clist/window/cl_view.h"
#include "clist/window/header_bar.h"
#include "platform/headless_desktop.h"
#include "platform/headless_viewport.h"

namespace kx::clist::testing {

class ViewPractice {
 public:
  static constexpr int kWholeRows = 10;
  static constexpr int32_t kWidth = 3000;  // wider than every column layout

  explicit ViewPractice(int count = 40, int plan = kPlanT1) : practice(plan) {
    for (int i = 1; i <= count; ++i) {
      names_.push_back("Client " + std::string(i < 10 ? "00" : i < 100 ? "0" : "") +
                       std::to_string(i));
      DocClient c;
      c.client = i;
      c.surname = names_.back().c_str();
      c.given = "Ann";
      c.number = 100000000 + i;
      practice.Add({c});
    }
    practice.SetStart(1, 1);
  }

  // Opens the document and the view, as the framework does, in a window of ten rows and a half;
  // with a header bar, as the client-list frame has.
  void Open(bool withHeaderBar = false) {
    doc = practice.Open();
    view = std::make_unique<CClView>(desktop, nullptr, doc.get(), &practice.Context());
    if (withHeaderBar) {
      headerBar = std::make_unique<CHeaderBar>(desktop, nullptr, nullptr);
      view->SetFrame({headerBar.get(), nullptr, nullptr});
    }
    view->OnInitialUpdate();
    view->OnActivateView(true);
    Vp().Resize({kWidth, kWholeRows * Row() + Row() / 2});
    Vp().UpdateNow();
    Vp().ClearLog();
    practice.host.window.Clear();
    practice.changes.clear();
  }

  HeadlessViewport& Vp() { return *static_cast<HeadlessViewport*>(view->GetViewport()); }
  int32_t Row() const { return view->RowHeight(); }
  // The clients of the window's rows, from the top.
  std::vector<int32_t> Rows() const { return DocPractice::Rows(*doc); }
  int32_t TopClient() const { return Rows().empty() ? 0 : Rows().front(); }
  int32_t ActiveClient() const {
    int32_t f = 0, c = 0;
    doc->GetClientForRow(doc->GetActiveRowNo(), &f, &c);
    return c;
  }
  // The point in the middle of screen row `row`.
  Point RowPoint(int32_t row) const { return {40, row * Row() + Row() / 2}; }
  // The client of the last 32778 the host was sent; 0 when none.
  int32_t LastToldClient() const { return changes().empty() ? 0 : changes().back().id.client; }
  const std::vector<ClientTransfer_t>& changes() const { return practice.changes; }

  DocPractice practice;
  std::unique_ptr<CClDoc> doc;
  HeadlessDesktop desktop;
  std::unique_ptr<CHeaderBar> headerBar;
  std::unique_ptr<CClView> view;

 private:
  std::deque<std::string> names_;
};

}  // namespace kx::clist::testing
