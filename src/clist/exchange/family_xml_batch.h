// The family XML batch of the custom billing firm: one XML file per family of the batch (an
// entry with the status "A" begins a family), named by the head's social insurance number,
// holding each member's computed return.
#pragma once

#include <string>

#include "clist/exchange/export_batch.h"
#include "clist/exchange/exporter.h"

namespace kx::clist {

struct BatchRun;

// The option block of the batch (option 1, read as 360 bytes): the output folder at 20.
struct FamilyXmlOptions {
  static constexpr size_t kSize = 360, kFolder = 20;
  uint8_t bytes[kSize] = {};
};

// Writes the files into `folder`; true when every family's file was written.
bool RunFamilyXmlExport(const ExportContext& context, ExportBatch& batch, const std::string& folder);

// The batch action (command 33280).
bool FamilyXmlBatch(BatchRun& run);

}  // namespace kx::clist
