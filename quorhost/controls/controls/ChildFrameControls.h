// The controls a child frame uses, as the program registers them with the frame and the
// application: the child status bar, and the window list's tab strip in the main frame's
// status bar, which the documents add themselves to.
#pragma once
#include "controls/sChildStatusBar.h"
#include "controls/sTabButton.h"

#include <frame/ChildFrameControls.h>
#include <shell/CLaunchpadApp.h>

#include <QPointer>



namespace controls {

class ChildStatusBar : public sChildStatusBar, public CChildStatusBarPort
{
    Q_OBJECT

public:
    explicit ChildStatusBar(QWidget* parent = nullptr);

    QWidget* Window() override { return this; }
    void RebuildStatusLine(const std::string& description, std::uint32_t mask,
                           QWidget* standardTarget, QWidget* menuTarget) override;
    void ShowButton(bool show) override { sChildStatusBar::ShowButton(show); }
    bool PressHotButton(const QKeyEvent& event) override;
    void SetText(const std::string& text) override { sChildStatusBar::SetText(text); }
    void ShowSourceText(const std::string& source, std::uint32_t type) override;
};

class ChildFrameControls : public CChildFrameControls, public CLaunchpadApp::DocumentTabs
{
public:
    CChildStatusBarPort* MakeStatusBar(QWidget* parent) override;
    // The strip is made in the main frame's status bar on the first tab.
    void AddDocument(CLaunchpadDoc* document) override;
    void RemoveDocument(CLaunchpadDoc* document) override;
    sTabButton* Strip() const { return m_strip; }

private:
    QPointer<sTabButton> m_strip;
};

}
