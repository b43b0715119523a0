// The texts of the archive container by their resource numbers, and the failures built
// from them.
#pragma once
#include "compactor/TErrState.h"

#include <exception>
#include <string>
#include <string_view>

namespace compactor {

enum TextId : int {
    TextNoName = 30000,
    TextCreateFailed = 30001,
    TextOpenFailed = 30002,
    TextFileNotFound = 30003,
    TextFolderNotFound = 30004,
    TextNotOpen = 30005,
    TextUnknown = 30006,
    TextFileLayerException = 30007,
    TextArchiveFailed = 30008,
    TextIndexFailed = 30009,
    TextDuplicateName = 30010,
    TextAddFailed = 30011,
    TextDamagedArchive = 30012,
    TextOpenArchiveFailed = 30013,
    TextUnloadFailed = 30014,
    TextMissingInArchive = 30015,
    TextReadFailed = 30016,
    TextLzmaFailed = 30017,
    TextLzmaMemory = 30018,
    TextLzmaUnknown = 30019,
    TextUnpackUnknown = 30020,
    TextUnpackDamaged = 30021,
    TextFolderCreateFailed = 30022,
    TextUnsafeName = 30023,
    TextSizeLimit = 30024,
};

std::string LoadText(TextId id);

// Code 1 with the text.
TErrState Fail(TextId id);
// Code 1 with the outer text, CR LF and the inner text (which may be empty).
TErrState Fail(TextId outer, std::string_view inner);
TErrState Fail(TextId outer, const TErrState& inner);

// The text of an exception for a failure chain: the file layer's message or what(), cut
// to 255 characters as the framework's message buffer was.
std::string ExceptionText(const std::exception& exception);

}
