// CTaxToolBar: the tool bar the suite's windows share: 36 pixels high, buttons laid out from
// the left, and at its right end the suite's logo, the return type's image and the tax year in
// the type's colour (with "PRIOR YEAR" or "PLANNING" under a year that is not the current one).
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/controls.h"
#include "suite/editions.h"
#include "suite/years.h"

namespace kx {
class WindowFactory;
}

namespace kx::clist {

// What the bars need to know of the suite and the list.
struct TaxBarInfo {
  int plan = 1;         // 1 T1, 2 T2, 3 T3, 4 T5013
  int year = 0;         // the list's tax year
  char language = 'E';  // 'F' French
  SuiteYears years;     // the suite's current and latest years
  SuiteEditions editions;
};

class CTaxToolBar : public ToolBarHandler {
 public:
  static constexpr int32_t kHeight = 36;
  static constexpr int32_t kImageHeight = 32;
  static constexpr int32_t kImageSlot = 36;
  static constexpr Color kCustomBackground = 0xF8F8F8;
  static constexpr int32_t kYearGap = 10;
  static constexpr int kLogoImage = 948;
  static constexpr int kEditionImage = 559;
  static constexpr int kStrPriorYear = 682, kStrPlanningYear = 683;

  explicit CTaxToolBar(const TaxBarInfo& info);
  ~CTaxToolBar() override;

  // Makes the bar (kHeight high) inside `parent`; false when it cannot be made.
  bool Create(WindowFactory& factory, Window* parent);
  ToolBar* Bar() const { return bar_.get(); }
  const TaxBarInfo& Info() const { return info_; }

  // Where the buttons' commands go (the frame's routing).
  void SetCommandRoute(std::function<void(int)> route) { route_ = std::move(route); }
  // The light background (0xF8F8F8) instead of the platform's.
  void SetCustomBackground(bool on);

  // Negative for a prior year, 0 for the current one, positive for a planning year.
  int YearKind() const { return yearKind_; }
  Font YearFont() const;
  Font LabelFont() const;
  // The image of the return type (915 T1, 916 T2, 917 T3, 9997 T5013) and its colour.
  static int TypeImage(int plan);
  static Color TypeColor(int plan);

  // ToolBarHandler
  void OnCommand(int command) override;
  // Paints the right end: logo, type image, year and its band, as far as each fits.
  void OnPaintExtra(Canvas& canvas, const Rect& client) override;

 private:
  TaxBarInfo info_;
  int yearKind_ = 0;
  bool customBackground_ = false;
  std::unique_ptr<ToolBar> bar_;
  std::function<void(int)> route_;
};

}  // namespace kx::clist
