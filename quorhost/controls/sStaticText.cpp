// The painted static text: the text's grammar applied, the SQL source evaluated, the
// picture loaded from the database, and the runs painted.
#include "controls/sStaticText.h"

#include "ControlsResources_p.h"
#include "controls/ControlDefinitions.h"
#include "controls/StaticTextGrammar.h"

#include <except/CException.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sUtil.h>
#include <odbc/LazyStart.h>
#include <quorstores/StoredImages.h>
#include <quorstores/sBitmap.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadApp.h>
#include <shell/CLaunchpadDoc.h>
#include <text/CaseRules.h>
#include <ui/Documents.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>

#include <QPainter>

#include <vector>

namespace {

// Paints a static text that may carry a picture, colours and several coloured runs. SetText hands
// its text straight to ShowText; SetSql stores a source that Evaluate turns into text, running it
// when it is a statement, and then passes on to ShowText as well. ShowText reads the text's head,
// sets colours and format, and shows or repaints the control. paintEvent later draws from those
// members. The bits in m_type are shared by all these steps and mostly add up from call to call.
constexpr std::size_t LongText = 13;

// A text shorter than the keyword stops at its terminator and is not read past it. There is no
// check for a word end, so "Execute" matches "Exec" too.
bool StartsWithNoCase(const char* text, std::string_view keyword)
{
    for (std::size_t i = 0; i < keyword.size(); ++i)
        if (!text[i] || text::ToUpper(text[i]) != text::ToUpper(keyword[i]))
            return false;
    return true;
}

// A "#" outside quotes and brackets names a temporary table.
bool NamesTemporaryTable(std::string_view text)
{
    char quote = 0;
    int brackets = 0;
    for (char c : text) {
        // Inside quotes just the same kind of quote ends the stretch. A doubled quote closes and
        // opens again at once, which leaves the state right.
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            brackets = std::max(brackets - 1, 0);
        } else if (c == '#' && brackets == 0) {
            return true;
        }
    }
    return false;
}

// Right wins when both right and centre are set. The prefix flag is turned round: "&" marks a
// letter unless FormatNoPrefix is there.
int QtFlags(std::uint32_t format)
{
    int flags = Qt::AlignTop | Qt::TextDontClip;
    if (format & sStaticText::FormatRight)
        flags |= Qt::AlignRight;
    else if (format & sStaticText::FormatCentre)
        flags |= Qt::AlignHCenter;
    else
        flags |= Qt::AlignLeft;
    if (format & sStaticText::FormatWordBreak)
        flags |= Qt::TextWordWrap;
    if (format & sStaticText::FormatSingleLine)
        flags |= Qt::TextSingleLine;
    if (format & sStaticText::FormatExpandTabs)
        flags |= Qt::TextExpandTabs;
    if (!(format & sStaticText::FormatNoPrefix))
        flags |= Qt::TextShowMnemonic;
    return flags;
}

// The result may refer to fromIcon, so the caller's pixmap has to live as long as the result is
// used. When the picture has neither bitmap nor icon, the result is the caller's pixmap as passed
// in.
const QPixmap& PixmapOf(const sBitmap& picture, QPixmap& fromIcon)
{
    if (!picture.Bitmap().isNull())
        return picture.Bitmap();
    if (!picture.Icon().isNull()) {
        const QList<QSize> sizes = picture.Icon().availableSizes();
        fromIcon = picture.Icon().pixmap(sizes.isEmpty() ? QSize(32, 32) : sizes.front());
    }
    return fromIcon;
}

}

namespace controls {

UserMessageTarget::~UserMessageTarget() = default;

ShowCodeTarget::~ShowCodeTarget() = default;

// 0 means that the message was not taken, which is also the answer for a null window or one that
// is no UserMessageTarget. Targets answer with the code itself to say that they handled it, and
// sLabel::setVisible relies on this.
std::intptr_t SendUserMessage(QWidget* window, std::int32_t code, std::intptr_t value)
{
    auto* target = dynamic_cast<UserMessageTarget*>(window);
    return target ? target->OnUserMsg(code, value) : 0;
}

}

