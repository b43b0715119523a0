// A grid's saved view options through the options table and back from a second connection,
// an entry for another number of fields left alone, and the list options dialog offscreen:
// its rows, a column moved in the grid at once and kept by Cancel, its options applied.
#include "BrowserGrid.h"
#include "ShellApp.h"

#include <browsers/BrowserOptions.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sString.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <browsers/CCheckListDlg.h>
#include <quordata/CDatabaseEx.h>
#include <quorkit/CCheckListCtrl.h>
#include <shell/CBRItem.h>
#include <shell/CMainDocOptions.h>
#include <shell/CxOptionsRec.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QPushButton>

using namespace browsertest;

namespace {

const std::vector<Row> Rows = {{"1", "Иванов", "10.50", "2024-05-01"},
                               {"2", "O'Brien", "7.25", "2024-06-02"},
                               {"3", "Сидоров", "3.00", "2024-07-03"}};

std::unique_ptr<CBRBrowser> Browser()
{
    auto item = std::make_unique<CBRBrowser>();
    item->m_strName = "Клиенты";
    item->m_groupId = 2;
    item->m_editDate = COleDateTime(2025, 3, 4, 5, 6, 7);
    return item;
}

std::vector<std::string> Headings(const sColumn& grid)
{
    std::vector<std::string> headings;
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        headings.push_back(grid.HeadingText(c));
    return headings;
}

class BrowserOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The dialog's own texts are Russian: its headings come from the same language.
        ui::ResetUiLanguage();
        ui::SetUiLanguage(ui::Language::Russian);
        ShellApp::Outside("DELETE FROM dbo.xoptions");
    }
    void TearDown() override
    {
        ShellApp::Outside("DELETE FROM dbo.xoptions");
        ui::ResetUiLanguage();
    }
    ShellApp app;
};

}

TEST_F(BrowserOptions, AGridsOptionsComeBackFromTheTableOnASecondConnection)
{
    const auto item = Browser();
    auto fields = Query();
    {
        sColumn grid;
        Show(grid, *fields, Rows);
        ASSERT_EQ(grid.model()->columnCount(), 4);
        grid.setColumnWidth(0, 41);
        grid.setColumnWidth(1, 133);
        grid.MoveColumn(0, 3);   // the code goes last
        grid.m_CurColumn = 1;    // the amount, now second
        grid.OnSortItems(false);
        grid.OnSortItems(false); // descending
        sColumn::SetDecimals(*grid.GetColumnInfo(1), 3);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(15);
        font.setItalic(true);
        grid.setFont(font);
        grid.m_ExcelTemplate = "/шаблоны/счёт.xltx";
        grid.m_WordTemplate = "/шаблоны/письмо.dotx";
        grid.m_BitOptions = 0x20000 | 0x40 | 0x2;
        grid.m_State |= 0x10000000;
        CMainDocOptions options;
        browsers::SaveOptions(grid, options.BrowserEntry(*item));
        ASSERT_EQ(CxOptionsRec(app.GetFirstConnect()).Save(*item, options), 1);
        fields->FreeControl(&grid);
    }

    CDatabaseEx second;
    ASSERT_TRUE(second.OpenEx(testsupport::TestConnectString("second").c_str()));
    CMainDocOptions read;
    ASSERT_EQ(CxOptionsRec(&second).Load(*item, read), 1);
    const auto* entry = dynamic_cast<const CBrowserOptions*>(read.Find(*item, true));
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->columns.size(), 4u);

    auto again = Query();
    sColumn grid;
    Show(grid, *again, Rows);
    browsers::RestoreOptions(grid, *entry);
    EXPECT_EQ(Headings(grid),
              (std::vector<std::string>{"Наименование", "Сумма", "Дата", "Код"}));
    EXPECT_EQ(grid.columnWidth(3), 41);
    EXPECT_EQ(grid.columnWidth(0), 133);
    EXPECT_EQ(grid.GetColumnInfo(3)->fieldNumber, 0);
    EXPECT_EQ(grid.GetColumnInfo(1)->fieldNumber, 2);
    EXPECT_STREQ(grid.GetColumnInfo(1)->field->GetFldMask(), "%.3x");
    // The saved descending order runs again: the largest amount first.
    EXPECT_TRUE(grid.GetColumnInfo(1)->flags & sColumn::SortedDown);
    EXPECT_EQ(grid.GetText(grid.GetColumnInfo(0), grid.GetRecord(0)), "Иванов");
    EXPECT_EQ(grid.GetText(grid.GetColumnInfo(0), grid.GetRecord(2)), "Сидоров");
    EXPECT_EQ(grid.font().pixelSize(), 15);
    EXPECT_TRUE(grid.font().italic());
    EXPECT_EQ(grid.m_ExcelTemplate, "/шаблоны/счёт.xltx");
    EXPECT_EQ(grid.m_WordTemplate, "/шаблоны/письмо.dotx");
    EXPECT_EQ(grid.m_BitOptions, 0x42u);
    EXPECT_TRUE(grid.m_State & 0x10000000);
    again->FreeControl(&grid);
}

