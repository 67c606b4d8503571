/*
 * Puts the suite's tool bar on top of a platform ToolBar, which calls back here for button
 * commands and for painting the right end. The kind of year, worked out once in the constructor,
 * picks the year's font and position and whether a band is drawn. Painting runs from the right
 * edge towards the buttons and drops items as the room shrinks.
 */
#include "tax_tool_bar.h"

#include <algorithm>
#include <string>

#include "clist/common/resource_strings.h"
#include "platform/window_factory.h"

namespace kx::clist {
namespace {

Font BoldArial(int32_t height, const char* face = "Arial") {
  Font f;
  f.face = face;
  f.height = height;
  f.weight = 700;
  f.pitch = FontPitch::Variable;
  f.family = FontFamily::Swiss;
  return f;
}

}  // namespace

CTaxToolBar::CTaxToolBar(const TaxBarInfo& info)
    : info_(info), yearKind_(GetPriorCurrentPlanning(info.years, info.plan, info.year)) {}

CTaxToolBar::~CTaxToolBar() = default;

bool CTaxToolBar::Create(WindowFactory& factory, Window* parent) {
  bar_ = factory.CreateToolBar(parent, *this);
  if (!bar_) return false;
  Rect r = bar_->GetRect();
  bar_->SetRect({r.left, r.top, r.left + std::max(r.Width(), 1), r.top + kHeight});
  if (customBackground_) bar_->SetBackground(kCustomBackground);
  return true;
}

// Works before Create as well: the choice is remembered and applied once the bar exists.
void CTaxToolBar::SetCustomBackground(bool on) {
  customBackground_ = on;
  if (bar_) bar_->SetBackground(on ? std::optional<Color>(kCustomBackground) : std::nullopt);
}

// The smaller size leaves room for the band below the year.
Font CTaxToolBar::YearFont() const { return BoldArial(yearKind_ != 0 ? 28 : 35); }

Font CTaxToolBar::LabelFont() const {
  if (yearKind_ < 0 && info_.language == 'F') return BoldArial(7, "Arial Narrow");
  return BoldArial(8);
}

int CTaxToolBar::TypeImage(int plan) {
  switch (plan) {
    case 2: return 916;
    case 3: return 917;
    case 4: return 9997;
    default: return 915;
  }
}

Color CTaxToolBar::TypeColor(int plan) {
  switch (plan) {
    case 2:
    case 4: return 0x669900;
    case 3: return 0x996600;
    default: return 0x000099;
  }
}

void CTaxToolBar::OnCommand(int command) {
  if (route_) route_(command);
}

// As the bar narrows, the logo goes first, then the type image, then the year. With R = 100, Y =
// 72, a type image of 32 and a logo of 40, a width of 230 fails the logo's test (261), passes the
// type image's (219) and puts the year at 230 - 2 - 32 - 82 = 114.
void CTaxToolBar::OnPaintExtra(Canvas& canvas, const Rect& client) {
  const int32_t W = client.Width();
  const int32_t R = bar_ ? bar_->ItemsRight() : 0;
  const std::string year = std::to_string(info_.year);
  // Must be set before the year is measured, as the extent depends on the current font.
  const Font oldFont = canvas.SetFont(YearFont());
  const int32_t Y = canvas.TextExtent(year).cx;
  const int32_t typeW = canvas.ImageSize(TypeImage(info_.plan)).cx;
  const int32_t logoW = canvas.ImageSize(kLogoImage).cx;

  int32_t right = client.left + W - 2;  // the next item ends here
  if (R + typeW + logoW + Y + kYearGap + 7 < W) {
    right -= logoW;
    canvas.DrawImage(kLogoImage, {right, client.top + 2});
    right -= 5;
  }
  if (Y + R + typeW + kYearGap + 5 < W) {
    right -= typeW;
    canvas.DrawImage(TypeImage(info_.plan), {right, client.top - 2});
  }
  if (Y + R + kYearGap < W) {
    right -= kYearGap + Y;
    const Color type = TypeColor(info_.plan);
    const Color oldText = canvas.SetTextColor(type);
    const bool oldTransparent = canvas.SetBackTransparent(true);
    canvas.TextOut({right, client.top + (yearKind_ != 0 ? -3 : 0)}, year);
    if (yearKind_ != 0) {
      const Rect band{right, client.top + 25, right + Y, client.top + 35};
      canvas.FillRect(band, type);
      canvas.SetFont(LabelFont());
      canvas.SetTextColor(0xFFFFFF);
      const int label = yearKind_ < 0 ? kStrPriorYear : kStrPlanningYear;
      // The band is just as wide as the year; without clipping, a longer label may run past it.
      canvas.DrawText(band, ResourceString(label, info_.language).value_or(""),
                      kTextCenter | kTextVCenter | kTextNoClip);
    }
    canvas.SetBackTransparent(oldTransparent);
    canvas.SetTextColor(oldText);
  }
  if (info_.editions.IsCustomVersion(8)) {
    const int32_t ownW = canvas.ImageSize(kEditionImage).cx;
    // This sum exceeds the logo's, so when it fits, the logo, type image and year have been drawn
    // and `right` is the year's left edge.
    if (R + typeW + logoW + ownW + Y + kYearGap + 9 < W)
      canvas.DrawImage(kEditionImage, {right - 12 - ownW, client.top + 2});
  }
  canvas.SetFont(oldFont);
}

}  // namespace kx::clist
