/*
 * Keeps the list's columns: their order, widths and positions, and the drawing of cells and
 * titles. The stored choice or the defaults fill order_ and widths_, where -1 means automatic, 0
 * hidden and a positive number pixels. Layout turns these into left and right edges, for the
 * screen or the printer, and the drawing methods read them. Header moves and the field chooser
 * change the same two arrays and set dirty_, so the next layout picks them up. For each row SetRow
 * must come before DrawCells, and SaveChoice writes the choice back once.
 */
#include "clist/window/list_columns.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "clist/model/korvax_policy.h"
#include "clist/model/plan.h"
#include "clist/common/resource_strings.h"
#include "clist/common/settings.h"
#include "clist/window/field_chooser_dlg.h"
#include "clist/window/lockable_header.h"
#include "platform/profile.h"
#include "platform/system_settings.h"
#include "platform/text_fit.h"

namespace kx::clist {
namespace {

constexpr std::string_view kSection = "Client list";
// The low byte of a colour is red and the third is blue, so 0x0000FF is red and 0xC00000 a dark
// blue.
constexpr Color kGrey = 0x999999, kBlack = 0, kWhite = 0xFFFFFF;
// A greyed row's text on the selection: lighter than kGrey, which reads faintly on the band.
constexpr Color kGreyOnSelection = 0xCCCCCC;
constexpr Color kMagenta = 0xFF00FF, kRed = 0x0000FF, kYellow = 0x00FFFF;
constexpr Color kDarkBlue = 0xC00000, kDarkGreen = 0x006400;
constexpr int kMaxShownChars = 199;
constexpr size_t kDisplayNameChars = 30;

std::string KeyName(const char* stem, int plan) {
  return stem + std::to_string(PlanNumber(plan));
}

// Up to kColumnSlots numbers separated by spaces and commas; a token that is not a number
// reads as 0.
std::vector<int> SplitNumbers(std::string_view text) {
  std::vector<int> out;
  size_t i = 0;
  while (i < text.size() && out.size() < size_t(kColumnSlots)) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
    if (i == text.size()) break;
    size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != ',') ++end;
    std::string token(text.substr(i, end - i));
    // Reading stops at the first character that is not a digit, so "12x" gives 12.
    out.push_back(int(std::strtol(token.c_str(), nullptr, 10)));
    i = end;
  }
  return out;
}

// " 1 ,2 ,5": a space before the first number and " ," before each further one.
std::string JoinNumbers(const std::vector<int>& values) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    out += i == 0 ? " " : " ,";
    out += std::to_string(values[i]);
  }
  return out;
}

}  // namespace

// The default-constructed settings are shared and live as long as the program, so the reference
// stays valid.
const Settings& CListColumns::SettingsOrPlain() const {
  static const Settings plain;
  return env_.settings ? *env_.settings : plain;
}

// The sample's length wins over the count: "999-999-999" allows 11 characters, and a column with
// no sample and a count of 25 allows 25.
int ColumnDesc::ShownChars() const {
  int n = sample.empty() ? chars : int(sample.size());
  return std::clamp(n, 0, kMaxShownChars);
}

CListColumns::CListColumns(const ColumnEnv& env) : env_(env) {
  // The catalogue must come first, because LoadChoice needs its tag-to-slot map and size.
  BuildCatalogue();
  LoadChoice();
}

CListColumns::~CListColumns() = default;

void CListColumns::BuildCatalogue() {
  cols_.fill(ColumnDesc{});
  tagToSlot_.fill(-1);
  widths_.fill(0);
  const char lang = env_.settings ? env_.settings->language : 'E';
  auto entries = ColumnCatalogue(env_.plan);
  size_ = 0;
  for (const CatalogueEntry& e : entries) {
    ColumnDesc& d = cols_[size_];
    d.tag = e.tag;
    d.indent = e.indent;
    d.title = ResourceString(e.titleId, lang).value_or("");
    // A null sample becomes an empty string, which the width and length code takes as the sign to
    // use the character count.
    d.sample = e.sample ? e.sample : "";
    d.chars = e.chars;
    d.source = e.source;
    tagToSlot_[e.tag] = size_;
    ++size_;
  }
}

int CListColumns::SlotOfTag(int tag) const {
  return tag >= 0 && tag < kColumnSlots ? tagToSlot_[tag] : -1;
}

void CListColumns::SetWidth(int slot, int32_t width) {
  if (slot < 0 || slot >= size_) return;
  widths_[slot] = width;
  dirty_ = true;
}

