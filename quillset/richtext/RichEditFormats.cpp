// The rich-edit format records over a selection of a QTextDocument: read as what the whole
// selection agrees on, applied member by member.
#include "quillset/RichEditFormats.h"

#include <ui/Colors.h>
#include <ui/QtText.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Translates between the formatting of a QTextDocument and the rich-edit records CCharFormat and
// CParaFormat. Reading builds one record per character run or paragraph of the selection, keeps
// the first and clears a mask bit wherever a later one differs, so a bit that stays set means the
// selection agrees on that member. Applying goes the other way and writes the members whose bit is
// set. Lengths are twips, 15 to a pixel (1440 to an inch at 96 pixels per inch), and font heights
// are twentieths of a point.
constexpr double TwipsPerPixel = 15.0;

std::int32_t Twips(double pixels)
{
    return static_cast<std::int32_t>(std::lround(pixels * TwipsPerPixel));
}

// Keeps the fraction, so a length survives the way there and back: 100 twips are 6.67 pixels,
// which Twips turns into 100 again.
double Pixels(std::int32_t twips)
{
    return twips / TwipsPerPixel;
}

// The alpha of the colour is dropped, as the record has no place for it.
std::uint32_t ColorRef(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

// Each character format of the selection (the typing format without one).
void ForEachCharFormat(const QTextCursor& cursor,
                       const std::function<void(const QTextCharFormat&)>& visit)
{
    // Without a selection the callback runs exactly once, with the format the next typed character
    // would get.
    if (!cursor.hasSelection()) {
        visit(cursor.charFormat());
        return;
    }
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QTextDocument* document = cursor.document();
    // The end is exclusive: a block that starts right at it is not entered. A selection holding
    // nothing but a paragraph break has no fragment, so the callback may not run at all.
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Both ends are strict, so a run that merely touches the selection is left out. With a
            // selection from 5 to 8, a run over positions 0 to 5 gives 5 > 5 and is skipped.
            if (fragment.position() + fragment.length() > start && fragment.position() < end)
                visit(fragment.charFormat());
        }
    }
}

// Visits whole paragraphs, including the one that holds the selection's end, even when the end is
// at its very start. Without a selection both ends lie in one block, which is visited once.
void ForEachBlock(const QTextCursor& cursor, const std::function<void(const QTextBlock&)>& visit)
{
    const QTextDocument* document = cursor.document();
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    for (QTextBlock block = document->findBlock(cursor.selectionStart()); block.isValid();
         block = block.next()) {
        visit(block);
        if (block == last)
            break;
    }
}

CCharFormat RecordOf(const QTextCharFormat& format, const QFont& defaultFont)
{
    CCharFormat record;
    record.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR
        | CFM_FACE | CFM_CHARSET | CFM_OFFSET;
    // Reading is coarser than the document: a DemiBold run counts as bold, and applying the record
    // back makes it Bold.
    if (format.fontWeight() >= QFont::DemiBold)
        record.dwEffects |= CFE_BOLD;
    if (format.fontItalic())
        record.dwEffects |= CFE_ITALIC;
    if (format.fontUnderline())
        record.dwEffects |= CFE_UNDERLINE;
    if (format.fontStrikeOut())
        record.dwEffects |= CFE_STRIKEOUT;
    // A run without a size of its own is shown in the document's default font, so that size is
    // reported instead of none.
    const double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                                        : defaultFont.pointSizeF();
    // Twentieths of a point: 10.5 points give 210.
    record.yHeight = static_cast<std::int32_t>(std::lround(points * 20));
    // No foreground, or one with an empty brush, means the automatic colour. It is told by the
    // effect bit, and crTextColor then carries no meaning.
    if (format.hasProperty(QTextFormat::ForegroundBrush)
        && format.foreground().style() != Qt::NoBrush)
        record.crTextColor = ColorRef(format.foreground().color());
    else
        record.dwEffects |= CFE_AUTOCOLOR;
    // The record has room for one face, so just the first family is kept and the fallback families
    // are lost.
    const QStringList families = format.fontFamilies().toStringList();
    const std::string face = ui::FromQString(families.isEmpty() ? defaultFont.family()
                                                                : families.first());
    // Copies at most one byte less than the array holds. A longer name is cut, and the last byte
    // is left as the record was constructed, so the terminator has to come from there.
    std::strncpy(record.szFaceName, face.c_str(), sizeof record.szFaceName - 1);
    // The charset number that RtfCodePageOfCharset maps to code page 1251.
    record.bCharSet = 204;
    return record;
}

}

bool CCharFormat::operator==(const CCharFormat& other) const
{
    // The masks are compared too, so equal values under different masks make unequal records.
    // bCharSet takes no part in the comparison.
    return dwMask == other.dwMask && dwEffects == other.dwEffects && yHeight == other.yHeight
        && yOffset == other.yOffset && crTextColor == other.crTextColor
        && bPitchAndFamily == other.bPitchAndFamily
        && std::strcmp(szFaceName, other.szFaceName) == 0;
}

