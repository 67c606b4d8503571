// CRowVwDb: a view of equally tall rows over a source walked by a cursor, never indexed by
// row number. Screen row 0 is the top row; the source keeps its cursor on it and moves it by
// whole rows. Vertical steps become moves of the source (ScrollSource); the vertical extent
// is the source's row-count figure times the row height, and the bar follows the source's own
// position estimate (SyncVerticalBar). Only what changed is repainted: a move of fewer rows
// than are visible scrolls the pixels and repaints the uncovered rows and the old and new
// highlight.
//
// The concrete view supplies the row count, the active row, the measuring and drawing of a
// row, the moves of the active row and the link to the source.
#pragma once

#include <optional>

#include "clist/window/scroll_vw32.h"
#include "platform/font.h"

namespace kx::clist {

class CRowVwDb : public CScrollVw32 {
 public:
  // Posted to the view itself when the horizontal position changed; wParam the position.
  static constexpr uint32_t kMsgHorzPosChanged = 0x8093;
  static constexpr int32_t kInitialRowHeight = 16;

  CRowVwDb() = default;

  // Repaints screen row `row` after the source moved by `rowsScrolled` rows (0: no move).
  virtual void RefreshRows(int32_t row, int32_t rowsScrolled);
  virtual void MeasureRows(Canvas& dc, int32_t* totalWidth, int32_t* rowHeight) = 0;
  // Screen index of the active row.
  virtual int32_t GetActiveRow() const = 0;
  // The figure the vertical extent is made of; 0 without a source.
  virtual int32_t GetRowCount() const = 0;
  // Paints screen row `row` with its top edge at `top`.
  virtual void DrawRow(Canvas& dc, int32_t row, int32_t top, bool highlighted) = 0;
  // Moves the active row by one row in the direction of `delta`, or to a sentinel's end.
  virtual void MoveActiveRow(int32_t delta, bool notify) = 0;
  virtual void SelectRow(int32_t row) = 0;
  // Moves the source's top row; `moved` gets the rows really moved. Calls SyncVerticalBar.
  virtual bool ScrollSource(int32_t rows, int32_t* moved) = 0;
  // Measures the total width and row height into the view's own fields.
  virtual void PrepareMeasure(Canvas& dc);
  virtual void RecalcLayout();
  // The vertical bar's handler, for keys that act as bar requests.
  virtual void OnVScrollKey(ScrollCode code, int32_t pos);
  // left 0, the row's top and bottom, right the device's full width.
  virtual Rect GetRowRect(const Canvas& dc, int32_t row) const;
  // The screen rows `rect` covers; with `partial` every row it touches.
  virtual void RowsInRect(const Rect& rect, int32_t* first, int32_t* last, bool partial) const;

  // After the source moved: a new range re-lays the view out; the bar shows `pos`.
  void SyncVerticalBar(int32_t pos, int32_t range);

  void ApplyScroll(int32_t dx, int32_t dy) override;
  virtual void OnInitialUpdate();
  // Prepares a canvas for drawing: the origin follows the horizontal position (never the
  // vertical one), then the rows are measured again.
  virtual void OnPrepareDC(Canvas& dc);
  virtual void OnDraw(Canvas& dc);

  // ViewportHandler
  void OnPaint(Canvas& canvas) override;
  void OnEraseBackground(Canvas& canvas) override;
  void OnSize(Size client) override;
  bool OnKeyDown(Key key, uint32_t mods) override;

  int32_t TotalWidth() const { return totalWidth_; }
  int32_t RowHeight() const { return rowHeight_; }
  int32_t VisibleRows() const { return visibleRows_; }
  int32_t LastPaintedActiveRow() const { return lastPaintedActive_; }
  int32_t CachedRowCount() const { return cachedRowCount_; }

 protected:
  void SetVisibleRows(int32_t rows) { visibleRows_ = rows; }
  void SetLastPaintedActiveRow(int32_t row) { lastPaintedActive_ = row; }
  void SetRowFont(std::optional<Font> font) { rowFont_ = std::move(font); }
  void SetRowHeight(int32_t height) {
    if (height > 0) rowHeight_ = height;
  }
  // The background colour outside the rows.
  Color WindowColor() const;

 private:
  void Invalidate(const Rect& r, bool erase);

  int32_t totalWidth_ = 0;
  int32_t rowHeight_ = kInitialRowHeight;
  int32_t visibleRows_ = 0;
  int32_t lastPaintedActive_ = 0;
  int32_t cachedRowCount_ = 0;
  std::optional<Font> rowFont_;
};

}  // namespace kx::clist
