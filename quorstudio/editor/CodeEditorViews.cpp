// The code editor views: texts between the editor and the record, the language kept
// under "DefaultX", the Z procedure's compile command.
#include "editor/CodeEditorViews.h"

#include "editor/CResSettingsDoc.h"
#include "editor/CodeEditorDocuments.h"

#include <shell/CRookDesignerApp.h>
#include <shell/IDesignerFrame.h>

#include <quillset/CRookEditController.h>
#include <quorwidgets/SimpleCodeEditor.h>
#include <quillset/EditorSettings.h>
#include <quillset/SECEditEx.h>
#include <shelfwork/CObjectSearch.h>
#include <shelfwork/ObjectSearchData.h>
#include <shelfwork/TObjectBrowser.h>
#include <stockroom/BRType.h>
#include <stockroom/BRZScriptForm.h>
#include <text/Format.h>
#include <ui/CommandRouter.h>
#include <ui/MainWindow.h>
#include <ui/QtText.h>
#include <waypoint/FolderPaths.h>

#include <QFileInfo>

namespace {

constexpr const char* LanguageKey = "DefaultX";

// Whether the text holds a character: asked at every update pass, so the lines are read
// only up to the first that is not empty.
bool HasText(const SECEditEx& text)
{
    // A line of blanks counts as text, since only its length is tested. With lines "", "", "x" the
    // loop stops at the third.
    const int lines = text.GetLineCount();
    for (int line = 0; line < lines; ++line)
        if (text.GetLineLength(line) > 0)
            return true;
    return false;
}

CSimpleCodeEditorForm::TextFormWriter& TextFormWriterSet()
{
    // A static inside the function exists from its first use, so the writer can be set during
    // program loading whatever the order of the files. Until then it is empty, and callers must
    // test it.
    static CSimpleCodeEditorForm::TextFormWriter writer;
    return writer;
}

}

void CSimpleCodeEditorForm::SetTextFormWriter(TextFormWriter writer)
{
    TextFormWriterSet() = std::move(writer);
}

CSimpleCodeEditorView::CSimpleCodeEditorView(QWidget* parent) : CColorEditView(m_ownText, parent)
{
    std::string language;
    // If no language is stored, the text keeps the one it was made with.
    if (ReadCfgNameForExtFile(LanguageKey, language))
        m_ownText.GetEdit().SetLanguage(language.c_str());
    Create();
    // These keys are the designer frame's (Ctrl+S saves the object, Ctrl+O, Ctrl+Tab and
    // Ctrl+Shift+Tab are its menu's): the editor's own for them would make each key
    // ambiguous, so that it did nothing.
    for (const std::uint32_t command : {57601u, 57603u, 57680u, 57681u})
        Router().Action(command).setShortcuts({});
    // The controller's Ctrl+S saves what the window shows: the command goes the main
    // window's way to the active editor window, and is not asked here again on that way.
    Router().OnCommand(SaveObjectCommand, [] {
        // One flag serves all views, as the lambda's static is shared. If the main window's chain
        // leads back to this command, the inner call returns at once instead of looping.
        static bool routing = false;
        ui::CommandRouter* main = ui::MainWindowRouter();
        if (routing || !main)
            return;
        routing = true;
        main->Route(SaveObjectCommand);
        routing = false;
    });
    Router().OnUpdate(SaveObjectCommand, [](CCmdUI& state) {
        static bool asking = false;
        ui::CommandRouter* main = ui::MainWindowRouter();
        if (asking || !main) {
            // The inner question, met on the way through the main window, is answered with
            // disabled. The outer call then takes the state the main window's action ended up
            // with.
            state.Enable(false);
            return;
        }
        asking = true;
        main->UpdateCommand(SaveObjectCommand, true);
        state.Enable(main->Action(SaveObjectCommand).isEnabled());
        asking = false;
    });
}

bool CSimpleCodeEditorView::CreateController()
{
    SetController(std::make_unique<CSimpleCodeEditorController>(*Surface(), *GetEdit(), Router()));
    return Controller() != nullptr;
}

CSimpleCodeEditorController* CSimpleCodeEditorView::SimpleController() const
{
    // Valid because CreateController installs a controller of exactly this type; replacing that
    // one calls for a change here.
    return static_cast<CSimpleCodeEditorController*>(Controller());
}

CSimpleCodeEditorView::~CSimpleCodeEditorView()
{
    // The language is shared by the views through one key, so the view closed last decides what
    // the next one starts with. An empty id leaves the stored value alone.
    const std::string& language = m_ownText.GetEdit().GetLangId();
    if (!language.empty())
        SaveCfgNameForExtFile(LanguageKey, language.c_str());
}

int CSimpleCodeEditorView::OnEditorNotify(std::uint32_t code, std::intptr_t)
{
    // This view has no record behind it, so it answers the question about changes and returns 0 to
    // other codes, load and store included.
    return code == ui::SegmentIsModified && m_ownText.GetEdit().IsModified() ? 1 : 0;
}

