// Rich text (RTF) to and from a QTextDocument: the form in which the system's rich-text
// fields and files are stored, as the rich-edit control of the original platform wrote it.
#pragma once
#include <QTextFormat>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class QTextDocument;

namespace quillset {

// Properties the reader leaves on formats, so that the writer gives back what the document
// cannot show or would otherwise store differently.
enum RtfProperty {
    // QByteArray on an object character: a group kept exactly as read (an embedded object,
    // an unknown destination, a picture that cannot be shown).
    RtfRawGroup = QTextFormat::UserProperty + 0x5210,
    // QByteArray and QString on a picture: its stored bytes and their kind ("pngblip",
    // "jpegblip", "dibitmap"), written back instead of a new encoding.
    RtfPictureBytes,
    RtfPictureKind,
    // QByteArray on the runs of a field's result: the field's instruction group as read.
    RtfFieldInstruction,
    // QVariantList of QByteArray on the root frame: the groups of the header the document
    // does not show (style sheet, information, list tables, generator), in their order.
    RtfHeaderGroups,
};

// The object type of a kept group's character. Views that want to show it register a
// QTextObjectInterface for this type; without one it takes no room.
inline constexpr int RtfRawObject = QTextFormat::UserObject + 0x52;

// Groups nested deeper than this are refused: the control never writes more than a few
// levels, and a hostile text could otherwise make the reader's stack as large as itself.
inline constexpr std::size_t RtfMaxDepth = 200;

// What one read decodes of its pictures, summed over them, in pixels (a row counts at least
// 256): pictures past it are kept as their stored groups, written back but not shown.
inline constexpr std::int64_t RtfPicturePixels = 64ll * 1024 * 1024;

// Replaces the document's content by the RTF in `bytes`. False, with the reason in `error`,
// when the bytes are not RTF or are damaged (unbalanced or too deeply nested groups, a cut
// escape or binary block); the document then holds what was read before the damage. The
// document's undo history is cleared and it counts as unmodified.
bool ReadRtf(std::string_view bytes, QTextDocument& document, std::string* error = nullptr,
             std::int64_t picturePixels = RtfPicturePixels);

// The document as RTF in code page 1251 (\ansicpg1251, \'hh for letters beyond ASCII,
// \uN for characters the code page lacks), with CR LF behind each paragraph.
std::string WriteRtf(const QTextDocument& document);

}
