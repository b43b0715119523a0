// The code editor's text model.
#include "quillset/SECEditEx.h"

#include "QuillsetResources_p.h"
#include "quillset/CGetLangDlg.h"
#include "quillset/EditorSettings.h"
#include "quillset/SECEditLangConfig.h"
#include "quillset/TextUtilities.h"

#include <text/CaseRules.h>
#include <ui/CWaitCursor.h>
#include <ui/MessageBox.h>
#include <ui/Resources.h>
#include <waypoint/ProfilePaths.h>

#include <cstring>

// Extends the text model with what belongs to files: line break correction, the choice of language
// by file extension, and the question about characters the file's encoding lacks. Reading corrects
// the text, loads it, stores the extension and then looks up the language; saving does the reverse
// and records the language for the extension. That record is announced to the other models, which
// switch language in OnUpdate if their extension matches. m_bCorrectMsg decides whether
// corrections are reported.
SECEditEx::SECEditEx()
    : m_bCorrectMsg(GetPrivateProfileIntPP("SEC_EditConfig", "CorrectMsg", 0) != 0)
{
}

SECEditEx::~SECEditEx() = default;

int SECEditEx::Init()
{
    ReadCfgExt(false);
    return SECEdit::Init();
}

int SECEditEx::Init(bool ask)
{
    ReadCfgExt(ask);
    return SECEdit::Init();
}

int SECEditEx::SetLanguage(const char* name)
{
    return SECEdit::SetLanguage(name);
}

int SECEditEx::ReadFile(const char* path)
{
    CWaitCursor wait;
    const bool correctMsg = m_bCorrectMsg;
    // During this call the flag means "this text was corrected", so the message appears exactly
    // when something was changed, whatever the profile setting. The setting is put back on both
    // ways out.
    m_bCorrectMsg = false;
    std::string textRead;
    FileEncoding encoding = FileEncoding::Cp1251;
    if (!ReadTextFile(path, textRead, encoding)) {
        m_bCorrectMsg = correctMsg;
        return 0;
    }
    // Lone carriage returns and line feeds become pairs; the file opens as changed then.
    // (Neither byte occurs inside a UTF-8 character, so the text is corrected as it is.)
    const bool corrected = CorrectNextLineChars(textRead);
    LoadTextUtf8(std::move(textRead));
    SetFileEncoding(encoding);
    // Loading has set the save point, so a corrected text is marked by the flag alone.
    // FreeUndoBuffers leaves that flag standing.
    SetModified(corrected);
    FreeUndoBuffers();
    m_bCorrectMsg = corrected;
    MessageCorrectText();
    m_bCorrectMsg = correctMsg;
    // The new extension is stored before ReadCfgExt looks for a language.
    SetFileNameExt(path);
    ReadCfgExt(false);
    return 1;
}