sStaticText::sStaticText(QWidget* parent) : sStaticText(FormatWordBreak, 0, parent) {}

// The style serves as the format just until the first text; ShowText then builds the format anew
// from m_style.
sStaticText::sStaticText(std::uint32_t style, std::uint32_t exStyle, QWidget* parent)
    : QFrame(parent), m_format(style), m_style(style), m_exStyle(exStyle)
{
    // The control paints all of itself; what is under it is not painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (exStyle & BorderClientEdge)
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    else if (exStyle & BorderModalFrame)
        setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The control starts hidden and ShowText brings it up. During construction the call cannot
    // reach sLabel's setVisible, so no field is hidden along with it.
    Hide();
}

sStaticText::~sStaticText() = default;

void sStaticText::SetStaticStateFromOptions(const QFont* font, std::uint16_t options)
{
    if (font) {
        QFont chosen = *font;
        // The five font bits 0x10 to 0x100; without any of them the font is taken as given.
        if (options & 0x1F0) {
            if (options & 0x10)
                chosen.setItalic(true);
            // Three times a normal weight is beyond Black, so the cap decides the result there.
            if (options & 0x20)
                chosen.setWeight(static_cast<QFont::Weight>(
                    std::min(chosen.weight() * 3, static_cast<int>(QFont::Black))));
            if (options & 0x40)
                chosen.setUnderline(true);
            // A font sized in pixels has no positive point size, so the scaling is done, and
            // written back, in the unit the font uses.
            const double size = chosen.pointSizeF() > 0 ? chosen.pointSizeF()
                                                          : chosen.pixelSize();
            double scaled = size;
            if (options & 0x80)
                scaled *= 3;
            // A size of 10 becomes 30 with 0x80, about 3.3 with 0x100, and 15 with both.
            if (options & 0x100)
                scaled = (options & 0x80) ? scaled / 2 : scaled / 3;
            if (scaled != size && scaled > 0) {
                if (chosen.pointSizeF() > 0)
                    chosen.setPointSizeF(scaled);
                else
                    chosen.setPixelSize(std::max(1, static_cast<int>(scaled)));
            }
        }
        setFont(chosen);
        update();
    }
    // These bits are set here and not taken back: a later call without them leaves stretching and
    // verbatim SQL on.
    if (options & 0x800)
        m_type |= TypeStretch;
    if (options & 0x1000)
        m_type |= TypeVerbatimSql;
}

// With the Windows colours in use both arguments are ignored.
void sStaticText::ApplyDefaultColours(std::uint32_t background, std::uint32_t textColour)
{
    const bool system = controls::UseWindowsColors();
    m_bkColor = system ? GetSysColor(COLOR_MENU) : controls::ColourOfNumber(background);
    m_textColor = system ? GetSysColor(COLOR_WINDOWFRAME) : controls::ColourOfNumber(textColour);
}

// Forgetting m_lastSql makes the next statement run even if it is the same as before. The text and
// the picture are kept.
void sStaticText::Hide()
{
    m_lastSql.clear();
    m_sql.clear();
    ApplyDefaultColours(255, 0);
    // 0 makes paintEvent take the palette's text colour.
    m_textColor = 0;
    hide();
    update();
}

void sStaticText::Clear()
{
    if (m_text.empty())
        return;
    m_text.clear();
    update();
}

void sStaticText::LoadPicture(const std::string& name)
{
    // The old picture goes first, so an empty name or a missing connection leaves the control
    // without one.
    m_bitmap.reset();
    // The developer of the form the control stands on, else the application's.
    std::string developer;
    if (CMDIChildWnd* frame = CMDIChildWnd::FrameOf(this))
        if (auto* document = dynamic_cast<CLaunchpadDoc*>(frame->GetActiveDocument()))
            if (const CBRItem* item = document->GetResource())
                developer = item->m_strDeveloperId;
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (developer.empty() && app)
        developer = app->m_strDeveloperId;
    sSqlManager* connection = app ? app->GetResourceConnect() : nullptr;
    if (!connection || name.empty())
        return;
    m_bitmap.reset(LoadBitmapFromDB(connection, name.c_str(), "", developer.c_str()));
}

