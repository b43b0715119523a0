// The splitter settings through the controls tool bar's command: a new splitter, panes
// added and removed, the empty-code warning, orientation, four sizes, removal and undo.
#include "DesignerFixture_p.h"

#include <quorwidgets/CRookFormEditorCtrl.h>
#include <quorwidgets/CRookFormEditorModel.h>
#include <quorwidgets/CSplitterPropertyDlg.h>

#include <quillset/CMultiEditEx.h>
#include <testing/ModalDriver.h>
#include <testing/Typing.h>
#include <ui/MessageBoxStyles.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using designertest::Canvas;

// Runs the settings dialog on a dialog form that has no splitter yet. The fixture keeps the form;
// the model gets only a plain pointer to it.
class SplitterSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialog = designertest::EveryKindDialog();
        // Without its splitter.
        dialog->m_fields.pop_back();
        // Set after the splitter is taken out, so the model starts with a form without one.
        canvas.Model().SetResFormDlg(dialog.get(), 1);
    }
    // Runs the tool bar's command. The settings dialog is modal, so its handler has to be
    // registered with `driver` before this call.
    void Run() { canvas.Ctrl().GetRookController()->OnSplitterItem(); }
    // Writes the size as a user would, into the page's edit field. It is static so that lambdas
    // without a capture can call it, and returns void because ASSERT_NE needs that.
    static void SetSize(CSplitterPageDlg& page, const char* size)
    {
        auto* edit = qobject_cast<QLineEdit*>(page.GetDlgItem(1094));
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromLatin1(size));
    }

    Canvas canvas;
    std::unique_ptr<BRDialogForm> dialog;
    testsupport::ModalDriver driver;
};

// Runs the command twice, with Cancel and then with OK, so that the second run also shows that
// nothing was left over from the first.
TEST_F(SplitterSettings, ANewSplitterOffersTwoPanesAndOkAppendsItLast)
{
    ASSERT_EQ(canvas.Model().GetSplitterRecord(), nullptr);
    const std::size_t before = dialog->m_fields.size();
    // In this dialog 1 is OK, 3 removes the splitter, 1063 adds a pane and 1064 removes one.
    driver.HandleDialog<CSplitterPropertyDlg>([](CSplitterPropertyDlg& settings) {
        EXPECT_EQ(settings.Pages().size(), 2u);
        EXPECT_EQ(settings.Pages()[0]->m_size, 20);
        EXPECT_EQ(settings.Pages()[1]->m_code, "dialog(0,0,20,20);");
        EXPECT_FALSE(settings.GetDlgItem(3)->isEnabled()) << "nothing to remove yet";
        EXPECT_TRUE(settings.GetDlgItem(1)->isEnabled()) << "a new splitter can be taken at once";
        EXPECT_FALSE(settings.GetDlgItem(1064)->isEnabled()) << "two panes at least";
        // Captions count from 1 while tabs count from 0, so tab 1 is the second pane.
        EXPECT_EQ(settings.Tabs()->tabText(1), QStringLiteral("Окно 2"));
        settings.SendCommand(IDCANCEL);
    });
    Run();
    EXPECT_EQ(dialog->m_fields.size(), before) << "Cancel adds nothing";
    EXPECT_FALSE(canvas.Model().IsModified());

    driver.HandleDialog<CSplitterPropertyDlg>([](CSplitterPropertyDlg& settings) {
        designertest::SavePicture(settings, "splitter-settings.png");
        settings.SendCommand(IDOK);
    });
    Run();
    ASSERT_EQ(dialog->m_fields.size(), before + 1);
    // The record must be both the last field of the form and the one the model finds, not a copy.
    EXPECT_EQ(dialog->m_fields.back().get(), canvas.Model().GetSplitterRecord());
    EXPECT_EQ(canvas.Model().GetSplitterRecord()->m_options, 1);
    EXPECT_EQ(canvas.Model().GetSplitterRecord()->m_count, 2);
    EXPECT_TRUE(canvas.Model().IsModified());
    ui::CommandRouter& router = canvas.Ctrl().GetViewport().GetFormController()->Router();
    // The action's check mark is refreshed only by an update, so one is made before it is read.
    router.UpdateCommand(KindSplitter, false);
    EXPECT_TRUE(router.Action(KindSplitter).isChecked());

    // One undo step takes it away again.
    ASSERT_TRUE(canvas.Model().UndoChange());
    // Undo has to take the record out of the form as well, not only out of the model's view, so
    // both are checked.
    EXPECT_EQ(canvas.Model().GetSplitterRecord(), nullptr);
    EXPECT_EQ(dialog->m_fields.size(), before);
    EXPECT_TRUE(driver.AllHandled());
}

