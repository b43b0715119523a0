// The multi-line edit of dialogs and forms.
#include "quillset/CMultiEditEx.h"

#include "../richtext/WholeFile_p.h"
#include "EditorMenus_p.h"
#include "FindDialogSlot_p.h"
#include "QuillsetResources_p.h"
#include "quillset/CFileDialogEx.h"
#include "quillset/MenuFunctions.h"
#include "quillset/TextUtilities.h"

#include <text/Format.h>
#include <ui/CFindReplaceDialog.h>
#include <ui/CWaitCursor.h>
#include <ui/Documents.h>
#include <ui/MenuResources.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTextBlock>
#include <QTimer>

namespace {

quillset::FindDialogSlot& OpenDialog()
{
    static quillset::FindDialogSlot slot;
    return slot;
}

// The window system's line ends become the document's, a paragraph each.
QString DocumentText(const std::string& text)
{
    QString converted = ui::ToQString(text);
    converted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    converted.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return converted;
}

}

CMultiEditEx::CMultiEditEx(QWidget* parent) : QPlainTextEdit(parent)
{
    CSetResourceHandle resources(&quillset::Resources());
    ui::LoadAccelerators(18277, m_accel);
    m_router = std::make_unique<ui::CommandRouter>(*this);
    setTabChangesFocus(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    SetUpCommands();
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_settingText)
            PostChangeNotice();
    });
    Create();
}

CMultiEditEx::~CMultiEditEx()
{
    // The shared dialog speaks to the control that opened it; it must not outlive it.
    if (OpenDialog().Dialog() && OpenDialog().Dialog()->parent() == this)
        CloseFindReplaceDialog();
}

