// The framework's dialog: made from its template on each run, initialised, exchanging
// data with its members, kept open by a failed exchange, ended by OK, Cancel and Escape.
#include <ui/CDialog.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBox.h>
#include <ui/Resources.h>

#include <except/CException.h>
#include <testing/ModalDriver.h>
#include <testing/Typing.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::ModalDriver;

// Runs dialogs built from templates through their whole life, modal and modeless, and compares
// controls, members and results. One probe class counts its initialisations, records commands and
// refuses an empty password; another asks for its control as a combo box. The fixture registers
// the resource module the templates are loaded from. Handlers for a modal run must be queued
// before DoModal, because that call returns after the dialog has ended.
class ProbeDialog : public CDialog
{
public:
    ProbeDialog() : CDialog(100) {}

    std::string m_name = "Иван";
    std::string m_password;
    QLineEdit* m_edit = nullptr;
    int m_initCalls = 0;
    std::vector<int> m_commands;

protected:
    bool OnInitDialog() override
    {
        ++m_initCalls;
        CDialog::OnInitDialog();
        // One test clicks button 13, and a click on a disabled button does nothing.
        GetDlgItem(13)->setEnabled(true);
        return true;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, 10, m_edit);
        DDX_Text(pDX, 10, m_name);
        // Control 11 is the last one exchanged before Fail, and the failed-exchange test expects
        // the focus there.
        DDX_Text(pDX, 11, m_password);
        // Checked on the way out of the controls alone: the password starts empty, so a check on
        // the way in would raise the box as the dialog opens.
        if (pDX->m_bSaveAndValidate && m_password.empty()) {
            ui::MessageBox(this, "Нужен пароль", nullptr, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    }
    // Expected to see button 13 but not Cancel: the Escape test clicks both and finds just 13
    // here.
    void OnCommand(int id) override { m_commands.push_back(id); }
};

class CDialogTest : public ::testing::Test
{
protected:
    // Declared before the driver, so it is built first and destroyed last.
    ui::ResourceModule m_module{"first", QStringLiteral(":/uitest/first")};
    ModalDriver m_driver;
};

// The id must name a line edit of a dialog whose controls exist, since the cast result is
// dereferenced unchecked.
QLineEdit& Edit(CDialog& dialog, int id)
{
    return *qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
}

TEST_F(CDialogTest, OkTakesTheControlsIntoTheMembers)
{
    ProbeDialog dialog;
    m_driver.HandleDialog<ProbeDialog>([](ProbeDialog& shown) {
        EXPECT_EQ(Edit(shown, 10).text(), QStringLiteral("Иван"));
        EXPECT_EQ(QApplication::focusWidget(), shown.GetDlgItem(10));
        // Selected so that typing replaces the name; otherwise the new letters would join "Иван".
        Edit(shown, 10).selectAll();
        testsupport::TypeText(Edit(shown, 10), QStringLiteral("Пётр"));
        Edit(shown, 11).setFocus();
        testsupport::TypeText(Edit(shown, 11), QStringLiteral("секрет;}"));
        // Return pressed inside an edit has to act as OK, without a click on the button.
        QTest::keyClick(&Edit(shown, 11), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_name, "Пётр");
    EXPECT_EQ(dialog.m_password, "секрет;}");
    // The controls outlive the modal run, so the pointer taken by DDX_Control can still be
    // compared.
    EXPECT_EQ(dialog.m_edit, dialog.GetDlgItem(10));
}

TEST_F(CDialogTest, AFailedExchangeKeepsTheDialogOpen)
{
    ProbeDialog dialog;
    m_driver.HandleDialog<ProbeDialog>([this](ProbeDialog& shown) {
        // The answer is queued before the click, because the message box opens and waits inside
        // click().
        m_driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
            EXPECT_EQ(request.text, "Нужен пароль");
        });
        qobject_cast<QPushButton*>(shown.GetDlgItem(IDOK))->click();
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), shown.GetDlgItem(11));
        testsupport::TypeText(Edit(shown, 11), QStringLiteral("x"));
        // The password is now "x", so this exchange passes and raises no second box.
        qobject_cast<QPushButton*>(shown.GetDlgItem(IDOK))->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_password, "x");
    EXPECT_EQ(m_driver.MessageBoxes().size(), 1u);
}

