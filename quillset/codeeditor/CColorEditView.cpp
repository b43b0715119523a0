// The code editor's view.
#include "quillset/CColorEditView.h"

#include "quillset/CColorEditDoc.h"
#include "quillset/CRookEditController.h"

#include <ui/IdleUpdate.h>

#include <QPainter>

namespace {

// The line flag of a page break.
constexpr int PageBreakFlag = 0;

}

// The view holds its document by reference and edits the model inside it, so the document must be
// alive whenever a call reaches the text.
CColorEditView::CColorEditView(CColorEditDoc& document, QWidget* parent)
    : SECEditView(parent), m_document(document)
{
    // A closed frame may go after its document: from then on nothing asks the view's
    // commands about the text.
    connect(&document, &QObject::destroyed, this, [this] { ui::UnregisterIdleUpdate(&Router()); });
}

CColorEditView::~CColorEditView() = default;

SECEditEx* CColorEditView::GetEdit()
{
    return &m_document.GetEdit();
}

bool CColorEditView::CreateController()
{
    SetController(std::make_unique<CRookEditController>(*Surface(), *GetEdit(), Router()));
    return Controller() != nullptr;
}

// Takes the same request codes as CColorEditCtrl, but goes through the document. Codes 2 and 3
// differ here: the first is a plain save, the second passes no path on. Unknown codes give 0.
int CColorEditView::FileRequest(int code, const char* path)
{
    bool done = false;
    switch (code) {
    case 0: done = OpenFile(path); break;
    case 1: done = OpenFileDlg(path); break;
    case 2: done = SaveFile(); break;
    case 3: done = SaveFileAs(path); break;
    case 4: done = PrintFile(); break;
    default: break;
    }
    return done ? 1 : 0;
}

// The question is left to the document's SaveModified; the file name plays no part.
bool CColorEditView::MayReplaceText(const std::string&)
{
    return m_document.SaveModified();
}

bool CColorEditView::OpenFile(const char* path)
{
    if (!path || !*path || !m_document.OnOpenDocument(path))
        return false;
    m_document.SetPathName(path);
    return true;
}

bool CColorEditView::OpenFileDlg(const char*)
{
    return m_document.FileOpenCurDoc();
}

bool CColorEditView::SaveFile()
{
    return m_document.DoFileSave();
}

bool CColorEditView::SaveFileAs(const char*)
{
    return m_document.DoSave(nullptr, true);
}

bool CColorEditView::PrintFile()
{
    OnFilePrint();
    return true;
}

std::string CColorEditView::PrintTitle() const
{
    return m_document.GetTitle().empty() ? SECEditView::PrintTitle() : m_document.GetTitle();
}

void CColorEditView::SetPagination(QPainter& painter, const QRect& body)
{
    // The base class runs first, because the walk below works on the printed lines and page size
    // it reads afterwards.
    SECEditView::SetPagination(painter, body);
    SECEditEx& model = m_document.GetEdit();
    const std::size_t perPage = static_cast<std::size_t>(m_linesPerPage);
    // A flagged line's first printed line ends its page: blank lines fill the rest, and
    // the walk goes on with the next page.
    for (std::size_t i = 0; i < m_printLines.size();) {
        const SECEditLineColPair entry = m_printLines[i];
        // Skips filler entries and the continuation pieces of a wrapped line, so that a flagged
        // line breaks the page once.
        if (entry.line < 0 || entry.column != 0
            || !model.GetItemDataFlag(entry.line, PageBreakFlag)) {
            ++i;
            continue;
        }
        // With 50 lines per page and the flagged line at index 10, 50 - 1 - 10 = 39 blanks follow
        // and the walk resumes at index 50, the top of the next page. A flagged line at index 49
        // already ends its page and gets none.
        const std::size_t blanks = perPage - 1 - i % perPage;
        m_printLines.insert(m_printLines.begin() + static_cast<std::ptrdiff_t>(i) + 1, blanks,
                            SECEditLineColPair{-1, -1});
        i += blanks + 1;
    }
}

void CColorEditView::PostDrawMarks(int line, QPainter& painter, const QRect& marks)
{
    if (!m_document.GetEdit().GetItemDataFlag(line, PageBreakFlag))
        return;
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);
    // QRect's right and bottom edges are inclusive and the pen adds a pixel there, so -2 leaves
    // the same one-pixel margin as on the left and top.
    painter.drawEllipse(marks.adjusted(1, 1, -2, -2));
}
