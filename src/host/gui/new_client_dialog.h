// File > New client: a form of the client's main values; OK adds the client to the practice
// under the same rules as a CSV import (numbers given out, values checked), or shows in the
// form why it cannot be added.
#pragma once

#include <cstdint>

class QWidget;

namespace kx {
class ClientDb;
}

namespace kx::host {

// The number of the client added; 0 when cancelled. `lang` 'F' French.
int32_t PresentNewClient(QWidget* parent, ClientDb& db, int plan, int year, char lang);

}  // namespace kx::host
