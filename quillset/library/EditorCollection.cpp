// The library's entry points and its seven document templates.
#include "quillset/EditorCollection.h"

#include "quillset/CCompareEditDoc.h"
#include "quillset/CEditDocument.h"
#include "quillset/CHtmlDocument.h"
#include "quillset/CImageCtrl.h"
#include "quillset/CMaxEditDlg.h"
#include "quillset/CMultiDocTemplateEx.h"
#include "quillset/CWordPadDoc.h"
#include "quillset/CWordPadFrame.h"
#include "quillset/CWordPadView.h"
#include "quillset/ColorEditTemplate.h"
#include "quillset/LanguageFiles.h"
#include "quillset/RtfOptions.h"
#include "quillset/SECEditLangConfig.h"

#include <ui/Documents.h>

#include <algorithm>
#include <functional>

namespace {

// The templates live from their first request to the end of the process; the program
// deletes those it was given, so the library keeps plain pointers.
struct Templates
{
    CMultiDocTemplateEx* rtf = nullptr;
    CMultiDocTemplateEx* colorEditor = nullptr;
    CMultiDocTemplateEx* editor = nullptr;
    CMultiDocTemplateEx* html = nullptr;
    CMultiDocTemplateEx* image = nullptr;
    CMultiDocTemplateEx* vCompare = nullptr;
    CMultiDocTemplateEx* hCompare = nullptr;
};

// The one shared set of slots, made on the first call; every getter below and SetTemplateRTF work
// on it.
Templates& TheTemplates()
{
    static Templates templates;
    return templates;
}

// Gives the template its three factories, for document, frame and view. The view factory answers
// null when the frame is no CMDIChildFrameEx, as there is then no frame to set the view in.
std::unique_ptr<CMultiDocTemplateEx> CreateRtfTemplate(std::uint32_t id)
{
    return std::make_unique<CMultiDocTemplateEx>(
        id, [] { return new CWordPadDoc; }, [] { return new CWordPadFrame; },
        [](CMDIChildWnd& frame, CDocument&) -> QWidget* {
            auto* editorFrame = dynamic_cast<CMDIChildFrameEx*>(&frame);
            if (!editorFrame)
                return nullptr;
            auto* view = new CWordPadView;
            editorFrame->SetView(view);
            return view;
        });
}

// Fills the slot on the first request and returns the same template from then on. The id matters
// only for that first request, with 0 meaning the default; a later call with another id still gets
// the existing template. The slot is a reference, so the assignment reaches the shared set.
CMultiDocTemplateEx* Lazily(CMultiDocTemplateEx*& slot, std::uint32_t id, std::uint32_t defaultId,
                            const std::function<std::unique_ptr<CMultiDocTemplateEx>(std::uint32_t)>& make)
{
    if (!slot)
        slot = make(id ? id : defaultId).release();
    return slot;
}

}

// Loads the settings, then registers the rich-text template. The search by pointer keeps a second
// call from adding it twice. A template of the program's own must be set before this call, since
// GetTemplateRTF fills the slot here.
bool InitEditorCollection(const char* subFolder)
{
    LoadSecINIConfig(subFolder);
    quillset::LoadRtfEditorOptions();
    NotifyPrinterChanged(1);
    // The rich-text template joins the program's templates unless it is there already.
    CMultiDocTemplateEx* rtf = GetTemplateRTF();
    const std::vector<CDocTemplate*>& registered = ui::DocTemplates();
    if (rtf && std::find(registered.begin(), registered.end(), rtf) == registered.end())
        ui::AddDocTemplate(rtf);
    InitMaxDlg();
    return true;
}

// Saves the language and rich-text settings and closes what InitMaxDlg set up; the templates are
// left alone.
void ExitEditorCollection()
{
    SECEditLangConfig::WriteLanguage(nullptr);
    quillset::SaveRtfEditorOptions();
    ExitMaxDlg();
}

// Accepted only while the slot is empty. It returns 0 and keeps the present template once one was
// set or GetTemplateRTF has made one.
int SetTemplateRTF(CMultiDocTemplateEx* docTemplate)
{
    Templates& t = TheTemplates();
    if (t.rtf)
        return 0;
    t.rtf = docTemplate;
    return 1;
}

CMultiDocTemplateEx* GetTemplateRTF(std::uint32_t id)
{
    return Lazily(TheTemplates().rtf, id, 18259, CreateRtfTemplate);
}

CMultiDocTemplateEx* GetTemplateColorEditor(std::uint32_t id)
{
    return Lazily(TheTemplates().colorEditor, id, 18270, CreateColorEditTemplate);
}

CMultiDocTemplateEx* GetTemplateEditor(std::uint32_t id)
{
    return Lazily(TheTemplates().editor, id, 18267, CreateEditTemplate);
}

CMultiDocTemplateEx* GetTemplateHTMLView(std::uint32_t id)
{
    return Lazily(TheTemplates().html, id, 18251, CreateHtmlTemplate);
}

CMultiDocTemplateEx* GetTemplateImageView(std::uint32_t id)
{
    return Lazily(TheTemplates().image, id, 18256, CreateImageTemplate);
}

// Shares its default id with GetTemplateHCompare but has a slot of its own, so the two layouts
// remain separate templates.
CMultiDocTemplateEx* GetTemplateVCompare(std::uint32_t id)
{
    return Lazily(TheTemplates().vCompare, id, 18272,
                  [](std::uint32_t i) { return CreateCompareTemplate(true, i); });
}

CMultiDocTemplateEx* GetTemplateHCompare(std::uint32_t id)
{
    return Lazily(TheTemplates().hCompare, id, 18272,
                  [](std::uint32_t i) { return CreateCompareTemplate(false, i); });
}

// Makes whichever templates do not exist yet and adds all seven in the order written, rich text
// first and the plain editor last.
void CreateAllEditorsTempl()
{
    for (CMultiDocTemplateEx* docTemplate :
         {GetTemplateRTF(), GetTemplateColorEditor(), GetTemplateHTMLView(), GetTemplateVCompare(),
          GetTemplateHCompare(), GetTemplateImageView(), GetTemplateEditor()})
        ui::AddDocTemplate(docTemplate);
}
