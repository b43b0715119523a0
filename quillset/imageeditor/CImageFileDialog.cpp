// The picture file dialog with its preview.
#include "quillset/CImageFileDialog.h"

#include "quillset/PictureFiles.h"

#include <ui/DialogTemplate.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Adds a picture preview to a file dialog. The constructor puts a framed label beside Qt's own
// dialog grid and connects the dialog's signals to OnNewFile, which redraws the label each time.
// OnNewFile takes three kinds of input: null draws a prompt, an empty string leaves the square
// white, and a path is loaded through LoadImageFile and placed by PictureRect.
constexpr int PreviewSide = 160;

// Where the picture goes in the square: its own size centred when it is smaller both
// ways, else scaled along the side it exceeds more.
QRect PictureRect(const QSize& picture, const QRect& square)
{
    if (picture.width() < square.width() && picture.height() < square.height())
        return QRect(square.left() + (square.width() - picture.width()) / 2,
                     square.top() + (square.height() - picture.height()) / 2, picture.width(),
                     picture.height());
    // In a 158 by 158 square, a 400 by 200 picture exceeds by 242 across and 42 down, so the width
    // rules and it becomes 158 by 79; a 200 by 400 one becomes 79 by 158.
    if (picture.width() - square.width() < picture.height() - square.height()) {
        const int width = static_cast<int>(square.height()
                                           * (static_cast<double>(picture.width()) / picture.height()));
        return QRect(square.left() + (square.width() - width) / 2, square.top(), width,
                     square.height());
    }
    const int height = static_cast<int>(square.width()
                                        * (static_cast<double>(picture.height()) / picture.width()));
    return QRect(square.left(), square.top() + (square.height() - height) / 2, square.width(),
                 height);
}

}

CImageFileDialog::CImageFileDialog(bool open, const char* defaultExt, const char* fileName,
                                   const char* filter, QWidget* parent)
    : CFileDialogEx(open, defaultExt, fileName, filter, parent)
{
    // The column needs the grid of Qt's own dialog. Without it no label is made, and OnNewFile
    // returns at its null check.
    if (testOption(QFileDialog::DontUseNativeDialog)) {
        if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
            auto* column = new QVBoxLayout;
            column->addWidget(new QLabel(QStringLiteral(u"Просмотр:"), this));
            m_preview = new QLabel(this);
            m_preview->setFixedSize(PreviewSide, PreviewSide);
            m_preview->setFrameShape(QFrame::Box);
            ui::SetDialogItemId(*m_preview, PreviewId);
            column->addWidget(m_preview);
            column->addStretch();
            // The current column count is the index of the first free column; the preview spans
            // every existing row.
            grid->addLayout(column, 0, grid->columnCount(), grid->rowCount(), 1);
            resize(width() + 100, height());
        }
    }
    // The current entry may also be a folder, which is passed on as an empty name to clear the old
    // picture.
    connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) {
        const std::string name = QFileInfo(path).isFile() ? ui::FromQString(path) : std::string();
        OnNewFile(name.c_str());
    });
    connect(this, &QFileDialog::directoryEntered, this, [this] { OnNewFile(""); });
    // Runs after the label is created, or the prompt would not be drawn.
    OnNewFile(nullptr);
}

CImageFileDialog::~CImageFileDialog() = default;

void CImageFileDialog::OnNewFile(const char* path)
{
    if (!m_preview)
        return;
    QPixmap square(m_preview->size());
    square.fill(Qt::white);
    QPainter painter(&square);
    const QRect area = square.rect().adjusted(1, 1, -1, -1);
    if (!path) {
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
                         ui::ToQString(ui::LoadString(20679)));
    } else if (*path) {
        // A failed load leaves the square white. The isNull check also keeps zero sizes out of the
        // divisions in PictureRect.
        if (const std::unique_ptr<SECImage> picture = LoadImageFile(path);
            picture && !picture->Image().isNull())
            painter.drawImage(PictureRect(picture->Image().size(), area), picture->Image());
    }
    // Painting must end before the pixmap is handed to the label.
    painter.end();
    m_preview->setPixmap(square);
}
