// The code editor's document.
#include "quillset/CColorEditDoc.h"

#include "QuillsetResources_p.h"

#include <ui/Resources.h>

#include <cstring>

// Binds the editor's text model to the document framework: serialising, opening and saving all
// pass straight to the model the document holds. The modified state lives in both the model and
// the document's own flag, while IsModified answers from the model alone.
CColorEditDoc::CColorEditDoc() = default;

CColorEditDoc::~CColorEditDoc() = default;

void CColorEditDoc::Serialize(archive::Reader& ar)
{
    m_edit.SerializeText(ar);
}

void CColorEditDoc::Serialize(archive::Writer& ar)
{
    m_edit.SerializeText(ar);
}

bool CColorEditDoc::IsModified()
{
    return m_edit.IsModified();
}

bool CColorEditDoc::OnNewDocument()
{
    if (!CMDIDocEx::OnNewDocument())
        return false;
    m_edit.Init(true);
    return true;
}

bool CColorEditDoc::OnOpenDocument(const char* path)
{
    DeleteContents();
    // Changed while the file is read.
    SetModifiedFlag(true);
    if (!m_edit.ReadFile(path))
        return false;
    // The path is taken over only once the read has succeeded.
    SetPathName(path);
    SetModifiedFlag(false);
    return true;
}

bool CColorEditDoc::OnSaveDocument(const char* path)
{
    return m_edit.SaveFile(path) != 0;
}

std::string CColorEditDoc::GetFilesFiltr(bool forSave)
{
    CSetResourceHandle resources(&quillset::Resources());
    return ui::LoadString(forSave ? 18501 : 18521);
}

// Sets both copies of the modified state, so that they do not drift apart.
void CColorEditDoc::SetModified(bool modified)
{
    m_edit.SetModified(modified);
    SetModifiedFlag(modified);
}

void CColorEditDoc::AddText(const char* text)
{
    if (text && *text)
        m_edit.Insert(m_edit.GetLastLine(), 0, text, static_cast<int>(std::strlen(text)));
    UpdateAllViews();
}
