// Makes the platform's windows. A window made with a parent lies inside it and is destroyed
// with its owner's pointer, which must not outlive the parent; without a parent it stands
// alone. Handlers are not owned and must outlive their windows.
#pragma once

#include <memory>

#include "controls.h"
#include "header_control.h"
#include "system_settings.h"
#include "viewport.h"

namespace kx {

class WindowFactory {
 public:
  virtual ~WindowFactory() = default;
  virtual std::unique_ptr<Viewport> CreateViewport(Window* parent, ViewportHandler& h) = 0;
  virtual std::unique_ptr<HeaderControl> CreateHeader(Window* parent, HeaderHandler& h) = 0;
  virtual std::unique_ptr<ToolBar> CreateToolBar(Window* parent, ToolBarHandler& h) = 0;
  virtual std::unique_ptr<DropDown> CreateDropDown(Window* parent, DropDownHandler& h) = 0;
  virtual std::unique_ptr<EditField> CreateEdit(Window* parent, EditHandler& h) = 0;
  virtual std::unique_ptr<Label> CreateLabel(Window* parent, std::string_view text) = 0;
  virtual SystemSettings& Settings() = 0;
};

}  // namespace kx
