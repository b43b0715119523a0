// The re-create views dialog offscreen: its OK rules per scope and options, browsers added
// once, the last row's removal, and the request it fills.
#include <editor/CReCreateViewsDlg.h>

#include <stockroom/BRType.h>
#include <stockroom/BrowserViews.h>
#include <testing/ModalDriver.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

void Check(CReCreateViewsDlg& dialog, int id, bool on)
{
    // The ASSERT here returns from this helper only, so the caller's later steps still run after a
    // missing or non-checkable control has been reported.
    auto* button = dynamic_cast<QAbstractButton*>(dialog.GetDlgItem(id));
    ASSERT_NE(button, nullptr) << id;
    button->setChecked(on);
}

// A missing control counts as disabled, so an expectation of false also holds when the id does not
// exist in the dialog.
bool Enabled(CReCreateViewsDlg& dialog, int id)
{
    QWidget* control = dialog.GetDlgItem(id);
    return control && control->isEnabled();
}

// The dialog run modally, handed to `check` while it is up.
int RunDialog(CQueryRemakeView& request, const std::function<void(CReCreateViewsDlg&)>& check)
{
    testsupport::ModalDriver driver;
    // The handler has to be registered before DoModal, which does not return until the dialog
    // closes.
    driver.HandleDialog<CReCreateViewsDlg>(check);
    CReCreateViewsDlg dialog;
    // The request belongs to the caller and outlives the dialog, so its fields can still be read
    // after this function returns.
    dialog.m_pRequest = &request;
    return dialog.DoModal();
}

TEST(ReCreateViews, OkFollowsTheScopeAndTheOptions)
{
    CQueryRemakeView request;
    RunDialog(request, [](CReCreateViewsDlg& dialog) {
        struct Case { int scope; bool deleteViews; bool lookup; const char* module; bool ok; };
        // All scope needs at least one of the two options on. Module scope also needs a module
        // name, and chosen scope stays off here because no browser has been added.
        const Case cases[] = {
            {CReCreateViewsDlg::AllScope, false, true, "", true},
            {CReCreateViewsDlg::AllScope, false, false, "", false},
            {CReCreateViewsDlg::AllScope, true, false, "", true},
            {CReCreateViewsDlg::ModuleScope, true, true, "", false},
            {CReCreateViewsDlg::ModuleScope, true, true, "SALES", true},
            {CReCreateViewsDlg::ChosenScope, true, true, "", false},
        };
        auto* module = dynamic_cast<QLineEdit*>(dialog.GetDlgItem(CReCreateViewsDlg::ModuleEdit));
        ASSERT_NE(module, nullptr);
        for (const Case& c : cases) {
            // The last two digits of the trace are the options: delete on and lookup off ends in
            // 10. The module text is not part of it, so both ModuleScope rows print the same
            // number.
            SCOPED_TRACE(c.scope * 100 + c.deleteViews * 10 + c.lookup);
            // The scope constants double as the ids of their buttons.
            Check(dialog, c.scope, true);
            Check(dialog, CReCreateViewsDlg::DeleteViewsBox, c.deleteViews);
            Check(dialog, CReCreateViewsDlg::LookupBox, c.lookup);
            // Set for every row, so that "SALES" does not carry over into the ChosenScope case.
            module->setText(ui::ToQString(c.module));
            EXPECT_EQ(Enabled(dialog, IDOK), c.ok);
            const bool chosen = c.scope == CReCreateViewsDlg::ChosenScope;
            EXPECT_EQ(Enabled(dialog, CReCreateViewsDlg::AddButton), chosen);
            EXPECT_EQ(dialog.List().isEnabled(), chosen);
        }
        // The query dialog of object lists is not offered yet.
        EXPECT_FALSE(Enabled(dialog, CReCreateViewsDlg::QueryButton));
        dialog.reject();
    });
}

TEST(ReCreateViews, BrowsersAreListedOnceAndTheRequestFilled)
{
    CQueryRemakeView request;
    const int result = RunDialog(request, [](CReCreateViewsDlg& dialog) {
        Check(dialog, CReCreateViewsDlg::ChosenScope, true);
        // Only browsers, each once whatever its case.
        EXPECT_TRUE(dialog.AddObjects({TObject(BRTypeBrowser, "Clients"),
                                       TObject(BRTypeDialog, "Card"),
                                       TObject(BRTypeBrowser, "Stock")}));
        EXPECT_FALSE(dialog.AddObjects({TObject(BRTypeBrowser, "CLIENTS")}));
        // An ASSERT, because the next line reads row 0.
        ASSERT_EQ(dialog.List().GetItemCount(), 2);
        EXPECT_EQ(dialog.List().GetItemText(0, 1), "Списки");
        EXPECT_TRUE(Enabled(dialog, CReCreateViewsDlg::RemoveButton));
        EXPECT_TRUE(Enabled(dialog, IDOK));
        // Only the leading count is compared; the rest of the pane text is left free.
        EXPECT_EQ(dialog.PaneText().left(4), QStringLiteral("2 : "));
        dialog.resize(640, 420);
        // Lets the pending resize and layout events run before the picture is grabbed.
        QApplication::processEvents();
        // mkpath also succeeds when the directory already exists, so repeated runs pass.
        EXPECT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
        EXPECT_TRUE(dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/designer-recreate-views.png")));
        // Removing every row turns "> Удалить" and OK off.
        dialog.List().SelectAll();
        dialog.RemoveSelected();
        EXPECT_EQ(dialog.List().GetItemCount(), 0);
        EXPECT_FALSE(Enabled(dialog, CReCreateViewsDlg::RemoveButton));
        EXPECT_FALSE(Enabled(dialog, IDOK));
        // OK went off with the last row, so one browser is put back before the dialog is accepted.
        dialog.AddObjects({TObject(BRTypeBrowser, "Stock")});
        Check(dialog, CReCreateViewsDlg::LogBox, false);
        dialog.SendCommand(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(request.Scope, 2);
    EXPECT_EQ(request.Names, (std::vector<std::string>{"Stock"}));
    // This test never touches the delete and lookup boxes, so these two values show the state the
    // dialog opened with.
    EXPECT_FALSE(request.DeleteViews);
    EXPECT_TRUE(request.RemakeLookupViews);
    EXPECT_FALSE(request.WriteLog);
    EXPECT_TRUE(request.LogFile.empty());
}

}
