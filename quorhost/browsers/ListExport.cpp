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

constexpr std::uint32_t NotToWord = 0x8000000;

void AppendEscaped(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
}

void AppendPadded(std::string& out, std::string_view text, std::size_t width, bool right)
{
    const std::size_t pad = text.size() < width ? width - text.size() : 0;
    if (right)
        out.append(pad, ' ');
    out += text;
    if (!right)
        out.append(pad, ' ');
}

struct Column
{
    int key;
    const sColumnInfo* info;
    std::size_t width;
    bool numeric;
};

}

int OnRunNotepad(sColumn& grid, CLaunchpadDoc* doc)
{
    std::vector<Column> columns;
    const unsigned cell = sCharToRect::m_size.cx > 0 ? static_cast<unsigned>(sCharToRect::m_size.cx)
                                                     : 1u;
    for (int key = 0; key < grid.model()->columnCount(); ++key) {
        const sColumnInfo* info = grid.GetColumnInfo(static_cast<short>(key));
        const int pixels = grid.columnWidth(key);
        if (!info || (info->flags & NotToWord) || pixels <= 1)
            continue;
        std::size_t width = static_cast<unsigned>(pixels) / cell;
        if (info->field && info->field->GetWidth() > 0)
            width = std::max<std::size_t>(width, static_cast<std::size_t>(info->field->GetWidth()));
        columns.push_back({key, info, width, (info->flags & sColumn::Numeric) != 0});
    }
    if (columns.empty())
        return 1;
    const bool text = static_cast<unsigned char>(grid.m_Separator) > 0x20;
    if (!text)
        grid.m_Separator = 0;
    const std::string title = doc ? doc->GetTitle() : std::string();

    ExportRun run(grid, text ? "TXT" : "HTM");
    if (!run.Begin())
        return 0;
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
            AppendPadded(out, heading, column.width, false);
        } else {
            out += "<TH ALIGN=LEFT>";
            std::string padded;
            AppendPadded(padded, heading, column.width, false);
            AppendEscaped(out, padded);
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
                AppendPadded(out, value, column.width, column.numeric);
            } else {
                out += column.numeric ? "<TD NOWRAP ALIGN=RIGHT><TT>" : "<TD WRAP><TT>";
                std::string padded;
                AppendPadded(padded, value, column.width, column.numeric);
                AppendEscaped(out, padded);
                out += "</TT></TD>";
            }
            firstCell = false;
        }
        out += text ? "\r\n" : "</TR>";
    });
    if (!ok)
        return 0;
    if (!text)
        out += "</TABLE><HR></BODY></HTML>";
    return run.Finish() ? 1 : 0;
}

}
