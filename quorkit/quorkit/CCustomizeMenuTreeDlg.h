// The menu customisation: a menu shown as a tree with check boxes before its commands that
// have a picture (their action's icon); OK gives back the cleaned texts of the checked
// commands, in menu order. BuildToolbar makes toolbar buttons of a menu's commands (all, or
// those whose texts a list holds). The template holds the tree as a control of class
// "TreeView", which the library registers.
#pragma once
#include <ui/CDialog.h>

#include <QIcon>

#include <string>
#include <vector>

class CToolBarTrueColor;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CCustomizeMenuTreeDlg : public CDialog
{
public:
    // The menu's top-level entries before `firstPosition` are left out; `chosen` presets
    // the check boxes and is refilled on OK.
    CCustomizeMenuTreeDlg(QWidget* parent, QMenu& menu, std::vector<std::string>& chosen,
                          int firstPosition);
    ~CCustomizeMenuTreeDlg() override;
    // In the library's resources.
    int DoModal() override;

    // Cuts the text at its first tab, line feed or character 4, 5 or 6, then removes its
    // first "&".
    static void ConvertString(std::string& text);
    static bool StringInArray(const std::vector<std::string>* texts, const std::string& text);
    // Replaces (or with `append` adds to) the toolbar's buttons with the menu's commands that
    // have a picture, in menu order; with a list only those whose cleaned text it holds.
    static bool BuildToolbar(QMenu& menu, const std::vector<std::string>* texts,
                             CToolBarTrueColor& toolbar, int firstPosition, bool append);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void resizeEvent(QResizeEvent* event) override;

    void BiuldItemTree();
    void AddItems(QMenu* menu, QTreeWidgetItem* parent);
    // Removes sub-menu nodes left without commands, at any depth.
    void CutOddBranches(QTreeWidgetItem* parent);
    bool StoreItems(QTreeWidgetItem* parent);
    static void AddToolbarItems(int& depth, CToolBarTrueColor& toolbar,
                                const std::vector<std::string>* texts, QMenu* menu,
                                int firstPosition);

    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QTreeWidget* m_tree = nullptr;

private:
    QMenu* m_pMenu;
    int m_nFirstPos;
    std::vector<std::string>* m_pChosen;
    QIcon m_folderPicture;
    int m_nDepth = -1;
};
