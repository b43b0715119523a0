// The dialogs of the object graphs: the graph building dialog, the object window (one
// shared modeless window follows the graph views' selection), the browse edit with an
// icon, and the control under the mouse that the hint panes of the designer's dialogs
// describe.
#pragma once
#include <quorcore/CBrowserEdit.h>
#include <stockroom/TObject.h>

#include <QDialog>
#include <QPixmap>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;

// The id of the first visible child of `dialog`, top of the Z order first, whose window
// holds the screen point and whose id is not -1; the walk stops at the first hidden child.
// 0 for no dialog and no hit.
int ChildCtrlIdFromPoint(const QPoint& screenPoint, const QWidget* dialog);

// A read-only browse edit with an icon inside its left edge.
class CBrowserEditEx : public CBrowserEdit
{
public:
    explicit CBrowserEditEx(QWidget* parent = nullptr);
    ~CBrowserEditEx() override;

    // Binds the images (not owned) and the dialog's browse button `buttonId`; 0 when the
    // edit has no parent, there are no images or the button cannot be bound, else 1.
    int Init(int buttonId, const std::vector<QPixmap>* images);
    // Shows image `index` of the bound images.
    void SetIcon(int index);
    QLabel* IconLabel() const { return m_icon; }

protected:
    // A layout sizes the edit after Init: the icon stays centred in its height.
    void resizeEvent(QResizeEvent* event) override;

private:
    const std::vector<QPixmap>* m_images = nullptr;
    QLabel* m_icon = nullptr;
};

// The pictures of the object kinds (26 by 16, overlays 1 to 3 at 39 to 41), and the
// 16 by 16 pictures of the search and segment dialogs.
const std::vector<QPixmap>& GraphKindPictures();
const std::vector<QPixmap>& SmallKindPictures();

// Describes one node of a graph: the object row and its extra segments.
class CGraphObjAboutDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CGraphObjAboutDlg(QWidget* parent = nullptr,
                               const TObjectGraph* node = nullptr);
    ~CGraphObjAboutDlg() override;

    // Both lists refilled from the node; emptied for none.
    void ShowNode(const TObjectGraph* node);
    QTreeWidget& Objects() const { return *m_objects; }
    QTreeWidget& Segments() const { return *m_segments; }
    QPushButton& EditObjectButton() const { return *m_editObject; }
    QPushButton& EditSegmentButton() const { return *m_editSegment; }
    QLabel& Pane() const { return *m_pane; }
    // The pane's text for the control under the mouse, as the timer shows it.
    void UpdatePane();
    const std::optional<TObjectGraph>& Node() const { return m_node; }

    // The window the graph views share, from the first view to the last; made on first
    // use with the designer's main window as parent.
    static CGraphObjAboutDlg* Shared();
    // The shared window once made; null before the first use.
    static CGraphObjAboutDlg* SharedIfMade();
    static void AddSharedUser();
    static void RemoveSharedUser();

private:
    std::optional<TObjectGraph> m_node;
    QTreeWidget* m_objects;
    QTreeWidget* m_segments;
    QPushButton* m_editObject;
    QPushButton* m_editSegment;
    QLabel* m_pane;
    QTimer* m_timer;
};

// Where the user lists the objects to draw and chooses the graph kinds.
class CGraphTypeDlg : public QDialog
{
    Q_OBJECT

public:
    enum : std::uint32_t { CallGraph = 1, DependsGraph = 2, ReverseCallGraph = 4 };

    // `objects` holds the preselected objects, and the chosen ones after OK.
    CGraphTypeDlg(QWidget* parent, TObjectArray& objects);
    ~CGraphTypeDlg() override;

    // A row for the object, just before the row that was last until now.
    void AddRow(const TObject& object);
    void RemoveSelectedRows();
    // "< SQL запрос": a row for each object of the object-list query.
    void OnQuery();
    // "...": the database user chosen into the user edit, with its row's picture.
    void OnChooseUser();
    void OnOK();
    // OK's, the user edit's and "> Удалить"'s states.
    void UpdateControls();

    std::uint32_t m_graphKinds = 0;
    std::uint32_t m_offeredKinds = 7;
    std::string m_userName;
    bool m_withSubstitutions = false;

    QTreeWidget& List() const { return *m_list; }
    QCheckBox& KindBox(std::uint32_t kind) const;
    QCheckBox& SubstitutionBox() const { return *m_substitutions; }
    CBrowserEditEx& UserEdit() const { return *m_user; }
    QPushButton& OkButton() const { return *m_ok; }
    QPushButton& AddButton() const { return *m_add; }
    QPushButton& RemoveButton() const { return *m_remove; }
    QPushButton& QueryButton() const { return *m_query; }
    QPushButton& UserButton() const { return *m_browseUser; }
    QLabel& CountPane() const { return *m_countPane; }

private:
    void OnAdd();

    TObjectArray& m_objects;
    QTreeWidget* m_list;
    QCheckBox* m_depends;
    QCheckBox* m_calls;
    QCheckBox* m_reverse;
    QCheckBox* m_substitutions;
    CBrowserEditEx* m_user;
    QPushButton* m_browseUser;
    QPushButton* m_add;
    QPushButton* m_remove;
    QPushButton* m_query;
    QPushButton* m_ok;
    QLabel* m_countPane;
    QLabel* m_hintPane;
};
