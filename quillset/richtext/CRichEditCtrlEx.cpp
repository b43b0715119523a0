// The embeddable rich-text control.
#include "quillset/CRichEditCtrlEx.h"

#include "QuillsetResources_p.h"
#include "WholeFile_p.h"
#include "quillset/RtfCodec.h"

#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QFile>
#include <cstring>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTextCursor>

namespace {

std::string PlainText(const QTextDocument& document)
{
    std::string text = ui::FromQString(document.toPlainText());
    std::string withReturns;
    withReturns.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n')
            withReturns += '\r';
        withReturns += c;
    }
    return withReturns;
}

}

CRichEditCtrlEx::CRichEditCtrlEx(QWidget* parent) : CWordPadView(parent)
{
    SetWordWrap(0);
    WrapChanged();
    SetDefaultFont(false);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_loading)
            emit Updated();
    });
}

CRichEditCtrlEx::~CRichEditCtrlEx() = default;

bool CRichEditCtrlEx::GetRTFText(QByteArray& out, bool rtf) const
{
    if (m_damaged && rtf) {
        out = m_kept;
        return true;
    }
    const std::string bytes = rtf ? quillset::WriteRtf(*document()) : PlainText(*document());
    out = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return true;
}

bool CRichEditCtrlEx::GetRTFText(std::string& out, bool rtf) const
{
    QByteArray bytes;
    if (!GetRTFText(bytes, rtf))
        return false;
    out.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

void CRichEditCtrlEx::SetRTFText(const char* text, bool rtf)
{
    SetRTFText(text ? text : "", text ? std::strlen(text) : 0, rtf);
}

void CRichEditCtrlEx::SetRTFText(const char* bytes, std::size_t length, bool rtf)
{
    m_loading = true;
    if (m_damaged) {
        m_damaged = false;
        m_kept.clear();
        setReadOnly(m_readOnlyBefore);
    }
    const std::string_view text(bytes, length);
    bool read = true;
    std::string error;
    if (text.empty()) {
        document()->clear();
        SetDefaultFont(false);
    } else if (rtf) {
        read = quillset::ReadRtf(text, *document(), &error);
    } else {
        setPlainText(ui::ToDisplayText(text));
    }
    setTextCursor(QTextCursor(document()));
    document()->setModified(false);
    m_loading = false;
    if (read)
        return;
    // Whatever a later save does, the stored text stays as it came in.
    m_damaged = true;
    m_kept = QByteArray(bytes, static_cast<qsizetype>(length));
    m_readOnlyBefore = isReadOnly();
    setReadOnly(true);
    ui::MessageBox(this,
                   "Текст повреждён и показан не полностью. Он открыт только "
                   "для чтения и будет сохранён таким, каким был.",
                   nullptr, MB_OK | MB_ICONEXCLAMATION);
}

bool CRichEditCtrlEx::ConfirmDamagedEdit()
{
    if (!m_damaged)
        return true;
    if (ui::MessageBox(this,
                       "Изменить текст? Сохранится только та его часть, которая показана.",
                       nullptr, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return false;
    m_damaged = false;
    m_kept.clear();
    setReadOnly(m_readOnlyBefore);
    document()->setModified(true);
    emit Updated();
    return true;
}

void CRichEditCtrlEx::keyPressEvent(QKeyEvent* event)
{
    if (m_damaged && !event->text().isEmpty() && !(event->modifiers() & Qt::ControlModifier)) {
        if (!ConfirmDamagedEdit())
            return;
    }
    CWordPadView::keyPressEvent(event);
}

void CRichEditCtrlEx::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_damaged && !ConfirmDamagedEdit())
        return;
    CWordPadView::mouseDoubleClickEvent(event);
}

void CRichEditCtrlEx::Copy(const CRichEditCtrlEx* source)
{
    if (!source)
        return;
    const QTextCursor selection = source->textCursor();
    QByteArray rtf;
    if (source->GetRTFText(rtf, true))
        SetRTFText(rtf.constData(), static_cast<std::size_t>(rtf.size()), true);
    m_fileName = source->m_fileName;
    setReadOnly(source->isReadOnly());
    document()->setModified(source->document()->isModified());
    if (source->GetWordWrap() != GetWordWrap()) {
        SetWordWrap(source->GetWordWrap());
        WrapChanged();
    }
    QTextCursor cursor(document());
    cursor.setPosition(std::min(selection.anchor(), document()->characterCount() - 1));
    cursor.setPosition(std::min(selection.position(), document()->characterCount() - 1),
                       QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

bool CRichEditCtrlEx::OpenDocument(const std::string& path)
{
    QFile file(ui::ToQString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const bool rtf = bytes.startsWith("{\\rtf");
    SetRTFText(bytes.constData(), static_cast<std::size_t>(bytes.size()), rtf);
    m_fileName = path;
    document()->setModified(true);
    emit Updated();
    return true;
}

bool CRichEditCtrlEx::SaveDocument(const std::string& path) const
{
    const bool text = QFileInfo(ui::ToQString(path)).suffix().compare(
                          QStringLiteral("txt"), Qt::CaseInsensitive) == 0;
    QByteArray bytes;
    if (!GetRTFText(bytes, !text))
        return false;
    return quillset::WriteFileWhole(path, std::string_view(bytes.constData(), bytes.size()));
}

std::string CRichEditCtrlEx::GetFilterFiles()
{
    if (m_filter.empty()) {
        CSetResourceHandle resources(&quillset::Resources());
        m_filter = ui::LoadString(18503);
    }
    return m_filter;
}