void CSimpleCodeEditorView::ShowText(const std::string& text, bool readOnly)
{
    SECEditEx& model = m_ownText.GetEdit();
    // The lock is lifted for the replacement and set again afterwards. The modified flag is
    // cleared after the text is put in, so that filling the window does not count as an edit.
    model.SetReadOnly(false);
    model.SetEditText(text);
    model.SetModified(false);
    model.SetReadOnly(readOnly);
    if (SECEditController* controller = Controller())
        controller->SetReadOnly(readOnly);
}

CSimpleCodeEditorForm::CSimpleCodeEditorForm(CResSettingsDoc& document, QWidget* parent)
    : CSimpleCodeEditorView(parent), m_document(document)
{
    // A store leaves the text marked; the mark goes when the document reports that it was saved.
    // The connection ends with this view.
    QObject::connect(&document, &CResSettingsDoc::Saved, this,
                     [this] { Text().SetModified(false); });
}

// The meaning of data depends on the code: a segment key for a load, a pointer to the hit for
// SegmentShowHit. The key is remembered, so a store writes to the segment last loaded.
int CSimpleCodeEditorForm::OnEditorNotify(std::uint32_t code, std::intptr_t data)
{
    BRItemForm* form = m_document.m_pForm.get();
    switch (code) {
    case ui::SegmentLoad: {
        m_storageKey = static_cast<std::int32_t>(data);
        const std::int32_t kind = form ? form->m_objectType : 0;
        // For procedures and modules, 27 falls through to the ordinary text handling below.
        if (m_storageKey == 27 && kind != BRTypeProc && kind != BRTypeModule) {
            // The object's text form: shown, never stored.
            const TextFormWriter& writer = TextFormWriterSet();
            // Shown read-only, which is also what keeps the store below from writing it into the
            // object. With no form or no writer the window is empty.
            ShowText(form && writer ? writer(*form, this) : std::string(), true);
            return 0;
        }
        const std::string* text = form ? SegmentTextOf(*form, m_storageKey) : nullptr;
        ShowText(text ? *text : std::string(), m_document.m_bReadOnly != 0);
        return 0;
    }
    case ui::SegmentStore: {
        // An untouched text is not written back, so the record keeps its own string unchanged.
        if (!form || !Text().IsModified() || Text().GetReadOnly())
            return 0;
        if (std::string* text = SegmentTextOf(*form, m_storageKey, true))
            *text = Text().GetEditText();
        return 0;
    }
    case ui::SegmentShowHit:
        if (data)
            ShowHit(*reinterpret_cast<const OS_RETURN_DATA*>(data));
        return 0;
    case ui::SegmentIsModified:
        return Text().IsModified() ? 1 : 0;
    default:
        return 0;
    }
}

// Finds the text again in what the window shows now, so edits made since the search can move the
// hit. Returns false, with selection and focus unmoved, when it is no longer there.
bool CSimpleCodeEditorView::ShowHit(const OS_RETURN_DATA& hit)
{
    const std::string text = Text().GetEditText();
    const int at = FindInString(hit.m_nFlags, text, hit.m_strSearchText);
    if (at < 0)
        return false;
    int line1 = 0, column1 = 0, line2 = 0, column2 = 0;
    Text().PositionOf(at, line1, column1);
    // The end is the start plus the length of the search text: a hit of 3 characters at offset 10
    // selects from position 10 to 13. Both ends are converted separately, so they may fall on
    // different lines.
    Text().PositionOf(at + static_cast<int>(hit.m_strSearchText.size()), line2, column2);
    if (SECEditController* controller = Controller()) {
        controller->SetSel(line1, column1, line2, column2);
        controller->MakeCaretVisible();
    }
    setFocus();
    return true;
}

// Shared by the Z views, so switching the listing on in one window switches it on in all of them.
bool CSimpleZCodeEditorView::s_listing = false;

CSimpleZCodeEditorView::CSimpleZCodeEditorView(CResSettingsDoc& document, QWidget* parent)
    : CSimpleCodeEditorForm(document, parent)
{
    Router().OnCommand(CompileCommand, [this] { CompileText(); });
    Router().OnUpdate(CompileCommand, [this](CCmdUI& state) {
        // Asked again at each update, so the command follows the text as it is typed or deleted.
        state.Enable(HasText(Text()));
    });
    Router().OnCommand(ListingCommand, [] { s_listing = !s_listing; });
    Router().OnUpdate(ListingCommand, [](CCmdUI& state) { state.SetCheck(s_listing ? 1 : 0); });
}

