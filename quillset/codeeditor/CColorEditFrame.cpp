// The code editor's frame and the code files' template.
#include "quillset/CColorEditFrame.h"

#include "QuillsetResources_p.h"
#include "quillset/CColorEditDoc.h"
#include "quillset/CColorEditView.h"
#include "quillset/ColorEditTemplate.h"
#include "quillset/EditorSettings.h"

#include <quorkit/CToolBarTrueColor.h>
#include <ui/Resources.h>

#include <QCloseEvent>
#include <QMainWindow>

namespace {

// Supplies the frame window for code files and the template that ties document, frame and view
// together. The template's last factory connects a view to its document and then hands it to the
// frame.
constexpr const char* ToolBarKey = "ColorEditPos";
constexpr std::uint32_t ToolBarId = 18260;

}

CColorEditFrame::CColorEditFrame(QWidget* parent) : CToolBarFrame(ToolBarId, ToolBarKey, parent) {}

CColorEditFrame::~CColorEditFrame() = default;

// Null when the active view is missing or is not a code view, so callers must check.
ui::CommandRouter* CColorEditFrame::ViewRouter()
{
    auto* view = dynamic_cast<SECEditView*>(GetActiveView());
    return view ? &view->Router() : nullptr;
}

std::unique_ptr<CMultiDocTemplateEx> CreateColorEditTemplate(std::uint32_t id)
{
    return std::make_unique<CMultiDocTemplateEx>(
        id, [] { return new CColorEditDoc; }, [] { return new CColorEditFrame; },
        [](CMDIChildWnd& frame, CDocument& document) -> QWidget* {
            auto* code = dynamic_cast<CColorEditDoc*>(&document);
            auto* editorFrame = dynamic_cast<CMDIChildFrameEx*>(&frame);
            // Both casts must succeed before a view is made, since it needs a code document and a
            // frame that can take it.
            if (!code || !editorFrame)
                return nullptr;
            auto* view = new CColorEditView(*code);
            // A view that fails to build is deleted before the frame ever learns of it.
            if (!view->Create()) {
                delete view;
                return nullptr;
            }
            editorFrame->SetView(view);
            return view;
        });
}
