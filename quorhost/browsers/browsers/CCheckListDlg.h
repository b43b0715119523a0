// The list options dialog of a browser grid: per list column where it goes (print, Excel,
// Word) and whether it is hidden, the decimals of number columns, the column order (moved
// in the grid at once), the grid's font on a format bar, and the export options.
#pragma once
#include <ui/CDialog.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFormatBar;
class QCheckBox;
class QTreeWidget;
class QToolBar;
class sColumn;
struct COptionsFont;

namespace quorkit {
class CCheckListCtrl;
}
namespace ui {
class CommandRouter;
}

class CCheckListDlg : public CDialog
{
public:
    // Check word bits of a row.
    enum Check : std::uint32_t { Print = 0x1, ToExcel = 0x2, ToWord = 0x4, Hide = 0x8 };

    // The arrays and the font are the caller's and are edited in place; a null font means
    // no format bar.
    CCheckListDlg(std::vector<std::string>& columnTitles, std::vector<std::string>& rowTexts,
                  std::vector<std::uint32_t>& checks, COptionsFont* font,
                  QWidget* parent = nullptr);
    ~CCheckListDlg() override;

    int DoModal() override;

    // Moves the selected row and its grid column one place left (or right), wrapping at
    // the ends; nothing without a grid or a selected row.
    void ChangeRowOrder(bool left);
    // A typed decimals value for a row: a negative one beeps and changes nothing; false
    // for a row that shows no decimals.
    bool SetRowDecimals(int row, const std::string& typed);
    quorkit::CCheckListCtrl* CheckList() const { return m_checkList; }
    QTreeWidget* DecimalsList() const { return m_decimalsList; }
    CFormatBar* FormatBar() const { return m_formatBar; }

    int m_noDuplicates = 0;
    int m_chart = 0;
    std::string m_separator;
    int m_showEmptyWord = 0;
    int m_wordTable = 0;
    int m_excelGrouping = 0;
    int m_hideZeros = 0;
    int m_gridLines = 0;
    int m_printColours = 0;
    std::string m_excelTemplate;
    std::string m_wordTemplate;
    // One value per row; negative: the column shows no decimals.
    std::vector<int> m_decimals;
    bool m_fontChanged = false;
    sColumn* m_grid = nullptr;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCommand(int id) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillDecimals();
    void LayOut(int width);
    void ButtonLookup(bool excel);
    void SyncSelection(int row, bool fromCheckList);
    void ToggleStyle(std::uint32_t effect);

    std::vector<std::string>& m_columnTitles;
    std::vector<std::string>& m_rowTexts;
    std::vector<std::uint32_t>& m_checks;
    COptionsFont* m_font;
    quorkit::CCheckListCtrl* m_checkList = nullptr;
    QTreeWidget* m_decimalsList = nullptr;
    CFormatBar* m_formatBar = nullptr;
    QToolBar* m_orderBar = nullptr;
    std::unique_ptr<ui::CommandRouter> m_router;
    bool m_synchronising = false;
    int m_listTop = 0;
    int m_listHeight = 0;
};