// Pairs the stored tags and widths by position. Tags "5 ,2" with widths "80 ,0" put tag 5 first at
// 80 pixels and tag 2 second but hidden; the remaining columns follow, hidden, in slot order. Tags
// the plan does not have are skipped together with their widths.
void CListColumns::LoadChoice() {
  order_.clear();
  heldHidden_.clear();
  if (size_ == 0) return;
  std::vector<int> tags, widths;
  if (env_.profile) {
    tags = SplitNumbers(env_.profile->GetString(kSection, KeyName("FieldTagsT", env_.plan), ""));
    widths =
        SplitNumbers(env_.profile->GetString(kSection, KeyName("FieldWidthT", env_.plan), ""));
  }
  // A choice without one positive width would leave nothing of a set size to show, so the defaults
  // replace it, even if some widths are -1.
  const bool anyWide = std::any_of(widths.begin(), widths.end(), [](int w) { return w >= 1; });
  if (!anyWide || tags.empty()) {
    UseDefaults();
    return;
  }
  std::array<bool, kColumnSlots> placed{};
  for (size_t i = 0; i < tags.size(); ++i) {
    const int slot = SlotOfTag(tags[i]);
    // A tag named twice keeps its first place, so the order holds each slot once.
    if (slot < 0 || placed[slot]) continue;
    placed[slot] = true;
    order_.push_back(slot);
    // A tag list longer than the width list leaves its last columns hidden.
    widths_[slot] = i < widths.size() ? widths[i] : 0;
    // Holds the columns stored as hidden by name. Those added by the loop below are hidden too but
    // stay out of this list, and SaveChoice treats the two differently under a managed layout.
    if (widths_[slot] == 0) heldHidden_.push_back(tags[i]);
  }
  for (int slot = 0; slot < size_; ++slot) {
    if (placed[slot]) continue;
    order_.push_back(slot);
    widths_[slot] = 0;
  }
  dirty_ = true;
}

// Columns are put in ascending tag order, not slot order, so tag 33 moves from slot 1 to a place
// after 29.
void CListColumns::UseDefaults() {
  order_.clear();
  for (int tag = 1; tag < kColumnSlots; ++tag)
    if (tagToSlot_[tag] >= 0) order_.push_back(tagToSlot_[tag]);
  widths_.fill(0);
  for (int tag : DefaultColumnTags(env_.plan, SettingsOrPlain()))
    if (SlotOfTag(tag) >= 0) widths_[SlotOfTag(tag)] = -1;
  dirty_ = true;
}

bool CListColumns::ManagedLayout() const {
  return env_.policy && env_.policy->GetPreferenceBit(kManagedLayoutBit);
}

bool CListColumns::HeldHidden(int tag) const {
  return ManagedLayout() &&
         std::find(heldHidden_.begin(), heldHidden_.end(), tag) != heldHidden_.end();
}

void CListColumns::SetFonts(const Font& row, const Font& bold) {
  rowFont_ = row;
  boldFont_ = bold;
  dirty_ = true;
}

void CListColumns::SetHeaderFont(const Font& font, int32_t itemHeight) {
  headerFont_ = font;
  headerItemHeight_ = itemHeight;
  dirty_ = true;
}

// Relies on Layout having chosen the font and set indentPx. A count of 25 at an average of 7
// pixels gives 175, plus an indent of 8 makes 183. A width of zero gets no indent, so an empty
// column stays hidden.
int32_t CListColumns::AutoWidth(Canvas& dc, const ColumnDesc& d) const {
  int32_t w = d.sample.empty() ? d.chars * dc.GetTextMetrics().aveCharWidth
                               : dc.TextExtent(d.sample).cx;
  if (w != 0) w += std::abs(d.indentPx);
  return w;
}

int32_t CListColumns::TitleWidth(Canvas& dc, const ColumnDesc& d) const {
  if (!headerFont_ || d.title.empty()) return 0;
  const Font previous = dc.SetFont(*headerFont_);
  const int32_t text = dc.TextExtent(d.title).cx;
  dc.SetFont(previous);
  const int32_t h = headerItemHeight_;
  // Room beside the text grows with the header's height: at 18 it is 2 * 4 + 13 = 21 pixels.
  return text + 2 * (h / 4) + h * 3 / 4;
}

