// The fuzz targets' entry functions: each takes one input of outside bytes, feeds it to a
// reader of such bytes, checks what must hold whatever the bytes are, and aborts (naming what
// broke) when it does not. The libFuzzer programs and the regression tests call the same
// functions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx::fuzz {

using Entry = int (*)(const uint8_t* data, size_t size);

int CsvImport(const uint8_t* data, size_t size);    // a CSV file imported into a practice
int Expression(const uint8_t* data, size_t size);   // a filter expression compiled and run
int SetupBlock(const uint8_t* data, size_t size);   // a setup.bin: settings, filter records
int Records(const uint8_t* data, size_t size);      // client, summary and keyword records
int TextDate(const uint8_t* data, size_t size);     // text folding, wildcards, dates, code pages
int ClientDatabase(const uint8_t* data, size_t size);  // a clients.db opened and walked
int BatchControl(const uint8_t* data, size_t size);    // a batch control file read
int TransferFile(const uint8_t* data, size_t size);    // a transfer file read and merged
int SettingsFiles(const uint8_t* data, size_t size);   // profile, mail, policy, export request

// Stops the run when `ok` is false.
void Expect(bool ok, const char* what);

}  // namespace kx::fuzz
