// The HTML control on QTextEdit (editor) and QTextBrowser (viewer).
#include "quillset/CHtmlCtrlWnd.h"

#include "../richtext/WholeFile_p.h"
#include "QuillsetResources_p.h"
#include "quillset/CImageFileDialog.h"
#include "quillset/PictureFiles.h"
#include "quillset/SECImage.h"

#include <except/CException.h>
#include <folders/Folders.h>
#include <launcher/Launcher.h>
#include <text/Cp1251.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QColorDialog>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTextImageFormat>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextList>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Wraps a Qt text widget as an HTML control that is either an editor or a viewer, fixed at
// construction. Create builds the widget and the command router and must run before the router is
// used; many methods simply fail or do nothing while the widget is missing. Text enters through
// DecodeHtml, which picks the encoding, and leaves through ToCp1251Html as code page 1251. In the
// viewer, links and addresses go through Navigate2, which decides by scheme what is shown. The
// commands check the read-only state each time they run, so it can change at any moment.
constexpr std::uint32_t ES_READONLY_BIT = 0x800;
// GetDocumentHTML writes this name into the page, so it must match the encoding that ToCp1251Html
// produces.
const QString Charset = QStringLiteral("windows-1251");

// The page as code page 1251 text; a character beyond the page becomes its character
// reference, so nothing of the text is lost.
std::string ToCp1251Html(const QString& html)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(html.size()));
    for (qsizetype i = 0; i < html.size(); ++i) {
        char32_t c = html[i].unicode();
        // QString holds UTF-16, where a character above U+FFFF takes two units. They are joined
        // first so that one reference comes out: D83D DE00 becomes U+1F600 and is written as
        // &#128512;.
        if (QChar::isHighSurrogate(c) && i + 1 < html.size() && html[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(html[i].unicode(), html[i + 1].unicode());
            ++i;
        }
        // A negative result means that the code page has no byte for the character; U+6F22, for
        // example, is written as &#28450;.
        const int byte = text::UnicodeToCp1251(c);
        if (byte >= 0)
            out += static_cast<char>(byte);
        else
            out += "&#" + std::to_string(static_cast<std::uint32_t>(c)) + ";";
    }
    return out;
}

// Decides the encoding of the whole text once: a byte-order mark, else the charset the
// page declares, else code page 1251.
QString DecodeHtml(const QByteArray& bytes)
{
    // A byte-order mark is tested first and so wins over a declared charset. It is cut off so that
    // it does not become part of the text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                            : QStringConverter::Utf16BE);
        return decoder(bytes.mid(2));
    }
    // Matches both the short form with a charset attribute and the older one where the charset
    // stands inside content. The pattern is static, so it is built only once.
    static const QRegularExpression declared(
        QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    // Latin-1 turns each byte into one character, so the search works before the encoding is
    // known. A declaration beyond the first 2048 bytes is not seen.
    const QString head = QString::fromLatin1(bytes.left(2048));
    const QRegularExpressionMatch match = declared.match(head);
    // Only a declared utf-8 changes the decoding; a page that names another charset goes on to the
    // code page conversion below.
    if (match.hasMatch() && match.captured(1).compare(QStringLiteral("utf-8"),
                                                      Qt::CaseInsensitive) == 0)
        return QString::fromUtf8(bytes);
    return ui::ToQString(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// A viewer that reads its pages' bytes itself, so that a page's encoding is decided the
// same way as a text set from outside (the browser would take every file as UTF-8).
class HtmlBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    // Only local HTML files are read here; images, style sheets and qrc pages go to the base
    // class. QTextBrowser takes a returned string as already decoded text, which is what keeps its
    // own decoding out. A file that cannot be opened gives an empty result.
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type == QTextDocument::HtmlResource && name.isLocalFile()) {
            QFile file(name.toLocalFile());
            if (!file.open(QIODevice::ReadOnly))
                return {};
            return DecodeHtml(file.readAll());
        }
        return QTextBrowser::loadResource(type, name);
    }
};

