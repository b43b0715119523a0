// The result codes of loading, saving, packing and unpacking stored objects.
#pragma once
#include "stockroom/BRType.h"

enum RM_RETTYPE : int {
    RM_NOTALLOWED = -1,   // the user may not use the object
    RM_FAILED = 0,        // no such row, a refused save, a failed write
    RM_OK = 1,
    RM_READERROR = 2,     // the stored data cannot be read
    RM_NOVIEW = 3,        // the SQL view of a browser was not made
    RM_DAMAGED = 4,       // the inner checksum of the stored data does not match
};
