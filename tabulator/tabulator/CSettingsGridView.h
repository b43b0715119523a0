// The flat settings grid: one list of lines, a caption column and a value column. After
// each end of editing it tells the other views of its document which row changed.
#pragma once
#include <tabulator/CSettingsLineGrid.h>

#include <QPointer>

#include <memory>

#include <ui/Documents.h>
class MvcTransactionModel;

namespace tabulator {

class CSettingsGridView : public CSettingsLineGrid
{
    Q_OBJECT

public:
    explicit CSettingsGridView(QWidget* parent = nullptr);
    ~CSettingsGridView() override;

    // The caption column's width of every flat grid; each new grid sets it to 100.
    static int m_nTitleColWidth;

    virtual void OnInitialUpdate();

    void SetDocument(CDocument* document) { m_pDocument = document; }
    CDocument* GetDocument() const { return m_pDocument; }

    int GetNumberLineValue(int row) const;
    // Each sets the value and paints it at once; a check box stores 1 for a non-zero state.
    void SetTextLineValue(int row, const char* text);
    void SetNumberLineValue(int row, int number);
    void SetCheckBoxValue(int row, int column, int state);

    // Every non-zero kind goes to the designer's object chooser.
    void ShowBrowser(int row, int column) override;
    bool OnLButtonDblClkRowCol(int row, int column, Qt::KeyboardModifiers modifiers) override;
    bool OnEndEditing(int row, int column) override;
    // Header lines and read-only lines (static text) can be neither cut nor pasted into.
    bool CutRange(int row, int column) override;
    bool OnPasteFromClipboard(int row, int column) override;

    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();

protected:
    void OnSize(int type, int cx, int cy);
    void resizeEvent(QResizeEvent* event) override;

private:
    bool IsStaticText(int row, int column) const;
    void SetValueWithoutUndo(int row, int column, const std::string& value);

    QPointer<CDocument> m_pDocument;
    std::unique_ptr<MvcTransactionModel> m_undo;
    bool m_initialised = false;
};

}