TEST_F(BrowserOptions, AnEntrySavedForAnotherNumberOfFieldsIsIgnored)
{
    auto fields = Query();
    sColumn grid;
    Show(grid, *fields, Rows);
    const std::vector<std::string> before = Headings(grid);
    const int width = grid.columnWidth(0);
    for (const std::size_t count : {std::size_t{3}, std::size_t{5}}) {
        SCOPED_TRACE(count);
        CBrowserOptions entry;
        for (std::size_t i = 0; i < count; ++i)
            entry.columns.push_back({7, "", 0, 0, static_cast<std::int32_t>(count - 1 - i),
                                     static_cast<std::int32_t>(i), -1});
        browsers::RestoreOptions(grid, entry);
        EXPECT_EQ(Headings(grid), before);
        EXPECT_EQ(grid.columnWidth(0), width);
    }
    // A saved record without a font keeps the grid's.
    const QFont font = grid.font();
    CBrowserOptions none;
    browsers::RestoreOptions(grid, none);
    EXPECT_EQ(grid.font(), font);
    fields->FreeControl(&grid);
}

TEST_F(BrowserOptions, TheListOptionsDialogMovesColumnsAtOnceAndCancelKeepsThem)
{
    auto fields = Query();
    sColumn grid;
    Show(grid, *fields, Rows);
    grid.resize(600, 200);
    grid.show();
    grid.m_BitOptions = 0x10;
    grid.m_Separator = ';';
    testsupport::ModalDriver driver;
    driver.HandleDialog<CCheckListDlg>([&](CCheckListDlg& dialog) {
        quorkit::CCheckListCtrl* list = dialog.CheckList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItemCount(), 4);
        EXPECT_NE(dialog.FormatBar(), nullptr);
        // Print, Excel and Word for every visible column; the amount without a mask shows
        // the default number of digits, the others none.
        EXPECT_EQ(list->GetItemData(0), 0x7u);
        EXPECT_EQ(ui::FromQString(dialog.DecimalsList()->topLevelItem(2)->text(0)),
                  std::to_string(sString::NumDigits));
        EXPECT_EQ(ui::FromQString(dialog.DecimalsList()->topLevelItem(0)->text(0)), "---");
        EXPECT_TRUE(dynamic_cast<QCheckBox*>(dialog.GetDlgItem(1082))->isChecked());
        EXPECT_EQ(dynamic_cast<QLineEdit*>(dialog.GetDlgItem(1081))->text(), QStringLiteral(";"));
        // The first row moved left is the last, and so is its grid column.
        list->setCurrentIndex(list->model()->index(0, 0));
        dialog.ChangeRowOrder(true);
        EXPECT_EQ(Headings(grid),
                  (std::vector<std::string>{"Наименование", "Сумма", "Дата", "Код"}));
        EXPECT_EQ(list->currentIndex().row(), 3);
        // And the last moved right is the first again.
        dialog.ChangeRowOrder(false);
        EXPECT_EQ(Headings(grid).front(), "Код");
        dialog.ChangeRowOrder(false);
        // A minus value keeps the old one; a row of "---" takes none.
        EXPECT_FALSE(dialog.SetRowDecimals(2, "-2"));
        EXPECT_EQ(ui::FromQString(dialog.DecimalsList()->topLevelItem(2)->text(0)),
                  std::to_string(sString::NumDigits));
        EXPECT_FALSE(dialog.SetRowDecimals(1, "4"));
        EXPECT_EQ(ui::FromQString(dialog.DecimalsList()->topLevelItem(1)->text(0)), "---");
        dialog.show();
        Grab(dialog, "list-options.png");
        dialog.reject();
    });
    EXPECT_EQ(browsers::OnBrowserOptions(grid), 2);
    // Cancel keeps the move, and nothing else.
    EXPECT_EQ(Headings(grid), (std::vector<std::string>{"Наименование", "Код", "Сумма", "Дата"}));
    EXPECT_EQ(grid.m_BitOptions & 0xFFFF, 0x10u);
    EXPECT_EQ(grid.m_Separator, ';');
    fields->FreeControl(&grid);
}

