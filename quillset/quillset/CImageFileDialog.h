// The picture file dialog: the library's file dialog with a preview square beside it that
// shows the picture of the file under the cursor.
#pragma once
#include <quillset/CFileDialogEx.h>

class QLabel;

class CImageFileDialog : public CFileDialogEx
{
    Q_OBJECT
public:
    static constexpr int PreviewId = 10101;

    CImageFileDialog(bool open, const char* defaultExt, const char* fileName, const char* filter,
                     QWidget* parent = nullptr);
    ~CImageFileDialog() override;

    // Shows the picture of `path` in the preview: fitted when larger than the square,
    // centred at its size otherwise; white for a file nothing reads; without a path, the
    // "no preview" text.
    void OnNewFile(const char* path);
    QLabel* Preview() const { return m_preview; }

private:
    QLabel* m_preview = nullptr;
};