namespace quillset {

CCharFormat SelectionCharFormat(const QTextCursor& cursor)
{
    const QFont defaultFont = cursor.document()->defaultFont();
    bool first = true;
    CCharFormat result;
    ForEachCharFormat(cursor, [&](const QTextCharFormat& format) {
        const CCharFormat record = RecordOf(format, defaultFont);
        // The first run gives all the values, and later runs can do no more than clear mask bits.
        // A member whose bit was cleared still holds the first run's value, so a reader has to
        // look at the mask before the value.
        if (first) {
            result = record;
            first = false;
            return;
        }
        // A bold run followed by a plain one clears CFM_BOLD, while CFE_BOLD stays set in
        // dwEffects from the first run.
        for (const std::uint32_t effect : {CFE_BOLD, CFE_ITALIC, CFE_UNDERLINE, CFE_STRIKEOUT})
            if ((record.dwEffects & effect) != (result.dwEffects & effect))
                result.dwMask &= ~effect;   // the effect and its mask bit are the same bit
        if (record.yHeight != result.yHeight)
            result.dwMask &= ~CFM_SIZE;
        // The effect bit is compared as well, because an automatic run and an explicitly coloured
        // one may carry the same number in crTextColor.
        if (record.crTextColor != result.crTextColor
            || (record.dwEffects & CFE_AUTOCOLOR) != (result.dwEffects & CFE_AUTOCOLOR))
            result.dwMask &= ~CFM_COLOR;
        if (std::strcmp(record.szFaceName, result.szFaceName) != 0)
            result.dwMask &= ~(CFM_FACE | CFM_CHARSET);
    });
    return result;
}

void ApplyCharFormat(QTextCursor& cursor, const CCharFormat& record)
{
    // Starts empty, since a merge touches just the properties set here; whatever the mask leaves
    // out keeps its own value in each run.
    QTextCharFormat format;
    const std::uint32_t mask = record.dwMask;
    if (mask & CFM_BOLD)
        format.setFontWeight(record.dwEffects & CFE_BOLD ? QFont::Bold : QFont::Normal);
    if (mask & CFM_ITALIC)
        format.setFontItalic(record.dwEffects & CFE_ITALIC);
    if (mask & CFM_UNDERLINE)
        format.setFontUnderline(record.dwEffects & CFE_UNDERLINE);
    if (mask & CFM_STRIKEOUT)
        format.setFontStrikeOut(record.dwEffects & CFE_STRIKEOUT);
    // A height of zero or less is ignored even when masked. RecordOf gives -20 for a run without a
    // size when the default font is sized in pixels, as its point size is then -1.
    if ((mask & CFM_SIZE) && record.yHeight > 0)
        format.setFontPointSize(record.yHeight / 20.0);
    if ((mask & CFM_FACE) && record.szFaceName[0])
        format.setFontFamilies({ui::ToQString(record.szFaceName)});
    // CFE_AUTOCOLOR counts just under CFM_COLOR; without that mask bit the colour is left alone.
    const bool automatic = (mask & CFM_COLOR) && (record.dwEffects & CFE_AUTOCOLOR);
    if ((mask & CFM_COLOR) && !automatic)
        format.setForeground(QColor(GetRValue(record.crTextColor), GetGValue(record.crTextColor),
                                    GetBValue(record.crTextColor)));
    // A merge can add or replace properties but not take one away, so the automatic colour needs
    // the separate pass below.
    cursor.mergeCharFormat(format);
    if (!automatic)
        return;
    // The automatic colour is no colour at all: each format of the selection loses its own.
    if (!cursor.hasSelection()) {
        QTextCharFormat typing = cursor.charFormat();
        typing.clearForeground();
        cursor.setCharFormat(typing);
        return;
    }
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QTextCursor part(cursor.document());
    // Goes one character at a time because setCharFormat replaces the whole format. Taking the
    // character's own format and dropping its foreground keeps size, face and effects that vary
    // along the selection. As position is below end, there is a next character to move over and
    // the loop advances.
    for (int position = start; position < end;) {
        part.setPosition(position);
        part.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        QTextCharFormat own = part.charFormat();
        own.clearForeground();
        part.setCharFormat(own);
        position = part.position();
    }
}

CParaFormat SelectionParaFormat(const QTextCursor& cursor)
{
    CParaFormat result;
    bool first = true;
    ForEachBlock(cursor, [&](const QTextBlock& block) {
        const QTextBlockFormat format = block.blockFormat();
        CParaFormat record;
        record.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT
            | PFM_TABSTOPS | PFM_NUMBERING;
        // The record counts from the first line, Qt from the other lines. A left margin of 40
        // pixels with a text indent of -20 gives a start of 300 twips and an offset of 300, which
        // puts the other lines at 600.
        record.dxStartIndent = Twips(format.leftMargin() + format.textIndent());
        record.dxOffset = -Twips(format.textIndent());
        record.dxRightIndent = Twips(format.rightMargin());
        const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
        // Justified text has no case of its own here and reads as left.
        record.wAlignment = alignment & Qt::AlignHCenter ? PFA_CENTER
            : alignment & Qt::AlignRight                 ? PFA_RIGHT
                                                         : PFA_LEFT;
        // Membership in a list of whatever style, numbered ones included, reads as a bullet.
        record.wNumbering = block.textList() ? PFN_BULLET : 0;
        const QList<QTextOption::Tab> tabs = format.tabPositions();
        // Tab stops beyond the record's array are dropped, and of each stop just the position is
        // kept, not its type.
        record.cTabCount = static_cast<std::int16_t>(std::min<qsizetype>(tabs.size(), MAX_TAB_STOPS));
        for (int i = 0; i < record.cTabCount; ++i)
            record.rgxTabs[i] = Twips(tabs[i].position);
        if (first) {
            result = record;
            first = false;
            return;
        }
        if (record.dxStartIndent != result.dxStartIndent)
            result.dwMask &= ~PFM_STARTINDENT;
        if (record.dxOffset != result.dxOffset)
            result.dwMask &= ~PFM_OFFSET;
        if (record.dxRightIndent != result.dxRightIndent)
            result.dwMask &= ~PFM_RIGHTINDENT;
        if (record.wAlignment != result.wAlignment)
            result.dwMask &= ~PFM_ALIGNMENT;
        if (record.wNumbering != result.wNumbering)
            result.dwMask &= ~PFM_NUMBERING;
        // The counts are compared first, so std::equal runs over two lists of the same length.
        if (record.cTabCount != result.cTabCount
            || !std::equal(record.rgxTabs, record.rgxTabs + record.cTabCount, result.rgxTabs))
            result.dwMask &= ~PFM_TABSTOPS;
    });
    return result;
}

void ApplyParaFormat(QTextCursor& cursor, const CParaFormat& record)
{
    // Groups the changes to all paragraphs, so that one undo takes them back together.
    cursor.beginEditBlock();
    QTextList* list = nullptr;
    ForEachBlock(cursor, [&](const QTextBlock& block) {
        QTextBlockFormat format = block.blockFormat();
        // Start and offset share Qt's two margins, so the member missing from the mask is worked
        // out from the block. With a start and offset of 300 each, a record giving just offset 0
        // sets the margin to 20 pixels and the indent to 0: the first line stays put and the
        // others move under it.
        const std::int32_t oldStart = Twips(format.leftMargin() + format.textIndent());
        const std::int32_t oldOffset = -Twips(format.textIndent());
        const std::int32_t start = record.dwMask & PFM_STARTINDENT ? record.dxStartIndent : oldStart;
        const std::int32_t offset = record.dwMask & PFM_OFFSET ? record.dxOffset : oldOffset;
        if (record.dwMask & (PFM_STARTINDENT | PFM_OFFSET)) {
            format.setLeftMargin(Pixels(start + offset));
            format.setTextIndent(Pixels(-offset));
        }
        if (record.dwMask & PFM_RIGHTINDENT)
            format.setRightMargin(Pixels(record.dxRightIndent));
        if (record.dwMask & PFM_ALIGNMENT)
            format.setAlignment(record.wAlignment == PFA_CENTER ? Qt::AlignHCenter
                                : record.wAlignment == PFA_RIGHT ? Qt::AlignRight
                                                                 : Qt::AlignLeft);
        if (record.dwMask & PFM_TABSTOPS) {
            QList<QTextOption::Tab> tabs;
            // The count comes from the caller and is clamped to the array. A count of 0 under the
            // mask removes the paragraph's tab stops.
            for (int i = 0; i < std::clamp<int>(record.cTabCount, 0, MAX_TAB_STOPS); ++i)
                tabs.append(QTextOption::Tab(Pixels(record.rgxTabs[i]), QTextOption::LeftTab));
            format.setTabPositions(tabs);
        }
        // The format goes in before the list calls, because list membership is part of the block
        // format. Setting this earlier copy after them would undo what they did.
        QTextCursor at(block);
        at.setBlockFormat(format);
        if (record.dwMask & PFM_NUMBERING) {
            if (record.wNumbering == 0) {
                if (QTextList* own = block.textList())
                    own->remove(block);
                // Read again after the removal, since the earlier copy still names the list. Qt
                // moves the list's indent into the block when it leaves, so it is reset to bring
                // the text back to the margin.
                QTextBlockFormat plain = at.blockFormat();
                plain.setIndent(0);
                at.setBlockFormat(plain);
            } else if (!block.textList()) {
                // The first paragraph without a list creates one and the following ones join it,
                // so the selection becomes one list and not one per paragraph.
                if (list)
                    list->add(block);
                else
                    list = at.createList(QTextListFormat::ListDisc);
            } else {
                // A paragraph already in a list keeps that list and its style, and later
                // paragraphs without one join it. With the second of three paragraphs in a list,
                // the first gets a new list and the third joins the second's.
                list = block.textList();
            }
        }
    });
    cursor.endEditBlock();
}

}
