/*
 * Builds the client list's bar from a table of slots and turns what the user does in its boxes
 * into messages or focus changes. Create walks the result of Layout in order, adding a button for
 * an ordinary command and labelled controls for the two marker commands. Small handler objects
 * pass control events back to the bar, which sends messages to the view and moves the focus. The
 * view and the focus target are looked up at each event, so they may be set after Create.
 */
#include "style_bar.h"

#include <algorithm>

#include "clist/common/resource_strings.h"
#include "platform/profile.h"
#include "platform/window_factory.h"
#include "suite/help.h"

namespace kx::clist {
namespace {

constexpr int32_t kTopButtonWidth = 32;  // the least slot of a button at the top
constexpr int32_t kTopButtonsGap = 16;   // the top buttons start this far right of the filter
// Labels end at the row where the controls begin, so the two share a slot without overlapping.
constexpr int32_t kLabelTop = 1, kLabelBottom = 14;
constexpr int32_t kControlTop = 14, kControlBottom = 32;
constexpr int32_t kSearchAreaWidth = 208, kSearchLabelWidth = 244;

ToolButton Bottom(int command, int image, int second = 0) {
  ToolButton b;
  b.command = command;
  b.image = image;
  b.secondImage = second;
  b.atBottom = true;
  return b;
}

ToolButton Top(int command, int image, const std::string& tooltip = "") {
  ToolButton b;
  b.command = command;
  b.image = image;
  b.tooltip = tooltip;
  b.minWidth = kTopButtonWidth;
  return b;
}

}  // namespace

class CCLstStyleBar::FilterBoxEvents : public DropDownHandler {
 public:
  explicit FilterBoxEvents(CCLstStyleBar& bar) : bar_(bar) {}
  void OnOpening() override {
    // Sent while the list is opening, so the view can refill the entries each time before one is
    // chosen.
    if (bar_.view_) bar_.view_->Send({kMsgRefillFilterBox, 0, 0});
  }
  void OnChosen(int index) override {
    // The index itself is the filter id, so the order of the entries matters to the view. A
    // negative index, meaning no entry, is not sent.
    if (bar_.view_ && index >= 0) bar_.view_->Send({kMsgApplyFilter, WParam(index), 0});
  }
  void OnClosed() override {
    if (bar_.focusTarget_) bar_.focusTarget_->SetFocus();
  }

 private:
  CCLstStyleBar& bar_;
};

// A kind chosen sends the focus to the search field; a list closed without a choice sends it
// back to the frame (the platform may close the list before or after telling the choice).
class CCLstStyleBar::KindBoxEvents : public DropDownHandler {
 public:
  explicit KindBoxEvents(CCLstStyleBar& bar) : bar_(bar) {}
  // Forgets the previous choice; otherwise a list closed later without a choice would still send
  // the focus to the search field.
  void OnOpening() override { chosen_ = false; }
  void OnChosen(int) override {
    chosen_ = true;
    bar_.FocusSearchField();
  }
  void OnClosed() override {
    // If the choice came first, this must not take the focus back to the frame. If the close comes
    // first, the frame gets the focus and OnChosen then moves it to the field.
    if (chosen_) bar_.FocusSearchField();
    else if (bar_.focusTarget_) bar_.focusTarget_->SetFocus();
  }

 private:
  CCLstStyleBar& bar_;
  bool chosen_ = false;
};

class CCLstStyleBar::SearchEvents : public EditHandler {
 public:
  explicit SearchEvents(CCLstStyleBar& bar) : bar_(bar) {}
  void OnReturn() override { bar_.OnSearchReturn(); }

