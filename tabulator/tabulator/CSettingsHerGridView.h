// The hierarchical settings grid: topic bands (an expander and a caption) each over its
// line grid, in a scrolling area. Topics and their lines are numbered from 1 in the order
// they were added; calls on a topic that was never created change nothing.
#pragma once
#include <tabulator/CSettingsHerGridChildWnd.h>

#include <QScrollArea>

#include <memory>
#include <string>
#include <vector>

class CDocument;
class MvcTransactionModel;

namespace ui {
class CommandRouter;
}

namespace tabulator {

class CSettingsHerGridView : public QScrollArea
{
    Q_OBJECT

public:
    ~CSettingsHerGridView() override;

    virtual void OnInitialUpdate();

    // A new topic: its number.
    int AddLineHeader(const char* text, int);
    // The line operations of a topic's grid: the line's number in the topic, 0 for a topic
    // that was never created.
    int AddLineHeader(int topic, const char* text);
    int AddTextLine(int topic, const char* caption, const char* value, int readOnly);
    int AddTextLineLimit(int topic, const char* caption, const char* value, int readOnly,
                         int maxLength);
    int AddMaskTextLine(int topic, const char* caption, const char* mask, const char* value,
                        int readOnly);
    int AddNumberLine(int topic, const char* caption, int number, int readOnly);
    int AddCheckBoxLine(int topic, const char* text, int state, int readOnly);
    int AddCheckBoxSubline(int topic, int line, int column, const char* text, int value,
                           int readOnly);
    int AddEditBrowserLine(int topic, const char* caption, const char* value, int kind);
    int AddBrowserLine(int topic, const char* caption, const char* value, int kind);
    int AddEditBrowserLargeLine(int topic, const char* caption, const char* value, int kind);
    int AddObjectsList(int topic, const char* caption, const std::vector<std::string>* names,
                       const std::vector<std::string>* ids, const char* value);
    int AddObjectsRadioList(int topic, const std::vector<std::string>& items, int selected);

    // "" / 0 / -1 / false for a topic without a line grid.
    std::string GetTextLineValue(int topic, int line) const;
    int GetCheckBoxValue(int topic, int line, int column) const;
    int GetObjectsListInfo(int topic, int line, int column, std::string& value,
                           std::string& id) const;
    // Stores the value without painting: it shows at the next paint.
    bool SetTextLineValue(int topic, int line, const std::string& value);
    // The focus to the topic's grid and the line's value cell current, scrolled into view.
    void SetCurrentField(int topic, int line, int);
    // Whether the topic is expanded.
    int IsLineHeaderVisible(int topic) const;
    void SetBorder(int topic, int line, int column, int bottom);
    void SetInterior(int topic, int line, int column, COLORREF color);
    // The caption column's width of every line grid of every view; it takes effect at the
    // next topic or resize.
    void SetTitleWidth(int width);
    static int TitleWidth();

    // Expands or collapses a topic, as its expander does.
    void ShowChildAt(int topic, bool show);
    int GetTopicCount() const;
    // The topic's line grid, or null.
    CSettingsHerGridChildWnd* GetChildAt(int topic) const;
    // The topic's band: the expander and the caption.
    CLineGrid* GetTopicCaption(int topic) const;

    void SetDocument(CDocument* document);
    CDocument* GetDocument() const;
    MvcTransactionModel& UndoModel() const;
    ui::CommandRouter& Router() const;

protected:
    explicit CSettingsHerGridView(QWidget* parent = nullptr);

    // The line grid that has the focus (or holds the window that has it), or null.
    CSettingsHerGridChildWnd* GetActiveChildGrid() const;
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditUndo();
    void OnEditRedo();
    void OnSize(int type, int cx, int cy);
    void resizeEvent(QResizeEvent* event) override;

private:
    CSettingsHerGridChildWnd* TopicGrid(int topic) const;
    void LayoutTopics();

    struct Impl;
    std::unique_ptr<Impl> d;
};

}