void sStaticText::SetText(std::string_view text, std::uint32_t type, std::uint32_t background,
                          std::uint32_t textColour)
{
    ShowText(text, type, &background, textColour);
}

// A null background keeps m_bkColor, which is how Evaluate preserves the colour that SetSql set
// before it.
void sStaticText::ShowText(std::string_view text, std::uint32_t type,
                           const std::uint32_t* background, std::uint32_t textColour)
{
    m_type |= type;
    const controls::StaticTextHead head =
        controls::ParseStaticTextHead(text, (m_type & TypePlain) != 0);
    if (head.picture) {
        LoadPicture(head.pictureName);
        if (m_bitmap && isHidden())
            show();
        repaint();
        // Text, colours and format stay as they were, and the new type bit makes paintEvent stop
        // after the picture.
        if (head.pictureOnly) {
            m_type |= TypePictureOnly;
            return;
        }
    }
    const bool system = controls::UseWindowsColors();
    if (background)
        m_bkColor = system ? GetSysColor(COLOR_MENU) : controls::ColourOfNumber(*background);
    m_textColor = system ? GetSysColor(COLOR_WINDOWFRAME) : controls::ColourOfNumber(textColour);
    // Colours named in the text come last and so win over both the arguments and the Windows
    // colours.
    if (head.background)
        m_bkColor = controls::ColourOfNumber(*head.background);
    if (head.textColour)
        m_textColor = controls::ColourOfNumber(*head.textColour);

    // Built from m_style each time, so centring asked for by one text's head does not carry over
    // to the next text.
    m_format = FormatWordBreak;
    if (m_style & StyleRight)
        m_format |= FormatRight;
    if ((m_style & StyleCentre) || head.centred)
        m_format |= FormatCentre;
    if (!(m_type & TypeHotLetter))
        m_format |= FormatNoPrefix;
    m_text = head.text;

    if (isHidden()) {
        show();
        update();
    } else if (m_type & TypeLongText) {
        // Follows a long text. Suppose the visible control gets 20 characters and then 5: the
        // first call sets TypeLongText and repaints the control, the second repaints the parent
        // and, as 5 is below 13, drops the bit.
        if (QWidget* parent = parentWidget())
            parent->repaint();
        if (m_text.size() < LongText)
            m_type &= ~TypeLongText;
    } else {
        if (m_text.size() >= LongText)
            m_type |= TypeLongText;
        if (!(m_type & TypeNoUpdate))
            repaint();
    }
}

// A null source counts as empty. The colours are set before the evaluation, because ShowText is
// given no background from there. A statement equal to the last one run is not run again.
void sStaticText::SetSql(const char* source, int, std::uint32_t type, std::uint32_t background,
                         std::uint32_t textColour)
{
    m_sql = source ? source : "";
    ApplyDefaultColours(background, textColour);
    m_type |= type;
    SetSql(false);
}

void sStaticText::SetSql(bool force)
{
    if (m_sql.empty()) {
        m_text.clear();
        return;
    }
    try {
        Evaluate(force);
        return;
    } catch (CException& error) {
        // The source is dropped before the error is reported, so a re-evaluation that arrives
        // meanwhile, or later, finds nothing to run and does not report the same error again.
        m_sql.clear();
        m_text.clear();
        update();
        sUtil::ReportError(error, false, nullptr, false);
    } catch (const std::exception& error) {
        m_sql.clear();
        m_text.clear();
        update();
        // ReportError takes a CException, so other exceptions are wrapped in one with their
        // message.
        CException reported(error.what());
        sUtil::ReportError(reported, false, nullptr, false);
    }
}

