// The headless platform: it makes headless windows, keeps the settings and image sizes they
// use and which window has the focus, and lets tests find the windows that code under test
// made (for example the viewport a view created). It must outlive its windows.
#pragma once

#include <algorithm>
#include <map>
#include <vector>

#include "headless_system_settings.h"
#include "window_factory.h"

namespace kx {

class HeadlessDesktop : public WindowFactory {
 public:
  std::unique_ptr<Viewport> CreateViewport(Window* parent, ViewportHandler& h) override;
  std::unique_ptr<HeaderControl> CreateHeader(Window* parent, HeaderHandler& h) override;
  std::unique_ptr<ToolBar> CreateToolBar(Window* parent, ToolBarHandler& h) override;
  std::unique_ptr<DropDown> CreateDropDown(Window* parent, DropDownHandler& h) override;
  std::unique_ptr<EditField> CreateEdit(Window* parent, EditHandler& h) override;
  std::unique_ptr<Label> CreateLabel(Window* parent, std::string_view text) override;
  SystemSettings& Settings() override { return settings; }

  // Every live window of type T, oldest first.
  template <class T>
  std::vector<T*> All() const {
    std::vector<T*> out;
    for (Window* w : windows_)
      if (T* t = dynamic_cast<T*>(w)) out.push_back(t);
    return out;
  }

  void SetFocusWindow(Window* w) { focus_ = w; }
  Window* FocusWindow() const { return focus_; }
  void Register(Window* w) { windows_.push_back(w); }
  void Unregister(Window* w) {
    windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end());
    if (focus_ == w) focus_ = nullptr;
  }

  HeadlessSystemSettings settings;
  // Sizes of the numbered images; an image not listed is unknown and draws nothing.
  std::map<int, Size> images;

 private:
  std::vector<Window*> windows_;
  Window* focus_ = nullptr;
};

}  // namespace kx
