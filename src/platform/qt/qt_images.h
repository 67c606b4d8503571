// The program's numbered images for the Qt windows: the host loads them once; canvases and
// tool bars look them up by number.
#pragma once

#include <QPixmap>

#include <map>

namespace kx {

class QtImages {
 public:
  void Add(int id, const QPixmap& image) { images_[id] = image; }
  // Null when there is no such image.
  const QPixmap* Find(int id) const {
    auto it = images_.find(id);
    return it == images_.end() ? nullptr : &it->second;
  }

 private:
  std::map<int, QPixmap> images_;
};

}  // namespace kx