void sStaticText::Evaluate(bool force)
{
    std::string shown;
    // The source itself is the text here: nothing is substituted, trimmed or converted.
    if (m_type & TypeVerbatimSql) {
        shown = m_sql;
    } else {
        sStatement statement(m_sql.c_str(), nullptr);
        statement.subst(m_table);
        const std::string substituted = statement.getString();
        // Just the test for a statement looks behind the name; what is compared, kept and run is
        // the whole substituted text.
        const char* body = sUtil::skipNameSql(substituted.c_str());
        if (StartsWithNoCase(body, "SELECT") || StartsWithNoCase(body, "Exec")) {
            // The comparison is made after substitution, so the same source with new values runs
            // again. When nothing changed, the text on screen stays and ShowText is not called.
            if (!force && substituted == m_lastSql)
                return;
            m_lastSql = substituted;
            CLaunchpadApp* app = CLaunchpadApp::App();
            if (!app)
                throw CException("The text's statement has no connection to run on.");
            sSqlManager* connection = app->GetThreadConnect();
            sSqlManager* main = app->GetFirstConnect();
            // A temporary table belongs to the connection that made it, so such a statement goes
            // to the first connection, unless that one reports forward-only use.
            if (NamesTemporaryTable(substituted) && main && !main->GetUsedForwardOnly())
                connection = main;
            if (!connection)
                throw CException("The text's statement has no connection to run on.");
            // Makes sure of a leading "!" without doubling it: "SELECT 1" becomes "!SELECT 1", and
            // a text that already starts with "!" is left alone.
            const std::string sql =
                !substituted.empty() && substituted.front() == '!' ? substituted : "!" + substituted;
            ++m_requests;
            int read = 0;
            // A browser's top and bottom texts are read inside its grid's read-only start,
            // which goes on; one that writes runs once, after the start's commit.
            if (m_type & (TypeUpperText | TypeLowerText))
                odbc::RunReadInsideLazyStart(*connection, [&] {
                    read = connection->read_sql_string(sql.c_str(), shown, nullptr);
                });
            else
                read = connection->read_sql_string(sql.c_str(), shown, nullptr);
            if (!read) {
                // The statement failed and was reported where it ran: the source goes, so
                // that it is not run and reported again.
                m_sql.clear();
                m_text.clear();
                update();
                return;
            }
        } else {
            shown = substituted;
        }
        // For a text of blanks, or an empty one, the search gives npos, and npos + 1 wraps to 0,
        // so everything is erased. "AB  " is cut from position 2.
        shown.erase(shown.find_last_not_of(' ') + 1);
        // putCtrlCode changes the characters in place, hence the writable, terminated copy;
        // reading it back stops at the first zero.
        std::vector<char> buffer(shown.begin(), shown.end());
        buffer.push_back('\0');
        sUtil::putCtrlCode(buffer.data(), true);
        shown = buffer.data();
    }
    ShowText(shown, m_type, nullptr, 0);
}

std::intptr_t sStaticText::OnUserMsg(std::int32_t code, std::intptr_t value)
{
    if (code == controls::CodeReevaluateSql) {
        // Keeps ShowText from repainting a visible control at once for a short text; the bit is on
        // just for this evaluation, and SetSql catches the errors that would skip its removal.
        m_type |= TypeNoUpdate;
        SetSql(false);
        m_type &= ~TypeNoUpdate;
        return code;
    }
    if (code == controls::CodeHotLetter) {
        // Just the first "&" counts, and one at the very end marks nothing. The text's letter is
        // raised but the value is not, so 'N' finds "&name" and 'n' does not.
        const std::size_t mark = m_text.find('&');
        if (mark != std::string::npos && mark + 1 < m_text.size()
            && static_cast<unsigned char>(sUtil::ToUpper(m_text[mark + 1]))
                   == static_cast<unsigned char>(value & 0xFF))
            return code;
    }
    return 0;
}

bool sStaticText::SizeBitmap(int& width, int& height) const
{
    width = height = 0;
    if (!m_bitmap)
        return false;
    QSize size = m_bitmap->Bitmap().size();
    // For an icon the first available size is taken, the same one PixmapOf draws.
    if (m_bitmap->Bitmap().isNull()) {
        const QList<QSize> sizes = m_bitmap->Icon().availableSizes();
        size = sizes.isEmpty() ? QSize() : sizes.front();
    }
    if (size.isEmpty())
        return false;
    width = size.width();
    height = size.height();
    return true;
}

