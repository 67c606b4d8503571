/*
 * Holds one replaceable viewer for the whole process and passes requests to it, logging a warning
 * when none is installed or it returns false.
 */
#include "help.h"

#include "log_error.h"

namespace kx {
namespace {

HelpViewer& Viewer() {
  static HelpViewer v;
  return v;
}

}  // namespace

void SetHelpViewer(HelpViewer viewer) { Viewer() = std::move(viewer); }

std::string HelpTopicFile(int topic) { return "help/topic-" + std::to_string(topic) + ".html"; }

bool KorvaxHelp(int topic) {
  if (Viewer() && Viewer()(topic)) return true;
  LogError("help topic " + std::to_string(topic) + " could not be shown", kLogLevelWarning);
  return false;
}

}  // namespace kx
