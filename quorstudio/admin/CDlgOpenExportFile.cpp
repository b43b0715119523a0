// The open dialog of export and backup files with the selected file's comment beside the
// list.
#include "admin/CDlgOpenExportFile.h"
#include "admin/CExportFile.h"

#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>

// Extends the file dialog with a read-only box that shows the comment stored in the highlighted
// file. Each change of the current path runs CheckFile, which opens the file in the format chosen
// by m_mode and records the outcome in m_bValid; accept runs it again and refuses a file that does
// not open.
CDlgOpenExportFile::CDlgOpenExportFile(int mode, const char* defaultExt, const char* fileName,
                                       const char* filter, QWidget* parent)
    : CFileDialogEx(true, defaultExt, fileName, filter, parent), m_mode(mode)
{
    m_comment = new QPlainTextEdit(this);
    m_comment->setObjectName(QStringLiteral("comment"));
    m_comment->setReadOnly(true);
    m_comment->setMaximumHeight(90);
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        const int row = grid->rowCount();
        // The row count is the first free row. With three columns the comment box starts at column
        // 1 and spans two.
        grid->addWidget(new QLabel(QStringLiteral("Комментарий:"), this), row, 0);
        grid->addWidget(m_comment, row, 1, 1, grid->columnCount() - 1);
    }
    connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) {
        if (QFileInfo(path).isFile())
            CheckFile(path);
        else {
            m_bValid = false;
            m_comment->clear();
        }
    });
}

CDlgOpenExportFile::~CDlgOpenExportFile() = default;

bool CDlgOpenExportFile::CheckFile(const QString& path)
{
    std::string comment;
    try {
        if (m_mode == BackupFiles) {
            CBackupFile file;
            file.Open(ui::FromQString(path), &comment);
        } else {
            CExportFile file;
            file.Open(ui::FromQString(path), &comment);
        }
        m_bValid = true;
        // Reached only when Open succeeded; a Failure clears the box instead, so a comment of the
        // previous file never stays beside a bad one.
        m_comment->setPlainText(ui::ToDisplayText(comment));
    } catch (const CExportFile::Failure&) {
        m_bValid = false;
        m_comment->clear();
    }
    return m_bValid;
}

void CDlgOpenExportFile::accept()
{
    const QStringList chosen = selectedFiles();
    // A folder typed or chosen is entered as the file dialog enters it.
    if (chosen.isEmpty() || !QFileInfo(chosen.front()).isFile()) {
        CFileDialogEx::accept();
        return;
    }
    // Checked afresh, since a typed name need not have gone through currentChanged.
    if (!CheckFile(chosen.front())) {
        ui::MessageBox(this, "Ошибка! Выбран неверный формат файла!", nullptr, MB_ICONERROR);
        return;
    }
    CFileDialogEx::accept();
}
