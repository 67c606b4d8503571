// The result codes of extraction and merge runs; each names the numbered string shown for it.
#pragma once

namespace kx::clist {

enum XferCode : int {
  kXferOk = 0,
  kXferAccessDenied = 13,       // the file may not be opened
  kXferOtherSet = 16,           // a volume of another extraction set
  kXferFormatTooNew = 17,       // format character 55 or above
  kXferReadError = 18,
  kXferFormatTooOld = 19,       // format character 18 or below
  kXferFileMissing = 27,        // missing, unreadable header, or another return type
  kXferBadState = 1512,
  kXferTooLarge = 1513,         // a record's data does not fit a record
  kXferNoWorkObjects = 1561,
  kXferNoOption = 1565,
  kXferBadRecord = 1580,        // an unknown record tag
  kXferDiskFull = 58225,
  kXferCannotCreate = 58227,
  kXferNextVolume = 58228,      // "insert volume %d"
  kXferNotLastVolume = 58232,
  kXferWrongType = 58233,       // another return type, or not the volume expected
  kXferNewerFormat = 58234,
  kXferOtherSetText = 58235,
  kXferAbandon = 58240,
  kXferCreateDenied = 58259,
  kXferWriteError = 58260,
  kXferNoEnd = 58659,           // an append target that does not end with a family's end
  kXferOlderFormat = 59398,
  // The list's own codes (and strings).
  kXferTruncated = 91600,       // the file ends inside a record or a family
  kXferBadLength = 91601,       // a record length of 0, beyond the record buffer or the tag's
  kXferAbandoned = 91602,       // the next volume was not given
  kXferSameSet = 91603,         // the place of a new volume holds a volume of this set

  kXferOpenDeniedText = 91604,
  kXferReadErrorText = 91605,
  kXferOpenErrorText = 91606,
};

// The numbered string of a volume problem code (16, 17, 19, 27, 58233, other).
int XferVolumeProblemString(int code);
// The numbered string that tells a run's code; a file that is not a transfer file of return
// type `plan` names that return type.
int XferCodeString(int code, int plan);

}  // namespace kx::clist
