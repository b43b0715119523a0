// The dialog form windows' document templates.
#include "forms/DialogTemplates.h"

#include "forms/sDialog.h"

#include <frame/CChildFrame.h>
#include <frame/sDialogFrames.h>
#include <shell/CLaunchpadApp.h>
#include <shell/sDialogDoc.h>
#include <shell/sDocTemplate.h>

namespace forms {

namespace {

// Ties the dialog form to the application's document templates. The constructor builds one
// template for searching and one for editing, which share the document type and this view maker
// but differ in frame and command. It lends them to the application as plain pointers, while this
// object owns them, so the destructor has to withdraw them.
QWidget* MakeDialogView(CMDIChildWnd& frame, CDocument&)
{
    auto* view = new sDialog;
    // A CChildFrame takes its view through SetView; other frames get it as their widget.
    if (auto* child = dynamic_cast<CChildFrame*>(&frame))
        child->SetView(view);
    else
        frame.setWidget(view);
    return view;
}

}

DialogTemplates::DialogTemplates(CLaunchpadApp& app)
    : m_app(app),
      m_search(std::make_unique<sDocTemplate>(
          149, [] { return new sDialogDoc; }, [] { return new sDialogQBEFrame; }, MakeDialogView,
          CLaunchpadDoc::CmdDialog)),
      m_edit(std::make_unique<sDocTemplate>(
          149, [] { return new sDialogDoc; }, [] { return new sDialogEditFrame; }, MakeDialogView,
          CLaunchpadDoc::CmdDialogEdit))
{
    m_app.SetDocTemplate(CLaunchpadApp::DialogSearchTemplate, m_search.get());
    m_app.SetDocTemplate(CLaunchpadApp::DialogEditTemplate, m_edit.get());
}

DialogTemplates::~DialogTemplates()
{
    // The slot is cleared only while it still holds this template, so a later replacement stays.
    if (m_app.GetDocTemplateAt(CLaunchpadApp::DialogSearchTemplate) == m_search.get())
        m_app.SetDocTemplate(CLaunchpadApp::DialogSearchTemplate, nullptr);
    if (m_app.GetDocTemplateAt(CLaunchpadApp::DialogEditTemplate) == m_edit.get())
        m_app.SetDocTemplate(CLaunchpadApp::DialogEditTemplate, nullptr);
}

}
