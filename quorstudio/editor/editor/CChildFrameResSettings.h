// The window of an object editor: the segment list on the left, the editor of the chosen
// segment on the right (one view, or two one above the other), made from a table of
// segment code and object kind that the designer's editors extend. The frame moves the
// content between the views and the record; it never saves.
#pragma once
#include <quorwidgets/IDesignerWindow.h>
#include <shell/ObjectLocator.h>
#include <tabulator/IDesignerWindow.h>
#include <ui/Documents.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CResSettingsDoc;
class CSegmentListView;
class QMdiSubWindow;
class QSplitter;
struct OS_RETURN_DATA;

namespace ui {
class CommandRouter;
}

class CChildFrameResSettings : public CMDIChildWnd,
                               public quorwidgets::IDesignerFrame,
                               public tabulator::IDesignerFrame,
                               public quorstudio::IEditedObject
{
    Q_OBJECT

public:
    // Makes the view of a segment inside `parent`; the view implements ui::ISegmentView.
    using ViewMaker = std::function<QWidget*(CResSettingsDoc& document, QWidget* parent)>;
    struct SegmentViewRow
    {
        ViewMaker upper;
        ViewMaker lower;   // empty for one view
        std::uint32_t menu = 1008;
    };
    // The menu of the segments whose view does not change.
    static constexpr std::uint32_t PlainMenu = 1008;
    static constexpr std::uint32_t FullScreenCommand = 41091;

    // The row for a segment of objects of a kind (0: of every kind without a row of its
    // own); a later row replaces an earlier one.
    static void RegisterSegmentView(int code, std::int32_t kind, SegmentViewRow row);
    // The row that makes the segment's view; null when the view does not change.
    static const SegmentViewRow* FindSegmentView(int code, std::int32_t kind);

    explicit CChildFrameResSettings(CResSettingsDoc& document, QWidget* parent = nullptr);
    ~CChildFrameResSettings() override;

    // The kind's icon, the segment list's width from the profile, the list filled (which
    // shows the segment chosen last). 0 for a kind without an editor.
    int InitForKind(std::int32_t kind, const std::string& name);
    // Maximizes the window when it was maximized when last closed; whether a placement was
    // stored.
    bool RestorePlacement();

    // The segment list chose a segment: the views' content into the record, the views of
    // the new segment made and loaded.
    void SwitchSegment(int code);
    // Selects the segment in the list, which shows it.
    void SelectSegment(int code);
    // Shows the segment of a search hit and the hit in it; 0 when the user declines to
    // search an unsaved object.
    int GoToPlace(const OS_RETURN_DATA& hit) override;
    // The segment protocol to the upper, then the lower view; the last answer.
    int RelayToViews(std::uint32_t code, std::intptr_t data);

    // quorwidgets::IDesignerFrame
    void GetQueryFieldNames(std::vector<std::string>& names) override;
    // tabulator::IDesignerFrame: the help manager, then the object's link read again.
    void EditHelpPage() override;

    // quorstudio::IEditedObject: what the runtime's commands run and ask to save.
    int EditedOpenMode() const override;
    TESObject EditedObject() const override;
    bool SaveModifiedForRun() override;
    void ShowSection(int code) override { SelectSegment(code); }

    CResSettingsDoc& Document() const { return m_document; }
    CSegmentListView* SegmentList() const { return m_segmentList; }
    QWidget* ActiveView() const { return m_activeView; }
    QWidget* LowerView() const { return m_lowerView; }
    QSplitter* OuterSplitter() const { return m_outer; }
    QSplitter* InnerSplitter() const { return m_inner; }
    ui::CommandRouter& Router() const { return *m_router; }
    std::uint32_t MenuResource() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ReplaceViews(const SegmentViewRow& row);
    void AdoptView(QWidget* view);
    void DropViews();
    void SetMenuResource(std::uint32_t menu);
    void RouteToView();
    void ApplyListWidth();

    CResSettingsDoc& m_document;
    QSplitter* m_outer = nullptr;
    QSplitter* m_inner = nullptr;
    CSegmentListView* m_segmentList = nullptr;
    QWidget* m_activeView = nullptr;
    QWidget* m_lowerView = nullptr;
    std::unique_ptr<ui::CommandRouter> m_router;
    std::int32_t m_kind = 0;
    int m_listWidth = 150;
    bool m_shown = false;
};

namespace quorstudio {

// Chains an editor window's router behind the main window's while the window is the
// active one, so that the main window's commands reach it; UnfollowMainWindowRouter takes
// it out when the window goes.
void FollowMainWindowRouter(QMdiSubWindow& frame, ui::CommandRouter& router);
void UnfollowMainWindowRouter(ui::CommandRouter& router);

}
