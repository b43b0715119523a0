// The tab control that carries one page dialog inside its frame: the tabs and the frame
// are the control's, the page is a dialog its owner makes, places over the frame's inside
// (GetPageRect) and owns. The page is composed above whatever the control paints, in one
// picture, so the control need leave nothing out of its painting for the page not to
// flicker.
#pragma once
#include <ui/CDialog.h>

#include <QPointer>
#include <QTabWidget>

class CTab : public QTabWidget
{
public:
    explicit CTab(QWidget* parent = nullptr);
    ~CTab() override;

    // The page shown inside the tabs; null: none.
    void SetChildDialog(CDialog* page);
    CDialog* GetChildDialog() const { return m_page.data(); }

    // The tab control's items (code page 1251 texts); the index of the new tab.
    int InsertItem(int index, const char* text);
    int GetItemCount() const { return count(); }
    int GetCurSel() const { return currentIndex(); }
    // The previous selection, or -1 (and no change) for an index outside the tabs.
    int SetCurSel(int index);
    void DeleteAllItems();
    // The inside of the frame, where the page goes, in the coordinates of the control's
    // parent.
    QRect GetPageRect() const;

private:
    QPointer<CDialog> m_page;
};
