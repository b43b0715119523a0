// The entry points of the export library that need no window: the import of a file and
// the header data of an export file.
#pragma once
#include <quormover/ExpInOut.h>

// Export files run their SQL with the caller's rights: import only files from trusted
// sources. Never throws; the result goes into `io` as well.
eExpErrState DoObjectsImport(ExpInOut& io, const char* path);
// 1 when the header of the file was read into `data`; 0 (data unchanged) otherwise.
int GetExpFileData(const char* path, ExpFileData& data);