TEST_F(BrowserOptions, OKAppliesChecksDecimalsOptionsAndTheSeparator)
{
    auto fields = Query();
    sColumn grid;
    Show(grid, *fields, Rows);
    const int nameWidth = grid.columnWidth(1);
    testsupport::ModalDriver driver;
    driver.HandleDialog<CCheckListDlg>([&](CCheckListDlg& dialog) {
        // Row 1 (the name) hidden and not to Excel; 3 decimals for the amount; no
        // separator (HTML), grouping off, chart on.
        dialog.CheckList()->SetItemData(1, CCheckListDlg::Print | CCheckListDlg::ToWord
                                               | CCheckListDlg::Hide);
        EXPECT_TRUE(dialog.SetRowDecimals(2, "3"));
        dynamic_cast<QLineEdit*>(dialog.GetDlgItem(1081))->clear();
        dynamic_cast<QCheckBox*>(dialog.GetDlgItem(1082))->setChecked(false);
        dynamic_cast<QCheckBox*>(dialog.GetDlgItem(1076))->setChecked(true);
        dynamic_cast<QLineEdit*>(dialog.GetDlgItem(2022))->setText(QStringLiteral("/t/a.xltx"));
        dialog.accept();
    });
    grid.m_BitOptions = 0x10;
    EXPECT_EQ(browsers::OnBrowserOptions(grid), 1);
    EXPECT_EQ(grid.columnWidth(1), 0);
    EXPECT_TRUE(grid.GetColumnInfo(1)->flags & 0x4000000u);
    EXPECT_FALSE(grid.GetColumnInfo(1)->flags & 0x8000000u);
    EXPECT_STREQ(grid.GetColumnInfo(2)->field->GetFldMask(), "%.3x");
    EXPECT_EQ(grid.m_Separator, '\0');
    EXPECT_EQ(grid.m_BitOptions, 0x20000u | 0x2u);
    EXPECT_EQ(grid.m_ExcelTemplate, "/t/a.xltx");

    // Unticking "hide" gives the column back the width it was inserted with.
    driver.HandleDialog<CCheckListDlg>([&](CCheckListDlg& dialog) {
        EXPECT_EQ(dialog.CheckList()->GetItemData(1), 0xDu);
        dialog.CheckList()->SetItemData(1, 0x7);
        dialog.accept();
    });
    EXPECT_EQ(browsers::OnBrowserOptions(grid), 1);
    EXPECT_EQ(grid.columnWidth(1), nameWidth);
    fields->FreeControl(&grid);
}
