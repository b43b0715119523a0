// The window of the extra-segment editor: a two-item segment list on the left (the
// properties and the code) and, on the right, the settings grid or the code view; the
// code view; the settings grid of the segment's identity, history and comment.
#pragma once
#include <editor/CodeEditorViews.h>
#include <shell/ObjectLocator.h>
#include <tabulator/CSettingsHerGridView.h>
#include <ui/Documents.h>
#include <ui/SegmentView.h>

#include <cstdint>
#include <memory>
#include <string>

class CExSegmentDocument;
class CSegmentListView;
class QSplitter;
struct OS_RETURN_DATA;

namespace ui {
class CommandRouter;
}

// The segment's code.
class CExSegmentView : public CSimpleCodeEditorView
{
public:
    explicit CExSegmentView(CExSegmentDocument& document, QWidget* parent = nullptr);

    // Load (1), store (2; the editor's mark cleared when the text can be stored), show a
    // hit (3), modified (6).
    int OnEditorNotify(std::uint32_t code, std::intptr_t data) override;

private:
    CExSegmentDocument& m_document;
};

// The segment's identity and history, read-only, and its comment.
class CExtSegmentSettingsView : public tabulator::CSettingsHerGridView, public ui::ISegmentView
{
    Q_OBJECT

public:
    explicit CExtSegmentSettingsView(CExSegmentDocument& document, QWidget* parent = nullptr);

    // Load (1) builds the grid, store (2) takes the comment; always 0.
    int OnEditorNotify(std::uint32_t code, std::intptr_t data) override;
    int CommentTopic() const { return m_commentTopic; }

private:
    void Build();

    CExSegmentDocument& m_document;
    int m_commentTopic = 0;
};

class CExSegmentChildFrame : public CMDIChildWnd, public quorstudio::IEditedObject
{
    Q_OBJECT

public:
    static constexpr std::uint32_t FullScreenCommand = 41091;
    static constexpr int CodeSegment = 2;
    static constexpr int PropertiesSegment = 33;

    explicit CExSegmentChildFrame(CExSegmentDocument& document, QWidget* parent = nullptr);
    ~CExSegmentChildFrame() override;

    // The icon, the list's width from the profile, the list filled and the remembered
    // segment shown. 1.
    int InitFrame();
    void RestoreWindowPlacement();
    void SaveWindowPlacement();

    // The segment list chose a segment (1324): the view's content into the document, the
    // view of the segment made and loaded. 1.
    int SwitchSegment(int code);
    // Selects the segment in the list, which shows it (1033).
    void SelectSegment(int code);
    // Shows a search hit in the code view (1035); 0 when the user declines to search an
    // unsaved segment.
    int GoToPlace(const OS_RETURN_DATA& hit) override;

    // quorstudio::IEditedObject
    int EditedOpenMode() const override;
    TESObject EditedObject() const override;
    bool SaveModifiedForRun() override;
    void ShowSection(int code) override { SelectSegment(code); }

    CExSegmentDocument& Document() const { return m_document; }
    CSegmentListView* SegmentList() const { return m_segmentList; }
    QWidget* RightView() const { return m_rightView; }
    QSplitter* Splitter() const { return m_splitter; }
    ui::CommandRouter& Router() const { return *m_router; }
    std::uint32_t MenuResource() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyListWidth();
    template <class View>
    void ReplaceSegmentView();
    int Relay(std::uint32_t code, std::intptr_t data);
    void SetMenuResource(std::uint32_t menu);

    CExSegmentDocument& m_document;
    QSplitter* m_splitter = nullptr;
    CSegmentListView* m_segmentList = nullptr;
    QWidget* m_rightView = nullptr;
    std::unique_ptr<ui::CommandRouter> m_router;
    int m_listWidth = 150;
    bool m_shown = false;
};

namespace admin {

// Opens the extra segment in its editor window in the document kind (7, 8, 9, 13), or
// activates the window that shows it; null when it could not be opened (the reason has
// been shown where there is one). `archiveId` names the archive row, `connect` the other
// database.
CExSegmentDocument* OpenExtSegmentEditor(const TESObject& key, int kind, int archiveId = 0,
                                         const std::string& connect = {});

}