// A late-bound object over the shown document.
class HtmlDocumentObject : public automation::DispatchObject
{
public:
    explicit HtmlDocumentObject(CHtmlCtrlWnd& control)
    {
        // The object is handed out as a shared pointer and may outlive the control. The guarded
        // pointer turns null when the widget is destroyed, and each property then throws instead
        // of reaching into freed memory.
        QPointer<CHtmlCtrlWnd> owner(&control);
        const auto alive = [owner]() -> CHtmlCtrlWnd& {
            if (!owner)
                throw COleException(automation::DISP_E_EXCEPTION, "the HTML control is gone");
            return *owner;
        };
        AddProperty("Title", [alive] { return automation::Variant(alive().GetLocationName()); });
        AddProperty("URL", [alive] { return automation::Variant(alive().GetLocationURL()); });
        AddProperty("Text", [alive] {
            return automation::Variant(ui::FromQString(alive().TextWidget().toPlainText()));
        });
        // The only property here with a setter. Reading passes false, so a script that looks at
        // the page does not clear its modified state.
        AddProperty("HTML", [alive] {
            std::string html;
            alive().GetDocumentHTML(html, false);
            return automation::Variant(html);
        }, [alive](const automation::Variant& value) {
            alive().SetDocumentHTML(value.ToText());
        });
    }
};

}

// Only the mode is set here; the text widget and the router do not exist until Create. A viewer
// starts read-only and SetReadOnly keeps it so.
CHtmlCtrlWnd::CHtmlCtrlWnd(bool isEditor, QWidget* parent)
    : QWidget(parent), m_isEditor(isEditor), m_readOnly(!isEditor)
{
}

CHtmlCtrlWnd::~CHtmlCtrlWnd() = default;

bool CHtmlCtrlWnd::Create(std::uint32_t style)
{
    // A second call changes nothing and reports success.
    if (m_text)
        return true;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_isEditor) {
        m_text = new QTextEdit(this);
    } else {
        // m_browser is set only for a viewer and stays null in an editor; the navigation methods
        // use it as their test.
        m_browser = new HtmlBrowser(this);
        // The viewer follows links itself, so that each one passes the scheme rules.
        m_browser->setOpenLinks(false);
        connect(m_browser, &QTextBrowser::anchorClicked, this,
                [this](const QUrl& url) { Navigate2(ui::FromQString(url.toString())); });
        m_text = m_browser;
    }
    layout->addWidget(m_text);
    m_text->installEventFilter(this);
    // The router must exist before MakeCommands, which registers its handlers on it.
    m_router = std::make_unique<ui::CommandRouter>(*this);
    connect(m_text, &QTextEdit::cursorPositionChanged, this, &CHtmlCtrlWnd::UpdateUI);
    connect(m_text, &QTextEdit::currentCharFormatChanged, this, &CHtmlCtrlWnd::UpdateUI);
    connect(m_text, &QTextEdit::textChanged, this, &CHtmlCtrlWnd::UpdateUI);
    MakeCommands();
    if (m_isEditor) {
        // The style bit has to be taken over first, because SetDesignMode and SetDocumentHTML both
        // apply m_readOnly to the widget.
        m_readOnly = (style & ES_READONLY_BIT) != 0;
        SetDesignMode(true);
        SetDocumentHTML(std::string());
    }
    return true;
}

bool CHtmlCtrlWnd::eventFilter(QObject* watched, QEvent* event)
{
    // Only reports the loss of focus; the event still goes on to the text widget.
    if (watched == m_text && event->type() == QEvent::FocusOut)
        emit KillFocus();
    return QWidget::eventFilter(watched, event);
}

// Valid only after Create, which makes the router.
ui::CommandRouter& CHtmlCtrlWnd::Router()
{
    return *m_router;
}

