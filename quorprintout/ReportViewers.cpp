// Finding the installed viewer version, the viewer setup, and showing a report in the
// modal dialog or in an MDI window of the version's template.
#include <quorprintout/QuorPrintout.h>

#include <quorprintout/CCRModalReportDlg.h>
#include <quorprintout/CCRReportDoc.h>
#include <quorprintout/CCRReportFrame.h>
#include <quorprintout/CCRViewReport.h>

#include "QuorPrintoutResources_p.h"
#include "ReportViewers_p.h"

#include <ui/DialogTemplate.h>
#include <ui/DialogUnits.h>
#include <ui/MenuResources.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <array>

namespace {

// Picks the first installed viewer version in PreferenceOrder and shows a report with it, through
// the modal dialog or as an MDI document with its frame and view. Both routes hand over the report
// and the four options as fields before anything is shown. One document template per version is
// made on first use and kept in Templates(), and its factories build the window's parts. The
// version value is the index into that array, so the public functions at the end check it with
// IsVersion.
constexpr std::uint32_t ReportTemplateId = 7007;
constexpr ECRViewerType PreferenceOrder[] = {ECRV_11, ECRV_11_SP4, ECRV_10, ECRV_9};

// Holds only while the enum's values run without gaps from ECRV_9 to ECRV_11_SP4; as indexes of
// Templates() they must also stay within 0 to 3.
bool IsVersion(int version)
{
    return version >= ECRV_9 && version <= ECRV_11_SP4;
}

std::uint32_t FormTemplateOf(ECRViewerType version)
{
    switch (version) {
    case ECRV_9: return 7005;
    case ECRV_10: return 7010;
    case ECRV_11: return 7014;
    case ECRV_11_SP4: return 7017;
    }
    return 7005;
}

// A report template offers no file type, so it never claims a file that is opened.
class CReportDocTemplate : public CDocTemplate
{
public:
    using CDocTemplate::CDocTemplate;
    Confidence MatchDocType(const char*, CDocument*& match) override
    {
        match = nullptr;
        return noAttempt;
    }
};

// A slot stays null until TemplateFor fills it for the first window of that version.
std::array<std::unique_ptr<CReportDocTemplate>, 4>& Templates()
{
    static std::array<std::unique_ptr<CReportDocTemplate>, 4> templates;
    return templates;
}

// The view inside the frame, under the document's menu (or the template's own when the
// main window has none), at the size of the version's form.
QWidget* MakeReportView(ECRViewerType version, CMDIChildWnd& frame, CDocument& document)
{
    // The cast holds because the document factory in TemplateFor makes nothing but CCRReportDoc.
    auto& reportDocument = static_cast<CCRReportDoc&>(document);
    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The view comes before the menu, as the menu's commands are routed through the view's router.
    auto* view = new CCRViewReport(version, reportDocument, client);

    auto* menuBar = new QMenuBar(client);
    if (QMenu* menu = reportDocument.GetDefaultMenu(view->Router())) {
        // Adding actions does not pass ownership: they still belong to the document's menu, which
        // has to outlive its use in this bar.
        menuBar->addActions(menu->actions());
    } else {
        std::vector<ui::MenuItem> items;
        if (ui::LoadMenuTemplate(ReportTemplateId, items)) {
            // Parented to the bar, this menu lives as long as the bar that shows its actions.
            QMenu* shared = new QMenu(menuBar);
            ui::BuildMenu(*shared, items, view->Router());
            menuBar->addActions(shared->actions());
        }
    }
    // Command states are refreshed on hovering over the bar and, below, just before a popup opens.
    // With the view as context, the connections end when it is destroyed.
    QObject::connect(menuBar, &QMenuBar::hovered, view, [view] {
        view->Router().UpdateCommands();
    });
    for (QAction* top : menuBar->actions())
        if (QMenu* popup = top->menu())
            QObject::connect(popup, &QMenu::aboutToShow, view,
                             [view] { view->Router().UpdateCommands(); });
    layout->setMenuBar(menuBar);
    layout->addWidget(view);

    ui::DialogTemplate form;
    if (ui::LoadDialogTemplate(FormTemplateOf(version), form)) {
        // The form's dialog units become pixels in the dialog font. The view may shrink to a
        // quarter in each direction: 800 by 600 allows 200 by 150.
        const QRect size = ui::DialogRect(ui::BaseUnitsOf(ui::DialogFont()), 0, 0,
                                          form.units.width(), form.units.height());
        view->resize(size.size());
        view->setMinimumSize(size.size() / 4);
    }
    frame.setWidget(client);
    frame.setWindowIcon(ui::LoadIcon(ReportTemplateId));
    return view;
}

CDocTemplate* TemplateFor(ECRViewerType version)
{
    std::unique_ptr<CReportDocTemplate>& slot = Templates()[version];
    if (!slot) {
        // The factories outlive this call, so the version is captured by value.
        slot = std::make_unique<CReportDocTemplate>(
            ReportTemplateId, [] { return new CCRReportDoc; },
            [] { return new CCRReportFrame; },
            [version](CMDIChildWnd& frame, CDocument& document) {
                return MakeReportView(version, frame, document);
            });
        // The application gets a bare pointer; the slot remains the owner.
        ui::AddDocTemplate(slot.get());
    }
    return slot.get();
}

void Put(report::ViewerControl& viewer, int option, bool value)
{
    viewer.PutOption(option, value);
}

}