TEST_F(CDialogTest, EscapeCancelsAndEachRunMakesTheControlsAfresh)
{
    ProbeDialog dialog;
    m_driver.HandleDialog<ProbeDialog>([](ProbeDialog& shown) {
        // Changes the control and not the member; Cancel makes no exchange, so m_name stays
        // "Иван".
        Edit(shown, 10).setText(QStringLiteral("Пётр"));
        QTest::keyClick(&Edit(shown, 10), Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_name, "Иван");

    m_driver.HandleDialog<ProbeDialog>([](ProbeDialog& shown) {
        // The same dialog object runs again: its edit is filled from the member, and the "Пётр"
        // left in the first run is gone.
        EXPECT_EQ(Edit(shown, 10).text(), QStringLiteral("Иван"));
        qobject_cast<QPushButton*>(shown.GetDlgItem(13))->click();
        qobject_cast<QPushButton*>(shown.GetDlgItem(IDCANCEL))->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_initCalls, 2);
    EXPECT_EQ(dialog.m_commands, std::vector<int>{13});

    // Closing the window counts as Cancel.
    m_driver.HandleDialog<ProbeDialog>([](ProbeDialog& shown) { shown.close(); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(CDialogTest, AMissingTemplateCannotRun)
{
    CDialog dialog(999);
    // -1 keeps a dialog that could not start apart from one ended by OK or Cancel.
    EXPECT_EQ(dialog.DoModal(), -1);
}

class WrongKindDialog : public CDialog
{
public:
    WrongKindDialog() : CDialog(100) {}
    int m_exchangeWith = 10;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        QComboBox* box = nullptr;
        DDX_Control(pDX, m_exchangeWith, box);
    }
};

TEST_F(CDialogTest, ExchangeWithAMissingOrOtherControlIsAnError)
{
    ui::DialogTemplate dialogTemplate;
    ASSERT_TRUE(ui::LoadDialogTemplate(100, dialogTemplate));
    WrongKindDialog dialog;
    // The controls are built without running the dialog, which is enough for UpdateData.
    ui::BuildDialog(dialog, dialogTemplate);
    // Control 10 exists but is a line edit; 55 does not exist; 12 is a combo box, so that exchange
    // succeeds.
    EXPECT_THROW(dialog.UpdateData(true), CInvalidArgException);
    dialog.m_exchangeWith = 55;
    EXPECT_THROW(dialog.UpdateData(true), CInvalidArgException);
    dialog.m_exchangeWith = 12;
    EXPECT_TRUE(dialog.UpdateData(true));
}


TEST_F(CDialogTest, AModelessDialogLivesBesideItsOwner)
{
    QWidget owner;
    owner.show();
    auto* dialog = new ProbeDialog;   // owned by `owner` once created
    ASSERT_TRUE(dialog->Create(&owner));
    EXPECT_EQ(dialog->parentWidget(), &owner);
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(dialog->m_initCalls, 1);
    EXPECT_EQ(Edit(*dialog, 10).text(), QStringLiteral("Иван"));

    // OK and Cancel end it as they end a modal one: the dialog is hidden, not deleted.
    QTest::keyClick(&Edit(*dialog, 10), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), IDCANCEL);
    // Created again after being hidden, the same object is initialised a second time.
    ASSERT_TRUE(dialog->Create());
    EXPECT_EQ(dialog->m_initCalls, 2);
    EXPECT_TRUE(dialog->isVisible());

    CDialog missing(999);
    EXPECT_FALSE(missing.Create(&owner));
}


TEST_F(CDialogTest, AChildTemplateMakesAPageInsideItsOwner)
{
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    auto* page = new CDialog(105);   // owned by `owner` once created
    // The same call made a separate window from template 100, so the template decides whether the
    // dialog becomes a page.
    ASSERT_TRUE(page->Create(&owner));
    EXPECT_FALSE(page->isWindow());
    EXPECT_EQ(page->parentWidget(), &owner);
    EXPECT_EQ(page->window(), &owner);
    EXPECT_TRUE(page->isVisible());
    // The size does not follow the owner, which is 300 by 200.
    EXPECT_EQ(page->size(), QSize(150, 65));
    EXPECT_NE(page->GetDlgItem(10), nullptr);
}

}
