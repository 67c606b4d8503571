// CListColumns: the client list's column set. It knows the catalogue of the running return
// type, which columns are shown, in which order and how wide; it lays them out, measures a
// row, and draws one row's cells from the row's field block. The view owns it; the list
// printer draws through it too. Its choice is kept in the profile, section "Client list",
// keys "FieldTagsT%d" and "FieldWidthT%d".
//
// Lifecycle: built and loaded at construction; AttachHeader at the view's initial update;
// laid out lazily; SaveChoice when the view is destroyed (before its header goes).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "clist/model/lst_rec.h"
#include "clist/window/column_catalogue.h"
#include "platform/canvas.h"

namespace kx {
class Profile;
class SystemSettings;
}  // namespace kx

namespace kx::clist {

struct Settings;
class cKorvaxPolicy;
class CLockableHeader;
class CCListFieldDlg;

// What the column set reads from around it. Null members are absent services: no profile
// reads defaults and saves nothing, no policy means no managed layout, no system settings
// means no high contrast.
struct ColumnEnv {
  int plan = 1;                          // 1 T1, 2 T2, 3 T3, 4 T5013
  const Settings* settings = nullptr;    // language, chooser code, e-file option word
  Profile* profile = nullptr;
  const cKorvaxPolicy* policy = nullptr;
  const SystemSettings* system = nullptr;
};

// One column of the catalogue, with its place once laid out.
struct ColumnDesc {
  int tag = 0;
  int indent = 1;          // >0 left-aligned at left + indent; <0 right-aligned at right + indent
  int32_t indentPx = 0;    // the indent as laid out: in screen pixels, or scaled to a printer
  std::string title;       // loaded once
  bool visible = true;
  std::string sample;      // width basis: the sample text, or
  int chars = 0;           // a character count
  ColumnSource source;
  int32_t textHeight = 0, padding = 0;
  int32_t left = 0, right = 0;
  int32_t top = 0, bottom = 0;

  // Characters of the source shown: the sample's length or the count, never above 199.
  int ShownChars() const;
};

class CListColumns {
 public:
  static constexpr int32_t kLeftMargin = 10;
  static constexpr int32_t kPadding = 4;
  static constexpr int32_t kDefaultAveCharWidth = 6;
  // Policy preference bit: the firm manages the layout.
  static constexpr int kManagedLayoutBit = 0x4000;

  // Builds the catalogue of env.plan and loads the stored choice.
  explicit CListColumns(const ColumnEnv& env);
  CListColumns(const CListColumns&) = delete;
  CListColumns& operator=(const CListColumns&) = delete;
  ~CListColumns();

  int Plan() const { return env_.plan; }
  int CatalogueSize() const { return size_; }
  // -1 for a tag the return type does not catalogue.
  int SlotOfTag(int tag) const;
  const ColumnDesc& Column(int slot) const { return cols_[slot]; }
  // Slots in display order (CatalogueSize() of them).
  const std::vector<int>& Order() const { return order_; }
  // -1 automatic, 0 hidden, above 0 pixels.
  int32_t Width(int slot) const { return widths_[slot]; }
  void SetWidth(int slot, int32_t width);
  bool Shown(int slot) const { return widths_[slot] != 0; }

  // The view's two zoom fonts; the bold one measures and draws family heads' names.
  void SetFonts(const Font& row, const Font& bold);
  // The header's font and item height: on the screen an automatic column is then at least as
  // wide as its whole title in the header (its insets and the sort mark's room included).
  void SetHeaderFont(const Font& font, int32_t itemHeight);
  const Font& RowFont() const { return rowFont_; }
  const Font& BoldFont() const { return boldFont_; }

  void MarkDirty() { dirty_ = true; }
  bool IsDirty() const { return dirty_; }
  // Places every shown column (run when dirty or when the font's average character width
  // changed). Printing measures the printer's font and scales fixed widths and indents to it;
  // its columns begin at 0 and an automatic one is at least as wide as its title in bold.
  void Layout(Canvas& dc, bool printing = false);
  // Printing leaves out the columns that would end past `width` pixels (0: no limit).
  void SetPrintWidth(int32_t width) { printWidth_ = width; }
  // The total width and a row height (bold font's text height + padding); lays out first.
  void Measure(Canvas& dc, int32_t* totalWidth, int32_t* rowHeight);
  int32_t TotalWidth() const { return totalWidth_; }
  // Of the bold font on the screen; kDefaultAveCharWidth until measured.
  int32_t AveCharWidth() const { return aveCharWidth_; }

