// Builds the splitter tree of a resizable dialog from its placeholder controls, whose
// texts name a splitter: "Splitter.V.<id>.<parent id>" for a vertical bar,
// "Splitter.H.<id>.<parent id>" for a horizontal one, parent id 0 for the root. A
// placeholder lies on the first or second side of its parent by where it starts against
// the parent's placeholder; its own rectangle becomes the bar.
#pragma once
#include "quorcore/CSList.h"
#include "quorcore/CSplitter.h"

#include <QPoint>
#include <QPointer>
#include <QRect>

#include <memory>
#include <string_view>

class QWidget;

class TSplitterItem : public TListItem
{
public:
    ~TSplitterItem() override;
    QPointer<QWidget> window;
    int id = 0;
    int parent = 0;
    bool vertical = false;
    QRect rect;   // in the dialog's client coordinates
};

class CSplitterBuilder : public CSList
{
public:
    // Bar positions are measured from (x, y) of the dialog's client area.
    CSplitterBuilder(QWidget* dialog, int x, int y);
    ~CSplitterBuilder() override;

    // Collects the placeholders among all the dialog's descendants and builds the tree
    // from the root placeholder, whose windows it deletes; null when there is no root.
    // Placeholders no splitter claims keep their windows.
    std::unique_ptr<CSplitter> Build();

    // Parses a placeholder text: "Splitter", ".", V or H, ".", the id in decimal digits up
    // to the next "." or the end, then the parent id in digits to the end (an empty
    // number reads as 0). False for any other text.
    static bool GetInfo(std::string_view text, bool& vertical, int& id, int& parent);

private:
    void EnumChildCtrls();
    TSplitterItem* FindChild(const TSplitterItem* parentItem, EPanelPos side) const;
    std::unique_ptr<CSplitter> CreateSplitter(CSplitter* parentSplitter,
                                              const TSplitterItem* parentItem, EPanelPos side);

    QWidget* m_dialog;
    QPoint m_origin;
};
