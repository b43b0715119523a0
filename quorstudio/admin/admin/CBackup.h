// Backup and restore of the six tables of functional groups, users, extra segments and
// substitution objects through a backup file, with its dialogs.
#pragma once
#include "admin/CExportFile.h"

#include <ui/CDialog.h>

#include <memory>
#include <string>

class CDatabase;
class CDlgProgress;
class CResourceManager;
class QPlainTextEdit;

// The backup dialog: the comment and the file.
class CDlgBackup : public CDialog
{
public:
    explicit CDlgBackup(QWidget* parent = nullptr);
    ~CDlgBackup() override;

    // The documents folder's "Amberline Systems Inc." with "OSBackup.bac".
    static std::string DefaultPath();

    std::string m_strComment;
    std::string m_strFile;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id) override;

private:
    void UpdateOk();

    QPlainTextEdit* m_comment = nullptr;
};

class CBackup
{
public:
    explicit CBackup(QWidget* parent);
    ~CBackup();
    CBackup(const CBackup&) = delete;
    CBackup& operator=(const CBackup&) = delete;

    // Asks for the file and the comment, writes the file whole and shows the outcome; false
    // without a message when the dialog was cancelled.
    bool DoBackup();
    // Asks for a backup file and replaces the six tables from it in one transaction, the
    // checksums recomputed inside it; false without a message when cancelled.
    bool DoRestore();

    // The two runs without their first dialog, on the connection and resource manager
    // given (the designer's when null).
    bool Backup(const std::string& path, const std::string& comment,
                CDatabase* database = nullptr);
    bool Restore(const std::string& path, CDatabase* database = nullptr,
                 CResourceManager* manager = nullptr);

private:
    void StartProgress(const char* caption);
    void EndProgress();
    bool ShowOutcome(bool success, const char* caption);

    QWidget* m_pParentWnd;
    std::unique_ptr<CDlgProgress> m_pProgress;
    CBackupFile m_file;
};
