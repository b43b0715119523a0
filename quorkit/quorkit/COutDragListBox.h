// A list box whose selected line can be dragged out of it as text, or copied.
#pragma once
#include <QListWidget>

class COutDragListBox : public QListWidget
{
public:
    explicit COutDragListBox(QWidget* parent = nullptr);
    ~COutDragListBox() override;

    // Copies the selected line's text to the clipboard (nothing without a selected,
    // non-empty line).
    void OnEditCopy();
    // Whether the copy command is enabled: the list has lines.
    bool OnUpdateEditCopy() const;

protected:
    // With the left button down, leaving the list starts a drag of the selected line.
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString SelectedText() const;
};