  // The row to draw next: a copy of its field block and its display name (three spaces
  // before a dependant's name).
  void SetRow(const CLstRec& rec);
  const CLstRec& Row() const { return row_; }
  const std::string& DisplayName() const { return displayName_; }
  // Draws the current row's cells with their top at `top`. Restores font and text colour.
  void DrawCells(Canvas& dc, int32_t top, bool highlighted, bool printing = false);
  // Prints the shown columns' titles in bold with their top at `top`, each placed as its
  // cells are (laid out for printing first). Restores the font.
  void DrawTitles(Canvas& dc, int32_t top);

  // Inserts the header's items in slot order with the stored widths, then applies the
  // display order. The header must outlive the set or be detached by SaveChoice.
  void AttachHeader(CLockableHeader* header);
  CLockableHeader* Header() const { return header_; }
  // The header changed (resized or reordered): takes its order and widths; becomes dirty.
  void OnHeaderChanged();

  // Whether the stored choice holds `tag` hidden under the managed layout.
  bool HeldHidden(int tag) const;
  bool ManagedLayout() const;

  // The field chooser of the return type; `present` shows it and answers true for OK.
  // True when confirmed (the set is then dirty).
  using FieldChooserPresenter = std::function<bool(CCListFieldDlg&)>;
  bool RunFieldChooser(const FieldChooserPresenter& present);

  // Removes the header's items and detaches it, then writes the two keys. Once only. An
  // automatic column is written with the width it was last shown at, so the choice is kept.
  void SaveChoice();

 private:
  const Settings& SettingsOrPlain() const;
  void BuildCatalogue();
  void LoadChoice();
  void UseDefaults();
  int32_t AutoWidth(Canvas& dc, const ColumnDesc& d) const;
  // The room the whole title takes in the header; 0 without a header font.
  int32_t TitleWidth(Canvas& dc, const ColumnDesc& d) const;
  Color CellColor(int slot, bool highlighted, bool printing, bool highContrast) const;
  void DrawCell(Canvas& dc, const ColumnDesc& d, int32_t top) const;
  // A left-aligned text is cut to fit with "..."; a right-aligned one only when asked.
  void DrawCellText(Canvas& dc, const ColumnDesc& d, int32_t top, std::string text,
                    bool fitRightAligned) const;
  std::string CellText(const ColumnDesc& d) const;

  ColumnEnv env_;
  std::array<ColumnDesc, kColumnSlots> cols_{};
  std::array<int, kColumnSlots> tagToSlot_{};
  std::array<int32_t, kColumnSlots> widths_{};
  std::array<int32_t, kColumnSlots> screenWidths_{};  // automatic widths at the last screen layout
  int size_ = 0;
  std::vector<int> order_;
  int32_t totalWidth_ = 0;
  int32_t printWidth_ = 0;
  // What the last printing layout was made for; none after a screen layout.
  struct PrintLayout {
    Font font;
    std::array<int32_t, kColumnSlots> widths;
    std::vector<int> order;
    int32_t printWidth, aveCharWidth;
    friend bool operator==(const PrintLayout&, const PrintLayout&) = default;
  };
  PrintLayout PrintLayoutOf(const Canvas& dc) const;
  std::optional<PrintLayout> printedLayout_;
  Font rowFont_, boldFont_;
  std::optional<Font> headerFont_;
  int32_t headerItemHeight_ = 0;
  int32_t aveCharWidth_ = kDefaultAveCharWidth;
  CLockableHeader* header_ = nullptr;
  bool dirty_ = true;
  bool saved_ = false;
  bool familyMoreVisible_ = false;
  std::vector<int> heldHidden_;  // tags, under the managed layout
  CLstRec row_;
  std::string displayName_;
};

}  // namespace kx::clist
