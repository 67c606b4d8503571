/*
 * Creates the headless version of each control and returns it through its platform-neutral
 * interface. The caller owns the result, which refers back to this desktop for shared settings,
 * images and focus. Handlers are passed on by reference, and a label takes none because it has no
 * user actions to report.
 */
#include "headless_desktop.h"

#include "headless_controls.h"
#include "headless_header.h"
#include "headless_viewport.h"

namespace kx {

std::unique_ptr<Viewport> HeadlessDesktop::CreateViewport(Window* parent, ViewportHandler& h) {
  return std::make_unique<HeadlessViewport>(*this, parent, h);
}

std::unique_ptr<HeaderControl> HeadlessDesktop::CreateHeader(Window* parent, HeaderHandler& h) {
  return std::make_unique<HeadlessHeader>(*this, parent, h);
}

std::unique_ptr<ToolBar> HeadlessDesktop::CreateToolBar(Window* parent, ToolBarHandler& h) {
  return std::make_unique<HeadlessToolBar>(*this, parent, h);
}

std::unique_ptr<DropDown> HeadlessDesktop::CreateDropDown(Window* parent, DropDownHandler& h) {
  return std::make_unique<HeadlessDropDown>(*this, parent, h);
}

std::unique_ptr<EditField> HeadlessDesktop::CreateEdit(Window* parent, EditHandler& h) {
  return std::make_unique<HeadlessEdit>(*this, parent, h);
}

std::unique_ptr<Label> HeadlessDesktop::CreateLabel(Window* parent, std::string_view text) {
  return std::make_unique<HeadlessLabel>(*this, parent, text);
}

}  // namespace kx
