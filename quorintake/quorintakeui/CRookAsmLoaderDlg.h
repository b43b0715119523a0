// The assembly loader: its one dialog stores an assembly file in the repository table
// [dbo].[xAssembly] of a chosen database, inserting the row of that name or replacing it.
#pragma once
#include <ui/CDialog.h>

#include <QLineEdit>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDatabaseEx;
class CRookAsmLoaderDlg;
class QPlainTextEdit;

// The largest assembly the table takes: 1,048,575 bytes.
inline constexpr std::int64_t MaxAssemblySize = 0xFFFFF;

// A field with a browse action at its end; the action asks its dialog.
class CDSNEdit : public QLineEdit
{
public:
    explicit CDSNEdit(QWidget* parent);
    CRookAsmLoaderDlg* m_pDlg = nullptr;
    CDatabaseEx* m_pDatabase = nullptr;
    QAction* BrowseAction() const { return m_browse; }

private:
    QAction* m_browse;
};

class CFileEdit : public QLineEdit
{
public:
    explicit CFileEdit(QWidget* parent);
    CRookAsmLoaderDlg* m_pDlg = nullptr;
    QAction* BrowseAction() const { return m_browse; }

private:
    QAction* m_browse;
};

class CRookAsmLoaderDlg : public CDialog
{
public:
    explicit CRookAsmLoaderDlg(QWidget* parent = nullptr);
    ~CRookAsmLoaderDlg() override;

    int DoModal() override;
    bool Create(QWidget* parent = nullptr) override;
    CDatabaseEx& Database() { return *m_database; }

    // The browse of the data-source field: the login dialog, then the connection opened
    // with the repository version checked; the field shows its data source or is emptied.
    void OnBrowseDSN();
    // The browse of the file field: a file dialog of assemblies, then OnFileChanged.
    void OnBrowseFile();
    // The file field's new path: a file that cannot be opened or is too large empties it.
    void OnFileChanged();
    // "Загрузить": the right to the repository utilities, then the file stored.
    void OnLoad();
    // "Загрузить" is enabled with both fields filled, the connection open and a developer id.
    void UpdateLoadButton();

    // The developer id of the settings ("DEVELOPER", "DevID") in the table's form; empty
    // when it is no GUID.
    const std::string& DeveloperId() const { return m_strDevId; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id) override;

private:
    std::unique_ptr<CDatabaseEx> m_database;
    CDSNEdit* m_editDSN = nullptr;
    CFileEdit* m_editFile = nullptr;
    QPlainTextEdit* m_editDescription = nullptr;
    std::string m_strDevId;
};

class CAboutDlg : public CDialog
{
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    int DoModal() override;

protected:
    bool OnInitDialog() override;
};

class CRookAsmLoaderApp
{
public:
    // The locale, the settings file of the program's own name (a failure said and passed
    // over), the dialog; the program's exit status.
    int InitInstance();
};

namespace quorintake {
// The name an assembly is stored under: the file name without its folder and extension,
// at most 255 characters.
std::string AssemblyName(const std::string& path);
// The program's icon (icon 128), drawn here.
QIcon ProgramIcon();
}
