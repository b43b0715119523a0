// Pieces that several stored layouts share: element counts, numbered texts, and the
// boundary that turns a failed archive into a result code.
#pragma once
#include "stockroom/ResultCodes.h"

#include <archive/Reader.h>
#include <archive/Writer.h>
#include <except/CException.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <string>

namespace stockroom {

// A 4-byte count, refused (CArchiveException) when negative or when that many elements
// of at least `elementSize` bytes cannot follow: no collection is sized beyond the image.
std::size_t ReadStoredCount(archive::Reader& archive, std::size_t elementSize);

// The count of the texts numbered `first` to `last`, then each number and text in
// ascending order; texts of other numbers are not written.
void WriteNumberedTexts(archive::Writer& archive, const std::map<std::int32_t, std::string>& texts,
                        std::int32_t first, std::int32_t last);
// Replaces the texts by those stored.
void ReadNumberedTexts(archive::Reader& archive, std::map<std::int32_t, std::string>& texts);

// Runs a read or a write of an image: RM_OK, or RM_READERROR when it fails on the data or
// runs out of memory. Nothing is shown.
template <class Action>
RM_RETTYPE RunArchive(Action action)
{
    try {
        action();
        return RM_OK;
    } catch (const CException&) {
        return RM_READERROR;
    } catch (const std::bad_alloc&) {
        return RM_READERROR;
    }
}

}
