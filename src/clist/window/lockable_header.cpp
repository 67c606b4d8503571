/*
 * Tracks which column the client list is sorted by, turns header clicks into messages to the
 * frame, and paints the items that carry a mark. A click arrives in OnItemClick and goes through
 * SortColumn, which chooses the message, then SetSortedSlot, which moves the mark; UpdateDrawn
 * decides which items are left to OnDrawItem. The state they share is sorted_, -1 when no column
 * is sorted. The items must be in the control before InitialUpdate runs, since slots are checked
 * against its item count.
 */
#include "clist/window/lockable_header.h"

#include <filesystem>

#include "clist/common/settings.h"
#include "clist/window/column_catalogue.h"
#include "clist/window/header_bar.h"
#include "platform/message_box.h"
#include "platform/profile.h"

namespace kx::clist {
namespace {

// A file of this name in the client data folder turns column sorting off.
constexpr const char* kNoColumnSortFile = "USE-BTRV";

}  // namespace

// The control gets this object as its handler, which is how clicks, resizes, moves and paint
// requests reach the On... methods. Place needs control_, so it runs in the body.
CLockableHeader::CLockableHeader(WindowFactory& factory, CHeaderBar& bar, const HeaderEnv& env)
    : factory_(factory), bar_(bar), env_(env), control_(factory.CreateHeader(&bar.Bar(), *this)) {
  Place(0);
}

CLockableHeader::~CLockableHeader() = default;

// Only x follows the scroll; the width stays that of the bar's place. A scroll of 25 gives x = 10
// - 25 = -15.
void CLockableHeader::Place(int32_t scrollX) {
  const Rect& place = bar_.HeaderPlace();
  const int32_t x = kLeftMargin - scrollX;
  control_->SetRect({x, place.top, x + place.Width(), place.bottom});
}

// Zero is a real list type, so only a negative answer means the column has none.
bool CLockableHeader::HasOwnListType(int slot) const {
  return ColumnListType(env_.plan, slot) >= 0;
}

void CLockableHeader::InitialUpdate() {
  for (int i = 0; i < control_->ItemCount(); ++i)
    if (HasOwnListType(i)) control_->SetItemProgramDrawn(i, true);
  SetSortedSlot(env_.plan == 1 ? -1 : 2);
}

// Slots out of range, -1 included, are ignored, so SetSortedSlot can pass its old and new slots
// unchecked.
void CLockableHeader::UpdateDrawn(int slot) {
  if (slot < 0 || slot >= control_->ItemCount()) return;
  control_->SetItemProgramDrawn(slot, HasOwnListType(slot) || slot == sorted_);
}

void CLockableHeader::SetSortedSlot(int slot) {
  const int old = sorted_;
  sorted_ = slot >= 0 && slot < control_->ItemCount() ? slot : -1;
  // sorted_ must already hold the new slot here: the old item then goes back to normal drawing
  // unless it has a list type of its own.
  UpdateDrawn(old);
  UpdateDrawn(sorted_);
  control_->Redraw();
}

// Read afresh on each call, so a changed preference or a newly placed file counts from the next
// click.
bool CLockableHeader::SortAllColumnsAllowed() const {
  if (!env_.profile || env_.profile->GetInt("Client list", "SortAllColumns", 0) != 1)
    return false;
  // The file name is appended as is, so dataPath must end with a separator.
  const std::string folder = env_.settings ? env_.settings->dataPath : std::string();
  std::error_code ec;
  return !std::filesystem::exists(folder + kNoColumnSortFile, ec);
}

// The French bytes are single-byte Latin-1 codes. A literal is split where a hex escape is
// followed by a letter such as e or f, which would otherwise be read as another hex digit.
std::string CLockableHeader::UnsortableText(char lang) {
  if (lang == 'F') {
    return "Cette colonne ne peut pas \xEAtre tri\xE9" "e.\n\n"
           "Pour activer le tri de cette colonne, allez dans le menu \xAB Pr\xE9" "f\xE9rences "
           "\xBB, s\xE9lectionnez \xAB Interface de l'utilisateur \xBB, et cochez la case "
           "appropri\xE9" "e dans la section \xAB Liste des clients \xBB.";
  }
  return "This column cannot be sorted.\n\n"
         "To turn on sorting, go to the \"Preferences\" menu, select \"User interface\", and "
         "check the appropriate box in the \"Client list\" section.";
}

// A column's own list type wins over sorting by slot, even when every column may be sorted. A
// refusal returns before SetSortedSlot, so the mark stays on the column that is really sorted.
bool CLockableHeader::SortColumn(int slot, bool fromClick) {
  MessageWindow* frame = bar_.Frame();
  const int listType = ColumnListType(env_.plan, slot);
  if (listType >= 0) {
    if (frame) frame->Send({kMsgListType, WParam(listType), 0});
  } else if (SortAllColumnsAllowed()) {
    if (frame) frame->Send({kMsgSortColumn, WParam(slot), 0});
  } else {
    // Callers other than a click get just the false result, without a box.
    if (fromClick && env_.messageBox) {
      const char lang = env_.settings ? env_.settings->language : 'E';
      env_.messageBox->Show(UnsortableText(lang), "", kMbOk | kMbIconInformation);
    }
    return false;
  }
  SetSortedSlot(slot);
  return true;
}

void CLockableHeader::OnItemClick(int index) { SortColumn(index, true); }

void CLockableHeader::OnItemResized(int, int32_t) { bar_.NotifyHeaderChanged(); }

void CLockableHeader::OnItemMoved(int, int) { bar_.NotifyHeaderChanged(); }

// All distances come from the item height. At a height of 18 the margin is 4 and the title ends 4
// + 13 = 17 pixels before the right edge; the mark spans from 13 to 4 pixels before it, so they do
// not overlap.
void CLockableHeader::OnDrawItem(Canvas& dc, int index, const Rect& r, bool pressed) {
  const SystemSettings& sys = factory_.Settings();
  dc.FillRect(r, sys.GetColor(SystemColor::ButtonFace));
  // The background is filled unshifted; only the title and the mark move when pressed.
  const Rect item = pressed ? r.Offset(1, 2) : r;
  const int32_t h = item.Height();
  Rect text{item.left + h / 4, item.top + h / 4, item.right - h / 4, item.bottom - h / 4};
  text.right -= h * 3 / 4;
  const HeaderItem hi = control_->GetItem(index);
  const uint32_t align = hi.align == HeaderAlign::Center  ? kTextCenter
                         : hi.align == HeaderAlign::Right ? kTextRight
                                                          : kTextLeft;
  const Color oldText = dc.SetTextColor(sys.GetColor(SystemColor::WindowText));
  const bool oldTransparent = dc.SetBackTransparent(true);
  dc.DrawText(text, hi.title, align | kTextVCenter | kTextEndEllipsis);
  dc.SetBackTransparent(oldTransparent);
  dc.SetTextColor(oldText);

  // The mark sits in the room kept at the right of the title.
  const int32_t markRight = item.right - h / 4;
  const int32_t markLeft = markRight - h / 2;
  const int32_t midY = item.top + h / 2;
  // The sorted item shows the triangle even if it also has a list type, so one item has one mark.
  if (index == sorted_) {
    // A triangle pointing up: the sort is ascending.
    const int32_t top = midY - h / 6, bottom = midY + h / 6;
    const int32_t apexX = (markLeft + markRight) / 2;
    const Pen oldPen = dc.SetPen({PenStyle::Solid, 1, sys.GetColor(SystemColor::ButtonShadow)});
    dc.Line({apexX, top}, {markLeft, bottom});
    // The pen returned here is the shadow pen set above, so it is dropped; oldPen is the one to
    // put back.
    dc.SetPen({PenStyle::Solid, 1, sys.GetColor(SystemColor::ButtonHighlight)});
    dc.Line({apexX, top}, {markRight, bottom});
    dc.Line({markLeft, bottom}, {markRight, bottom});
    dc.SetPen(oldPen);
  } else if (HasOwnListType(index)) {
    dc.FillRect({markLeft, midY - 1, markRight, midY + 2},
                sys.GetColor(SystemColor::ButtonShadow));
  }
}

}  // namespace kx::clist