// For a Z script, load and store go to m_zText whatever segment key comes with the load. Other
// codes, and objects of other kinds, are left to the base form.
int CSimpleZCodeEditorView::OnEditorNotify(std::uint32_t code, std::intptr_t data)
{
    BRItemForm* form = m_document.m_pForm.get();
    if (!form || form->m_objectType != BRTypeZScript)
        return CSimpleCodeEditorForm::OnEditorNotify(code, data);
    auto& z = static_cast<BRZScriptForm&>(*form);
    switch (code) {
    case ui::SegmentLoad:
        m_storageKey = static_cast<std::int32_t>(data);
        ShowText(z.m_zText, m_document.m_bReadOnly != 0);
        return 0;
    case ui::SegmentStore:
        if (Text().IsModified() && !Text().GetReadOnly())
            z.m_zText = Text().GetEditText();
        return 0;
    default:
        return CSimpleCodeEditorForm::OnEditorNotify(code, data);
    }
}

// Folder "/docs" and object "P1" give "/docs/P1.lst". An empty folder gives the bare name, and
// with no form the name is "Z.lst".
std::string CSimpleZCodeEditorView::ListingPath() const
{
    std::string folder;
    GetUserDocumentFolderPath(folder);
    const BRItemForm* form = m_document.m_pForm.get();
    const std::string name = (form ? form->m_objectName : std::string("Z")) + ".lst";
    // Both texts are code page 1251, as every path the system holds.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + name;
}

// Compiles in two stages: first the imported procedures, then the window's own text. Progress goes
// to the protocol, which is emptied at the start. Returns false if either stage fails or the
// object is not a Z script.
bool CSimpleZCodeEditorView::CompileText()
{
    CRookDesignerApp* app = CRookDesignerApp::App();
    BRItemForm* form = m_document.m_pForm.get();
    if (!app || !form || form->m_objectType != BRTypeZScript)
        return false;
    auto& z = static_cast<BRZScriptForm&>(*form);
    const std::string source = Text().GetEditText();
    // The record takes the edited text before the imports are visited. The modified flag is left
    // set, because compiling is not saving.
    if (Text().IsModified() && !Text().GetReadOnly())
        z.m_zText = source;
    app->ClearProtocol();
    app->WriteProtocol(text::Format("Компиляция Z-процедуры : '%s'\r\n", z.m_objectName.c_str()));
    z.m_referencedObjects.clear();
    const bool useSubstitutions = app->m_bUseSubstitutions;
    // A procedure with a group uses substitutions even when the application's setting is off. The
    // setting is changed for the import stage only and put back on success and failure alike.
    const bool substitutions = useSubstitutions || z.m_groupId != 0;
    app->m_bUseSubstitutions = substitutions;
    std::vector<TObjectSubst> ordered;
    std::vector<std::string> path;
    // The imports are visited only if the library is ready. A group id of 0 is passed on as -1.
    bool passed = app->EnsureZLibrary()
                  && app->VisitZImports(z.m_objectName, ordered, path, substitutions,
                                        z.m_groupId != 0 ? z.m_groupId : -1);
    if (passed && !ordered.empty()) {
        // The last entry is left out and those before it are compiled here; with a single entry
        // nothing is precompiled. The procedure itself is compiled below from the window's text.
        ordered.pop_back();
        if (!ordered.empty())
            passed = app->CompileZList(ordered, "Прекомпиляция IMPORT Z-процедур");
    }
    app->m_bUseSubstitutions = useSubstitutions;
    if (passed) {
        app->WriteProtocol(
            text::Format("Компиляция модуля Z-процедуры : '%s'\r\n", z.m_objectName.c_str()));
        const std::string listing = s_listing ? ListingPath() : std::string();
        // A null listing path stands for no listing. The referenced objects are gathered straight
        // into the record, which was cleared above so that old entries don't remain.
        passed = app->CompileZ(z.m_objectName, source, nullptr, &z.m_referencedObjects,
                               listing.empty() ? nullptr : listing.c_str());
        // Tested by the file, not by the result, so a listing written by a failed compile is shown
        // too.
        if (!listing.empty() && QFileInfo::exists(ui::ToQString(listing)))
            quorstudio::ShowListingDocument(listing);
    }
    if (passed) {
        if (!z.m_referencedObjects.empty()) {
            app->WriteProtocol("Вызываемые Z-модули:\r\n");
            for (const TObject& module : z.m_referencedObjects)
                app->WriteProtocol("\t" + module.m_name + "\r\n");
        }
        app->WriteProtocol(text::Format("Компиляция '%s' завершилась без ошибок.\r\n",
                                        z.m_objectName.c_str()));
    } else {
        app->WriteProtocol(text::Format("\r\nКомпиляция '%s' завершилась с ошибками!\r\n",
                                        z.m_objectName.c_str()));
    }
    // Done after a failure as well, since the list of referenced objects has changed either way.
    if (quorstudio::IDesignerFrame* frame = quorstudio::DesignerFrame())
        frame->ResetNavigator(false, true);
    // Opening the listing activates another window, so focus is asked back for the editor.
    setFocus();
    return passed;
}