bool CHtmlCtrlWnd::GetDocumentHTML(std::string& out, bool clearDirty)
{
    if (!m_text)
        return false;
    QString html = m_text->document()->toHtml();
    // The page says what it is written in.
    static const QRegularExpression head(QStringLiteral("<head>"));
    // Placed right behind the opening head tag, so it is the first charset DecodeHtml finds when
    // the page is loaded again.
    html.replace(head, QStringLiteral("<head><meta http-equiv=\"Content-Type\" "
                                      "content=\"text/html; charset=") + Charset
                           + QStringLiteral("\" />"));
    out = ToCp1251Html(html);
    if (clearDirty)
        SetModify(false);
    return true;
}

bool CHtmlCtrlWnd::GetDocumentHTML(QByteArray& out, bool clearDirty)
{
    std::string text;
    if (!GetDocumentHTML(text, clearDirty))
        return false;
    // The terminating zero is part of the array: a page of 100 bytes gives 101. The byte array
    // version of SetDocumentHTML stops at the first zero, so the two fit together.
    out = QByteArray(text.c_str(), static_cast<qsizetype>(text.size() + 1));
    return true;
}

bool CHtmlCtrlWnd::SetDocumentHTML(const QByteArray& bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    return SetDocumentHTML(std::string(bytes.constData(),
                                       static_cast<std::size_t>(end < 0 ? bytes.size() : end)));
}

bool CHtmlCtrlWnd::SetDocumentHTML(const std::string& html)
{
    if (!m_text)
        return false;
    // Loading new text neither sets nor clears the control's own modified flag. It is kept here
    // and put back once the document's flag has been reset.
    const bool modified = m_modified;
    m_text->setHtml(DecodeHtml(QByteArray(html.data(), static_cast<qsizetype>(html.size()))));
    m_text->document()->setModified(false);
    SetModify(modified);
    SetReadOnly(m_readOnly);
    emit Loaded();
    return true;
}

bool CHtmlCtrlWnd::SaveToFile(const std::string& path, bool clearDirty)
{
    std::string html;
    return GetDocumentHTML(html, clearDirty) && quillset::WriteFileWhole(path, html);
}

// The source counts as unmodified afterwards, while the target keeps its own modified flag.
bool CHtmlCtrlWnd::CopyTo(CHtmlCtrlWnd& target)
{
    std::string html;
    return GetDocumentHTML(html, true) && target.SetDocumentHTML(html);
}

bool CHtmlCtrlWnd::SetDesignMode(bool on)
{
    if (!m_text || !m_isEditor)
        return false;
    // Design mode does not override read-only: an editor with m_readOnly set stays locked even
    // when it is switched on.
    m_text->setReadOnly(!on || m_readOnly);
    return true;
}

bool CHtmlCtrlWnd::IsDesignMode() const
{
    // A read-only editor still counts as being in design mode, since its widget is locked for
    // another reason.
    return m_isEditor && m_text && (!m_text->isReadOnly() || m_readOnly);
}

namespace {

// The page's font sizes 1 to 7 in points.
constexpr qreal HtmlFontPoints[] = {8, 10, 12, 14, 18, 24, 36};

}

std::string CHtmlCtrlWnd::GetFontFace() const
{
    if (!m_isEditor || !m_text)
        return {};
    const QStringList families = m_text->currentCharFormat().fontFamilies().toStringList();
    // Text without a family of its own is shown in the document's default font, so that name is
    // returned.
    return ui::FromQString(families.isEmpty() ? m_text->document()->defaultFont().family()
                                              : families.front());
}

void CHtmlCtrlWnd::SetFontFace(const std::string& face)
{
    if (!m_isEditor || !m_text || m_readOnly || face.empty())
        return;
    QTextCharFormat format;
    format.setFontFamilies({ui::ToQString(face)});
    // Merging changes only the family; size, weight and colour stay as they are.
    m_text->mergeCurrentCharFormat(format);
}