// Works out the edges of the columns from left to right. For the screen it measures in the bold
// font, the widest a name cell is drawn in, and passes widths and locks to the header. For the
// printer it measures in the font already chosen in the canvas and leaves the header alone.
void CListColumns::Layout(Canvas& dc, bool printing) {
  Font previous;
  if (!printing) previous = dc.SetFont(boldFont_);
  const TextMetrics tm = dc.GetTextMetrics();
  if (!printing) {
    // The character width is compared as well, since a canvas with other metrics needs a new
    // layout even when no column changed.
    if (!dirty_ && tm.aveCharWidth == aveCharWidth_) {
      dc.SetFont(previous);
      return;
    }
    // A width of zero is not kept, because the printer scaling below divides by this value.
    if (tm.aveCharWidth > 0) aveCharWidth_ = tm.aveCharWidth;
  }
  HeaderControl* header = header_ && !printing ? &header_->Control() : nullptr;
  // Screen pixels scaled to the printer, as the printer's character is to the screen's.
  const int32_t k = aveCharWidth_;
  const auto toPrinter = [&](int32_t px) {
    // Rounds up, so a nonzero size does not shrink to nothing: 8 pixels with a printer character
    // of 50 and a screen character of 7 give (400 + 6) / 7 = 58.
    const int32_t scaled = (std::abs(px) * tm.aveCharWidth + k - 1) / k;
    return px < 0 ? -scaled : scaled;
  };
  // Printed, the titles' widths in bold, measured in one pass.
  std::array<int32_t, kColumnSlots> titleWidths{};
  if (printing) {
    Font bold = dc.GetFont();
    bold.weight = 700;
    const Font previous = dc.SetFont(bold);
    for (int slot : order_)
      if (widths_[slot] < 0 && !cols_[slot].title.empty())
        titleWidths[slot] = dc.TextExtent(cols_[slot].title).cx;
    dc.SetFont(previous);
  }
  int32_t x = printing ? 0 : kLeftMargin;
  for (int slot : order_) {
    ColumnDesc& d = cols_[slot];
    int32_t w = widths_[slot];
    d.left = x;
    d.indentPx = printing ? toPrinter(d.indent) : d.indent;
    if (w < 0) {
      w = AutoWidth(dc, d);
      if (!printing) {
        w = std::max(w, TitleWidth(dc, d));
        // Remembered so that SaveChoice can store a real width for an automatic column.
        screenWidths_[slot] = w;
      } else if (w > 0 && titleWidths[slot] > 0) {
        w = std::max(w, titleWidths[slot] + std::abs(d.indentPx));
      }
    } else if (w > 0 && printing) {
      w = toPrinter(w);
    }
    // A column that would cross the right edge of the page is dropped whole. As x does not move, a
    // narrower one after it may still fit: with a page of 1000 and x at 900, a width of 150 is
    // left out and a following 80 is printed.
    if (printing && printWidth_ > 0 && d.left + w > printWidth_) w = 0;
    d.right = d.left + w;
    if (header && header->ItemWidth(slot) != w) header->SetItemWidth(slot, w);
    if (w != 0) {
      if (header) header->SetItemLocked(slot, false);
      d.textHeight = tm.height;
      d.padding = kPadding;
      x = d.right;
    } else if (header) {
      // A hidden column is locked in the header if the managed layout holds it hidden, and
      // otherwise unlocked.
      header->SetItemLocked(slot, HeldHidden(d.tag));
    }
  }
  totalWidth_ = x;
  if (printing) {
    // Screen and printer share the edges in cols_, which now hold printer units.
    dirty_ = true;  // the screen layout is redone next time
    printedLayout_ = PrintLayoutOf(dc);
  } else {
    dirty_ = false;
    printedLayout_.reset();
    dc.SetFont(previous);
  }
}

// Gathers what a printed layout depends on, so that DrawCells can tell by comparison whether the
// last one still holds.
CListColumns::PrintLayout CListColumns::PrintLayoutOf(const Canvas& dc) const {
  return {dc.GetFont(), widths_, order_, printWidth_, aveCharWidth_};
}

void CListColumns::Measure(Canvas& dc, int32_t* totalWidth, int32_t* rowHeight) {
  Layout(dc);
  const Font previous = dc.SetFont(boldFont_);
  // The bold font sets the row height, so bold and plain cells share one height.
  if (rowHeight) *rowHeight = dc.GetTextMetrics().height + kPadding;
  dc.SetFont(previous);
  if (totalWidth) *totalWidth = totalWidth_;
}

void CListColumns::SetRow(const CLstRec& rec) {
  row_ = rec;
  // The three blanks count towards the column's limit: in T1, with 25 characters, a 'D' row has
  // room for 22 of the name.
  displayName_ = row_.Byte(CLstRec::kRelation) == 'D' ? "   " : "";
  displayName_ += GetFixedText(row_.bytes + CLstRec::kName.offset, kDisplayNameChars);
}