namespace quorprintout {

// Each bit is read on its own: 0x102 sets b and c and leaves a and d false.
ViewerOptions ViewerOptionsOf(std::uint32_t flags)
{
    return {(flags & 0x1) != 0, (flags & 0x2) != 0, (flags & 0x100) != 0, (flags & 0x200) != 0};
}

std::optional<ECRViewerType> PreferredViewerVersion()
{
    for (ECRViewerType version : PreferenceOrder)
        if (IsExistVieverVer(version))
            return version;
    return std::nullopt;
}

// The report source goes in first and ViewReport comes last, after all options are written.
void SetupViewer(report::ViewerControl& viewer, ECRViewerType version,
                 const std::shared_ptr<report::OpenedReport>& report,
                 const ViewerOptions& options, SetupOrder order)
{
    viewer.SetReportSource(report);
    Put(viewer, 252, true);
    Put(viewer, 259, true);
    // Option 364 is written once per call, here for the view or after 342 for the dialog.
    if (order == SetupOrder::View)
        Put(viewer, 364, false);
    Put(viewer, 263, false);
    Put(viewer, 342, true);
    if (order == SetupOrder::Dialog)
        Put(viewer, 364, false);
    Put(viewer, 258, false);
    Put(viewer, 500, false);
    if (version == ECRV_11)
        Put(viewer, 602, false);
    Put(viewer, 251, options.a);
    Put(viewer, 253, options.a);
    Put(viewer, 262, options.b);
    // c and d are switches that turn something off, so they are written inverted: c set writes
    // false to 256.
    Put(viewer, 256, !options.c);
    Put(viewer, 365, !options.d);
    Put(viewer, 261, false);
    viewer.ViewReport();
}

// The owner is the connection's context, so no message box appears after it is destroyed.
void ShowViewerErrors(report::ViewerControl& viewer, QWidget* owner)
{
    QObject::connect(&viewer, &report::ViewerControl::Error, owner,
                     [owner](const QString& text, int, bool&) {
                         ui::MessageBox(owner, ui::FromQString(text), "Ошибка отчета",
                                        MB_ICONEXCLAMATION);
                     });
}

int RunModalReport(const std::shared_ptr<report::OpenedReport>& report,
                   const ViewerOptions& options, QWidget* parent)
{
    const std::optional<ECRViewerType> version = PreferredViewerVersion();
    if (!version)
        return NoViewerInstalled;
    CCRModalReportDlg dialog(*version, parent);
    // The fields must be filled before DoModal, which returns only when the dialog has closed.
    dialog.m_pReport = report;
    dialog.m_bOptionA = options.a;
    dialog.m_bOptionB = options.b;
    dialog.m_bOptionC = options.c;
    dialog.m_bOptionD = options.d;
    return dialog.DoModal();
}

WindowResult OpenReportWindow(const std::shared_ptr<report::OpenedReport>& report,
                              const ViewerOptions& options)
{
    // Keeps this library's resources current until the function returns, so that the window's
    // menu, form and icon are found.
    CSetResourceHandle resources(&Resources());
    const std::optional<ECRViewerType> version = PreferredViewerVersion();
    if (!version)
        return WindowResult::NoViewer;
    CDocTemplate* docTemplate = TemplateFor(*version);

    auto* document = static_cast<CCRReportDoc*>(docTemplate->CreateNewDocument());
    if (!document)
        return WindowResult::NoDocument;
    // While the frame is being made the document must not delete itself when a failed frame lets
    // go of it, because the failure branch below deletes it. The old setting is then restored.
    const bool autoDelete = document->m_bAutoDelete;
    document->m_bAutoDelete = false;
    CMDIChildWnd* frame = docTemplate->CreateNewFrame(document);
    document->m_bAutoDelete = autoDelete;
    if (!frame) {
        delete document;
        return WindowResult::NoDocument;
    }
    if (!document->OnNewDocument()) {
        // The frame is detached first, so that deleting it leaves the document alone and the
        // document is deleted just once.
        frame->SetDocument(nullptr);
        delete frame;
        delete document;
        return WindowResult::NoDocument;
    }
    document->SetTitle(report->GetReportTitle().c_str());
    // Report and options have to be in the document before InitialUpdateFrame, which sets off the
    // view's first update.
    document->m_pReport = report;
    document->m_bOptionA = options.a;
    document->m_bOptionB = options.b;
    document->m_bOptionC = options.c;
    document->m_bOptionD = options.d;
    docTemplate->InitialUpdateFrame(frame, document);
    return WindowResult::Opened;
}

}

// Gives 0 without a registered engine; a number outside the known versions is never passed to the
// engine.
int IsExistVieverVer(ECRViewerType version)
{
    report::ReportEngine* engine = report::RegisteredReportEngine();
    return engine && IsVersion(version) && engine->IsViewerInstalled(version) ? 1 : 0;
}

// Only looks the template up and never makes one: null for an unknown version or one that has had
// no window yet.
CDocTemplate* GetTemplateCRReports(ECRViewerType version)
{
    return IsVersion(version) ? Templates()[version].get() : nullptr;
}