short CHtmlCtrlWnd::GetFontSize() const
{
    if (!m_isEditor || !m_text)
        return 0;
    qreal points = m_text->currentCharFormat().fontPointSize();
    // Qt gives 0 when the text has no point size of its own, so the default font's size is used.
    if (points <= 0)
        points = m_text->document()->defaultFont().pointSizeF();
    short nearest = 1;
    // Finds the page size closest in points. The strict comparison leaves a tie with the smaller
    // size: 11 points is 1 away from both 10 and 12 and gives 2.
    for (short size = 1; size <= 7; ++size)
        if (std::abs(HtmlFontPoints[size - 1] - points)
            < std::abs(HtmlFontPoints[nearest - 1] - points))
            nearest = size;
    return nearest;
}

void CHtmlCtrlWnd::SetFontSize(short size)
{
    // The range check also protects the table index; size 3 reads entry 2, which is 12 points.
    if (!m_isEditor || !m_text || m_readOnly || size < 1 || size > 7)
        return;
    QTextCharFormat format;
    format.setFontPointSize(HtmlFontPoints[size - 1]);
    m_text->mergeCurrentCharFormat(format);
}

bool CHtmlCtrlWnd::InsertPicture(const std::string& path)
{
    if (!m_isEditor || !m_text || m_readOnly)
        return false;
    const std::unique_ptr<SECImage> picture = LoadImageFile(path.c_str());
    if (!picture || picture->Image().isNull())
        return false;
    // The page refers to the file, as an image tag of the page would.
    const QUrl address = QUrl::fromLocalFile(ui::ToQString(folders::ToOsPath(path)));
    // Registered under the same address as the image format's name, so the document finds the
    // loaded picture by that name. The HTML holds only the address, not the picture's data.
    m_text->document()->addResource(QTextDocument::ImageResource, address, picture->Image());
    QTextImageFormat format;
    format.setName(address.toString());
    m_text->textCursor().insertImage(format);
    return true;
}

bool CHtmlCtrlWnd::Print(QPrinter& printer)
{
    if (!m_text)
        return false;
    m_text->document()->print(&printer);
    return printer.printerState() != QPrinter::Error;
}

bool CHtmlCtrlWnd::IsReadOnly() const
{
    return !m_isEditor || m_readOnly;
}

void CHtmlCtrlWnd::SetReadOnly(bool readOnly)
{
    // A viewer cannot be made writable, whatever is asked for.
    if (!m_isEditor) {
        m_readOnly = true;
        return;
    }
    m_readOnly = readOnly;
    if (m_text)
        m_text->setReadOnly(readOnly);
}

bool CHtmlCtrlWnd::IsModify() const
{
    // There are two sources: the flag set through SetModify and Qt's own, which follows typing.
    // Either one is enough.
    return m_modified || (m_text && m_text->document()->isModified());
}

void CHtmlCtrlWnd::SetModify(bool modified)
{
    m_modified = modified;
    // Clearing must reset both flags, or IsModify would still report true; setting needs only the
    // control's own.
    if (!modified && m_text)
        m_text->document()->setModified(false);
}

// Navigating is sent before the address is examined, so it can be followed by a refusal without
// Loaded. False means that nothing was shown or handed on.
bool CHtmlCtrlWnd::Navigate2(const std::string& url)
{
    if (!m_browser)
        return false;
    emit Navigating();
    // Plain paths are accepted as well as addresses; a relative name without a scheme is taken as
    // a local file.
    const QUrl address = QUrl::fromUserInput(ui::ToQString(url), QString(), QUrl::AssumeLocalFile);
    const QString scheme = address.scheme().toLower();
    // Web pages go to the launcher. The control keeps its current page and location and sends no
    // Loaded.
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"))
        return launcher::OpenAddress(url);
    if (scheme == QStringLiteral("about")) {
        m_browser->clear();
        m_location = url;
        emit Loaded();
        return true;
    }
    if (scheme != QStringLiteral("file") && scheme != QStringLiteral("qrc"))
        return false;   // no other scheme is shown or handed on
    // Checked before setSource, so a missing file leaves the current page in place.
    if (scheme == QStringLiteral("file") && !QFileInfo::exists(address.toLocalFile()))
        return false;
    m_browser->setSource(address);
    m_location = url;
    emit Loaded();
    return true;
}