std::string CListColumns::CellText(const ColumnDesc& d) const {
  std::string text;
  if (d.source.kind == ColumnSource::Block)
    text = row_.Get(d.source.field);
  else if (d.source.kind == ColumnSource::DisplayName)
    text = displayName_;
  if (int(text.size()) > d.ShownChars()) text.resize(size_t(d.ShownChars()));
  return text;
}

// The first rule that applies decides: printing, high contrast, a greyed row, the status class,
// then the name column. A greyed row therefore hides its status colour, and printed pages use grey
// and black alone.
Color CListColumns::CellColor(int slot, bool highlighted, bool printing,
                              bool highContrast) const {
  const bool greyed = row_.Byte(CLstRec::kNotStarted) != 0;
  if (printing) return greyed ? kGrey : kBlack;
  if (highContrast) {
    return env_.system->GetColor(highlighted ? SystemColor::HighlightText
                                             : SystemColor::WindowText);
  }
  if (greyed) return highlighted ? kGreyOnSelection : kGrey;
  const int tag = cols_[slot].tag;
  uint8_t statusClass = 0;
  if (tag == 10) statusClass = row_.Byte(CLstRec::kClass1);
  if (tag == 11) statusClass = row_.Byte(CLstRec::kClass2);
  if (tag == 32) statusClass = row_.Byte(CLstRec::kClass4);
  if (statusClass == 4) return highlighted ? kYellow : kMagenta;
  if (statusClass == 8) return highlighted ? kYellow : kRed;
  if (tag == 2) {
    if (highlighted) return kWhite;
    // Needs familyMoreVisible_ as read by DrawCells for this row.
    if (env_.plan == 1 && familyMoreVisible_ && row_.Byte(CLstRec::kRelation) == 'H')
      return kDarkGreen;
    return kDarkBlue;
  }
  return highlighted ? kWhite : kBlack;
}

void CListColumns::DrawCell(Canvas& dc, const ColumnDesc& d, int32_t top) const {
  // Row cells do not ask for fitting on the right-aligned side, so a number that is too wide loses
  // its first characters to the clip instead of gaining an ellipsis.
  DrawCellText(dc, d, top, CellText(d), false);
}

void CListColumns::DrawCellText(Canvas& dc, const ColumnDesc& d, int32_t top, std::string text,
                                bool fitRightAligned) const {
  // The clip stays one pixel inside the row at top and bottom.
  const Rect clip{d.left, top + 1, d.right, top + d.textHeight + d.padding - 1};
  const int32_t y = top + d.padding / 2;
  if (d.indent > 0) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    const int32_t x = d.left + d.indentPx;
    text = FitWithEllipsis(text, d.right - x,
                           [&dc](std::string_view t) { return dc.TextExtent(t).cx; });
    dc.TextOutClipped({x, y}, clip, text);
  } else {
    if (fitRightAligned)
      text = FitWithEllipsis(text, d.right + d.indentPx - d.left,
                             [&dc](std::string_view t) { return dc.TextExtent(t).cx; });
    // The indent is negative here, so adding it moves the text in from the right edge: with right
    // at 100, an indent of -3 and a text of 40, x is 57.
    const int32_t x = d.right + d.indentPx - dc.TextExtent(text).cx;
    dc.TextOutClipped({x, y}, clip, text);
  }
}

void CListColumns::DrawCells(Canvas& dc, int32_t top, bool highlighted, bool printing) {
  // A printing layout is kept for the rows that follow in the same font and choice.
  if (printing ? printedLayout_ != PrintLayoutOf(dc) : dirty_) Layout(dc, printing);
  const Font previous = printing ? dc.GetFont() : dc.SetFont(rowFont_);
  // Without a system object this is false, which also keeps CellColor from using the null pointer.
  const bool highContrast = env_.system && env_.system->HighContrast();
  // Read at each row, so a change in the preferences shows at the next paint.
  familyMoreVisible_ =
      env_.profile && env_.profile->GetInt(kSection, "FamilyMoreVisible", 0) == 1;
  const char role = char(row_.Byte(CLstRec::kRelation));
  for (int slot : order_) {
    const ColumnDesc& d = cols_[slot];
    // The width test uses the chosen width and the edge test the laid-out one, so a column dropped
    // at the page edge is skipped as well.
    if (widths_[slot] == 0 || d.source.kind == ColumnSource::None || d.right <= d.left) continue;
    const Color oldColor =
        dc.SetTextColor(CellColor(slot, highlighted, printing, highContrast));
    const bool bold = !printing && d.tag == 2 && role != 'D' && role != 'S';
    if (bold) dc.SetFont(boldFont_);
    DrawCell(dc, d, top);
    if (bold) dc.SetFont(rowFont_);
    dc.SetTextColor(oldColor);
  }
  if (!printing) dc.SetFont(previous);
}

