// A browser grid's view options and its list options command.
#include "browsers/BrowserOptions.h"

#include "BrowsersResources_p.h"
#include "browsers/CCheckListDlg.h"

#include <grid/sColumn.h>
#include <interpreter/sField.h>
#include <shell/CMainDocOptions.h>
#include <ui/DialogUnits.h>
#include <ui/QtText.h>

#include <QHeaderView>

#include <cstring>

namespace browsers {

namespace {

// The grid state bits the options keep: part of the locator's match mode, typing opens the
// cell editor, and one kept for its owner.
constexpr std::uint32_t SavedStateBits = 0x10000 | 0x10000000 | 0x20000000;
// These column flags exclude: a column with none of them set is printed and goes to both Excel and
// Word. The dialog's boxes say the opposite, so each is turned over on the way in and out.
constexpr std::uint32_t NotPrinted = 0x2000000;
constexpr std::uint32_t NotToExcel = 0x4000000;
constexpr std::uint32_t NotToWord = 0x8000000;
// Option bits the check boxes show: set, or (for the two marked) clear.
constexpr std::uint32_t NoDuplicates = 0x1, Chart = 0x2, ShowEmpty = 0x8, Grouping = 0x10,
                        GridLines = 0x20, WordTable = 0x40, HideZeros = 0x80,
                        PrintColours = 0x400;

}

void SaveOptions(const sColumn& grid, CBrowserOptions& entry)
{
    grid.SaveOptions(entry.columns);
    entry.font = COptionsFont::FromFont(grid.font());
    entry.word_template = grid.m_WordTemplate;
    entry.excel_template = grid.m_ExcelTemplate;
    // Just the low 16 bits are kept: 0x100A1 is stored as 0xA1.
    entry.list_options = static_cast<std::int32_t>(grid.m_BitOptions & 0xFFFF);
    entry.list_style = static_cast<std::int32_t>(grid.m_State & SavedStateBits);
}

// The reverse of SaveOptions, with one difference: the option bits are replaced whole, while the
// state bits are added to those the grid already has.
void RestoreOptions(sColumn& grid, const CBrowserOptions& entry)
{
    grid.RestoreOptions(entry.columns);
    // Starts from the grid's present font, which stays when the entry's font cannot be converted.
    QFont font = grid.font();
    if (entry.font.ToFont(font))
        grid.SetLFont(&font);
    grid.m_WordTemplate = entry.word_template;
    grid.m_ExcelTemplate = entry.excel_template;
    grid.m_BitOptions = static_cast<std::uint32_t>(entry.list_options);
    // The mask keeps a stored word from setting any state bit other than the saved ones.
    grid.m_State |= static_cast<std::uint32_t>(entry.list_style) & SavedStateBits;
}

// Copies the grid's options into the dialog and writes them back only when it returns 1; any other
// result is returned at once, before the write-back below.
int OnBrowserOptions(sColumn& grid)
{
    std::vector<std::string> titles;
    for (std::uint32_t id = 1128; id <= 1132; ++id)
        titles.push_back(String(id));
    std::vector<std::string> rows;
    std::vector<std::uint32_t> checks;
    std::vector<int> decimals;
    // A grid without a model gives a dialog with no column rows.
    const int columns = grid.model() ? grid.model()->columnCount() : 0;
    for (int key = 0; key < columns; ++key) {
        sColumnInfo* info = grid.GetColumnInfo(static_cast<short>(key));
        std::string heading = grid.HeadingText(key);
        if (heading.empty() && info && info->field)
            heading = info->field->GetFldHeadOrName();
        rows.push_back(heading.substr(0, 255));
        // A column without info counts as having no flags, so its three output boxes are checked;
        // its decimals are given as -1.
        const std::uint32_t flags = info ? info->flags : 0;
        std::uint32_t check = 0;
        if (!(flags & NotPrinted))
            check |= CCheckListDlg::Print;
        if (!(flags & NotToExcel))
            check |= CCheckListDlg::ToExcel;
        if (!(flags & NotToWord))
            check |= CCheckListDlg::ToWord;
        // Hidden has two forms here, a width of zero and Qt's own hidden state; both check the
        // box.
        if (grid.columnWidth(key) <= 0 || grid.isColumnHidden(key))
            check |= CCheckListDlg::Hide;
        checks.push_back(check);
        decimals.push_back(info ? sColumn::GetDecimals(*info) : -1);
    }
    COptionsFont font = COptionsFont::FromFont(grid.font());
    // The checks and the font are read again after the dialog closes, so both must outlive it.
    CCheckListDlg dialog(titles, rows, checks, &font, &grid);
    const std::uint32_t options = grid.m_BitOptions;
    dialog.m_noDuplicates = (options & NoDuplicates) != 0;
    dialog.m_chart = (options & Chart) != 0;
    // This box and the colours box are the two shown when their bit is clear: options of 0x28 give
    // grid lines on, empty off and colours on.
    dialog.m_showEmptyWord = !(options & ShowEmpty);
    dialog.m_excelGrouping = (options & Grouping) != 0;
    dialog.m_gridLines = (options & GridLines) != 0;
    dialog.m_wordTable = (options & WordTable) != 0;
    dialog.m_hideZeros = (options & HideZeros) != 0;
    dialog.m_printColours = !(options & PrintColours);
    dialog.m_separator = grid.m_Separator ? std::string(1, grid.m_Separator) : std::string();
    dialog.m_excelTemplate = grid.m_ExcelTemplate;
    dialog.m_wordTemplate = grid.m_WordTemplate;
    dialog.m_decimals = decimals;
    dialog.m_grid = &grid;
    const int result = dialog.DoModal();
    if (result != 1)
        return result;

    // One character at most is kept; an empty text becomes the zero character that stands for no
    // separator.
    grid.m_Separator = dialog.m_separator.empty() ? '\0' : dialog.m_separator[0];
    grid.m_ExcelTemplate = dialog.m_excelTemplate;
    grid.m_WordTemplate = dialog.m_wordTemplate;
    // Clears only the bits the boxes show, so others survive: 0x824 becomes 0x804 before the boxes
    // are put back.
    std::uint32_t bits = grid.m_BitOptions
                         & ~(NoDuplicates | Chart | ShowEmpty | Grouping | GridLines | WordTable
                             | HideZeros | PrintColours);
    // Set on every accepted dialog, even when no box was altered.
    bits |= sColumn::OptionsChanged;
    if (dialog.m_noDuplicates)
        bits |= NoDuplicates;
    if (dialog.m_chart)
        bits |= Chart;
    if (!dialog.m_showEmptyWord)
        bits |= ShowEmpty;
    if (dialog.m_excelGrouping)
        bits |= Grouping;
    if (dialog.m_gridLines)
        bits |= GridLines;
    if (dialog.m_wordTable)
        bits |= WordTable;
    if (dialog.m_hideZeros)
        bits |= HideZeros;
    if (!dialog.m_printColours)
        bits |= PrintColours;
    grid.m_BitOptions = bits;
    if (dialog.m_fontChanged) {
        if (font.FaceName().empty()) {
            // The dialogs' own face stands in for a font without one.
            const std::string face = ui::FromQString(ui::DialogFont().family());
            // Zeroed first and filled to one byte short of its size, so a long face name is cut
            // and still ends with a zero.
            font.faceName.fill('\0');
            std::strncpy(font.faceName.data(), face.c_str(), font.faceName.size() - 1);
        }
        QFont chosen = grid.font();
        if (font.ToFont(chosen))
            grid.SetLFont(&chosen);
    }
    // The rows are the grid's list columns in their order now (the dialog moved them).
    for (int key = static_cast<int>(rows.size()) - 1; key >= 0; --key) {
        // Asked for again after the dialog, since a moved column now stands at another key.
        sColumnInfo* info = grid.GetColumnInfo(static_cast<short>(key));
        if (!info)
            continue;
        const std::uint32_t check = checks[static_cast<std::size_t>(key)];
        // Clears the three output flags and leaves the column's others: with Print and ToWord
        // checked, only NotToExcel is set again.
        info->flags &= ~(NotPrinted | NotToExcel | NotToWord);
        if (!(check & CCheckListDlg::Print))
            info->flags |= NotPrinted;
        if (!(check & CCheckListDlg::ToExcel))
            info->flags |= NotToExcel;
        if (!(check & CCheckListDlg::ToWord))
            info->flags |= NotToWord;
        // Hiding sets the width to zero. A column no longer hidden gets a width only if it has
        // none, so one already showing keeps its own.
        if (check & CCheckListDlg::Hide)
            grid.setColumnWidth(key, 0);
        else if (grid.columnWidth(key) <= 0)
            grid.setColumnWidth(key, grid.InsertedWidth(key));
        // A column past the end of the dialog's list keeps the decimals it had.
        if (static_cast<std::size_t>(key) < dialog.m_decimals.size())
            sColumn::SetDecimals(*info, dialog.m_decimals[static_cast<std::size_t>(key)]);
    }
    grid.viewport()->update();
    return result;
}

}
