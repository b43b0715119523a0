// The user's export and import: the wizard driven through its pages on the fixture, the
// settings it keeps, the ways out before a file is written, and the import dialog.
#include "MoverFixture.h"

#include <quormover/CDlgExportMain.h>
#include <quormover/CDlgImport.h>
#include <quormover/CDlgObjectManual.h>
#include <quormover/CDlgSqlQuery.h>
#include <quormover/CImpManager.h>
#include <quormover/ExportPages.h>
#include <quormover/Installation.h>
#include <quormover/QuorMover.h>

#include <folders/Folders.h>
#include <quillset/CColorEditCtrl.h>
#include <quillset/CFileDialogEx.h>
#include <quorcore/CAnimation.h>
#include <quorcore/CBrowserEdit.h>
#include <quordata/FatalDBError.h>
#include <quordata/ProgramEnd.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/CStatusBar.h>
#include <ui/MainWindow.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <waypoint/FolderPaths.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using movertest::Mover;
using testsupport::ModalDriver;

constexpr const char* Company = "ООО 'Ромашка'";
// Three lines and a backslash, as the header page's edit gives them.
constexpr const char* Comment = "Первая строка\r\nC:\\Обмен\\\r\nтретья";

std::string ReadBytes(const std::string& path)
{
    std::ifstream file(folders::ToOsPath(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream file(folders::ToOsPath(path), std::ios::binary | std::ios::trunc);
    file << bytes;
}

std::string Picture(const char* name)
{
    return std::string(QUOR_TEST_PICTURES) + "/" + name;
}

void Grab(QWidget& window, const char* name)
{
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.grab().save(QString::fromStdString(Picture(name))));
}

template <class T>
T& PageOf(CDlgExportMain& wizard, int i)
{
    T* page = dynamic_cast<T*>(wizard.Pages().Page(i));
    EXPECT_NE(page, nullptr);
    return *page;
}

void Type(QWidget* control, const std::string& text)
{
    auto* edit = qobject_cast<QLineEdit*>(control);
    ASSERT_NE(edit, nullptr);
    edit->setText(ui::ToQString(text));
}

void Check(CDialog& page, int id, bool on)
{
    auto* box = qobject_cast<QCheckBox*>(page.GetDlgItem(id));
    ASSERT_NE(box, nullptr);
    box->setChecked(on);
}

bool IsEnabled(CDialog& page, int id)
{
    QWidget* control = page.GetDlgItem(id);
    EXPECT_NE(control, nullptr) << id;
    return control && control->isEnabled();
}

// The row whose first column holds the text; -1 for none.
int RowOf(CListBase& list, const std::string& text)
{
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetItemText(row, 0) == text)
            return row;
    return -1;
}