std::string CHtmlCtrlWnd::GetLocationURL() const
{
    // The browser's own source comes first, because going back or forward changes it without
    // updating m_location.
    if (m_browser && !m_browser->source().isEmpty())
        return ui::FromQString(m_browser->source().toString());
    return m_location;
}

std::string CHtmlCtrlWnd::GetLocationName() const
{
    if (!m_text)
        return {};
    return ui::FromQString(m_text->document()->metaInformation(QTextDocument::DocumentTitle));
}

// In an editor m_browser is null, so this and the three navigation methods below do nothing.
void CHtmlCtrlWnd::OnGoBack()
{
    if (m_browser)
        m_browser->backward();
}

void CHtmlCtrlWnd::OnGoForward()
{
    if (m_browser)
        m_browser->forward();
}

void CHtmlCtrlWnd::OnGoStartPage()
{
    if (m_browser)
        m_browser->home();
}

void CHtmlCtrlWnd::OnViewRefresh()
{
    if (m_browser)
        m_browser->reload();
}

// The text means different things by mode: an address to open in the viewer, the page itself in
// the editor. A read-only editor ignores it, although SetDocumentHTML called directly still loads.
void CHtmlCtrlWnd::SetWindowText(const std::string& text)
{
    if (!m_isEditor)
        Navigate2(text);
    else if (!m_readOnly)
        SetDocumentHTML(text);
}

std::string CHtmlCtrlWnd::GetWindowText()
{
    if (!m_isEditor)
        return GetLocationURL();
    std::string html;
    GetDocumentHTML(html, false);
    return html;
}

automation::DispatchPtr CHtmlCtrlWnd::GetHtmlDocument()
{
    // Each call makes a new object over the same control; GetApplication and GetBrowserApp return
    // the same kind.
    return std::make_shared<HtmlDocumentObject>(*this);
}

automation::DispatchPtr CHtmlCtrlWnd::GetApplication()
{
    return GetHtmlDocument();
}

automation::DispatchPtr CHtmlCtrlWnd::GetBrowserApp()
{
    return GetHtmlDocument();
}

void CHtmlCtrlWnd::OnMargin(int percent)
{
    QTextCursor cursor(m_text->document());
    // The edit block joins the changes to all paragraphs into one undo step.
    cursor.beginEditBlock();
    for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        // Qt reports a text width that is not positive when none is set, and the visible width is
        // used then. At a width of 600, 5 percent gives a margin of 30 on each side.
        const double margin = m_text->document()->textWidth() > 0
            ? m_text->document()->textWidth() * percent / 100.0
            : m_text->viewport()->width() * percent / 100.0;
        format.setLeftMargin(margin);
        format.setRightMargin(margin);
        QTextCursor(block).setBlockFormat(format);
    }
    cursor.endEditBlock();
}