void CListColumns::DrawTitles(Canvas& dc, int32_t top) {
  // Must run before the bold font is chosen. The layout is remembered with the canvas's font, and
  // rows printed afterwards in that same font can then reuse it.
  Layout(dc, true);
  Font bold = dc.GetFont();
  bold.weight = 700;
  const Font previous = dc.SetFont(bold);
  const Color oldColor = dc.SetTextColor(kBlack);
  for (int slot : order_) {
    const ColumnDesc& d = cols_[slot];
    if (widths_[slot] == 0 || d.source.kind == ColumnSource::None || d.right <= d.left) continue;
    DrawCellText(dc, d, top, d.title, true);
  }
  dc.SetTextColor(oldColor);
  dc.SetFont(previous);
}

void CListColumns::AttachHeader(CLockableHeader* header) {
  header_ = header;
  if (!header_) return;
  HeaderControl& control = header_->Control();
  for (int slot = 0; slot < size_; ++slot) {
    const ColumnDesc& d = cols_[slot];
    // Items go in by slot and the visible order is set afterwards, so an item's index remains its
    // slot when columns move. Automatic widths start at 0 here and get their size at the next
    // layout.
    control.InsertItem(slot, {d.title, std::max(widths_[slot], 0),
                              d.indent < 0 ? HeaderAlign::Right : HeaderAlign::Left});
  }
  control.SetOrder(order_);
  header_->InitialUpdate();
  dirty_ = true;
}

void CListColumns::OnHeaderChanged() {
  if (!header_) return;
  const HeaderControl& control = header_->Control();
  std::vector<int> order = control.Order();
  // An order of another length is ignored, since order_ must name each slot once.
  if (int(order.size()) == size_) order_ = std::move(order);
  for (int slot = 0; slot < size_ && slot < control.ItemCount(); ++slot)
    widths_[slot] = control.ItemWidth(slot);
  dirty_ = true;
}

// Opens with the shown columns ticked and applies the boxes after OK. A cancel, a missing
// presenter or an unknown plan returns false with the columns unchanged.
bool CListColumns::RunFieldChooser(const FieldChooserPresenter& present) {
  std::unique_ptr<CCListFieldDlg> dlg = MakeFieldChooser(env_.plan, SettingsOrPlain());
  if (!dlg) return false;
  for (int slot = 0; slot < size_; ++slot)
    if (Shown(slot)) dlg->SetChecked(cols_[slot].tag, true);
  if (!present || !present(*dlg)) return false;
  for (int slot = 0; slot < size_; ++slot) {
    const int tag = cols_[slot].tag;
    // A column without a box, such as T1's tag 25, keeps its width, since the user had no way to
    // choose it.
    if (!dlg->HasBox(tag)) continue;
    const bool checked = dlg->Checked(tag);
    // A column already shown and still ticked keeps the user's width, unless Defaults was pressed.
    if (checked && (!Shown(slot) || dlg->DefaultsAsked()))
      widths_[slot] = -1;
    else if (!checked && Shown(slot))
      widths_[slot] = 0;
  }
  dirty_ = true;
  return true;
}

void CListColumns::SaveChoice() {
  // Later calls do nothing, so the header is emptied and the profile written at most once.
  if (saved_) return;
  saved_ = true;
  if (header_) {
    HeaderControl& control = header_->Control();
    while (control.ItemCount() > 0) control.DeleteItem(control.ItemCount() - 1);
    header_ = nullptr;
  }
  if (!env_.profile || size_ == 0) return;
  std::vector<int> tags, widths;
  const bool managed = ManagedLayout();
  for (int slot : order_) {
    const int tag = cols_[slot].tag;
    int32_t w = widths_[slot];
    // Under a managed layout a hidden column that was not stored as hidden is saved as automatic,
    // so it can appear at the next load. This must come before the next line, which may turn the
    // -1 into pixels.
    if (managed && w == 0 && !HeldHidden(tag)) w = -1;
    // An automatic column measured at 90 is stored as 90; one never measured stays -1.
    if (w < 0 && screenWidths_[slot] > 0) w = screenWidths_[slot];
    tags.push_back(tag);
    widths.push_back(w);
  }
  // Both lists follow order_, because LoadChoice matches them by position.
  env_.profile->SetString(kSection, KeyName("FieldTagsT", env_.plan), JoinNumbers(tags));
  env_.profile->SetString(kSection, KeyName("FieldWidthT", env_.plan), JoinNumbers(widths));
}

}  // namespace kx::clist
