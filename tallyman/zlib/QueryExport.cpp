// The query export behind to_Excel.
#include "QueryExport.h"

#include "BuiltinHandlers.h"
#include "DocumentTemplates.h"
#include "Messages.h"
#include "SupportServices.h"
#include "TQuery.h"
#include "XlsxWorkbook.h"

#include <folders/Folders.h>
#include <text/Format.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace zdoc {
namespace {

// Pours a SELECT's rows into a workbook through word commands to the xlsx filler, then moves the
// finished file over the target. ToExcel pops the program's arguments and settles the path;
// exportQueryToXlsx does the rest. The head row pass fixes a kind for each column, and the row
// pass picks the cell command from that kind and the value's text. The filler is shared, so it
// must be idle before the export starts and closed before its output file is moved.
struct ExportColumn
{
    int columnClass = 0;
    char kind = 'V';
};

// Takes an optional sign, digits and an optional fraction, up to the closing zero byte. "-12.50"
// and "1." pass; ".5", "1e5" and an empty text do not, and such a value is then written as text.
bool IsPlainNumber(const char* text)
{
    const char* p = text;
    if (*p == '-' || *p == '+')
        ++p;
    const char* digits = p;
    while (*p >= '0' && *p <= '9')
        ++p;
    // The sign counts here: 16 characters before the dot are 16 digits, or a sign and 15.
    if (p == digits || p - text > 16)
        return false;
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
    }
    return *p == 0 && p - text <= 19;
}

int Send(int row, int column, const char* word, std::string text = {})
{
    return xlsxCommand(row, column, word, text);
}

// The new workbook takes the target's place in the target's folder, whole, or not at all.
bool ReplaceTarget(const std::string& output, const std::string& target)
{
    namespace fs = std::filesystem;
    const fs::path from = folders::ToOsPath(output);
    const fs::path to = folders::ToOsPath(target);
    std::error_code error;
    if (output.empty() || !fs::is_regular_file(from, error))
        return false;
    // When both names already mean one file there is nothing to move, and the clean-up further
    // down would delete the result.
    if (fs::equivalent(from, to, error))
        return true;
    fs::rename(from, to, error);
    if (!error)
        return true;
    // Another file system: a copy beside the target first, then the rename.
    const fs::path beside = to.string() + ".new";
    // The target is not touched while the bytes are copied; only the rename, within one folder,
    // puts the new file in its place.
    fs::copy_file(from, beside, fs::copy_options::overwrite_existing, error);
    if (!error)
        fs::rename(beside, to, error);
    if (error) {
        fs::remove(beside, error);
        return false;
    }
    // The target is already in place, so a source that can't be removed doesn't make the export
    // fail.
    fs::remove(from, error);
    return true;
}

}

