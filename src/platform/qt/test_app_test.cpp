// The program of the Qt platform and desktop tests: one QApplication for all of them, on the
// offscreen platform and with a runtime folder of its own unless the environment names them.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string runtime;
  if (!getenv("XDG_RUNTIME_DIR")) {
    char folder[] = "/tmp/kx-qt-tests-XXXXXX";
    if (mkdtemp(folder)) {
      runtime = folder;
      setenv("XDG_RUNTIME_DIR", folder, 1);
    }
  }
  int rc = 0;
  {
    QApplication app(argc, argv);
    rc = RUN_ALL_TESTS();
  }
  if (!runtime.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(runtime, ignored);
  }
  return rc;
}
