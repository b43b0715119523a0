// The list of the document windows open in the main window's multiple-document area: one
// is brought to the front, or several are closed at once. Its template holds the list as a
// control of class "ListBox", which the library registers.
#pragma once
#include <ui/CDialog.h>

#include <QMdiSubWindow>
#include <QPointer>

#include <vector>

class QListWidget;
class QListWidgetItem;
class QMdiSubWindow;
class QMdiArea;
class QPushButton;

class CListOfWindowDlg : public CDialog
{
public:
    explicit CListOfWindowDlg(QWidget* parent = nullptr);
    ~CListOfWindowDlg() override;
    // In the library's resources.
    int DoModal() override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCommand(int id) override;

    void OnActivate();
    void OnCloseWindows();
    void OnSelchangeListWindow();
    void OnDblclkListWindow();

    QListWidget* m_listWindow = nullptr;
    QPushButton* m_btnClose = nullptr;
    QPushButton* m_btnActivate = nullptr;

private:
    // The main window's document area, or null when it has none.
    static QMdiArea* DocumentArea();
    QMdiSubWindow* WindowOf(const QListWidgetItem* line) const;

    std::vector<QPointer<QMdiSubWindow>> m_windows;
};
