/*
 * Builds each window around the QWidget that QtWidgetOf finds in the parent, and hands it to the
 * caller, its sole owner, through the platform interface. A null parent gives a null parent
 * widget.
 */
#include "qt_window_factory.h"

#include "qt_controls.h"
#include "qt_header.h"
#include "qt_viewport.h"

namespace kx {

std::unique_ptr<Viewport> QtWindowFactory::CreateViewport(Window* parent, ViewportHandler& h) {
  // The factory's own images object goes by address to viewports, headers and tool bars, so these
  // share one.
  return std::make_unique<QtViewport>(QtWidgetOf(parent), h, &images);
}

std::unique_ptr<HeaderControl> QtWindowFactory::CreateHeader(Window* parent, HeaderHandler& h) {
  return std::make_unique<QtHeader>(QtWidgetOf(parent), h, &images);
}

std::unique_ptr<ToolBar> QtWindowFactory::CreateToolBar(Window* parent, ToolBarHandler& h) {
  return std::make_unique<QtToolBar>(QtWidgetOf(parent), h, &images);
}

std::unique_ptr<DropDown> QtWindowFactory::CreateDropDown(Window* parent, DropDownHandler& h) {
  return std::make_unique<QtDropDown>(QtWidgetOf(parent), h);
}

std::unique_ptr<EditField> QtWindowFactory::CreateEdit(Window* parent, EditHandler& h) {
  return std::make_unique<QtEdit>(QtWidgetOf(parent), h);
}

std::unique_ptr<Label> QtWindowFactory::CreateLabel(Window* parent, std::string_view text) {
  return std::make_unique<QtLabel>(QtWidgetOf(parent), text);
}

}  // namespace kx
