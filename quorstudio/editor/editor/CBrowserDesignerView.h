// The list form designer of a browser: the list of its columns above the settings grid of
// the focused column, both views of the object's document.
#pragma once
#include <ui/Documents.h>
#include <ui/SegmentView.h>

#include <QSplitter>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BRBrowserForm;
class CResSettingsDoc;
struct RIBColForm;

namespace tabulator {
class CSettingsGridView;
}
namespace ui {
class CommandRouter;
struct Accelerator;
}

// The columns of the browser, one row each: its number with a picture (hidden or shown),
// its title and the query's field at its place.
class CBrowserDesignerListWnd : public QTreeWidget
{
    Q_OBJECT

public:
    enum : std::uint32_t { Accelerators = 1169, Pictures = 1043 };
    enum Column { NumberColumn = 0, TitleColumn = 1, FieldColumn = 2 };

    CBrowserDesignerListWnd(CResSettingsDoc& document, QWidget* parent = nullptr);
    ~CBrowserDesignerListWnd() override;

    void SetGrid(tabulator::CSettingsGridView* grid) { m_pGrid = grid; }
    std::vector<std::string> m_fieldNames;
    // Storing the grid into the column of a row that loses the focus; off while rows move.
    bool m_storeOnFocusLoss = true;

    // The row's texts and picture from its column.
    void RedrawRow(int index);
    void FillRows();
    int FocusedRow() const;
    void FocusRow(int index);
    // 1 hidden column, 2 shown; the picture of the row.
    int PictureOf(int index) const;
    // The command the key table gives the key; 0 for none.
    std::uint32_t KeyCommand(const QKeyEvent& event) const;
    // Whether the view's router ran the key's command.
    std::function<bool(std::uint32_t)> onCommandKey;
    std::function<void(int previous, int current)> onFocusMoved;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    BRBrowserForm* Form() const;

    CResSettingsDoc& m_document;
    tabulator::CSettingsGridView* m_pGrid = nullptr;
    std::vector<ui::Accelerator> m_keys;
    QIcon m_shown;
    QIcon m_hidden;
};

class CBrowserDesignerView : public QSplitter, public ui::ISegmentView, public ui::IDocumentView
{
    Q_OBJECT

public:
    enum : std::uint32_t {
        ReloadFieldsCommand = 41140,
        BuildFromQueryCommand = 41141,
        MoveDownCommand = 41160,
        MoveUpCommand = 41161,
        DeleteColumnCommand = 41162,
        AddColumnCommand = 41050,
        ContextMenu = 1168,
        FrameMenu = 1108,
    };
    // Grid rows of a column.
    enum : int { TitleRow = 2, WidthRow = 3, FirstOptionRow = 5, OptionCount = 8 };
    static constexpr const char* ProfileSection = "CBrowserDesignerView";
    static constexpr const char* SplitterKey = "SplitterHeight";

    CBrowserDesignerView(CResSettingsDoc& document, QWidget* parent = nullptr);
    ~CBrowserDesignerView() override;

    // Load (1) restores the splitter and fills the rows, store (2) writes the grid into the
    // focused column, a hit (3) focuses the hit's column; always 0.
    int OnEditorNotify(std::uint32_t code, std::intptr_t data) override;
    // The grid's end of editing in the title row shows the title in the list at once.
    void OnUpdate(QWidget* sender, std::intptr_t hint, QObject* hintObject) override;

    CBrowserDesignerListWnd& List() const { return *m_list; }
    tabulator::CSettingsGridView& Grid() const { return *m_grid; }
    ui::CommandRouter& Router() const { return *m_router; }

    void ReloadFields(bool rebuildColumns);
    void AddColumn();
    void DeleteColumn();
    void MoveColumn(int step);
    // The column's title, width and options into the grid, and back.
    void ShowColumn(int index);
    void StoreColumn(int index);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    BRBrowserForm* Form() const;
    void BuildGrid();
    void RestoreSplitter();
    void SaveSplitter();

    CResSettingsDoc& m_document;
    CBrowserDesignerListWnd* m_list;
    tabulator::CSettingsGridView* m_grid;
    std::unique_ptr<ui::CommandRouter> m_router;
};
