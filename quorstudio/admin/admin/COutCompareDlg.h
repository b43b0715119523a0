// The comparison page of the designer's output window: the compared object of the current
// database on the left, its counterparts on the right, each with its compared sections
// below it; rows open their object, are deleted, copied, found, and show the modules of
// their object.
#pragma once
#include <stockroom/CompareObjects.h>

#include <QIcon>
#include <QMetaType>
#include <QWidget>

#include <string>
#include <vector>

class CFindObjectsDlg;
class QTreeWidget;
class QTreeWidgetItem;
class QSplitter;

namespace admin {

// What a tree row stands for: the index of its difference record (-1: an object row of the
// extra-segment mode, which stands for no record) and the index of its section (-1: the
// record's own row).
struct CompareRowData
{
    int record = -1;
    int section = -1;
};

class COutCompareDlg : public QWidget
{
public:
    static constexpr std::uint32_t CmdOpen = 42048;
    static constexpr std::uint32_t CmdDelete = 42049;
    static constexpr std::uint32_t CmdDeleteAll = 41103;
    static constexpr std::uint32_t CmdModules = 42066;
    static constexpr std::uint32_t CmdFind = 3961;
    static constexpr std::uint32_t CmdFindNext = 41055;
    static constexpr std::uint32_t CmdCopy = 57634;

    // A row's picture: its index in the pane's strip (bitmap 1048).
    static constexpr int PictureRole = Qt::UserRole + 1;

    explicit COutCompareDlg(QWidget* parent = nullptr);
    ~COutCompareDlg() override;

    // Keeps a copy of the request and fills both trees from it, the main window showing the
    // progress ("Формирование :", a step for each record's row).
    void Fill(const CQueryObjectCompare& query);
    // The picture of a row that starts from `start`: the error's for a failed comparison,
    // on the right tree the start's difference picture (20 on) for a record that differs.
    static int PictureOf(int start, int state, bool right);
    const CQueryObjectCompare& Query() const { return m_query; }
    QTreeWidget& Left() const { return *m_left; }
    QTreeWidget& Right() const { return *m_right; }
    QSplitter& Splitter() const { return *m_splitter; }
    static CompareRowData RowData(const QTreeWidgetItem* item);

    // The commands on the tree that was last focused (the command target).
    void SetTarget(QTreeWidget* tree) { m_target = tree; }
    bool CanOpen() const;
    // The object in its editor, at the selected section row's section (the properties for
    // the object's own row).
    void OnOpen();
    bool CanDelete() const;
    void OnDelete();
    void OnDeleteAll();
    bool CanCopy() const;
    void OnCopy();
    bool CanFind() const;
    // The find dialog of the process, preset with the selected counterpart's name and the
    // kind; the one open already is brought forward.
    void OnFind();
    CFindObjectsDlg* FindDialog() const;
    void OnFindNext();
    // Walks the right tree's object rows after the selected one; a whole-name search
    // matches the name ignoring case, another one a part of it. Asks once whether to
    // start again from the top. True when a row was selected.
    bool Search(const std::string& text, int kind, bool wholeName);
    bool CanShowModules() const;
    void OnModules();

protected:
    // The find dialog's message: its Find searches the right tree, its Exit closes it.
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // The pane's keys on either tree: Enter, Del, Ctrl+Del, Ctrl+C, Ctrl+Ins, Ctrl+F, F3.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void FillTree(QTreeWidget& tree, bool right);
    void AddRecordRow(QTreeWidget& tree, QTreeWidgetItem* parent, bool right, int record);
    QTreeWidgetItem* SelectedRecordRow(const QTreeWidget& tree) const;
    // The section code of the selected row; the properties' for a record's own row.
    int SelectedSection(const QTreeWidget& tree) const;
    void SetPicture(QTreeWidgetItem& item, int picture) const;
    const TObjectFullData* SideObject(bool right, int record) const;
    std::string SideName(bool right, int record) const;
    bool FindFrom(int start, const std::string& text, int kind, bool wholeName);

    CQueryObjectCompare m_query;
    std::vector<QIcon> m_pictures;
    QSplitter* m_splitter;
    QTreeWidget* m_left;
    QTreeWidget* m_right;
    QTreeWidget* m_target = nullptr;
    std::string m_lastText;
    int m_lastKind = 0;
    bool m_lastWhole = false;
};

// The designer's one comparison page: the one in the output window when the main frame
// made it, else one of its own.
COutCompareDlg& CompareOutputPane();

}

Q_DECLARE_METATYPE(admin::CompareRowData)