void CheckRow(CListBase& list, int row)
{
    ASSERT_GE(row, 0);
    list.SetItemState(row, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
}

bool IsRowChecked(CListBase& list, int row)
{
    return list.GetItemState(row, LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

class WizardTest : public Mover
{
protected:
    void SetUp() override
    {
        Mover::SetUp();
        SeedKinds(1024);
        host.resize(1000, 700);
        io.m_pDatabase = &db;
        io.m_pParentWnd = &host;
        quormover::SetInstallationDeveloper(movertest::DevId, Company);
    }
    void TearDown() override
    {
        quormover::SetInstallationDeveloper("", "");
        Mover::TearDown();
    }

    static std::string SettingsPath()
    {
        std::string folder;
        EXPECT_TRUE(GetUserAppDataFolderPath(folder));
        return folder + "QuorMover.ini";
    }
    static std::string SelectionsPath()
    {
        CExpSelectionStore store;
        return store.GetFilePath();
    }
    static std::string RepositoryVersion(CDatabase& database)
    {
        ExpInOut record;
        record.m_pDatabase = &database;
        CImpManager context(record);
        std::string version;
        EXPECT_TRUE(context.GetRepositoryVersion(version, nullptr));
        return version;
    }

    // The wizard of a context over the test's record, handed to `drive`, which ends it;
    // the dialog's result.
    int RunWizard(CExpManager& manager, const std::function<void(CDlgExportMain&)>& drive)
    {
        CDlgExportMain wizard(manager);
        ModalDriver driver;
        driver.HandleDialog<CDlgExportMain>([&](CDlgExportMain& shown) {
            shown.ContinueModal();
            drive(shown);
        });
        return wizard.DoModal();
    }

    QWidget host;
    ExpInOut io;
};

} // namespace

TEST_F(WizardTest, TheUsersRoadThroughEveryPageExportsAndImportsIntoASecondDatabase)
{
    // What the file deletes at the target.
    RunOther("INSERT INTO dbo.xobjects (id_objecttype, objectname) VALUES (1, 'Старый')");
    RunOther("INSERT INTO dbo.x_report (name_report, extention) VALUES ('Старый', 'rpt')");
    const std::string before = folders::FromOsPath(folder.Path() + "before.sql");
    const std::string after = folders::FromOsPath(folder.Path() + "after.sql");
    WriteBytes(before, "INSERT INTO [dbo].[xApp] ([AppName], [AppVer]) VALUES ('Before', '8')"
                       "\r\nGO\r\n");
    WriteBytes(after, "INSERT INTO [dbo].[xApp] ([AppName], [AppVer]) VALUES ('After', '9')"
                      "\r\nGO\r\n");
    const std::string exportPath = folders::FromOsPath(folder.Path() + "road.qxe");

    ModalDriver driver;
    eExpErrState exported = eExpErrFailure;
    bool done = false;
    // The run's waiting window is shown by the test first, so that the driver holds it
    // while the wizard and the run go on inside.
    driver.HandleDialog<CDlgAnimate>([&](CDlgAnimate&) {
        exported = DoUIObjectsExport(io);
        done = true;
    });
    driver.HandleDialog<CDlgExportMain>([&](CDlgExportMain& wizard) {
        wizard.ContinueModal();
        EXPECT_EQ(ui::FromQString(wizard.windowTitle()), "Экспорт базовых объектов");
        EXPECT_EQ(wizard.parentWidget(), &host);
        ASSERT_EQ(wizard.PageList()->count(), 5);
        EXPECT_EQ(ui::FromQString(wizard.PageList()->item(4)->text()), "Дополнительно");
        EXPECT_EQ(wizard.PageList()->item(0)->sizeHint().height(), 20);

        auto& header = PageOf<CDlgPageHeader>(wizard, 0);
        EXPECT_TRUE(header.isVisible());
        const std::pair<int, std::string> shown[] = {
            {CDlgPageHeader::DevIdId, movertest::DevId},
            {CDlgPageHeader::CompanyId, Company},
            {CDlgPageHeader::FileVersionId, "1"},
            {CDlgPageHeader::RepositoryVersionId, RepositoryVersion(db)},
        };
        for (const auto& [id, text] : shown) {
            auto* edit = qobject_cast<QLineEdit*>(header.GetDlgItem(id));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(ui::FromQString(edit->text()), text) << id;
            EXPECT_TRUE(edit->isReadOnly());
        }
        header.CommentEdit()->setPlainText(ui::ToDisplayText(Comment));
        wizard.ContinueModal();
        EXPECT_EQ(wizard.StatusBar()->GetPaneText(1), "Заголовок файла экспорта");
        Grab(wizard, "QuorMover-wizard-header.png");

        wizard.PageList()->setCurrentRow(1);
        auto& options = PageOf<CDlgPageOptions>(wizard, 1);
        EXPECT_TRUE(options.isVisible());
        EXPECT_FALSE(header.isVisible());
        for (const int id : {CDlgPageOptions::IncludeModId, CDlgPageOptions::DisableArchId,
                             CDlgPageOptions::WriteEditorId, CDlgPageOptions::WriteCreatorId})
            Check(options, id, true);
        Type(options.GetDlgItem(CDlgPageOptions::EditorNameId), "Редактор");
        Type(options.GetDlgItem(CDlgPageOptions::CreatorNameId), "Автор");
        wizard.ContinueModal();
        Grab(wizard, "QuorMover-wizard-options.png");

        wizard.PageList()->setCurrentRow(2);
        auto& install = PageOf<CDlgPageInstallObjects>(wizard, 2);
        install.SendCommand(CDlgPageTabbedObjectsCommon::FromListId);
        install.SelectTab(1);
        install.SendCommand(CDlgPageTabbedObjectsCommon::FromListId);
        wizard.ContinueModal();
        EXPECT_EQ(install.TabPages().Page(0)->GetList()->GetItemCount(),
                  Count(testsupport::TestDatabaseName(), "xobjects"));
        EXPECT_EQ(install.TabPages().Page(1)->GetList()->GetItemCount(), 1);
        EXPECT_EQ(wizard.StatusBar()->GetPaneText(0),
                  install.TabPages().Page(1)->GetList()->IndicatorText());
        Grab(wizard, "QuorMover-wizard-install.png");

        wizard.PageList()->setCurrentRow(3);
        auto& remove = PageOf<CDlgPageDeleteObjects>(wizard, 3);
        remove.SendCommand(CDlgPageTabbedObjectsCommon::ManualId);
        remove.SendCommand(CDlgPageTabbedObjectsCommon::QueryId);
        EXPECT_EQ(remove.Tabs()->currentIndex(), 2);
        wizard.ContinueModal();
        EXPECT_EQ(wizard.StatusBar()->GetPaneText(1), "Списки объектов удаления");
        Grab(wizard, "QuorMover-wizard-delete.png");

        wizard.PageList()->setCurrentRow(4);
        auto& extended = PageOf<CDlgPageExtended>(wizard, 4);
        CheckRow(extended.Developers(), RowOf(extended.Developers(), Company));
        CheckRow(extended.Applications(), RowOf(extended.Applications(), "Склад"));
        ASSERT_NE(extended.ScriptBeforeEdit()->GetButton(), nullptr);
        EXPECT_EQ(extended.ScriptBeforeEdit()->GetButton()->width(), 17);
        extended.ScriptBeforeEdit()->GetButton()->click();
        extended.ScriptAfterEdit()->GetButton()->click();
        wizard.ContinueModal();
        EXPECT_EQ(extended.m_strScriptBefore, before);
        EXPECT_EQ(extended.m_strScriptAfter, after);
        Grab(wizard, "QuorMover-wizard-extended.png");
        wizard.SendCommand(IDOK);
    });
    driver.HandleDialog<CDlgChoiceBaseObject>([&](CDlgChoiceBaseObject& dialog) {
        dialog.ModuleCombo()->setCurrentIndex(
            dialog.ModuleCombo()->findText(ui::ToQString("Все объекты")));
        dialog.TypeCombo()->setCurrentIndex(0);
        dialog.GetList()->SelectAll();
        dialog.SendCommand(IDOK);
    });
    driver.HandleDialog<CDlgChoiceExpBase>([&](CDlgChoiceExpBase& dialog) {
        dialog.GetList()->SelectAll();
        dialog.SendCommand(IDOK);
    });
    driver.HandleDialog<CDlgObjectManual>([&](CDlgObjectManual& dialog) {
        Type(dialog.GetDlgItem(CDlgObjectManual::NameId), "Старый");
        dialog.UpdateControls();
        dialog.SendCommand(CDlgObjectManual::AddId);
        dialog.SendCommand(IDCANCEL);
    });
    driver.HandleDialog<CDlgSqlQuery>([&](CDlgSqlQuery& dialog) {
        dialog.Editor()->SetWindowText("SELECT 10 AS [id_ObjectType], 'Старый' AS [ObjectName], "
                                       "'rpt' AS [ReportExt], '' AS [DevID]");
        dialog.UpdateControls();
        dialog.SendCommand(IDOK);
    });
    driver.HandleDialog<CFileDialogEx>(
        [&](CFileDialogEx& dialog) { testsupport::ChooseInFileDialog(dialog, before); });
    driver.HandleDialog<CFileDialogEx>(
        [&](CFileDialogEx& dialog) { testsupport::ChooseInFileDialog(dialog, after); });
    // The save dialog, then the report.
    driver.HandleDialog<CFileDialogEx>(
        [&](CFileDialogEx& dialog) { testsupport::ChooseInFileDialog(dialog, exportPath); });
    driver.AnswerMessageBox(IDOK);
    CAnimation::BeginAnimation("Компиляция файла экспорта", "", "", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 120000));
    ASSERT_TRUE(IsExpSuccess(exported)) << io.m_strErrors;
    EXPECT_EQ(io.m_eResult, exported);
    ASSERT_TRUE(std::filesystem::exists(folders::ToOsPath(exportPath)));

    ExpInOut target;
    target.m_pDatabase = &other;
    target.m_pParentWnd = &host;
    {
        ModalDriver importDriver;
        importDriver.HandleDialog<CDlgImport>([&](CDlgImport& dialog) {
            dialog.OnBrowse();
            const std::pair<int, std::string> fields[] = {
                {CDlgImport::DevIdId, movertest::DevId},
                {CDlgImport::CompanyId, Company},
                {CDlgImport::FileVersionId, "1"},
                {CDlgImport::RepositoryVersionId, RepositoryVersion(db)},
            };
            for (const auto& [id, text] : fields)
                EXPECT_EQ(ui::FromQString(qobject_cast<QLineEdit*>(dialog.GetDlgItem(id))->text()),
                          text)
                    << id;
            EXPECT_EQ(ui::FromQString(dialog.CommentEdit()->toPlainText()),
                      "Первая строка\nC:\\Обмен\\\nтретья");
            Grab(dialog, "QuorMover-import.png");
            dialog.SendCommand(IDOK);
        });
        importDriver.HandleDialog<CFileDialogEx>(
            [&](CFileDialogEx& dialog) { testsupport::ChooseInFileDialog(dialog, exportPath); });
        ASSERT_TRUE(IsExpSuccess(DoUIObjectsImport(target))) << target.m_strErrors;
    }
    EXPECT_EQ(CAnimation::IsAnimation(), 0);

    // What a second connection sees at the target.
    const std::string source = testsupport::TestDatabaseName();
    const auto names = [](const std::string& database, const char* table, const char* column) {
        return testsupport::QueryOnServer(database, std::string("SELECT coalesce(string_agg(") + column
                                                        + ", ',' ORDER BY " + column
                                                        + "), '') FROM dbo." + table);
    };
    EXPECT_EQ(names(otherName, "xobjects", "objectname"), names(source, "xobjects", "objectname"));
    EXPECT_EQ(names(otherName, "xmodules", "modulecode"), "Sales");
    EXPECT_EQ(names(otherName, "x_report", "name_report"), "");
    EXPECT_EQ(testsupport::QueryOnServer(otherName, "SELECT string_agg(DISTINCT editor || '/' || "
                                                    "creator, ',') FROM dbo.xobjects"),
              "Редактор/Автор");
    EXPECT_EQ(Content(otherName)[8], Content(source)[8]);
    EXPECT_EQ(names(otherName, "xdevelopers", "devid::text"), movertest::DevId);
    EXPECT_EQ(names(otherName, "xapp", "appname || appver"), "After9,Before8,Склад1.0");
}
