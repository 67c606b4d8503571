// The walk of a batch for the suite's libraries that step through a batch file themselves:
// each call delivers one entry, counts it in the batch's progress dialog and logs "client %d".
#pragma once

namespace kx::clist {

class CBatchCtrlRdr;

// The next client of the batch: 0 when an entry was delivered, 1 at the end (or for an entry
// with file id 0), -1 when the user cancelled. A call with *fileId 0 starts from the first
// entry.
int NextBatchClient(CBatchCtrlRdr* reader, int* fileId, int* clientId);
// The next family file: as NextBatchClient, passing over entries of the file id given in, so
// that each family is delivered once when its members follow each other.
int NextBatchFile(CBatchCtrlRdr* reader, int* fileId);

}  // namespace kx::clist
