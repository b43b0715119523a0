// The line grid under one topic of the hierarchical settings grid.
#pragma once
#include <tabulator/CSettingsLineGrid.h>

#include <QPointer>

#include <ui/Documents.h>

namespace tabulator {

class CSettingsHerGridChildWnd : public CSettingsLineGrid
{
    Q_OBJECT

public:
    explicit CSettingsHerGridChildWnd(QWidget* parent = nullptr);
    ~CSettingsHerGridChildWnd() override;

    // Two columns, the cell controls registered, the commands on the grid's router.
    virtual void OnInitialUpdate();

    void SetDocument(CDocument* document) { m_pDocument = document; }
    CDocument* GetDocument() const { return m_pDocument; }

    // Kind 6 edits the text in the large text editor, kind 8 asks the frame for the help
    // page, other kinds ask the designer to choose an object.
    void ShowBrowser(int line, int column) override;
    // With Shift or Ctrl the cell's object is opened; otherwise the browse action.
    bool OnLButtonDblClkRowCol(int row, int column, Qt::KeyboardModifiers modifiers) override;
    // Command 3010: opens the current cell's object (kind 6: its text).
    void OnEditObject();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ShowLargeText(int line, int column);

    QPointer<CDocument> m_pDocument;
};

}
