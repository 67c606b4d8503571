// kxclients gui: the desktop window over a practice's client list; with --screenshot it
// renders the window to a PNG file and exits.
#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "clist/model/cl_doc.h"
#include "clist/window/child_frame.h"
#include "desktop_window.h"
#include "host/list_session.h"
#include "host/args.h"
#include "host/commands.h"
#include "host/gui/qt_environment.h"
#include "list_window.h"
#include "screenshot.h"

namespace kx::host {
namespace {

constexpr const char* kUsage =
    "usage: kxclients gui --data DIR [--screenshot FILE.png [--type 0..12] [--from client:N]]";


// The user's settings file: $XDG_CONFIG_HOME/kxclients/kxclients.ini (~/.config when unset).
std::string ProfilePath() {
  std::filesystem::path dir(".");
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) dir = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    dir = std::filesystem::path(home) / ".config";
  dir /= "kxclients";
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  return (dir / "kxclients.ini").string();
}

// The offscreen platform warns at every window it shows that it does not pass size hints on,
// which says nothing to the user: that one warning is dropped, every other message kept.
QtMessageHandler g_previousHandler = nullptr;
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.contains(QStringLiteral("propagateSizeHints"))) return;
  if (g_previousHandler) g_previousHandler(type, context, message);
  else std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

int RunGui(const Words& words) {
  Args args(words, {});
  if (args.HelpAsked()) return PrintUsage(kUsage);
  if (!args.ok() || !args.OnlyKnown({"data", "screenshot", "type", "from"}) ||
      !args.Has("data") || ((args.Has("type") || args.Has("from")) && !args.Has("screenshot"))) {
    std::fprintf(stderr, "%s\n%s\n", kUsage, args.error().c_str());
    return 2;
  }
  std::optional<long long> type;
  if (args.Has("type")) type = args.GetInt("type", 0, clist::CClDoc::kMaxListType);
  std::optional<long long> from;
  if (auto f = args.Get("from")) {
    if (f->rfind("client:", 0) != 0 || f->size() == 7 ||
        f->find_first_not_of("0123456789", 7) != std::string::npos || f->size() > 15) {
      std::fprintf(stderr, "kxclients: --from takes client:N\n");
      return 2;
    }
    from = std::stoll(f->substr(7));
  }
  if (!args.ok()) {
    std::fprintf(stderr, "kxclients: %s\n", args.error().c_str());
    return 2;
  }
  const bool screenshot = args.Has("screenshot");
  if (!HasDisplay()) {
    if (!screenshot) {
      std::fprintf(stderr, "kxclients: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
      return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }
  EnsureRuntimeFolder();

  g_previousHandler = qInstallMessageHandler(QuietHandler);
  int argc = 1;
  char name[] = "kxclients";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kxclients"));
  if (screenshot && ScreenshotFormat(QString::fromStdString(*args.Get("screenshot"))).isEmpty()) {
    std::fprintf(stderr, "kxclients: --screenshot %s: the file name must end with the suffix of "
                         "an image format (%s)\n",
                 args.Get("screenshot")->c_str(), ScreenshotSuffixes().toStdString().c_str());
    return 2;
  }
  DesktopWindow window(*args.Get("data"), ProfilePath());
  std::string error;
  // On the screen the reason is shown in a message box too, not only on standard error.
  if (!(screenshot ? window.OpenList(0, &error) : window.OpenListOrTell(0, &error))) {
    std::fprintf(stderr, "kxclients: %s\n", error.c_str());
    return 1;
  }
  if (!screenshot) {
    if (!window.GeometryRestored()) window.resize(kScreenshotWidth, kScreenshotHeight);
    window.show();
    return QApplication::exec();
  }
  clist::CClDoc& doc = window.Session()->Doc();
  if (type) window.List()->Frame().Send({clist::kMsgChangeListType, WParam(*type), 0});
  if (from) doc.JumpTo(std::to_string(*from), 1);
  const std::string path = *args.Get("screenshot");
  if (!RenderScreenshot(window, QString::fromStdString(path))) {
    std::fprintf(stderr, "kxclients: cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("screenshot: %s\n", path.c_str());
  return 0;
}

}  // namespace kx::host
