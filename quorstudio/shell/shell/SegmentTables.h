// The designer's shared tables: the names of segment codes, object kinds, extra segment
// types and modes, and where each object kind stores a segment.
#pragma once
#include <cstdint>

namespace quorstudio {

// Segment codes 0..35.
constexpr int SegmentCount = 36;
// Object kinds 0..13.
constexpr int ObjectTypeCount = 14;
// Extra segment types 0..15 and modes 0..3.
constexpr int ExtSegmentTypeCount = 16;
constexpr int ExtSegmentModeCount = 4;

// The name of a segment code as the segment list shows it (code page 1251); empty for
// codes without a name and for codes out of range.
const char* SegmentName(int code);
// The name of an object kind, also the section of its layout settings; empty out of range.
const char* ObjectTypeName(int kind);
const char* ExtSegmentTypeName(int type);
const char* ExtSegmentModeName(int mode);

// Whether the segment is a code text (not the form, the property sheet, the called
// objects, the module icon or the text form of a dialog or list).
bool IsCodeSegment(int code);

}

// The key under which the code editor loads and stores the segment of an object of the
// kind: a dialog's, list's or MDI window's section number, or the segment code itself for
// the kinds that keep their texts in named fields; 0 when the kind has no such segment.
std::int32_t GetSegmentStorageKey(std::int32_t kind, std::int32_t segment);