// The first run fills four panes and the second removes one from the middle, to show that codes
// and sizes move together.
TEST_F(SplitterSettings, PanesComeAndGoAndFourKeepFourSizes)
{
    driver.HandleDialog<CSplitterPropertyDlg>([](CSplitterPropertyDlg& settings) {
        settings.OnAddPane();
        settings.OnAddPane();
        ASSERT_EQ(settings.Pages().size(), 4u);
        EXPECT_FALSE(settings.GetDlgItem(1063)->isEnabled()) << "four at most";
        EXPECT_TRUE(settings.GetDlgItem(1064)->isEnabled());
        const char* sizes[] = {"100", "200", "300", "400"};
        // Each pane gets its own size and code, so a value that lands in the wrong pane is
        // noticed. The line break and the tab in the code must be kept too.
        for (int pane = 0; pane < 4; ++pane) {
            SetSize(*settings.Pages()[pane], sizes[pane]);
            settings.Pages()[pane]->CodeEdit()->setPlainText(
                QStringLiteral("pane%1\n\tline").arg(pane + 1));
        }
        qobject_cast<QRadioButton*>(settings.GetDlgItem(1091))->setChecked(true);
        settings.SendCommand(IDOK);
    });
    Run();
    RIDSplitForm* splitter = canvas.Model().GetSplitterRecord();
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->m_count, 4);
    EXPECT_EQ(splitter->m_options, -1) << "vertical";
    EXPECT_EQ(splitter->m_properties.at(3), "pane4\n\tline");
    // Pane 0 has 100 and pane 3 has 400, in the order of the tabs.
    for (int pane = 0; pane < 4; ++pane)
        EXPECT_EQ(PaneSize(*splitter, pane), 100 * (pane + 1));

    // Removing the middle pane of three: later codes move down, tabs are renumbered.
    splitter->m_count = 3;
    // The record is changed directly to one with three panes; the code of the fourth is erased so
    // that it matches the new count.
    splitter->m_properties.erase(3);
    // Neither 1 nor -1, the two values that the dialog itself was seen to store.
    splitter->m_options = 0;
    driver.HandleDialog<CSplitterPropertyDlg>([](CSplitterPropertyDlg& settings) {
        EXPECT_TRUE(qobject_cast<QRadioButton*>(settings.GetDlgItem(1091))->isChecked())
            << "orientation 0 opens as vertical";
        EXPECT_FALSE(settings.GetDlgItem(1)->isEnabled()) << "nothing changed yet";
        EXPECT_TRUE(settings.GetDlgItem(3)->isEnabled());
        // Removal works on the current tab, so tab 1, the pane with size 200, is chosen first.
        settings.Tabs()->setCurrentIndex(1);
        settings.OnRemovePane();
        ASSERT_EQ(settings.Pages().size(), 2u);
        EXPECT_EQ(settings.Tabs()->tabText(1), QStringLiteral("Окно 2"));
        EXPECT_FALSE(settings.GetDlgItem(1064)->isEnabled());
        EXPECT_TRUE(settings.GetDlgItem(1063)->isEnabled());
        EXPECT_TRUE(settings.GetDlgItem(1)->isEnabled());
        settings.SendCommand(IDOK);
    });
    Run();
    EXPECT_EQ(splitter->m_count, 2);
    // Of the panes 100, 200 and 300 the middle one is gone. The last moves to index 1 with its
    // code and size, and its old entry 2 must not stay behind.
    EXPECT_EQ(splitter->m_properties.at(1), "pane3\n\tline");
    EXPECT_EQ(PaneSize(*splitter, 1), 300);
    EXPECT_EQ(splitter->m_properties.count(2), 0u);
    EXPECT_TRUE(driver.AllHandled());
}

// OK must refuse bad input and leave the dialog open for correction; the removal of the splitter
// must ask first.
TEST_F(SplitterSettings, EmptyCodeAndBadSizesKeepTheDialogAndRemoveAsks)
{
    driver.HandleDialog<CSplitterPropertyDlg>([this](CSplitterPropertyDlg& settings) {
        // Unlike the first two, an added third pane has no code, which is what the first OK
        // stumbles on.
        settings.OnAddPane();
        // The answer is registered before the command that shows the box, as SendCommand() does
        // not return until the box is answered.
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Отсутствует код панели!");
        });
        settings.SendCommand(IDOK);
        EXPECT_TRUE(settings.isVisible()) << "the dialog stays";
        EXPECT_EQ(settings.Tabs()->currentIndex(), 2) << "on the pane without code";
        settings.Pages()[2]->CodeEdit()->setPlainText(QStringLiteral("x;"));
        // One more than the largest size accepted; 1500 itself passes below.
        SetSize(*settings.Pages()[1], "1501");
        driver.AnswerMessageBox(IDOK);
        settings.SendCommand(IDOK);
        EXPECT_TRUE(settings.isVisible()) << "a size beyond 1500 is refused";
        SetSize(*settings.Pages()[1], "1500");
        settings.SendCommand(IDOK);
    });
    Run();
    RIDSplitForm* splitter = canvas.Model().GetSplitterRecord();
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->m_count, 3);
    EXPECT_EQ(PaneSize(*splitter, 1), 1500);

    // Counts the splitter too, so that the removal must leave exactly one field less.
    const std::size_t with = dialog->m_fields.size();
    driver.HandleDialog<CSplitterPropertyDlg>([this](CSplitterPropertyDlg& settings) {
        // The first answer is Cancel and must keep the dialog; the second is OK and removes the
        // splitter and closes it.
        driver.AnswerMessageBox(IDCANCEL, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Вы действительно хотите удалить сплиттер?");
        });
        settings.SendCommand(CSplitterPropertyDlg::IDREMOVE);
        EXPECT_TRUE(settings.isVisible());
        driver.AnswerMessageBox(IDOK);
        settings.SendCommand(CSplitterPropertyDlg::IDREMOVE);
    });
    Run();
    EXPECT_EQ(canvas.Model().GetSplitterRecord(), nullptr);
    EXPECT_EQ(dialog->m_fields.size(), with - 1);
    ASSERT_TRUE(canvas.Model().UndoChange()) << "the removal is one undo step";
    // The record is fetched again and `splitter` no longer used, as the removal may have destroyed
    // the object it points to.
    ASSERT_NE(canvas.Model().GetSplitterRecord(), nullptr);
    EXPECT_EQ(canvas.Model().GetSplitterRecord()->m_count, 3);
    EXPECT_TRUE(driver.AllHandled());
}

}