// Needs both m_text and m_router, so Create calls it after making them. Handlers that change the
// text test editable themselves, because a command may arrive without its button having been
// updated first.
void CHtmlCtrlWnd::MakeCommands()
{
    ui::CommandRouter& r = *m_router;
    // Evaluated at each call, not at registration, so a later SetReadOnly takes effect at once.
    const auto editable = [this] { return m_isEditor && !m_readOnly; };
    const auto enableEditing = [editable](CCmdUI& state) { state.Enable(editable()); };
    // Registers a toggle for one character property. apply receives an empty format and the
    // current one and sets just its own property, so the merge leaves the others alone; checked
    // reads the state for the button.
    const auto charCommand = [&](std::uint32_t id, auto apply, auto checked) {
        r.OnCommand(id, [this, editable, apply] {
            if (!editable())
                return;
            QTextCharFormat format;
            apply(format, m_text->currentCharFormat());
            m_text->mergeCurrentCharFormat(format);
        });
        r.OnUpdate(id, [this, editable, checked](CCmdUI& state) {
            state.Enable(editable());
            state.SetCheck(checked(m_text->currentCharFormat()) ? 1 : 0);
        });
    };
    charCommand(32818, [](QTextCharFormat& f, const QTextCharFormat& c) {
        // Weights from DemiBold upwards count as bold, so the toggle turns them back to normal;
        // the check mark uses the same limit.
        f.setFontWeight(c.fontWeight() >= QFont::DemiBold ? QFont::Normal : QFont::Bold);
    }, [](const QTextCharFormat& c) { return c.fontWeight() >= QFont::DemiBold; });
    charCommand(32819, [](QTextCharFormat& f, const QTextCharFormat& c) {
        f.setFontItalic(!c.fontItalic());
    }, [](const QTextCharFormat& c) { return c.fontItalic(); });
    charCommand(32820, [](QTextCharFormat& f, const QTextCharFormat& c) {
        f.setFontUnderline(!c.fontUnderline());
    }, [](const QTextCharFormat& c) { return c.fontUnderline(); });

    const std::pair<std::uint32_t, Qt::Alignment> alignments[] = {
        {32826, Qt::AlignLeft}, {32827, Qt::AlignHCenter}, {32824, Qt::AlignRight}};
    for (const auto& [id, alignment] : alignments) {
        // The value is copied into the handler, which outlives the local table.
        r.OnCommand(id, [this, editable, alignment = alignment] {
            if (editable())
                m_text->setAlignment(alignment);
        });
        r.OnUpdate(id, [this, editable, alignment = alignment](CCmdUI& state) {
            state.Enable(editable());
            // The mask removes the vertical bits before comparing. Justified text matches none of
            // the three buttons.
            state.SetCheck((m_text->alignment() & Qt::AlignHorizontal_Mask) == alignment);
        });
    }
    const std::pair<std::uint32_t, QTextListFormat::Style> lists[] = {
        {32822, QTextListFormat::ListDecimal}, {32823, QTextListFormat::ListDisc}};
    for (const auto& [id, style] : lists) {
        r.OnCommand(id, [this, editable, style = style] {
            if (!editable())
                return;
            QTextCursor cursor = m_text->textCursor();
            // Choosing the style the list already has takes the current paragraph out of it;
            // another style, or no list, creates a new list.
            if (QTextList* list = cursor.currentList(); list && list->format().style() == style) {
                list->remove(cursor.block());
                QTextBlockFormat plain = cursor.blockFormat();
                // Removing a paragraph from a list leaves it with the list's indent, so the indent
                // is set back to 0.
                plain.setIndent(0);
                cursor.setBlockFormat(plain);
            } else {
                cursor.createList(style);
            }
        });
        r.OnUpdate(id, [this, editable, style = style](CCmdUI& state) {
            state.Enable(editable());
            const QTextList* list = m_text->textCursor().currentList();
            state.SetCheck(list && list->format().style() == style);
        });
    }
    const std::pair<std::uint32_t, int> indents[] = {{32825, 1}, {32830, -1}};
    for (const auto& [id, step] : indents) {
        r.OnCommand(id, [this, editable, step = step] {
            if (!editable())
                return;
            QTextCursor cursor = m_text->textCursor();
            QTextBlockFormat format = cursor.blockFormat();
            // The indent stops at 0: a paragraph at level 0 stays there when outdented.
            format.setIndent(std::max(0, format.indent() + step));
            cursor.setBlockFormat(format);
        });
        r.OnUpdate(id, enableEditing);
    }
    r.OnCommand(32821, [this, editable] {
        if (!editable())
            return;
        const QColor color = QColorDialog::getColor(Qt::black, this);
        // A cancelled dialog returns an invalid colour, and the text then stays as it is.
        if (!color.isValid())
            return;
        QTextCharFormat format;
        format.setForeground(color);
        m_text->mergeCurrentCharFormat(format);
    });
    r.OnUpdate(32821, enableEditing);
    r.OnCommand(32828, [this, editable] {
        if (!editable())
            return;
        // Stays in force to the end of the handler, so both the string lookup and the dialog run
        // with the library's resources.
        CSetResourceHandle resources(&quillset::Resources());
        CImageFileDialog dialog(true, nullptr, nullptr, ui::LoadString(18504).c_str(), this);
        if (dialog.DoModal() == IDOK)
            InsertPicture(dialog.GetPathName());
    });
    r.OnUpdate(32828, enableEditing);
    // The command number carries the margin: 2020 means 0 percent, 2023 means 3 and 2025 means 5.
    for (int percent = 0; percent <= 5; ++percent) {
        r.OnCommand(2020 + percent, [this, editable, percent] {
            if (editable())
                OnMargin(percent);
        });
        r.OnUpdate(2020 + percent, enableEditing);
    }
    r.OnCommand(57643, [this, editable] { if (editable()) m_text->undo(); });
    r.OnUpdate(57643, [this, editable](CCmdUI& s) {
        s.Enable(editable() && m_text->document()->isUndoAvailable()); });
    r.OnCommand(57644, [this, editable] { if (editable()) m_text->redo(); });
    r.OnUpdate(57644, [this, editable](CCmdUI& s) {
        s.Enable(editable() && m_text->document()->isRedoAvailable()); });
    r.OnCommand(57635, [this, editable] { if (editable()) m_text->cut(); });
    r.OnUpdate(57635, [this, editable](CCmdUI& s) {
        s.Enable(editable() && m_text->textCursor().hasSelection()); });
    // Copying does not change the page, so it has no editable test and also works in the viewer.
    r.OnCommand(57634, [this] { m_text->copy(); });
    r.OnUpdate(57634, [this](CCmdUI& s) { s.Enable(m_text->textCursor().hasSelection()); });
    r.OnCommand(57637, [this, editable] { if (editable()) m_text->paste(); });
    r.OnUpdate(57637, [this, editable](CCmdUI& s) { s.Enable(editable() && m_text->canPaste()); });
    r.OnCommand(57642, [this] { m_text->selectAll(); });
    r.OnCommand(57607, [this] {
        QPrinter printer;
        // The page title becomes the name of the print job.
        printer.setDocName(ui::ToQString(GetLocationName()));
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted)
            Print(printer);
    });
    r.OnUpdate(57607, [](CCmdUI& s) { s.Enable(true); });
    // The viewer's navigation; web search has no counterpart here.
    r.OnCommand(18336, [this] { OnGoBack(); });
    // The null test comes first, so the button is disabled in an editor, which has no browser.
    r.OnUpdate(18336, [this](CCmdUI& s) { s.Enable(m_browser && m_browser->isBackwardAvailable()); });
    r.OnCommand(18360, [this] { OnGoForward(); });
    r.OnUpdate(18360, [this](CCmdUI& s) { s.Enable(m_browser && m_browser->isForwardAvailable()); });
    r.OnCommand(18326, [this] { OnViewRefresh(); });
    r.OnUpdate(18326, [this](CCmdUI& s) { s.Enable(m_browser != nullptr); });
    r.OnCommand(18361, [this] { OnGoStartPage(); });
    r.OnUpdate(18361, [this](CCmdUI& s) { s.Enable(m_browser && m_browser->isBackwardAvailable()); });
}
