// KorvaxHelp: shows a topic of the suite's help. The host installs the viewer (a browser on the
// desktop, a line on the terminal); without one the request is only logged.
#pragma once

#include <functional>
#include <string>

namespace kx {

// Shows the topic; true when it was shown.
using HelpViewer = std::function<bool(int topic)>;

// Installs the viewer (null removes it).
void SetHelpViewer(HelpViewer viewer);
// The help page of a topic: "help/topic-<n>.html" under the installation's support files.
std::string HelpTopicFile(int topic);
// Asks the viewer to show the topic; false without a viewer or when it fails.
bool KorvaxHelp(int topic);

}  // namespace kx