 private:
  CCLstStyleBar& bar_;
};

CCLstStyleBar::CCLstStyleBar(const TaxBarInfo& info, Profile* profile)
    : CTaxToolBar(info), profile_(profile) {}

// Defined here because the handler classes held by unique_ptr are complete only in this file.
CCLstStyleBar::~CCLstStyleBar() = default;

std::string CCLstStyleBar::Text(int id) const {
  return ResourceString(id, Info().language).value_or("");
}

namespace {

// A variable-pitch sans-serif font of the bar.
Font SwissFont(const char* face, int height) {
  Font f;
  f.face = face;
  f.height = height;
  f.pitch = FontPitch::Variable;
  f.family = FontFamily::Swiss;
  return f;
}

}  // namespace

Font CCLstStyleBar::BoxFont() { return SwissFont("MS Sans Serif", 12); }

Font CCLstStyleBar::LabelFont() { return SwissFont("Verdana", 9); }

std::vector<ToolButton> CCLstStyleBar::Layout(const TaxBarInfo& info) {
  const int plan = info.plan, year = info.year;
  const bool t1 = plan == 1;
  auto text = [&](int id) { return ResourceString(id, info.language).value_or(""); };
  std::vector<ToolButton> out = {Bottom(34776, 734), Bottom(32854, 738, 741),
                                 Bottom(32855, 739, 742)};
  // A default ToolButton marks the filter area, which relies on its command being 0, the value of
  // kFilterArea.
  out.push_back(ToolButton{});  // the filter area
  out.push_back(Top(33411, 2108, text(240)));
  if (t1) out.push_back(Top(33132, 716, text(58273)));
  out.push_back(Top(33069, t1 ? 777 : 749));
  out.push_back(Top(32914, t1 ? 776 : 751));
  for (auto [command, image] : {std::pair{32905, 728}, {32902, 714}, {32816, 731},
                                {32928, 732}, {32920, 723}})
    out.push_back(Top(command, image));
  // Plans 1 and 2 get this button in every year, the others only from their first year: plan 3 in
  // 2014 goes without it, while plan 4 in 2014 has it.
  if (plan == 1 || plan == 2 || (plan == 3 && year >= 2015) || (plan == 4 && year >= 2014))
    out.push_back(Top(32802, 744));
  // At most one of these two is added. Plan 2 in 2017 gets 33451 below but not 33428; from 2018 it
  // gets both.
  if (t1 && year >= 2016) out.push_back(Top(33388, 9999));
  else if (plan == 2 && year >= 2018) out.push_back(Top(33428, 9999));
  if (plan == 2 && year >= 2016) out.push_back(Top(33451, 2125));
  out.push_back(Top(605, 750));
  if (info.editions.IsFileCabinetIntegrated()) out.push_back(Top(33370, 2028));
  if (t1 && year >= 2016) out.push_back(Top(33413, 2113));
  if (info.editions.KXScanDoc_Support() == 4) out.push_back(Top(33284, 974));
  out.push_back(Top(kHelpCommand, 717));
  ToolButton search;
  search.command = kSearchArea;
  out.push_back(search);
  return out;
}

bool CCLstStyleBar::AddLabelled(WindowFactory& factory, Window* parent, int32_t width,
                                int label, int32_t labelWidth, Window& control) {
  // The slot is taken from the bar before the label is made, so the order of calls sets the order
  // from left to right.
  const Rect slot = Bar()->AddSpace(width);
  auto text = factory.CreateLabel(parent, Text(label));
  if (!text) return false;
  // The label is cut to its slot: the search label asks for 244 in a slot of 208 and gets 208. The
  // control ends 4 short of the slot, which leaves a gap before the next one.
  text->SetRect({slot.left, kLabelTop, slot.left + std::min(labelWidth, width), kLabelBottom});
  text->SetFont(LabelFont());
  control.SetRect({slot.left, kControlTop, slot.right - 4, kControlBottom});
  control.SetFont(BoxFont());
  // The bar keeps the label alive; it would be destroyed on return otherwise.
  labels_.push_back(std::move(text));
  return true;
}

bool CCLstStyleBar::Create(WindowFactory& factory, Window* parent) {
  // The base class goes first, because the code below places everything in the window that Bar()
  // returns.
  if (!CTaxToolBar::Create(factory, parent)) return false;
  const bool french = Info().language == 'F';
  Window* inBar = Bar();
  // The controls take these handlers by reference, so they are made first. They are also declared
  // before the controls in the class, so they are destroyed after them.
  filterEvents_ = std::make_unique<FilterBoxEvents>(*this);
  kindEvents_ = std::make_unique<KindBoxEvents>(*this);
  searchEvents_ = std::make_unique<SearchEvents>(*this);

  for (const ToolButton& b : Layout(Info())) {
    if (b.command == kFilterArea) {
      filterBox_ = factory.CreateDropDown(inBar, *filterEvents_);
      if (!filterBox_) return false;
      filterBox_->SetListHeight(kBoxListHeight);
      if (!AddLabelled(factory, inBar, french ? 148 : 128, kStrFilterLabel, french ? 148 : 128,
                       *filterBox_))
        return false;
      Bar()->AddSpace(kTopButtonsGap);
    } else if (b.command == kSearchArea) {
      searchField_ = factory.CreateEdit(inBar, *searchEvents_);
      if (!searchField_) return false;
      if (!AddLabelled(factory, inBar, kSearchAreaWidth, kStrSearchLabel, kSearchLabelWidth,
                       *searchField_))
        return false;
      kindBox_ = factory.CreateDropDown(inBar, *kindEvents_);
      if (!kindBox_) return false;
      kindBox_->SetListHeight(kBoxListHeight);
      const int32_t width = french ? 165 : 145;
      if (!AddLabelled(factory, inBar, width, kStrSearchKindLabel, width, *kindBox_))
        return false;
      kindBox_->AddEntry(Text(58602));
      kindBox_->AddEntry(Text(429));
      // Only plan 1 has this entry at index 2. On other plans the next entry moves up from 3 to 2,
      // and SearchKind undoes that shift, so the two must be changed together.
      if (Info().plan == 1) kindBox_->AddEntry(Text(430));
      kindBox_->AddEntry(Text(58624));
      kindBox_->Select(0);
    } else {
      Bar()->AddButton(b);
    }
  }
  Bar()->Show(true);
  return true;
}

void CCLstStyleBar::FocusSearchField() {
  if (searchField_) searchField_->SetFocus();
}

int CCLstStyleBar::SearchKind() const {
  // No selection is reported as kind 0, the same as the first entry.
  const int index = kindBox_ ? std::max(kindBox_->Selected(), 0) : 0;
  return index == 2 && Info().plan != 1 ? 3 : index;
}

void CCLstStyleBar::OnSearchReturn() {
  if (!searchField_) return;
  const std::string text = searchField_->Text();
  if (text.empty()) return;
  // Stored before the message is sent, because the message carries only the kind and the view
  // takes the text from the profile. An empty field returns earlier and leaves the stored text as
  // it was.
  if (profile_) profile_->SetString("Client List", "SearchString", text);
  if (view_) view_->Send({kMsgSearch, 0, LParam(SearchKind())});
}

void CCLstStyleBar::OnCommand(int command) {
  // Help is answered here and goes no further; other commands take the base class's route.
  if (command == kHelpCommand) {
    KorvaxHelp(kHelpCommand);
    return;
  }
  CTaxToolBar::OnCommand(command);
}

}  // namespace kx::clist
