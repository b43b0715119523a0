// The runtime's scanner: one a run, held by the application. It keeps the last picture
// scanned and saves it to a file, a picture table or the clipboard.
#pragma once
#include <scanner/Twain.h>

#include <QImage>

#include <cstdint>
#include <string>

class CDatabaseEx;
class QDialog;
class QWidget;

class CRookTwain : public scanner::CTwain
{
public:
    CRookTwain();
    ~CRookTwain() override;

    // Scans in a modal window showing the progress, with Cancel; true when a picture was
    // taken.
    bool ModalAcquire(QWidget* parent);
    bool IsPicture() const { return !m_picture.isNull(); }
    const QImage& Picture() const { return m_picture; }
    // Writes the picture whole, in the format `format` names (BMP, PNG, JPG …), else the
    // one of the file's extension; 1 saved, 0 not (no such format, no picture, the file
    // not written). "\" in the name separates folders.
    int SaveImage(const char* fileName, const char* format);
    // A new row of the table (x_pics when empty; a table of its columns, its name taken as
    // one name): the picture named `name` in the format `format` (BMP when empty). The
    // row's id; 0 when nothing was stored.
    std::uint32_t SaveToDB(CDatabaseEx& connection, const char* name, const char* format,
                           const char* table);
    // 1 copied, 0 without a picture.
    int CopyToClipboard();
    // The database's or the scanner's last message, for the trace.
    const std::string& LastError() const { return m_lastError; }

protected:
    void OnPicture(const QImage& picture) override;
    void OnScanFailed(bool cancelled, const std::string& message) override;

private:
    QImage m_picture;
    QDialog* m_modal = nullptr;
    bool m_modalTook = false;
    std::string m_lastError;
};
