// The form's item list ("Список элементов формы"): one row per item that is no label, with
// its pictures, texts, flags and positions; rows moved up and down become the tab order
// when the list closes. And the picture cell that draws one picture of an image list.
#pragma once
#include <ui/CDialog.h>

#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QStyledItemDelegate>

#include <cstdint>
#include <vector>

class CFormEditorModel;
class CFormItemWnd;
class QPushButton;
class QStandardItemModel;
class QTableView;

// A cell that shows picture n of its image list for the number n in the cell (0 and
// numbers past the list show none), drawn square in the cell's corner.
class CGXImageList : public QStyledItemDelegate
{
public:
    // The bitmap of the resource chain cut into pictures `imageWidth` wide, `mask` the
    // transparent colour (0x00BBGGRR); an empty list when there is no such bitmap.
    CGXImageList(QObject* parent, std::uint32_t bitmapId, int imageWidth, std::uint32_t mask);
    ~CGXImageList() override;

    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::vector<QPixmap> m_images;
};

class CFormItemListDlg : public CDialog
{
public:
    CFormItemListDlg(CFormEditorModel* model, QWidget* parent);
    ~CFormItemListDlg() override;

    int DoModal() override;
    QTableView* Grid() const { return m_grid; }
    // The item of a row (from 0).
    CFormItemWnd* RowItem(int row) const;
    // Where the next list of the process opens: the normal rectangle of the last one.
    static QRect LastRect();
    static void ForgetLastRect();

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void OnCancel() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillRow(int row, CFormItemWnd* item);
    void OnUp();
    void OnDown();
    void OnProperties();
    void MoveRows(int first, int last, int by);
    std::vector<int> SelectedRows() const;

    QPushButton* m_propertiesButton = nullptr;
    QPushButton* m_upButton = nullptr;
    QPushButton* m_downButton = nullptr;
    QTableView* m_grid = nullptr;
    QStandardItemModel* m_table = nullptr;
    QSize m_lastSize{350, 174};
    QSize m_minSize{350, 174};
    CFormEditorModel* m_model;
};
