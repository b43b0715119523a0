// The deferred actions dialog: every row of [xDeferredAction], done ones marked; OK runs
// the pending ones in order and stays open with their protocol in the output window.
#pragma once
#include <ui/CDialog.h>

#include <memory>

class CDeferredActions;
class CRookDesignerApp;
class QTreeWidget;
class QTreeWidgetItem;
struct CDeferredAction;

class CDeferredActionDlg : public CDialog
{
public:
    // The list is read here: a database error raises CDBException, a closed connection
    // CInvalidArgException.
    CDeferredActionDlg(CRookDesignerApp& app, QWidget* parent = nullptr);
    ~CDeferredActionDlg() override;

    int DoModal() override;

    QTreeWidget* List() const { return m_list; }
    // 1 for a row of a done action, 2 for a pending one.
    static int ItemState(const QTreeWidgetItem& item);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void SetItemState(QTreeWidgetItem& item, int state);
    CDeferredAction* ActionOf(const QTreeWidgetItem& item) const;
    void EnableRun();

    CRookDesignerApp& m_app;
    std::unique_ptr<CDeferredActions> m_actions;
    QTreeWidget* m_list = nullptr;
};
