// The rich-edit control's character and paragraph format records (lengths in twips), as the
// format bar, the ruler and the dialogs exchange them, and their meeting with Qt's formats.
#pragma once
#include <QColor>

#include <cstdint>

class QTextCursor;

inline constexpr std::uint32_t CFM_BOLD = 0x00000001;
inline constexpr std::uint32_t CFM_ITALIC = 0x00000002;
inline constexpr std::uint32_t CFM_UNDERLINE = 0x00000004;
inline constexpr std::uint32_t CFM_STRIKEOUT = 0x00000008;
inline constexpr std::uint32_t CFM_PROTECTED = 0x00000010;
inline constexpr std::uint32_t CFM_LINK = 0x00000020;
inline constexpr std::uint32_t CFM_CHARSET = 0x08000000;
inline constexpr std::uint32_t CFM_OFFSET = 0x10000000;
inline constexpr std::uint32_t CFM_FACE = 0x20000000;
inline constexpr std::uint32_t CFM_COLOR = 0x40000000;
inline constexpr std::uint32_t CFM_SIZE = 0x80000000;
inline constexpr std::uint32_t CFE_BOLD = 0x00000001;
inline constexpr std::uint32_t CFE_ITALIC = 0x00000002;
inline constexpr std::uint32_t CFE_UNDERLINE = 0x00000004;
inline constexpr std::uint32_t CFE_STRIKEOUT = 0x00000008;
inline constexpr std::uint32_t CFE_AUTOCOLOR = 0x40000000;
inline constexpr std::uint8_t DEFAULT_CHARSET = 1;

// The character format (the control's 8-bit CHARFORMAT2): a mask of the members that
// hold, effects, height and offset in twips, colour as 0x00BBGGRR, a code page 1251 face.
struct CCharFormat
{
    std::uint32_t cbSize = 84;
    std::uint32_t dwMask = 0;
    std::uint32_t dwEffects = 0;
    std::int32_t yHeight = 0;
    std::int32_t yOffset = 0;
    std::uint32_t crTextColor = 0;
    std::uint8_t bCharSet = 0;
    std::uint8_t bPitchAndFamily = 0;
    char szFaceName[32] = {};

    bool operator==(const CCharFormat& other) const;
};

inline constexpr std::uint32_t PFM_STARTINDENT = 0x00000001;
inline constexpr std::uint32_t PFM_RIGHTINDENT = 0x00000002;
inline constexpr std::uint32_t PFM_OFFSET = 0x00000004;
inline constexpr std::uint32_t PFM_ALIGNMENT = 0x00000008;
inline constexpr std::uint32_t PFM_TABSTOPS = 0x00000010;
inline constexpr std::uint32_t PFM_NUMBERING = 0x00000020;
inline constexpr std::uint16_t PFA_LEFT = 1;
inline constexpr std::uint16_t PFA_RIGHT = 2;
inline constexpr std::uint16_t PFA_CENTER = 3;
inline constexpr std::uint16_t PFN_BULLET = 1;
inline constexpr int MAX_TAB_STOPS = 32;

// The paragraph format: the first line starts at dxStartIndent, the others dxOffset
// further; all lengths in twips.
struct CParaFormat
{
    std::uint32_t cbSize = 156;
    std::uint32_t dwMask = 0;
    std::uint16_t wNumbering = 0;
    std::int32_t dxStartIndent = 0;
    std::int32_t dxRightIndent = 0;
    std::int32_t dxOffset = 0;
    std::uint16_t wAlignment = PFA_LEFT;
    std::int16_t cTabCount = 0;
    std::int32_t rgxTabs[MAX_TAB_STOPS] = {};
};

namespace quillset {

// The selection's format: a member is in the mask when the whole selection agrees on it.
CCharFormat SelectionCharFormat(const QTextCursor& cursor);
CParaFormat SelectionParaFormat(const QTextCursor& cursor);
// Applies the members of the mask to the selection (or the typing format without one).
void ApplyCharFormat(QTextCursor& cursor, const CCharFormat& format);
void ApplyParaFormat(QTextCursor& cursor, const CParaFormat& format);

}