bool CMultiEditEx::Create()
{
    setLineWrapMode(m_bWordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(m_bWordWrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    RegisterDropTarget();
    return true;
}

void CMultiEditEx::RegisterDropTarget()
{
    setAcceptDrops(true);
}

void CMultiEditEx::PostChangeNotice()
{
    if (m_noticePending)
        return;
    m_noticePending = true;
    QTimer::singleShot(0, this, [this] {
        m_noticePending = false;
        NotifyChange();
    });
}

void CMultiEditEx::SetUpCommands()
{
    ui::CommandRouter& r = *m_router;
    r.OnCommand(OpenCommand, [this] { OnFileOpen(); });
    r.OnUpdate(OpenCommand, [this](CCmdUI& ui) { ui.Enable(!isReadOnly()); });
    r.OnCommand(SaveCommand, [this] { OnFileSave(); });
    r.OnUpdate(SaveCommand, [this](CCmdUI& ui) { ui.Enable(HoldsText()); });
    // Save as is what the big dialog asks of an editor whose value has no other home.
    r.OnCommand(SaveAsCommand, [this] { OnFileSave(); });
    r.OnUpdate(SaveAsCommand, [this](CCmdUI& ui) { ui.Enable(HoldsText()); });
    r.OnCommand(CopyCommand, [this] { Copy(); });
    r.OnUpdate(CopyCommand,
               [this](CCmdUI& ui) { ui.Enable(textCursor().hasSelection()); });
    r.OnCommand(CutCommand, [this] { Cut(); });
    r.OnUpdate(CutCommand, [this](CCmdUI& ui) {
        ui.Enable(textCursor().hasSelection() && !isReadOnly());
    });
    r.OnCommand(PasteCommand, [this] { Paste(); });
    r.OnUpdate(PasteCommand, [this](CCmdUI& ui) {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        ui.Enable(!isReadOnly() && isEnabled()
                  && (quillset::HasFormat(data, CF_UNICODETEXT)
                      || quillset::HasFormat(data, CF_TEXT)));
    });
    r.OnCommand(UndoCommand, [this] { Undo(); });
    r.OnUpdate(UndoCommand, [this](CCmdUI& ui) { ui.Enable(CanUndo()); });
    r.OnCommand(FindCommand, [this] { OnEditFindReplace(true); });
    r.OnUpdate(FindCommand, [this](CCmdUI& ui) { ui.Enable(HoldsText()); });
    r.OnCommand(ReplaceCommand, [this] { OnEditFindReplace(false); });
    r.OnUpdate(ReplaceCommand,
               [this](CCmdUI& ui) { ui.Enable(HoldsText() && !isReadOnly()); });
    r.OnCommand(FindNextCommand, [this] {
        const FindState& state = FindReplaceState();
        if (!FindText(state.find, state.down, state.matchCase))
            ui::MessageBeep(0);
    });
    r.OnUpdate(FindNextCommand, [this](CCmdUI& ui) {
        ui.Enable(HoldsText() && !FindReplaceState().find.empty());
    });
    r.OnCommand(SelectAllCommand, [this] {
        selectAll();
        ensureCursorVisible();
    });
    r.OnUpdate(SelectAllCommand, [this](CCmdUI& ui) { ui.Enable(HoldsText()); });
    r.OnCommand(ClearAllCommand, [this] {
        selectAll();
        textCursor().removeSelectedText();
    });
    r.OnUpdate(ClearAllCommand,
               [this](CCmdUI& ui) { ui.Enable(HoldsText() && !isReadOnly()); });
    r.OnUpdate(PositionPaneCommand, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetText(PositionText());
    });
}

void CMultiEditEx::GetCaretPosition(int& line, int& column) const
{
    const QTextCursor cursor = textCursor();
    line = cursor.blockNumber();
    column = cursor.positionInBlock();
}

std::string CMultiEditEx::PositionText() const
{
    int line = 0, column = 0;
    GetCaretPosition(line, column);
    CSetResourceHandle resources(&quillset::Resources());
    const std::string format = ui::LoadString(18401);
    return text::Format(format.empty() ? "Ln %ld, Col %ld" : format.c_str(),
                        static_cast<long>(line + 1), static_cast<long>(column));
}

void CMultiEditEx::Copy(CMultiEditEx* source)
{
    if (!source || source == this)
        return;
    SetWindowText(source->GetWindowText());
    m_crlf = source->m_crlf;
    m_strFileName = source->m_strFileName;
    setReadOnly(source->isReadOnly());
    m_limit = source->m_limit;
    const bool modified = source->GetModify();
    m_settingText = true;
    document()->setModified(modified);
    m_settingText = false;
    int start = 0, end = 0;
    source->GetSel(start, end);
    QTimer::singleShot(0, this, [this, start, end] {
        SetSel(start, end);
        ensureCursorVisible();
    });
}

bool CMultiEditEx::OpenFile(const std::string& name)
{
    if (name.empty()) {
        SetWindowText(std::string());
        m_strFileName.clear();
    } else {
        QFile file(ui::ToQString(name));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return false;
        // The text ends at its first zero, as a zero-terminated buffer does.
        const qsizetype zero = bytes.indexOf('\0');
        SetWindowText(std::string(bytes.constData(), zero < 0 ? bytes.size() : zero));
        m_strFileName = name;
    }
    SetModify(true);
    return true;
}

bool CMultiEditEx::SaveFile(const std::string& name)
{
    const std::string target = name.empty() ? m_strFileName : name;
    if (target.empty())
        return false;
    // Written beside the old file and put in its place only when whole; the text takes
    // the new name only once it is there.
    if (!quillset::WriteFileWhole(target, GetWindowText()))
        return false;
    m_strFileName = target;
    return true;
}

std::string CMultiEditEx::GetFilterFiles()
{
    if (m_strFilter.empty()) {
        CSetResourceHandle resources(&quillset::Resources());
        m_strFilter = ui::LoadString(18500);
    }
    return m_strFilter;
}

bool CMultiEditEx::GetSelectedText(std::string& text) const
{
    text = ui::FromQString(textCursor().selectedText().replace(QChar::ParagraphSeparator,
                                                               QLatin1Char('\n')));
    if (m_crlf) {
        std::string withCr;
        for (char c : text) {
            if (c == '\n')
                withCr += '\r';
            withCr += c;
        }
        text.swap(withCr);
    }
    return !text.empty();
}

void CMultiEditEx::OnFileOpen()
{
    const int start = textCursor().selectionStart(), end = textCursor().selectionEnd();
    const QString chosen = QFileDialog::getOpenFileName(
        this, QString(), QString(), ui::QtFilterOf(GetFilterFiles()), nullptr,
        QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty() || !OpenFile(ui::FromQString(chosen))) {
        SetSel(start, end);
        return;
    }
    moveCursor(QTextCursor::Start);
}

bool CMultiEditEx::OnFileSave()
{
    if (!HoldsText())
        return false;
    const int start = textCursor().selectionStart(), end = textCursor().selectionEnd();
    std::string ext;
    std::string title;
    if (!m_strFileName.empty()) {
        ext = quillset::PathExtension(m_strFileName);
        if (!ext.empty())
            ext.erase(0, 1);
    }
    CFileDialogEx dialog(false, ext.empty() ? nullptr : ext.c_str(),
                         m_strFileName.empty() ? nullptr : m_strFileName.c_str(),
                         GetFilterFiles().c_str(), this);
    bool saved = false;
    if (dialog.DoModal() == IDOK) {
        const std::string path = dialog.GetPathName();
        saved = SaveFile(path);
        if (!saved) {
            CSetResourceHandle resources(&quillset::Resources());
            ui::MessageBox(this, text::Format(ui::LoadString(18197).c_str(), path.c_str()),
                           nullptr, MB_OK | MB_ICONEXCLAMATION);
        }
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    return saved;
}

void CMultiEditEx::SetWindowText(const std::string& text)
{
    if (text.find("\r\n") != std::string::npos)
        m_crlf = true;
    else if (text.find('\n') != std::string::npos)
        m_crlf = false;
    m_settingText = true;
    setPlainText(DocumentText(text));
    document()->setModified(false);
    m_settingText = false;
}

std::string CMultiEditEx::GetWindowText() const
{
    std::string text = ui::FromQString(toPlainText());
    if (!m_crlf)
        return text;
    std::string withCr;
    withCr.reserve(text.size() + static_cast<std::size_t>(blockCount()));
    for (char c : text) {
        if (c == '\n')
            withCr += '\r';
        withCr += c;
    }
    return withCr;
}

int CMultiEditEx::GetWindowTextLength() const
{
    return static_cast<int>(GetWindowText().size());
}

void CMultiEditEx::GetSel(int& start, int& end) const
{
    start = textCursor().selectionStart();
    end = textCursor().selectionEnd();
}

void CMultiEditEx::SetSel(int start, int end)
{
    const int last = document()->characterCount() - 1;
    const auto clamp = [last](int offset) { return offset < 0 || offset > last ? last : offset; };
    QTextCursor cursor = textCursor();
    cursor.setPosition(clamp(start));
    cursor.setPosition(clamp(end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

bool CMultiEditEx::GetModify() const
{
    return document()->isModified();
}

void CMultiEditEx::SetModify(bool modified)
{
    m_settingText = true;
    document()->setModified(modified);
    m_settingText = false;
    if (modified)
        PostChangeNotice();
}

void CMultiEditEx::LimitText(int limit)
{
    m_limit = limit <= 0 ? -1 : limit;
}

bool CMultiEditEx::CanUndo() const
{
    return document()->isUndoAvailable();
}

bool CMultiEditEx::Undo()
{
    if (!CanUndo() || isReadOnly())
        return false;
    undo();
    return true;
}

int CMultiEditEx::GetLineCount() const
{
    return blockCount();
}

int CMultiEditEx::LineIndex(int line) const
{
    const QTextBlock block =
        line < 0 ? textCursor().block() : document()->findBlockByNumber(line);
    return block.isValid() ? block.position() : -1;
}

int CMultiEditEx::LineFromChar(int offset) const
{
    const QTextBlock block =
        offset < 0 ? textCursor().block() : document()->findBlock(offset);
    return block.isValid() ? block.blockNumber() : blockCount() - 1;
}

void CMultiEditEx::Cut()
{
    if (isReadOnly() || !textCursor().hasSelection())
        return;
    Copy();
    textCursor().removeSelectedText();
}

void CMultiEditEx::Copy()
{
    std::string selected;
    if (GetSelectedText(selected))
        SaveTextToClipboard(selected.c_str());
}

void CMultiEditEx::Paste()
{
    std::string pasted;
    if (isReadOnly() || !isEnabled() || !ReadTextFromClipboard(pasted))
        return;
    ReplaceSelection(pasted);
}

void CMultiEditEx::ReplaceSelection(const std::string& text)
{
    QString piece = DocumentText(text);
    if (m_limit >= 0) {
        const int room = m_limit - (document()->characterCount() - 1)
                         + static_cast<int>(textCursor().selectedText().size());
        if (room < piece.size()) {
            ui::MessageBeep(0);
            piece.truncate(std::max(0, room));
        }
    }
    textCursor().insertText(piece);
}

int CMultiEditEx::FileRequest(int code, const char* path)
{
    switch (code) {
    case 0:
        return OpenFile(path ? path : "") ? 1 : 0;
    case 1:
        OnFileOpen();
        return 1;
    case 2:
    case 3:
        return OnFileSave() ? 1 : 0;
    default:
        return 0;
    }
}

void CMultiEditEx::keyPressEvent(QKeyEvent* event)
{
    if (quillset::RouteAcceleratorKey(m_accel, *m_router, *event)) {
        event->accept();
        return;
    }
    if (m_limit >= 0 && !isReadOnly() && !event->text().isEmpty()
        && event->text().at(0).isPrint()
        && document()->characterCount() - 1 >= m_limit && !textCursor().hasSelection()) {
        ui::MessageBeep(0);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CMultiEditEx::contextMenuEvent(QContextMenuEvent* event)
{
    quillset::PopUpContextMenu(*this, 18254, *m_router, *event);
}

Qt::DropAction CMultiEditEx::OnDragEnter(const QMimeData* data)
{
    if (isReadOnly() || !data)
        return Qt::IgnoreAction;
    // A file list comes with its names as text as well: the files decide.
    std::vector<std::string> files;
    if (GetFileList(data, files))
        return GetFirsFileExt(files, NonTextExtensions, nullptr, true) ? Qt::CopyAction
                                                                       : Qt::IgnoreAction;
    if (quillset::HasFormat(data, CF_TEXT) || quillset::HasFormat(data, CF_UNICODETEXT))
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

bool CMultiEditEx::MayReplaceWithFile(const std::string& file)
{
    if (!HoldsText())
        return true;
    CSetResourceHandle resources(&quillset::Resources());
    return ui::MessageBox(this, text::Format(ui::LoadString(18581).c_str(), file.c_str()),
                          nullptr, MB_YESNO | MB_ICONQUESTION)
           == IDYES;
}

bool CMultiEditEx::OnDrop(const QMimeData* data, const QPoint& point)
{
    if (isReadOnly() || !data)
        return false;
    std::vector<std::string> files;
    if (!GetFileList(data, files)
        && (quillset::HasFormat(data, CF_TEXT) || quillset::HasFormat(data, CF_UNICODETEXT))) {
        if (!DropText(data, point))
            return false;
    } else {
        std::string file;
        if (files.empty() || !GetFirsFileExt(files, NonTextExtensions, &file, true))
            return false;
        if (!MayReplaceWithFile(file) || !OpenFile(file))
            return false;
        moveCursor(QTextCursor::Start);
    }
    SetModify(true);
    return true;
}

bool CMultiEditEx::DropText(const QMimeData* data, const QPoint& point)
{
    std::string dropped;
    if (!GetOleText(data, dropped, CF_UNICODETEXT) && !GetOleText(data, dropped, CF_TEXT))
        return false;
    textCursor().removeSelectedText();
    QTextCursor at = cursorForPosition(point);
    at.clearSelection();
    setTextCursor(at);
    ensureCursorVisible();
    ReplaceSelection(dropped);
    return true;
}

void CMultiEditEx::SetAcceleratorTable(std::uint32_t id)
{
    CSetResourceHandle resources(&quillset::Resources());
    m_accel.clear();
    ui::LoadAccelerators(id, m_accel);
}

void CMultiEditEx::dragEnterEvent(QDragEnterEvent* event)
{
    const Qt::DropAction action = OnDragEnter(event->mimeData());
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void CMultiEditEx::dragMoveEvent(QDragMoveEvent* event)
{
    const Qt::DropAction action = OnDragOver(event->mimeData());
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void CMultiEditEx::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
}

void CMultiEditEx::dropEvent(QDropEvent* event)
{
    if (OnDrop(event->mimeData(), event->position().toPoint())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

bool CMultiEditEx::canInsertFromMimeData(const QMimeData* source) const
{
    return !isReadOnly() && (quillset::HasFormat(source, CF_UNICODETEXT)
                             || quillset::HasFormat(source, CF_TEXT));
}

void CMultiEditEx::insertFromMimeData(const QMimeData* source)
{
    std::string text;
    if (isReadOnly()
        || (!GetOleText(source, text, CF_UNICODETEXT) && !GetOleText(source, text, CF_TEXT)))
        return;
    ReplaceSelection(text);
}

CMultiEditEx::FindState& CMultiEditEx::FindReplaceState()
{
    static FindState state;
    return state;
}

void CMultiEditEx::CloseFindReplaceDialog()
{
    OpenDialog().Close();
}

void CMultiEditEx::OnEditFindReplace(bool findOnly)
{
    FindState& state = FindReplaceState();
    if (OpenDialog().ShowAgain(findOnly, state, nullptr))
        return;
    std::string findText;
    if (!GetSelectedText(findText))
        findText = state.find;
    CFindReplaceDialog* dialog =
        OpenDialog().Open(findOnly, findText, state, FR_HIDEWHOLEWORD, this);
    if (!dialog)
        return;
    connect(dialog, &CFindReplaceDialog::FindNextRequested, this, [this, dialog] {
        OnFindNext(dialog->GetFindString(), dialog->SearchDown(), dialog->MatchCase());
    });
    connect(dialog, &CFindReplaceDialog::ReplaceRequested, this, [this, dialog] {
        OnReplaceSel(dialog->GetFindString(), dialog->SearchDown(), dialog->MatchCase(),
                     dialog->GetReplaceString());
    });
    connect(dialog, &CFindReplaceDialog::ReplaceAllRequested, this, [this, dialog] {
        OnReplaceAll(dialog->GetFindString(), dialog->GetReplaceString(), dialog->MatchCase());
    });
}

void CMultiEditEx::OnFindNext(const std::string& find, bool down, bool matchCase)
{
    FindState& state = FindReplaceState();
    state.find = find;
    state.down = down;
    state.matchCase = matchCase;
    if (!FindText(find, down, matchCase))
        ui::MessageBeep(0);
}

bool CMultiEditEx::SameAsSelected(const std::string& text, bool matchCase) const
{
    const QString selected = textCursor().selectedText();
    const QString wanted = DocumentText(text);
    return selected.size() == wanted.size()
           && selected.compare(wanted, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive)
                  == 0;
}

bool CMultiEditEx::FindText(const std::string& find, bool down, bool matchCase)
{
    const QString wanted = DocumentText(find);
    if (wanted.isEmpty())
        return false;
    CWaitCursor wait;
    QString text = toPlainText();
    const QTextCursor cursor = textCursor();
    qsizetype start = cursor.selectionStart();
    if (!down && start == 0)
        return false;
    if (!down)
        --start;
    else if (cursor.hasSelection() && SameAsSelected(find, matchCase))
        ++start;
    const qsizetype length = text.size(), findLength = wanted.size();
    if (start + findLength > length) {
        if (!down && length >= findLength)
            start = length - findLength;
        else
            return false;
    }
    const Qt::CaseSensitivity sensitivity = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const auto matches = [&](qsizetype at) {
        return QStringView(text).mid(at, findLength).compare(wanted, sensitivity) == 0;
    };
    qsizetype found = -1;
    if (down) {
        for (qsizetype at = start; at <= length - findLength && found < 0; ++at)
            if (matches(at))
                found = at;
    } else {
        for (qsizetype at = start; at >= 0 && found < 0; --at)
            if (matches(at))
                found = at;
    }
    if (found < 0)
        return false;
    QTextCursor select = textCursor();
    select.setPosition(static_cast<int>(found));
    select.setPosition(static_cast<int>(found + findLength), QTextCursor::KeepAnchor);
    setTextCursor(select);
    ensureCursorVisible();
    return true;
}

bool CMultiEditEx::InitializeReplace()
{
    const FindState& state = FindReplaceState();
    if (textCursor().hasSelection() && SameAsSelected(state.find, state.matchCase))
        return true;
    if (!FindText(state.find, state.down, state.matchCase))
        ui::MessageBeep(0);
    return false;
}

void CMultiEditEx::OnReplaceSel(const std::string& find, bool down, bool matchCase,
                                const std::string& replace)
{
    FindState& state = FindReplaceState();
    state.find = find;
    state.down = down;
    state.matchCase = matchCase;
    state.replace = replace;
    if (!InitializeReplace())
        return;
    ReplaceSelection(replace);
    if (!FindText(find, down, matchCase))
        ui::MessageBeep(0);
}

void CMultiEditEx::OnReplaceAll(const std::string& find, const std::string& replace,
                                bool matchCase)
{
    FindState& state = FindReplaceState();
    state.find = find;
    state.replace = replace;
    state.matchCase = matchCase;
    state.down = true;
    if (!InitializeReplace() && !SameAsSelected(find, matchCase))
        return;
    CWaitCursor wait;
    do {
        ReplaceSelection(replace);
    } while (FindText(find, true, matchCase));
}
