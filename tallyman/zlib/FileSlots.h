// The file table of Z programs: 15 numbered slots of open files, each with its encoding
// (0 the DOS code page 866, 1 code page 1251 as it is, 2 UTF-8).
#pragma once

namespace zfiles {

constexpr int SlotCount = 15;

// Session start and end: every file still open is closed, named in the information
// "не закрыт файл" (not when the library unloads).
void Reset(bool unloading);
// Whether a slot holds an open file, for tests.
bool InUse(int handle);

}
