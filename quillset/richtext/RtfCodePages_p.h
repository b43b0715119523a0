// The single-byte code pages an RTF text may name (\ansicpg, \fcharset), as tables of
// Unicode characters.
#pragma once
#include <QByteArray>
#include <QString>

#include <array>

namespace quillset {

using RtfCodePage = std::array<char16_t, 256>;

// Null for a page the reader does not know: the text's own page then applies.
const RtfCodePage* RtfCodePageOf(int codePage);
const RtfCodePage* RtfCodePageOfCharset(int charset);

QString RtfDecode(const QByteArray& bytes, const RtfCodePage& page);

}
