// The drag-out list box on Qt's drag and drop and clipboard.
#include "quorkit/COutDragListBox.h"

#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

// Lets the user take the selected item's text out of the list, by dragging it beyond the viewport
// or with the copy key. Both ways read it through SelectedText, which relies on the single
// selection set in the constructor.
COutDragListBox::COutDragListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

COutDragListBox::~COutDragListBox() = default;

QString COutDragListBox::SelectedText() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->text();
}

void COutDragListBox::mouseMoveEvent(QMouseEvent* event)
{
    // While the pointer stays inside the viewport, a move with the button held is left to the
    // list's own handling.
    if ((event->buttons() & Qt::LeftButton)
        && !viewport()->rect().contains(event->position().toPoint()) && count() > 0
        && !selectedItems().isEmpty()) {
        auto* data = new QMimeData;
        data->setText(SelectedText());
        auto* drag = new QDrag(this);   // Qt deletes it when the drag is over
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }
    QListWidget::mouseMoveEvent(event);
}

void COutDragListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        if (OnUpdateEditCopy())
            OnEditCopy();
        // The copy key is used up even when nothing could be copied.
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void COutDragListBox::OnEditCopy()
{
    if (count() == 0)
        return;
    // With no selection the clipboard keeps what it had.
    const QString text = SelectedText();
    if (text.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(text);
}

bool COutDragListBox::OnUpdateEditCopy() const
{
    return count() > 0;
}
