// The controls of the child frames.
#include "controls/ChildFrameControls.h"

#include "controls/sTabButton.h"

#include <frame/CLaunchpadFrameApp.h>
#include <frame/CMainFrame.h>
#include <ui/CommandRouter.h>
#include <ui/QtText.h>

#include <QKeyEvent>

namespace controls {

// Builds a child frame's status bar and keeps the shared strip of open documents in the main
// frame's status bar. MakeStatusBar hands out a finished bar or null, while AddDocument and
// RemoveDocument both work through m_strip, which the first successful AddDocument fills.
ChildStatusBar::ChildStatusBar(QWidget* parent) : sChildStatusBar(parent)
{
    setObjectName(QStringLiteral("sChildStatusBar"));
}

void ChildStatusBar::RebuildStatusLine(const std::string& description, std::uint32_t mask,
                                       QWidget* standardTarget, QWidget* menuTarget)
{
    // The old line goes first, so that InitStatusLine starts afresh on each rebuild.
    DeleteStatusLine();
    InitStatusLine(description.c_str(), nullptr, mask, standardTarget, menuTarget);
}

bool ChildStatusBar::PressHotButton(const QKeyEvent& event)
{
    // Without flag 0x1 the key is reported as not handled and the status line is never asked.
    if (!(GetFlags() & 0x1))
        return false;
    const std::uint32_t key = ui::VirtualKeyOf(event.key(), event.modifiers());
    return GetStatusLine().ClickHotButton(key, ui::FromQString(event.text()));
}

void ChildStatusBar::ShowSourceText(const std::string& source, std::uint32_t type)
{
    SetOnlyText();
    // Background 250 and text 0 of the profile colours.
    GetSLine().SetSql(source.c_str(), 0, type, 250, 0);
}

CChildStatusBarPort* ChildFrameControls::MakeStatusBar(QWidget* parent)
{
    auto* bar = new ChildStatusBar(parent);
    // Template 138; without it the frame has no status bar.
    if (!bar->Create(parent, 0, 59393)) {
        // The caller gets only null on failure, so the bar must be freed here.
        delete bar;
        return nullptr;
    }
    return bar;
}

void ChildFrameControls::AddDocument(CLaunchpadDoc* document)
{
    // After a failed attempt m_strip stays null, so the next document tries again.
    if (!m_strip) {
        CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
        CMainFrame* main = app ? app->GetMainFrame() : nullptr;
        if (!main)
            return;
        m_strip = sTabButton::Create(main->StatusBar());
        if (!m_strip)
            return;
    }
    m_strip->AddDocument(document);
}

void ChildFrameControls::RemoveDocument(CLaunchpadDoc* document)
{
    if (m_strip)
        m_strip->RemoveDocument(document);
}

}
