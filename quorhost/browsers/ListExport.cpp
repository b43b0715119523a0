// The text and HTML exports: fixed-width columns joined by the separator, or an HTML table
// whose texts are escaped so that data never changes the markup.
#include "browsers/ListExport.h"

#include "ExportRows_p.h"

#include <folders/Folders.h>
#include <folders/WholeFile.h>
#include <grid/sColumn.h>
#include <interpreter/sCharToRect.h>
#include <interpreter/sField.h>
#include <launcher/Launcher.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/RunFolder.h>
#include <text/Format.h>

#include <QFile>

#include <cstdio>

namespace browsers {

namespace {

// Tested against a column's flags; a column that carries it is left out of the text and HTML
// exports.
constexpr std::uint32_t NotToWord = 0x8000000;

// Appends the text with "&", "<" and ">" as their entities, in runs between them.
void AppendEscaped(std::string& out, std::string_view text)
{
    std::size_t from = 0;
    for (;;) {
        // For "a<b" the first turn appends "a" and "&lt;" and moves from to 2; the second finds
        // nothing more and appends "b".
        const std::size_t at = text.find_first_of("&<>", from);
        out.append(text.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos)
            return;
        out += text[at] == '&' ? "&amp;" : text[at] == '<' ? "&lt;" : "&gt;";
        from = at + 1;
    }
}

// The text padded with blanks to the width, on the right of the text or on its left; the
// blanks need no escaping.
void AppendPadded(std::string& out, std::string_view text, std::size_t width, bool right,
                  bool escaped)
{
    // "42" in width 5 gets three blanks, and a text longer than the width is kept whole. The
    // length is taken before escaping, because an entity such as "&lt;" shows as one character.
    const std::size_t pad = text.size() < width ? width - text.size() : 0;
    if (right)
        out.append(pad, ' ');
    if (escaped)
        AppendEscaped(out, text);
    else
        out += text;
    if (!right)
        out.append(pad, ' ');
}

// One exported column. The info pointer is borrowed from the grid, and the width counts
// characters, not pixels.
struct Column
{
    int key;
    const sColumnInfo* info;
    std::size_t width;
    bool numeric;
};

}

// Writes the grid as text or HTML through an ExportRun. Returns 1 when the file was opened or no
// column can be exported, and 0 after a failure, which the run or the grid has reported by then.
int OnRunNotepad(sColumn& grid, CLaunchpadDoc* doc)
{
    std::vector<Column> columns;
    // A cell width of zero or less becomes 1, so the division below cannot be by zero.
    const unsigned cell = sCharToRect::m_size.cx > 0 ? static_cast<unsigned>(sCharToRect::m_size.cx)
                                                     : 1u;
    for (int key = 0; key < grid.model()->columnCount(); ++key) {
        const sColumnInfo* info = grid.GetColumnInfo(static_cast<short>(key));
        const int pixels = grid.columnWidth(key);
        if (!info || (info->flags & NotToWord) || pixels <= 1)
            continue;
        // 85 pixels with cells of 8 give 10 characters; a field width of 12 raises that to 12. A
        // narrowed column therefore still has room for its field.
        std::size_t width = static_cast<unsigned>(pixels) / cell;
        if (info->field && info->field->GetWidth() > 0)
            width = std::max<std::size_t>(width, static_cast<std::size_t>(info->field->GetWidth()));
        columns.push_back({key, info, width, (info->flags & sColumn::Numeric) != 0});
    }
    if (columns.empty())
        return 1;
    // The separator picks the format: a character above the blank gives text, while a blank, a tab
    // or zero gives HTML. The cast matters where char is signed, since a separator from 0x80 up
    // would otherwise compare as negative.
    const bool text = static_cast<unsigned char>(grid.m_Separator) > 0x20;
    if (!text)
        grid.m_Separator = 0;
    const std::string title = doc ? doc->GetTitle() : std::string();

    ExportRun run(grid, text ? "TXT" : "HTM");
    if (!run.Begin())
        return 0;
    // This reference is used for the whole export: the heading, the rows and the closing tags all
    // go through it, and Rows empties it from time to time.
    std::string& out = run.Buffer();
    if (text) {
        out += title;
        out += "\r\n";
    } else {
        out += "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
               "charset=windows-1251\"><TITLE>";
        AppendEscaped(out, title);
        out += "</TITLE></HEAD><BODY><H2>";
        AppendEscaped(out, title);
        out += "</H2><HR><P><P><TABLE BORDER=1><TR>";
    }
    bool first = true;
    for (const Column& column : columns) {
        const std::string heading = grid.HeadingText(column.key).substr(0, 255);
        if (text) {
            if (!first)
                out += grid.m_Separator;
            // Headings are padded on the right even above numeric columns, whose values are padded
            // on the left.
            AppendPadded(out, heading, column.width, false, false);
        } else {
            out += "<TH ALIGN=LEFT>";
            AppendPadded(out, heading, column.width, false, true);
            out += "</TH>";
        }
        first = false;
    }
    out += text ? "\r\n" : "</TR>";

    const bool ok = run.Rows([&](const sOneRecord& record) {
        if (!text)
            out += "<TR>";
        bool firstCell = true;
        for (const Column& column : columns) {
            const std::string value = grid.GetText(column.info, &record);
            if (text) {
                if (!firstCell)
                    out += grid.m_Separator;
                AppendPadded(out, value, column.width, column.numeric, false);
            } else {
                out += column.numeric ? "<TD NOWRAP ALIGN=RIGHT><TT>" : "<TD WRAP><TT>";
                AppendPadded(out, value, column.width, column.numeric, true);
                out += "</TT></TD>";
            }
            firstCell = false;
        }
        out += text ? "\r\n" : "</TR>";
    });
    if (!ok)
        return 0;
    // Added after the last flush in Rows, so it is Finish that writes it. Cancelled rows also come
    // through here, which keeps the shortened table closed.
    if (!text)
        out += "</TABLE><HR></BODY></HTML>";
    return run.Finish() ? 1 : 0;
}

}
