// What a Qt application of kxclients needs around it: whether there is a display, and a
// private runtime folder.
#pragma once

namespace kx::host {

bool HasDisplay();
// Qt wants a private runtime folder; one of our own when the session has none.
void EnsureRuntimeFolder();

}  // namespace kx::host
