// The browser window as a user drives it, on the repository clone: the record dialog on the
// row clicked, double clicks, the context menu and its exports, a re-query that keeps the
// row, searches and reads past the rows held under a progress window, the keys handed to a
// parent, a held dialog's changes on its own row, the stored window type.
#include "BrowserWindowFixture.h"

#include <interpreter/aAlias.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <testing/ModalDriver.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using browsertest::BrowserWindow;
using browsertest::ClientsMask;

// The clients keyed by their names, as a browser whose key column is a text.
std::vector<RIBColForm> NameKeyColumns()
{
    return {{0x1, 20, "Фамилия"}, {0, 6, "Код"}, {0, 12, "Рождение"}, {0, 10, "Сумма"},
            {0, 4, "Вид"}};
}
constexpr const char* NameKeyQuery =
    "SELECT name, id, birth, amount, kind FROM dbo.demo_client ORDER BY id";

int RowOf(sWindow& view, const char* name)
{
    sShowTable* grid = view.Grid();
    for (int r = 0; r < grid->GetItemCount(); ++r)
        if (grid->GetText(grid->GetColumnInfo(0), grid->GetRecord(r)) == name)
            return r;
    return -1;
}

std::string ShownName(sDialog& dialog)
{
    auto* line = dynamic_cast<sInputLine*>(dialog.FindWindowA(1));
    return line ? ui::FromQString(line->text()) : std::string();
}

TEST_F(BrowserWindow, TheRecordDialogReadsTheRowWhoseKeyValueNamesAVariable)
{
    FrameApp::Outside("INSERT INTO dbo.demo_client (name, amount, kind) VALUES ('zzz', 3, 1), "
                      "('qqq', 4, 1)");
    // Script variables named by the key values: a value is never read as one.
    app.GetFirstConnect()->putAlias("zzz", "x' OR 1=1 --", nullptr, 0, AliasString, 0);
    app.GetFirstConnect()->putAlias("qqq", "x' OR 1=1 --", nullptr, 0, AliasString, 0);
    SaveClients(ClientsMask, NameKeyQuery, NameKeyColumns());
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    for (const char* name : {"zzz", "qqq"}) {
        SCOPED_TRACE(name);
        const int row = RowOf(*view, name);
        ASSERT_GE(row, 0);
        view->Grid()->SetCurrentRow(row);
        view->Grid()->drawCurrentNum(row);
        // The first opens the dialog, the second finds it held.
        view->FormOpen(CLaunchpadDoc::ActionEdit, true);
        sDialogDoc* held = view->HeldDialog();
        ASSERT_NE(held, nullptr);
        ASSERT_NE(held->GetsTable(), nullptr);
        sDialog* dialog = DialogOf(held);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(ShownName(*dialog), name);
    }
    // The held dialog's save changes its own row, in the database and in the grid.
    sDialog* dialog = DialogOf(view->HeldDialog());
    ASSERT_NE(dialog, nullptr);
    Type(*dialog, 3, QStringLiteral("44"));
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_EQ(FrameApp::OutsideValue("SELECT string_agg(name || '=' || coalesce(amount::text, "
                                     "'-'), ',' ORDER BY id) FROM dbo.demo_client"),
              "Петров=1234.50,Сидоров=-,zzz=3.00,qqq=44.00");
    const int row = RowOf(*view, "qqq");
    ASSERT_GE(row, 0);
    EXPECT_EQ(Cell(*view, row, 1), FrameApp::OutsideValue(
                                       "SELECT id FROM dbo.demo_client WHERE name = 'qqq'"));
    EXPECT_EQ(view->Grid()->GetItemCount(), 4);
}

}
