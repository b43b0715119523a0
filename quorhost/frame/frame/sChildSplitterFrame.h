// The child frame of browser windows: its client is a splitter of at most two columns
// (the browser's view first), its toolbar the browser's (139) and its menu toolbar the one
// the script's _TOOLBAR names.
#pragma once
#include <frame/CChildFrame.h>

#include <QPointer>

class sMDISplitter;

class sChildSplitterFrame : public CChildFrame
{
public:
    explicit sChildSplitterFrame(QWidget* parent = nullptr);

    // The child frame's own creation, then the toolbar (not in terminal mode) and the
    // menu toolbar.
    bool OnCreate() override;
    // The view goes into the splitter's first column and becomes the active view; a
    // second view the second column. A third is refused.
    bool AddView(QWidget* view);
    sMDISplitter* Splitter() const { return m_splitter; }

private:
    QPointer<sMDISplitter> m_splitter;
};