int exportQueryToXlsx(const std::string& target, const std::string& sheet,
                      const std::string& select)
{
    // The filler has one workbook: the program's own open one is not written into.
    if (XlsxState() != -2) {
        zInfo(false, 0, "Выгрузка в \"%s\" невозможна: программа не закрыла свою книгу xlsx\n",
              target.c_str());
        return -3;
    }
    TQuery query(select.c_str(), 20, 1);
    // The statement runs only when it was prepared; otherwise -1 stands for a failed run.
    const int end = query.state() == zsql::StateReady ? query.ExecSQL() : -1;
    if (query.state() != zsql::StateReady || query.columnCount() < 1 || end < 0) {
        zInfo(false, 0, "string is NOT valid select\n%s\n", select.c_str());
        return -3;
    }
    setTemplate("rpt", target);
    Send(1, 1, "__OPEN__");
    if (FileExists(target)) {
        Send(1, 1, "__LOADSHABLON__", target);
        // A negative answer to the activation means the sheet is added under that name.
        if (!sheet.empty() && Send(1, 1, "__ACTIVATEWORKSHEET__", sheet) < 0)
            Send(1, 1, "__ADDWORKSHEET__", sheet);
    } else {
        Send(1, 1, "__LOADSHABLON__", "empty.xlsx");
        if (!sheet.empty())
            Send(1, 1, "__RENAMEWORKSHEET__", "``,`" + sheet + "`");
    }
    std::vector<ExportColumn> columns(static_cast<std::size_t>(query.columnCount()));
    for (int i = 1; i <= query.columnCount(); ++i) {
        // Query columns count from 1, the vector from 0.
        ExportColumn& column = columns[static_cast<std::size_t>(i - 1)];
        column.columnClass = query.colType(i);
        const std::string name = query.colName(i);
        int width = 0;
        std::string format;
        switch (column.columnClass) {
        case zsql::ClassInteger:
            column.kind = 'I';
            width = 10;
            format = "0";
            break;
        case zsql::ClassNumber: {
            column.kind = 'N';
            width = query.colSize(i);
            int decimals = query.colScale(i) & 0xFF;
            // A number column without a declared size gets width 15 and four decimals.
            if (width == 0) {
                width = 15;
                decimals = 4;
            }
            // At least one decimal is shown: scale 2 gives "0.00", scale 0 gives "0.0".
            format = "0." + std::string(static_cast<std::size_t>(std::max(decimals, 1)), '0');
            break;
        }
        case zsql::ClassDate:
            if (name == "MDATE" || name == "CREATEDON") {
                column.kind = 'T';
                width = 18;
                format = "dd/mm/yy h:mm:ss;@";
            } else {
                column.kind = 'D';
                width = 10;
                format = "dd/mm/yyyy;@";
            }
            break;
        default:
            column.kind = 'V';
            width = query.colWidth(i);
            // Widths below 5 become 1 and wide ones stop at 80: 3 gives 1, 20 stays 20, 200 gives
            // 80.
            width = width < 5 ? 1 : std::min(width, 80);
        }
        // Query column i lands in sheet column i + 1, here and in the rows below, so sheet column
        // 1 gets no data.
        Send(1, i + 1, "__COLWIDTH__", std::to_string(width));
        Send(1, i + 1, "__SET_STR__", name);
        if (!format.empty())
            Send(0, i + 1, "__CELL_FORMAT__", format);
    }
    char value[2001];
    std::string text;
    for (int row = 3; query.endFlag() == 0; ++row) {
        for (int i = 1; i <= query.columnCount(); ++i) {
            const ExportColumn& column = columns[static_cast<std::size_t>(i - 1)];
            // The buffer is emptied for each cell, so a NULL becomes an empty text and not the
            // previous cell's value.
            value[0] = 0;
            if (query.isNull(i) == 0)
                query.Asstring(i, value, 2000);
            text = value;
            const char* word = "__SET_STR__";
            if (column.kind == 'I' || column.kind == 'N') {
                if (IsPlainNumber(value))
                    word = "__SET_NUMBER__";
            } else if (column.kind == 'T' || column.kind == 'D') {
                // A midnight time is dropped: the 19 characters shrink to the 10 of the date, and
                // the length then chooses the date command. Other lengths go out as text.
                if (text.size() == 19 && text.compare(10, 9, " 00:00:00") == 0)
                    text.resize(10);
                word = text.size() == 10 ? "__SET_DATE__"
                       : text.size() == 19 ? "__SET_DATETIME__" : "__SET_STR__";
            }
            xlsxCommand(row, i + 1, word, text);
        }
        if (query.Next() < 0)
            break;
    }
    Send(1, 0, "__FONT_BOLD__");
    Send(0, 0, "__CLOSE__");
    // The filler must have closed the workbook by now, since its output file is moved as it
    // stands.
    if (!ReplaceTarget(XlsxOutputFile(), target)) {
        RemoveFile(XlsxOutputFile());
        return -3;
    }
    return 0;
}

}

namespace zbuiltin {

double ToExcel(Z2VM& machine)
{
    // The stack gives the arguments last first: the program passes file, sheet, select.
    const StringArgument select = PopString(machine);
    const StringArgument sheet = PopString(machine);
    const StringArgument file = PopString(machine);
    std::string name(file.text, file.Length());
    std::string path;
    // A leading slash, a leading backslash or a drive such as "C:" marks a full path; other names
    // go through expandPathName.
    if (!name.empty() && (name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':')))
        path = folders::FromWindowsSeparators(name.substr(0, 280));
    else
        path = expandPathName(name.c_str(), true);
    return zdoc::exportQueryToXlsx(path, std::string(sheet.text, sheet.Length()),
                                   std::string(select.text, select.Length()));
}

}
