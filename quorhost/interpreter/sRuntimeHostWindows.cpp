// The host's windows as the window statements reach them, by default a runtime without
// windows: nothing is found, nothing opens and nothing is sent.
#include "interpreter/sRuntimeHost.h"

#include <quorkit/RookMessageBox.h>

bool sRuntimeHost::s_noCache = false;

// Null is the ordinary answer here and in the other lookups below, so a caller has to test the
// result before using it. A host with real windows overrides these methods together, since a
// document found here is what the later calls take as their argument.
CLaunchpadDoc* sRuntimeHost::FindWindowDocument(const char*, std::int32_t)
{
    return nullptr;
}

CLaunchpadDoc* sRuntimeHost::GetActiveWindowDocument()
{
    return nullptr;
}

QWidget* sRuntimeHost::DocumentWindow(CLaunchpadDoc*)
{
    return nullptr;
}

QWidget* sRuntimeHost::QueryTreeView(const sFieldsManager*)
{
    return nullptr;
}

QWidget* sRuntimeHost::GetActiveView()
{
    return nullptr;
}

QWidget* sRuntimeHost::GetActiveChildFrame()
{
    return nullptr;
}

QWidget* sRuntimeHost::GetMainWindow()
{
    return nullptr;
}

CLaunchpadDoc* sRuntimeHost::OpenWindow(std::int32_t, const char*, std::uint32_t)
{
    return nullptr;
}

// The state comes back value-initialised, so a caller reads defined fields even though no window
// exists.
sWindowState sRuntimeHost::GetWindowState(const CLaunchpadDoc*)
{
    return {};
}

void sRuntimeHost::PostCloseWindow(CLaunchpadDoc*) {}

void sRuntimeHost::CloseWindowDocument(CLaunchpadDoc*) {}

void sRuntimeHost::PlaceWindowLike(CLaunchpadDoc*, QWidget*) {}

void sRuntimeHost::ClearWindowModal(CLaunchpadDoc*) {}

int sRuntimeHost::RunWindowModal(CLaunchpadDoc*, QWidget*)
{
    return 2;
}

void sRuntimeHost::ActivateWindow(CLaunchpadDoc*) {}

sSqlManager* sRuntimeHost::WindowConnection(CLaunchpadDoc*)
{
    return nullptr;
}

std::intptr_t sRuntimeHost::SendUserMessage(QWidget*, std::int32_t, const char*)
{
    return 0;
}

void sRuntimeHost::PostUserMessage(QWidget*, std::int32_t, std::optional<std::string>) {}

void sRuntimeHost::SendToViews(CLaunchpadDoc*, std::int32_t, const char*) {}

void sRuntimeHost::SendWindowCommand(QWidget*, std::uint32_t, std::intptr_t) {}

void sRuntimeHost::LockWindowUpdate(QWidget*, bool) {}

bool sRuntimeHost::SetCommandDisabled(QWidget*, const std::string&, bool)
{
    return false;
}

void sRuntimeHost::UpdateCommandState(QWidget*) {}

sDialogFields* sRuntimeHost::GetDialogFields(QWidget*)
{
    return nullptr;
}

// This one does real work even in a host without windows: it joins the two texts and hands them to
// RookMessageBox, whose answer is returned unchanged.
int sRuntimeHost::ScriptMessageBox(const std::string& text, int kind, int style,
                                   const std::string& caption, const std::string& second)
{
    // The text is copied because the second part is appended after an empty line: "Save?" and "Row
    // 5" become "Save?", a blank line, then "Row 5". An empty second part adds nothing.
    std::string shown = text;
    if (!second.empty())
        shown += "\n\n" + second;
    // The kind keeps only its low 8 bits and the style its low 16. An empty caption is passed as
    // null, not as an empty string.
    return RookMessageBox(shown.c_str(), static_cast<unsigned char>(kind),
                          static_cast<unsigned short>(style),
                          caption.empty() ? nullptr : caption.c_str(), nullptr, nullptr, true);
}

std::unique_ptr<sTextReport> sRuntimeHost::MakeTextReport(sSqlManager&, int)
{
    return nullptr;
}

bool sRuntimeHost::OpenChartWindow(const std::string&)
{
    return false;
}

void sRuntimeHost::ClearApplicationObjects() {}

void sRuntimeHost::SetObjectCache(bool) {}
