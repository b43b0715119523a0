// The entry points of the export library: the user's export and import, the import of a
// file and the header data of an export file.
#pragma once
#include <quormover/ExpInOut.h>

#include <string>

// Export files run their SQL with the caller's rights: import only files from trusted
// sources. Never throws; the result goes into `io` as well.
eExpErrState DoObjectsImport(ExpInOut& io, const char* path);
// 1 when the header of the file was read into `data`; 0 (data unchanged) otherwise.
int GetExpFileData(const char* path, ExpFileData& data);
// Why the import refuses the file before anything runs for the developer id of its header:
// a text naming the file and the field when the id is empty or no GUID, else empty.
std::string ExpFileDeveloperFault(const std::string& path, const std::string& devId);

// The export wizard, then the export file written. 6 when the caller's record names no
// database or the user stops before the file is written; no parent window means the main
// window.
eExpErrState DoUIObjectsExport(ExpInOut& io);
// The import dialog, then the chosen file imported. 6 as the export.
eExpErrState DoUIObjectsImport(ExpInOut& io);
