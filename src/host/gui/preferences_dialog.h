// Preferences > User interface: the client list's options kept in the user's profile
// (section "Client list"): sorting by every column, families more visible, the default list
// by last activity, the last filter kept, deletion without asking, and the zoom.
#pragma once

class QWidget;

namespace kx {
class Profile;
}

namespace kx::host {

// Shows the options from `profile` and writes them back on OK (true). `lang` 'F' French.
bool PresentPreferences(QWidget* parent, Profile& profile, char lang);

}  // namespace kx::host
