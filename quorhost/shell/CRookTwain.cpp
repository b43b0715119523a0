// The runtime's scanner: the modal scan window, and the picture saved to a file, a picture
// table or the clipboard.
#include "shell/CRookTwain.h"

#include "ShellResources_p.h"

#include <except/CException.h>
#include <folders/Folders.h>
#include <odbc/Odbc.h>
#include <quordata/CDatabaseEx.h>
#include <quorstores/StoredImages.h>
#include <text/Format.h>
#include <ui/QtText.h>

#include <QBuffer>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

namespace {

enum : std::uint32_t { TextScanTitle = 6200, TextScanning = 6201 };

// The format named, else the one of the name's extension; empty when neither says.
QByteArray FormatOf(const std::string& format, const QString& path)
{
    QByteArray named = QByteArray::fromStdString(format).trimmed().toLower();
    if (named.startsWith('.'))
        named.remove(0, 1);
    if (named.isEmpty()) {
        const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (dot > slash + 1)
            named = path.mid(dot + 1).toLower().toLatin1();
    }
    if (named == "jpeg")
        named = "jpg";
    if (named == "tif")
        named = "tiff";
    return QImageWriter::supportedImageFormats().contains(named) ? named : QByteArray();
}

}

CRookTwain::CRookTwain() = default;

CRookTwain::~CRookTwain() = default;

bool CRookTwain::ModalAcquire(QWidget* parent)
{
    m_modalTook = false;
    if (!BeginAcquire(parent))
        return false;
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("scanModal"));
    dialog.setWindowTitle(ui::ToQString(shell::LoadShellString(TextScanTitle)));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(ui::ToQString(text::Format(shell::LoadShellString(TextScanning).c_str(),
                                                        SourceName().c_str())),
                             &dialog);
    layout->addWidget(label);
    auto* progress = new QProgressBar(&dialog);
    progress->setObjectName(QStringLiteral("scanProgress"));
    progress->setMinimumWidth(320);
    progress->setRange(0, 0);
    layout->addWidget(progress);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    // Cancel (the button, Esc, closing) asks the device to stop; the window closes when the
    // scan has ended.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, [this] { CancelAcquire(); });
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &dialog, [this, progress] {
        const std::int64_t expected = BytesExpected();
        if (expected <= 0)
            return;
        progress->setRange(0, 1000);
        progress->setValue(static_cast<int>(std::min<std::int64_t>(BytesRead() * 1000 / expected, 1000)));
    });
    timer.start(100);
    m_modal = &dialog;
    struct Reject : QObject
    {
        CRookTwain* scanner;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() != QEvent::Close)
                return false;
            if (scanner->IsAcquiring()) {
                scanner->CancelAcquire();
                event->ignore();
                return true;
            }
            return false;
        }
    } closing;
    closing.scanner = this;
    dialog.installEventFilter(&closing);
    // A scan that ended before the window came up closes it at once.
    if (!IsAcquiring())
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.done(QDialog::Accepted); });
    dialog.exec();
    m_modal = nullptr;
    return m_modalTook;
}

void CRookTwain::OnPicture(const QImage& picture)
{
    m_picture = picture;
    m_lastError.clear();
    m_modalTook = true;
    if (m_modal)
        m_modal->done(QDialog::Accepted);
}

void CRookTwain::OnScanFailed(bool, const std::string& message)
{
    m_lastError = message;
    if (m_modal)
        m_modal->done(QDialog::Rejected);
}

int CRookTwain::SaveImage(const char* fileName, const char* format)
{
    if (m_picture.isNull() || !fileName || !*fileName)
        return 0;
    const QString path = ui::ToQString(folders::FromWindowsSeparators(fileName));
    const QByteArray kind = FormatOf(format ? format : "", path);
    if (kind.isEmpty())
        return 0;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    QImageWriter writer(&file, kind);
    if (!writer.write(m_picture)) {
        file.cancelWriting();
        return 0;
    }
    return file.commit() ? 1 : 0;
}

std::uint32_t CRookTwain::SaveToDB(CDatabaseEx& connection, const char* name, const char* format,
                                   const char* table)
{
    if (m_picture.isNull())
        return 0;
    QByteArray kind = FormatOf(format && *format ? format : "bmp", QString());
    if (kind.isEmpty())
        return 0;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, kind).write(m_picture))
        return 0;
    const std::string title = name ? name : "";
    const std::string extension = kind.toStdString();
    const std::string target = table && *table
                                   ? odbc::QuoteName(table, odbc::ServerDialect::SqlServer)
                                   : std::string("[dbo].[x_pics]");
    try {
        const std::int32_t id = InsertPictureRow(
            &connection, target, title, title.empty() ? title : title + "." + extension,
            extension, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        return id > 0 ? static_cast<std::uint32_t>(id) : 0;
    } catch (const CException& error) {
        m_lastError = error.GetErrorMessage();
    } catch (const std::exception& error) {
        m_lastError = error.what();
    }
    return 0;
}

int CRookTwain::CopyToClipboard()
{
    if (m_picture.isNull())
        return 0;
    QGuiApplication::clipboard()->setImage(m_picture);
    return 1;
}
