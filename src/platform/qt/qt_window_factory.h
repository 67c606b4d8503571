// Makes the Qt windows of the platform layer. A parent must be a Qt window (one made here,
// or a host window that holds a widget); its widget becomes the new widget's parent.
#pragma once

#include "platform/window_factory.h"
#include "qt_images.h"
#include "qt_system_settings.h"

namespace kx {

class QtWindowFactory : public WindowFactory {
 public:
  std::unique_ptr<Viewport> CreateViewport(Window* parent, ViewportHandler& h) override;
  std::unique_ptr<HeaderControl> CreateHeader(Window* parent, HeaderHandler& h) override;
  std::unique_ptr<ToolBar> CreateToolBar(Window* parent, ToolBarHandler& h) override;
  std::unique_ptr<DropDown> CreateDropDown(Window* parent, DropDownHandler& h) override;
  std::unique_ptr<EditField> CreateEdit(Window* parent, EditHandler& h) override;
  std::unique_ptr<Label> CreateLabel(Window* parent, std::string_view text) override;
  QtSystemSettings& Settings() override { return settings; }

  QtSystemSettings settings;
  QtImages images;
};

}  // namespace kx