int SECEditEx::SaveFile(const char* path)
{
    // A text with characters code page 1251 does not have is not cut down to it unasked:
    // it goes into UTF-8, or into code page 1251 with "?" for them, or is not saved.
    const FileEncoding encoding = GetFileEncoding();
    // Lets the caller tell a save the user cancelled from one that failed, as both return 0.
    m_saveDeclined = false;
    // An empty path is refused by the base method anyway, so no question is asked for it.
    if (path && *path && !CanSaveWithoutLoss()) {
        CSetResourceHandle resources(&quillset::Resources());
        switch (ui::AppMessageBox(ui::LoadString(18582).c_str(),
                                  MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES: SetFileEncoding(FileEncoding::Utf8); break;
        case IDNO: break;
        default: m_saveDeclined = true; return 0;
        }
    }
    CWaitCursor wait;
    if (!SECEdit::SaveFile(path)) {
        // The switch to UTF-8 holds only if the file was written; after a failure the earlier
        // encoding is back.
        SetFileEncoding(encoding);
        return 0;
    }
    SetModified(false);
    SetFileNameExt(path);
    SaveCfgExt();
    return 1;
}

// The length argument is not used: the text is read up to its terminating zero. Correction can
// change its length, so -1 is passed on to have it measured again.
int SECEditEx::Insert(SECEditLineColPair& where, const char* text, int)
{
    if (!text)
        return 0;
    std::string normalised = text;
    if (CorrectNextLineChars(normalised))
        MessageCorrectText();
    return SECEdit::Insert(where, normalised.c_str(), -1);
}

void SECEditEx::MessageCorrectText()
{
    if (!m_bCorrectMsg)
        return;
    CSetResourceHandle resources(&quillset::Resources());
    ui::AppMessageBox(ui::LoadString(18554).c_str(), MB_ICONINFORMATION | MB_OK);
}

void SECEditEx::UpdateModifiedFlag()
{
    SECEdit::UpdateModifiedFlag();
}

// Keeps at most 255 characters, in lower case; a null or empty path leaves no extension.
void SECEditEx::SetFileNameExt(const char* path)
{
    m_ext.clear();
    if (path && *path) {
        m_ext = quillset::PathExtension(path).substr(0, 255);
        text::MakeLower(m_ext);
    }
}

// A recorded language is applied without asking. The dialog appears only if ask is set, nothing is
// recorded and there are languages to choose from; its answer is then recorded.
void SECEditEx::ReadCfgExt(bool ask)
{
    std::string name;
    if (ReadCfgNameForExtFile(Key().c_str(), name)) {
        SetLanguage(name.c_str());
        return;
    }
    if (!ask || SECEditLangConfig::GetLanguageList().empty())
        return;
    CGetLangDlg dialog(nullptr);
    if (dialog.DoModal() == IDOK) {
        SetLanguage(dialog.m_strLanguage.c_str());
        SaveCfgExt();
    }
}

// Does nothing without a language. This model is passed as the one to exclude, since it already
// has the language being announced.
void SECEditEx::SaveCfgExt()
{
    if (!GetLangPtr())
        return;
    SaveCfgNameForExtFile(Key().c_str(), GetLangId().c_str());
    const SECCngCfgExtMsg message(GetLangId(), Key());
    SendMsgAllEdits(this, &message);
}

void SECEditEx::SendMsgAllEdits(SECEdit* exclude, const IMessage* message)
{
    // The models are gathered first because OnUpdate may set another language, which changes the
    // observer lists walked here. A model without a language is in none of the lists and gets no
    // message.
    std::vector<SECEdit*> models;
    for (const std::string& name : SECEditLangConfig::GetLanguageList())
        if (SECEditLangConfig* language = SECEditLangConfig::GetLanguage(name))
            for (SECEdit* model : language->Observers())
                models.push_back(model);
    for (SECEdit* model : models)
        if (model != exclude)
            model->OnUpdate(nullptr, message);
}

void SECEditEx::OnUpdate(SECEdit* subject, const IMessage* message)
{
    if (!message || message->GetTypeID() != SECCngCfgExtMsg::TypeId) {
        SECEdit::OnUpdate(subject, message);
        return;
    }
    if (subject == this)
        return;
    // The type check above is what makes this cast valid.
    const auto* change = static_cast<const SECCngCfgExtMsg*>(message);
    // A model already in that language has nothing to reload.
    if (text::EqualNoCase(GetLangId(), change->m_language))
        return;
    if (text::EqualNoCase(change->m_ext, m_defaultExt) || text::EqualNoCase(change->m_ext, m_ext))
        SetLanguage(change->m_language.c_str());
}

void SECEditEx::Copy(const SECEdit* source)
{
    if (!source)
        return;
    SetLangPtr(source->GetLangPtr());
    // Only a source of this class has extensions to copy; from another model the present ones
    // stay.
    if (const auto* other = dynamic_cast<const SECEditEx*>(source)) {
        m_defaultExt = other->m_defaultExt;
        m_ext = other->m_ext;
    }
    SetSyntaxColoring(source->GetSyntaxColoring());
    const bool readOnly = GetReadOnly();
    SetReadOnly(false);
    LoadTextUtf8(source->GetEditTextUtf8());
    SetFileEncoding(source->GetFileEncoding());
    // The flags come after the text, because loading removes all markers and a flag is set only on
    // a line that exists.
    for (int flag = 0; flag < 32; ++flag) {
        DeleteAllItemDataFlag(flag);
        int previous = -1;
        for (int line = source->GetNextFlag(0, flag); line > previous;
             line = source->GetNextFlag(line + 1, flag)) {
            SetItemDataFlag(line, flag, true);
            previous = line;
        }
    }
    SetReadOnly(readOnly);
    SetOverStrike(source->GetOverStrike());
    FreeUndoBuffers();
    SetModified(false);
}

// Adds up characters without line breaks, so "ab\r\nc" gives 3.
int SECEditEx::GetTextLength() const
{
    int total = 0;
    const int lines = GetLineCount();
    for (int line = 0; line < lines; ++line)
        total += GetLineLength(line);
    return total;
}
