// The file-open dialog of export and backup files: it shows the comment of the file
// selected and refuses a file of the wrong kind.
#pragma once
#include <quillset/CFileDialogEx.h>

class QPlainTextEdit;

class CDlgOpenExportFile : public CFileDialogEx
{
public:
    enum Mode { ExportFiles = 0, BackupFiles = 1 };

    CDlgOpenExportFile(int mode, const char* defaultExt, const char* fileName,
                       const char* filter, QWidget* parent = nullptr);
    ~CDlgOpenExportFile() override;

    // Whether the file selected last opened as a file of the mode.
    bool IsFileValid() const { return m_bValid; }
    QPlainTextEdit* CommentPane() const { return m_comment; }
    // Opens the file as the mode says and shows its comment; false (the comment cleared)
    // when it cannot be opened or is of another kind.
    bool CheckFile(const QString& path);

    void accept() override;

private:
    int m_mode;
    bool m_bValid = false;
    QPlainTextEdit* m_comment = nullptr;
};