// Stretched, the bitmap fills the rectangle: 16 wide in 48 is scaled by 3. Otherwise it keeps its
// size and the caller's rectangle moves right by its width, so that the text starts beside it.
int sStaticText::DrawBitmap(QPainter& painter, const QPixmap& bitmap, QRect& rect,
                            std::uint32_t type)
{
    if (bitmap.isNull())
        return 0;
    painter.save();
    if (type & TypeStretch) {
        painter.scale(static_cast<double>(rect.width()) / bitmap.width(),
                      static_cast<double>(rect.height()) / bitmap.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    } else {
        rect.translate(bitmap.width(), 0);
    }
    painter.drawPixmap(0, 0, bitmap);
    // Takes the scaling back, which would otherwise apply to whatever is painted next.
    painter.restore();
    return 1;
}

void sStaticText::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    QRect rect = contentsRect();
    // A stretched picture covers the contents itself, so the background is not filled under it.
    const bool stretchedPicture = (m_type & TypeStretch) && m_bitmap;
    QColor textColour = palette().color(QPalette::WindowText);
    if (!stretchedPicture) {
        if (m_textColor != 0)
            textColour = ui::ToQColor(m_textColor);
        painter.fillRect(rect, ui::ToQColor(m_bkColor));
    }
    painter.setPen(textColour);
    if (m_bitmap) {
        QPixmap fromIcon;
        DrawBitmap(painter, PixmapOf(*m_bitmap, fromIcon), rect, m_type);
        if (m_type & (TypeStretch | TypePictureOnly))
            return;
    }
    if (m_text.empty())
        return;
    // A bell sounds once: it becomes a blank in the stored text.
    for (char& c : m_text)
        if (c == controls::BellMark) {
            ui::MessageBeep(0xFFFFFFFF);
            c = ' ';
        }
    const std::uint32_t format = (m_format & 0x7FFFF) | FormatExpandTabs;
    if ((m_type & TypePlain) || !controls::HasRunCodes(m_text)) {
        std::uint32_t single = format;
        // Centred or right-aligned text is drawn without word wrap and without expanding tabs.
        if (single & (FormatCentre | FormatRight))
            single &= ~(FormatWordBreak | FormatExpandTabs);
        painter.drawText(rect, QtFlags(single), ui::ToDisplayText(m_text));
        m_drawnText = m_text;
        return;
    }
    // Runs are set one after another from the left by their own widths, so alignment and wrapping
    // would put them in the wrong place.
    PaintRuns(painter, rect,
              QtFlags(format & ~(FormatCentre | FormatRight | FormatWordBreak | FormatSingleLine)));
}

void sStaticText::PaintRuns(QPainter& painter, QRect rect, int flags)
{
    m_drawnText.clear();
    const std::vector<controls::StaticTextRun> runs = controls::SplitStaticTextRuns(m_text);
    QColor current = painter.pen().color();
    // Remembers the colour in use before the last change, for a run that brings a background but
    // no text colour.
    QColor previous = current;
    int left = rect.left();
    bool first = true;
    for (const controls::StaticTextRun& run : runs) {
        const QString shown = ui::ToDisplayText(run.text);
        // Measured in a very wide rectangle so that the control's own width does not limit the
        // run.
        const QRect measured =
            painter.boundingRect(QRect(left, rect.top(), 0x7FFF, rect.height()),
                                 flags | Qt::TextExpandTabs, shown);
        const QRect place(left, rect.top(), measured.width(), rect.height());
        // The first run keeps the control's colours, and a later run with background 0 goes on
        // with the pen as it is.
        if (!first && run.background != 0) {
            painter.fillRect(place, ui::ToQColor(controls::ColourOfNumber(run.background)));
            if (run.textColour) {
                previous = current;
                current = ui::ToQColor(controls::ColourOfNumber(*run.textColour));
            } else {
                // Goes back one step: with a black pen, a red run and then a run with just a
                // background returns to black. After red and then blue, it returns to red.
                current = previous;
            }
            painter.setPen(current);
        }
        painter.drawText(place, flags, shown);
        m_drawnText += run.text;
        m_drawnText += ' ';
        left += measured.width();
        first = false;
    }
}
