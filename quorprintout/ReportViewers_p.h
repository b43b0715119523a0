// What the runner asks of the viewers: the option bits of a request, the modal viewer
// dialog and the MDI report window of the first installed viewer version.
#pragma once
#include <quorprintout/ReportEngine.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace quorprintout {

struct ViewerOptions
{
    bool a = false;  // 0x1
    bool b = false;  // 0x2
    bool c = false;  // 0x100: no print command
    bool d = false;  // 0x200
};
ViewerOptions ViewerOptionsOf(std::uint32_t flags);

// The first installed version in the order 11, 11 SP4, 10, 9.
std::optional<ECRViewerType> PreferredViewerVersion();

// Writes the report and the options into the control and shows the report; the MDI view
// writes its options in an order of its own.
enum class SetupOrder { Dialog, View };
void SetupViewer(report::ViewerControl& viewer, ECRViewerType version,
                 const std::shared_ptr<report::OpenedReport>& report,
                 const ViewerOptions& options, SetupOrder order);

// Shows the viewer's errors in a message box over `owner`.
void ShowViewerErrors(report::ViewerControl& viewer, QWidget* owner);

// The modal dialog's result, or NoViewerInstalled.
inline constexpr int NoViewerInstalled = -2;
int RunModalReport(const std::shared_ptr<report::OpenedReport>& report,
                   const ViewerOptions& options, QWidget* parent);

enum class WindowResult { Opened, NoViewer, NoDocument };
WindowResult OpenReportWindow(const std::shared_ptr<report::OpenedReport>& report,
                              const ViewerOptions& options);

}
