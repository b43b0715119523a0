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

constexpr const char* ToolBarKey = "ColorEditPos";
constexpr std::uint32_t ToolBarId = 18260;

}

CColorEditFrame::CColorEditFrame(QWidget* parent) : CMDIChildFrameEx(parent) {}

CColorEditFrame::~CColorEditFrame() = default;

bool CColorEditFrame::OnCreate()
{
    auto* view = dynamic_cast<SECEditView*>(GetActiveView());
    if (!view)
        return false;
    view->Router().SetNext(&Router());
    CSetResourceHandle resources(&quillset::Resources());
    // The buttons are the view's actions, so the view's commands and states serve them.
    auto* bar = new CToolBarTrueColor(&Client(), &view->Router());
    if (!bar->LoadToolBar(ToolBarId, ToolBarId, 0, 0, RGB(255, 0, 255))) {
        delete bar;
        return false;
    }
    bar->setObjectName(QStringLiteral("ColorEditToolBar"));
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    bar->setMovable(true);
    Client().addToolBar(static_cast<Qt::ToolBarArea>(ToolBarAreaOfPos(GetToolBarPos(ToolBarKey))),
                        bar);
    m_toolBar = bar;
    return true;
}

void CColorEditFrame::closeEvent(QCloseEvent* event)
{
    WriteToolBarPos(m_toolBar, ToolBarKey);
    CMDIChildFrameEx::closeEvent(event);
}

std::unique_ptr<CMultiDocTemplateEx> CreateColorEditTemplate()
{
    return std::make_unique<CMultiDocTemplateEx>(
        18270, [] { return new CColorEditDoc; }, [] { return new CColorEditFrame; },
        [](CMDIChildWnd& frame, CDocument& document) -> QWidget* {
            auto* code = dynamic_cast<CColorEditDoc*>(&document);
            auto* editorFrame = dynamic_cast<CMDIChildFrameEx*>(&frame);
            if (!code || !editorFrame)
                return nullptr;
            auto* view = new CColorEditView(*code);
            if (!view->Create()) {
                delete view;
                return nullptr;
            }
            editorFrame->SetView(view);
            return view;
        });
}
