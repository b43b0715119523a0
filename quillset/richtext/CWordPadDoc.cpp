// The rich-text document: type detection, reading and writing by type.
#include "quillset/CWordPadDoc.h"

#include "QuillsetResources_p.h"
#include "WholeFile_p.h"
#include "quillset/CFileDialogEx.h"
#include "quillset/COptionSheet.h"
#include "quillset/CWordPadFrame.h"
#include "quillset/CWordPadView.h"
#include "quillset/RichTextDialogs.h"
#include "quillset/RtfCodec.h"
#include "quillset/RtfOptions.h"

#include <text/CodePages.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QFile>
#include <QGuiApplication>
#include <QFileInfo>

#include <cstring>

namespace {

// The description string of each type; 0 for none.
constexpr std::uint32_t TypeStrings[] = {18131, 18130, 18129, 18137, 18132, 18135, 0};

// Gives the document's text with CR LF line ends: "a\nb" becomes "a\r\nb". The extra sixteenth in
// the reservation makes room for the added characters and does not limit them.
std::string TextOf(const QTextDocument& document)
{
    const std::string text = ui::FromQString(document.toPlainText());
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

}

CWordPadDoc::CWordPadDoc() = default;

CWordPadDoc::~CWordPadDoc() = default;

// Null when there is no view yet or the first one is of another class, so callers check the
// result.
CWordPadView* CWordPadDoc::GetView() const
{
    return Views().empty() ? nullptr : dynamic_cast<CWordPadView*>(Views().front());
}

// Maps a type to the one whose options and bar state it shares: both kinds of text use one set,
// and embedded files use that of rich text.
int CWordPadDoc::MapType(int type)
{
    if (type == RD_OEMTEXT)
        return RD_TEXT;
    if (type == RD_EMBEDDED)
        return RD_RICHTEXT;
    return type;
}

// With noRedraw just the number changes, which lets DoSave try a type and take it back without
// touching the screen. Otherwise the old type's bars and wrap are stored before the new type's are
// applied. Setting the current type again does neither.
void CWordPadDoc::SetDocType(int type, bool noRedraw)
{
    if (type == m_nDocType)
        return;
    if (noRedraw) {
        m_nDocType = type;
        return;
    }
    SaveState(m_nDocType);
    m_nDocType = type;
    RestoreState(m_nDocType);
}

void CWordPadDoc::SaveState(int type)
{
    // -1 means no type has been set, so there are no options to store under.
    if (type == -1)
        return;
    const int mapped = MapType(type);
    if (CWordPadView* view = GetView()) {
        if (auto* frame = dynamic_cast<CWordPadFrame*>(CMDIChildWnd::FrameOf(view)))
            frame->OnBarState(false, mapped);
        // The wrap mode is kept per mapped type, not per document, so other documents of that type
        // pick it up when their state is restored.
        OptionsForDocType(mapped).m_nWordWrap = view->GetWordWrap();
    }
}

void CWordPadDoc::RestoreState(int type)
{
    if (type == -1)
        return;
    const int mapped = MapType(type);
    if (CWordPadView* view = GetView()) {
        if (auto* frame = dynamic_cast<CWordPadFrame*>(CMDIChildWnd::FrameOf(view)))
            frame->OnBarState(true, mapped);
        const int wrap = OptionsForDocType(mapped).m_nWordWrap;
        // Applied when it differs, which spares the view a needless WrapChanged.
        if (wrap != view->GetWordWrap()) {
            view->SetWordWrap(wrap);
            view->WrapChanged();
        }
    }
}

// The description string holds fields separated by line feeds: field 0 is the name used for
// saving, 1 the name used for opening, 2 the file pattern. From "A\nB\n*.c", field 1 starts at
// offset 2 and gives "B". An unknown type, or a field past the end, gives an empty string.
std::string CWordPadDoc::TypeField(int type, int field)
{
    if (type < 0 || type > RD_EMBEDDED || TypeStrings[type] == 0)
        return {};
    CSetResourceHandle resources(&quillset::Resources());
    const std::string description = ui::LoadString(TypeStrings[type]);
    std::size_t start = 0;
    for (int i = 0; i < field; ++i) {
        start = description.find('\n', start);
        if (start == std::string::npos)
            return {};
        ++start;
    }
    // For the last field find returns npos; the count is then far too large and substr cuts it at
    // the end of the string.
    return description.substr(start, description.find('\n', start) - start);
}

bool CWordPadDoc::IsReadable(int type)
{
    return type == RD_RICHTEXT || type == RD_TEXT || type == RD_OEMTEXT || type == RD_ALL;
}

bool CWordPadDoc::IsWritable(int type)
{
    return type == RD_RICHTEXT || type == RD_TEXT || type == RD_OEMTEXT;
}

std::string CWordPadDoc::GetFilesFiltr(bool forSave)
{
    // Each listed type as "name|pattern|": readable ones for opening, writable ones for
    // saving; Write is neither, as no converter for it exists.
    std::string filter;
    for (int type = 0; type <= RD_EMBEDDED; ++type) {
        if (FilterRowOfType(type, forSave) >= 0)
            filter += TypeField(type, forSave ? 0 : 1) + "|" + TypeField(type, 2) + "|";
    }
    // One more bar closes the list. Rows follow ascending type, the same order in which
    // FilterRowOfType counts.
    return filter + "|";
}

// The zero-based row is the number of listed types below this one: if 1, 3 and 4 were listed, type
// 4 would be in row 2. A type not in the list gives -1.
int CWordPadDoc::FilterRowOfType(int type, bool forSave)
{
    const auto listed = [forSave](int kind) { return forSave ? IsWritable(kind) : IsReadable(kind); };
    if (type < 0 || type > RD_EMBEDDED || !listed(type))
        return -1;
    int row = 0;
    for (int kind = 0; kind < type; ++kind)
        row += listed(kind) ? 1 : 0;
    return row;
}

int CWordPadDoc::TypeOfFilterRow(int row, bool forSave)
{
    for (int type = 0; type <= RD_EMBEDDED; ++type)
        if (row >= 0 && FilterRowOfType(type, forSave) == row)
            return type;
    return -1;
}

// When saving, type comes in as the type to preselect; in both modes it goes out as the type of
// the chosen row, or -1 if the row fits none. Cancelling leaves fileName and type as they were.
bool CWordPadDoc::AskFileNameByDocType(std::string& fileName, std::uint32_t titleId, bool open,
                                       int& type)
{
    // The open dialog starts where the last one that succeeded left off.
    static int lastOpenRow = 1;
    CSetResourceHandle resources(&quillset::Resources());
    const std::string filter = GetFilesFiltr(!open);
    CFileDialogEx dialog(open, nullptr, fileName.empty() ? nullptr : fileName.c_str(),
                         filter.c_str(), ui::MainWindow());
    dialog.setWindowTitle(ui::ToQString(ui::LoadString(titleId)));
    int row = open ? lastOpenRow : FilterRowOfType(type, true);
    // A type that cannot be written has no row in the save list, so rich text is preselected
    // instead.
    if (row < 0)
        row = FilterRowOfType(RD_RICHTEXT, !open);
    dialog.SetFilterIndex(row);
    if (dialog.DoModal() != IDOK)
        return false;
    fileName = dialog.GetPathName();
    row = dialog.GetFilterIndex();
    if (open)
        lastOpenRow = row;
    type = TypeOfFilterRow(row, !open);
    return true;
}

// Judges by the first bytes, not the extension, so a renamed file is still recognised. Anything
// without a known signature counts as text; -1 means the file could not be opened.
int CWordPadDoc::DetectDocType(const char* path)
{
    QFile file(ui::ToQString(path ? path : ""));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // 14 bytes are enough for the longest signature compared below.
    const QByteArray head = file.read(14);
    // An empty file has no signature, so here the extension decides, and rich text is the
    // fallback.
    if (head.isEmpty()) {
        const QString suffix = QFileInfo(file.fileName()).suffix().toLower();
        if (suffix == QStringLiteral("txt"))
            return RD_TEXT;
        if (suffix == QStringLiteral("wri"))
            return RD_WRITE;
        return RD_RICHTEXT;
    }
    if (head.startsWith("{\\rtf"))
        return RD_RICHTEXT;
    if (head.startsWith("MZ"))
        return RD_EXE;
    if (head.startsWith("\x31\xBE") || head.startsWith("\x32\xBE"))
        return RD_TEXT;   // a Write file, without the converter that would read it
    static const char Compound[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    static const char Package[] = "\x50\x4B\x03\x04\x14\x00\x06\x00\x08\x00\x00\x00\x21\x00";
    // The lengths are given explicitly because the second signature contains zero bytes, at which
    // a plain C string would end. It must match in full, so a shorter file cannot match it.
    if (head.startsWith(QByteArray(Compound, 8)) || head == QByteArray(Package, 14))
        return RD_EMBEDDED;
    return RD_TEXT;
}

void CWordPadDoc::ReportNotLoadable(const char* path, int type)
{
    CSetResourceHandle resources(&quillset::Resources());
    std::string message = ui::LoadString(18179);
    const std::size_t at = message.find("%1");
    // For an embedded type the placeholder becomes the file's extension in capitals, such as DOCX
    // for "a.docx"; other types use their description.
    if (at != std::string::npos)
        message.replace(at, 2, type == RD_EMBEDDED
            ? ui::FromQString(QFileInfo(ui::ToQString(path)).suffix().toUpper())
            : TypeField(type, 0));
    ui::AppMessageBox(message, MB_ICONINFORMATION);
}

void CWordPadDoc::OnViewOptions()
{
    // Each type opens its own page (the units page is the first).
    const int mapped = MapType(m_nDocType);
    const int page = mapped == RD_TEXT ? 1 : mapped == RD_WRITE ? 3 : mapped == RD_EMBEDDED ? 4
                                                                                     : 2;
    // The current bars and wrap are stored first; otherwise RestoreState after OK could bring back
    // an older wrap mode over the one in the view.
    SaveState(m_nDocType);
    COptionSheet sheet(page, ui::MainWindow());
    if (sheet.DoModal() == IDOK)
        RestoreState(m_nDocType);
}

bool CWordPadDoc::OnNewDocument()
{
    if (!CMDIDocEx::OnNewDocument())
        return false;
    CFileNewDialog dialog(ui::MainWindow());
    // Cancelling the dialog does not cancel the new document: it becomes rich text, as does the
    // first choice.
    const int type = dialog.DoModal() == IDOK && dialog.m_nSel > 0 ? RD_TEXT : RD_RICHTEXT;
    SetDocType(type);
    // SetDocType does not touch the font, so it is set here for either type.
    if (CWordPadView* view = GetView())
        view->SetDefaultFont(IsTextDocType(type));
    return true;
}

// A type preset in m_nNewDocType overrides detection. Unsuitable types and unreadable files are
// turned away before DeleteContents, so a failed open leaves the present contents alone.
bool CWordPadDoc::OnOpenDocument(const char* path)
{
    int type = m_nNewDocType;
    if (type == -1)
        type = DetectDocType(path);
    CSetResourceHandle resources(&quillset::Resources());
    if (type == -1) {
        ui::AppMessageBox(ui::LoadString(61697), MB_ICONEXCLAMATION);
        return false;
    }
    if (type == RD_EXE || type == RD_EMBEDDED || !IsReadable(type)) {
        // A program or an object file would become an object the user could run.
        ReportNotLoadable(path, type);
        return false;
    }
    QFile file(ui::ToQString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        ui::AppMessageBox(ui::LoadString(61697), MB_ICONEXCLAMATION);
        return false;
    }
    const QByteArray bytes = file.readAll();
    DeleteContents();
    // DeleteContents has just reset this member to -1, which is why the type was held in a local
    // variable.
    m_nNewDocType = type;
    SetDocType(type);
    CWordPadView* view = GetView();
    if (view) {
        if (type == RD_RICHTEXT) {
            if (!quillset::ReadRtf(std::string_view(bytes.constData(), bytes.size()),
                                   *view->document())) {
                // What could be read is shown, read-only: saving it would lose the rest.
                view->setReadOnly(true);
                ui::AppMessageBox("Документ повреждён и показан не полностью. Он открыт "
                                  "только для чтения.", MB_ICONEXCLAMATION);
            }
        } else {
            std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            // OEM text is converted from code page 866 to 1251 first, so both text types reach
            // ToDisplayText in the same encoding.
            if (type == RD_OEMTEXT)
                text = text::CodePageToCp1251(text, text::CodePage::Oem866);
            view->setPlainText(ui::ToDisplayText(text));
            // The text in the plain-text font, so that saving it again asks nothing.
            view->SetDefaultFont(true);
        }
        // Filling the document counts as an edit. Its own modified flag is cleared here and the
        // flag of this class below, so that a freshly opened file does not look changed.
        view->document()->setModified(false);
    }
    SetModifiedFlag(false);
    return true;
}

// Chooses the writer by m_nDocType, so DoSave must settle the type beforehand. The modified flags
// are cleared after a successful write; on failure the document still counts as changed.
bool CWordPadDoc::OnSaveDocument(const char* path)
{
    CWordPadView* view = GetView();
    if (!view || !IsWritable(m_nDocType))
        return false;
    std::string bytes;
    if (m_nDocType == RD_RICHTEXT) {
        bytes = quillset::WriteRtf(*view->document());
    } else {
        bytes = TextOf(*view->document());
        // The text is converted into a buffer of its own: the document's stays as it is.
        if (m_nDocType == RD_OEMTEXT)
            bytes = text::Cp1251ToCodePage(bytes, text::CodePage::Oem866);
    }
    if (!quillset::WriteFileWhole(path, bytes))
        return false;
    SetModifiedFlag(false);
    view->document()->setModified(false);
    return true;
}

// Settles type and name, then lets the base class save. The type is changed without redraw along
// the way, and each failure after such a change puts oldType back, so an abandoned save leaves the
// document and its bars as they were.
bool CWordPadDoc::DoSave(const char* path, bool replace)
{
    const int oldType = m_nDocType;
    bool saveAs = !path || !*path;
    CSetResourceHandle resources(&quillset::Resources());
    CWordPadView* view = GetView();
    // This type has no writer; the user may go on as rich text under a name to be chosen, or give
    // up.
    if (!IsWritable(m_nDocType)) {
        if (ui::AppMessageBox(ui::LoadString(18106), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        SetDocType(RD_RICHTEXT, true);
        // Saving as text writes characters alone and loses the formatting. Answer 0 switches to
        // rich text and asks for a name, 1 goes on as text, and any other answer abandons the
        // save.
        saveAs = true;
    } else if (view && IsTextDocType(m_nDocType) && !view->IsFormatText()) {
        std::string message = ui::LoadString(18112);
        if (const std::size_t at = message.find("%1"); at != std::string::npos)
            message.replace(at, 2, GetTitle());
        const int answer = CButtonDialog::ShowButtonDialog(
            message, ui::FromQString(QGuiApplication::applicationDisplayName()),
            ui::LoadString(18110), MB_ICONQUESTION, 0, 2, ui::MainWindow());
        if (answer != 0 && answer != 1)
            return false;
        if (answer == 0) {
            SetDocType(RD_RICHTEXT, true);
            saveAs = true;
        }
    }
    std::string name = path ? path : "";
    if (saveAs) {
        name = GetPathName();
        if (replace && name.empty()) {
            // An unnamed document gets a suggestion from its title, cut at the first character in
            // the set, plus the extension from the type's pattern: title "Report 1" with pattern
            // "*.rtf" gives "Report.rtf".
            name = GetTitle().substr(0, GetTitle().find_first_of(" #%;/\\"));
            const std::string pattern = TypeField(m_nDocType, 2);
            name += pattern.starts_with("*") ? pattern.substr(1) : "";
        }
        int type = m_nDocType;
        // The filter row picked in the dialog decides the format written, whatever extension the
        // name has.
        if (!AskFileNameByDocType(name, replace ? 61441 : 61444, false, type) || type < 0) {
            SetDocType(oldType, true);
            return false;
        }
        SetDocType(type, true);
    }
    if (!CMDIDocEx::DoSave(name.c_str(), replace)) {
        SetDocType(oldType, true);
        return false;
    }
    if (m_nDocType != oldType) {
        // The old type's bars and wrap are kept, the new type's applied.
        const int reached = m_nDocType;
        // SetDocType saves state under the current type and ignores an unchanged one, so the old
        // type has to be put back before the real switch.
        SetDocType(oldType, true);
        SetDocType(reached);
    }
    return true;
}

// When a file is being opened, m_nDocType is still the previous document's type here;
// OnOpenDocument sets the new one afterwards. Read-only mode is lifted so that a damaged file
// shown earlier does not lock the next one.
void CWordPadDoc::DeleteContents()
{
    CMDIDocEx::DeleteContents();
    if (CWordPadView* view = GetView()) {
        view->clear();
        view->setReadOnly(false);
        view->SetDefaultFont(IsTextDocType(m_nDocType));
    }
    // Without a preset type the next open detects it from the file.
    m_nNewDocType = -1;
}

void CWordPadDoc::OnCloseDocument()
{
    // Must come before the base call closes the document, because the state is read from the view
    // and its frame.
    SaveState(m_nDocType);
    CMDIDocEx::OnCloseDocument();
}
