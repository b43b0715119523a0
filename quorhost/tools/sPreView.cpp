// The text report writer: open forms, lines and pages, query rows, heads and feet, and the
// viewers a finished report is shown in.
#include "tools/sPreView.h"

#include <interpreter/aAlias.h>
#include <interpreter/sException.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <odbc/CDBException.h>
#include <folders/Folders.h>
#include <launcher/Launcher.h>
#include <quillset/CMaxHTMLDlg.h>
#include <quillset/CMaxRtfDlg.h>
#include <quorcore/CommandLine.h>
#include <quorstores/RookUserPath.h>
#include <shell/CLaunchpadApp.h>
#include <shell/RunFolder.h>
#include <text/CaseRules.h>
#include <text/CodePages.h>
#include <text/Format.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <utility>

namespace {

// The outermost brace stays open here; Delete writes the closing one after the last line. Text
// starts in font \f2, Courier New, at \fs20, which is 10 points because RTF counts sizes in half
// points.
constexpr const char* RtfHeader =
    "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil MS Sans Serif;}"
    "{\\f1\\froman\\fcharset2 Symbol;}{\\f2\\fmodern\\fprq1\\fcharset204{\\*\\fname Courier "
    "New;}Courier New CYR;}{\\f3\\froman Times New Roman;}}\r\n"
    "{\\colortbl\\red0\\green0\\blue0;}\r\n"
    "\\deflang1049\\pard\\plain\\lang1033\\f2\\fs20 ";

// The rows a block of a report's query holds, as many as a forward-only read's.
constexpr std::uint32_t ForwardRowsetRows = 140;

// Temporary names of one second differ by this counter.
std::atomic<unsigned> g_nameCounter{0};

// Trims, takes off one pair of equal quotes, then trims what was inside them, so "' Sales '" gives
// "Sales". Quotes that do not match stay in the text, and the size test keeps a lone quote from
// being taken for both ends of a pair.
std::string Unquote(std::string_view text)
{
    std::string result(text::TrimView(text));
    if (result.size() >= 2 && (result.front() == '\'' || result.front() == '"')
        && result.back() == result.front())
        result = result.substr(1, result.size() - 2);
    text::Trim(result);
    return result;
}

bool Contains(const std::string& text, std::string_view part)
{
    return text::FindNoCase(text, part) != std::string::npos;
}

// Removes "\xrtf…/" and "\N/" (N above 255) from a text that carries markup codes.
std::string RemoveMarkupCodes(const std::string& text)
{
    // Copies the stretches between codes and skips the codes themselves: "ab\300/cd" gives "abcd",
    // while "ab\12/cd" stays as it is because 12 is not above 255.
    std::string result;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t slash = text.find('\\', at);
        if (slash == std::string::npos)
            break;
        std::size_t end = std::string::npos;
        if (text::StartsWithNoCase(std::string_view(text).substr(slash + 1), "xrtf")) {
            // The search starts just past the four letters of "xrtf". Without a closing slash, end
            // stays npos and the text is kept like any other backslash.
            end = text.find('/', slash + 5);
        } else {
            std::size_t digits = slash + 1;
            while (digits < text.size() && text::IsDigit(text[digits]))
                ++digits;
            if (digits > slash + 1 && digits < text.size() && text[digits] == '/'
                && std::atol(text.c_str() + slash + 1) > 255)
                end = digits;
        }
        if (end == std::string::npos) {
            // Not a code: the backslash is copied and the scan goes on right behind it, so the
            // loop always advances and digits that follow are copied as plain text.
            result.append(text, at, slash + 1 - at);
            at = slash + 1;
            continue;
        }
        result.append(text, at, slash - at);
        at = end + 1;
    }
    result.append(text, std::min(at, text.size()), std::string::npos);
    return result;
}

// Creates a file that did not exist; false when the name is taken or it cannot be made.
bool CreateExclusively(const std::string& path)
{
    // O_EXCL makes the test for an existing file and its creation one step, so two processes
    // cannot both claim the same name. On failure errno is left for the caller, which tells a
    // taken name from other errors by it.
    const int handle = ::open(folders::ToOsPath(path).c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (handle < 0)
        return false;
    ::close(handle);
    return true;
}

// The message takes its reason from errno, so this must be called before another call can change
// it. Callers that fail without a system call set errno themselves first.
[[noreturn]] void ThrowFileError(const std::string& path)
{
    sSqlManager::ThrowException(8100, text::Format("Ошибка открытитя файла '%s' (%s)", path.c_str(),
                                                   std::strerror(errno))
                                          .c_str());
}

}

// Only the low eight bits of the caller's state are kept. The viewer starts as the application's
// common one and may be replaced by a SHOW clause in Open.
sPreView::sPreView(sSqlManager& connection, int state)
    : m_connection(connection), m_viewer(CLaunchpadApp::s_viewver),
      m_state(static_cast<std::uint32_t>(state) & 0xFF)
{
}

sPreView::~sPreView()
{
    // Closed here in the body, while the members still exist, because the stream may hold data in
    // m_fileBuffer. Nothing is completed or shown at this point: the closing RTF brace and the
    // viewer are Delete's work.
    if (m_file.is_open())
        m_file.close();
}

bool sPreView::Open(const char* text, int mode)
{
    (void)mode;
    return Open(text, false);
}

int sPreView::Show(const char* file)
{
    Open(file, true);
    if (m_file.is_open())
        m_file.close();
    // With no path given, doShow uses m_path, or m_line when Open left the target there. NotShown
    // is set only afterwards, since doShow returns at once when it finds that flag.
    const int result = doShow(nullptr);
    m_state |= NotShown;
    return result;
}

void sPreView::SetMode(int mode)
{
    // Replaces the bits under ShowMask and leaves all other state flags alone.
    m_state = (m_state & ~static_cast<std::uint32_t>(ShowMask))
              | (static_cast<std::uint32_t>(mode) & ShowMask);
}

// Reads a text of the form: name INTO target options SHOW viewer. It works from the end: SHOW is
// cut off first, then the rest is split at INTO. For "Sales INTO 'out.rtf' NOCON" the name is
// Sales, the target out.rtf and the options NOCON. After that the source query is opened, the file
// is made and the counters are reset, in that order.
bool sPreView::Open(const char* text, bool fromShow)
{
    std::string rest = sUtil::skipBlank(text ? text : "");
    if (fromShow)
        m_state |= FromShow;

    if (const char* show = sStatement::wordWhole(rest.c_str(), "SHOW", 1)) {
        // The viewer is copied out before the cut, because show points into rest and the resize
        // ends the string exactly there.
        const std::string viewer = Unquote(show + 4);
        rest.resize(static_cast<std::size_t>(show - rest.c_str()));
        std::string arguments;
        if (text::StartsWithNoCase(viewer, "rookpad")) {
            m_state |= BuiltInRtf | Written;
            arguments = viewer.substr(7);
        } else if (text::StartsWithNoCase(viewer, "rookhtml")) {
            m_state |= BuiltInHtml | Written;
            arguments = viewer.substr(8);
        } else {
            m_viewer = viewer;
        }
        text::Trim(arguments);
        if (!arguments.empty()) {
            std::vector<std::string> parameters;
            std::vector<std::string> names;
            // The arguments are parsed here only to refuse bad ones: a result of 8 becomes
            // exception 8009, and the parsed lists are not used further.
            if (sSqlManager::GetParams(arguments.c_str(), parameters, names, false) == 8)
                sSqlManager::ThrowException(8009, arguments.c_str());
        }
    }

    const char* keyword = sStatement::wordWhole(rest.c_str(), "INTO", 1);
    // FROM counts only for a Show, and only when INTO is absent. Both words have four letters, so
    // the keyword + 4 below fits either.
    if (!keyword && fromShow)
        keyword = sStatement::wordWhole(rest.c_str(), "FROM", 1);
    std::string name;
    std::string target;
    std::string options;
    bool quoted = false;
    if (keyword) {
        name = rest.substr(0, static_cast<std::size_t>(keyword - rest.c_str()));
        std::string after = sUtil::skipBlank(keyword + 4);
        if (!after.empty() && (after.front() == '\'' || after.front() == '"')) {
            // A quoted target ends at the next quote of the same kind, and what follows it becomes
            // the options. If that quote is missing, all the remaining text is the target.
            const std::size_t close = after.find(after.front(), 1);
            target = after.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            if (close != std::string::npos)
                options = after.substr(close + 1);
            quoted = true;
        } else {
            // An unquoted target takes the whole rest of the text, so options, NOCON among them,
            // are recognised only behind a quoted one.
            target = after;
        }
        text::Trim(target);
        if (sStatement::wordWhole(options.c_str(), "NOCON", 1))
            m_state |= Quiet;
    } else {
        name = rest;
        m_state |= NoTarget;
    }
    text::Trim(name);
    // m_name loses its quotes because it serves as a window title in doShow. The local name keeps
    // them, since the query text below needs to know where a quoted name ends.
    m_name = Unquote(name);

    bool temporary = false;
    if (Contains(target, ".Tmp")) {
        temporary = true;
        // The temporary viewer only for a quoted target with (almost) no options.
        m_temporaryViewer = quoted && text::TrimView(options).size() < 5;
    }
    if (Contains(target, ".Html")) {
        // A target containing ".Html" cancels the temporary viewer even when ".Tmp" chose it just
        // above, so this test has to come second.
        m_state |= Html;
        m_temporaryViewer = false;
    } else if (Contains(target, ".rtf") || Contains(target, ".wri") || Contains(target, ".doc")) {
        m_state |= Rtf;
    }

    std::string narrowed;
    if (keyword) {
        if (name.empty()) {
            m_state |= NoSource;
        } else {
            // The report's name is a value: its first word goes in as a literal that cannot
            // end itself; what follows it is the script's own condition text.
            std::string word;
            std::string tail;
            if (name.front() == '\'' || name.front() == '"') {
                const std::size_t close = name.find(name.front(), 1);
                word = name.substr(1, close == std::string::npos ? std::string::npos : close - 1);
                tail = close == std::string::npos ? std::string() : name.substr(close + 1);
            } else {
                const std::size_t blank = name.find(' ');
                // When there is no blank, find returns npos, the largest size, so the minimum
                // limits the word to 40 characters in both cases.
                word = name.substr(0, std::min<std::size_t>(blank, 40));
                tail = blank == std::string::npos ? std::string() : name.substr(blank);
            }
            std::string literal = "'";
            for (char c : word) {
                literal += c;
                // Doubling each quote keeps it inside the SQL literal: the word O'Neil becomes
                // 'O''Neil'. With the tail " OR x = 1" the query gets " AND name = 'O''Neil' OR x
                // = 1".
                if (c == '\'')
                    literal += '\'';
            }
            literal += '\'';
            narrowed = std::string(" AND name = ") + literal + tail;
            m_state |= SourceNamed;
        }
    }

    // A Show with a target and no name needs neither a query nor a file of its own. The target
    // waits in m_line, where doShow looks when m_path is empty, and Opened and Written are set
    // because doShow tests them.
    if ((m_state & FromShow) && name.empty() && !target.empty()) {
        m_state |= Opened | Written | NoSource;
        m_line = target;
        return true;
    }

    if (!(m_state & NoSource)) {
        m_source = std::make_unique<sTable>(&m_connection);
        std::string query = std::string(SourceQuery) + narrowed;
        std::uint32_t sourceOptions = CRecordset::executeDirect;
        if (fromShow)
            sourceOptions |= CRecordset::readOnly;
        if (!m_source->Open(CRecordset::dynamic, query.c_str(), sourceOptions, false))
            sSqlManager::ThrowException(8030, query.c_str());
    }
    m_line.clear();

    if (target.empty()) {
        // No target: a new file in the temporary folder, shown in the rich-text window.
        target = "?" + (name.empty() ? std::string("Untitled") : name) + ".rtf";
        m_state |= Rtf;
        if (m_viewer.empty())
            m_state |= BuiltInRtf;
        temporary = true;
    }
    if (m_state & Rtf)
        m_line = RtfHeader;
    if (target.front() == '.') {
        // A target that is only an extension borrows the report's name: ".rtf" with the name Sales
        // becomes "Sales.rtf".
        std::string base = name;
        text::TrimRight(base);
        target = base + target;
    }
    CreateFile(target, temporary || m_temporaryViewer);
    put_cur_page(true);
    return true;
}

// Turns the target into an absolute path and opens it for writing, unless a Show names an existing
// file. Three forms are accepted: a leading "?" makes a new stamped file in the run's folder, a
// bare file name goes to the user's folder, and a name with a slash of either kind is taken as a
// path.
void sPreView::CreateFile(const std::string& target, bool temporary)
{
    const bool fromShow = m_state & FromShow;
    std::string path;
    bool created = false;
    if (target.front() == '?') {
        // The run's folder, under a name no other report of the same second has.
        const std::string folder = shell::RunFolder();
        if (folder.empty()) {
            errno = ENOENT;
            ThrowFileError(target);
        }
        // Splits at the first dot: "?Sales.rtf" gives the base "Sales" and the extension ".rtf".
        // With "?." the base is empty, so the main window's title is used instead, and "~Rook" if
        // that is empty too.
        const std::size_t dot = target.find('.');
        std::string base = target.substr(1, dot == std::string::npos ? std::string::npos : dot - 1);
        const std::string extension = dot == std::string::npos ? std::string() : target.substr(dot);
        if (target.compare(0, 2, "?.") == 0) {
            base.clear();
            if (sRuntimeHost* host = sRuntimeHost::Current())
                if (QWidget* window = host->GetMainWindow())
                    base = ui::FromQString(window->windowTitle());
        }
        if (base.empty())
            base = "~Rook";
        const std::string stamped = GetTempFileNameA(base);
        // The first attempt uses the time stamp alone, such as "Sales090514.rtf"; later ones
        // append the shared counter, as in "Sales090514-1.rtf". Only EEXIST leads to another
        // attempt. Any other error would come back for each name, so it is thrown at once.
        for (int attempt = 0; attempt < 1000 && !created; ++attempt) {
            std::string candidate = stamped;
            if (attempt > 0)
                candidate += "-" + std::to_string(++g_nameCounter);
            path = folder + candidate + extension;
            created = CreateExclusively(path);
            if (!created && errno != EEXIST)
                ThrowFileError(path);
        }
        if (!created)
            ThrowFileError(path);
    } else if (target.find('/') == std::string::npos && target.find('\\') == std::string::npos) {
        const char* documents = GetRookUserPath(false);
        path = std::string(documents ? documents : "") + "/" + target;
    } else {
        path = target;
        std::replace(path.begin(), path.end(), '\\', '/');
    }
    // Made absolute now, so that a later change of the working directory does not alter which file
    // the viewer is given.
    path = folders::FromOsPath(std::filesystem::absolute(folders::ToOsPath(path)).string());

    // A Show with a target only records the path of a file that must already exist. It has to
    // return before the open below, which would empty that file.
    if (fromShow && !(m_state & NoTarget)) {
        if (!std::filesystem::exists(folders::ToOsPath(path))) {
            errno = ENOENT;
            ThrowFileError(path);
        }
        m_path = path;
        m_state |= Opened | Written;
        return;
    }
    // Must be asked before the open, which creates the file. A file made through CreateExclusively
    // is already known to be new, although it exists by now.
    if (!created)
        created = !std::filesystem::exists(folders::ToOsPath(path));
    // A report's lines reach the file in large writes; a line the script wrote alone is
    // flushed at once all the same.
    if (!m_fileBuffer) {
        m_fileBuffer = std::make_unique<char[]>(FileBufferBytes);
        // The buffer is handed over before the file is opened, because a standard library may
        // ignore one given to an open stream. The stream keeps using this memory, so it must not
        // be freed while the file is open.
        m_file.rdbuf()->pubsetbuf(m_fileBuffer.get(), FileBufferBytes);
    }
    m_file.open(folders::ToOsPath(path), std::ios::binary | std::ios::out | std::ios::trunc);
    if (!m_file.is_open())
        ThrowFileError(path);
    // Only a file this report made is deleted at exit, never one that was there before.
    if (temporary && created)
        AddTmpFile(path);
    m_path = path;
    m_state |= Opened | Written;
}

// Returns true when the text was a HEADER or FOOTER definition and has been stored. The first text
// that is neither closes the definitions for good, as any output does, and false leaves the text
// to the caller.
bool sPreView::define_fot_head(const char* text)
{
    if (m_state & DefinitionsClosed)
        return false;
    const char* at = sUtil::skipBlank(text ? text : "");
    std::string* stored = nullptr;
    std::size_t length = 0;
    if (sStatement::wordBegin(at, "HEADER")) {
        stored = &m_header;
        length = 6;
    } else if (sStatement::wordBegin(at, "FOOTER")) {
        stored = &m_footer;
        length = 6;
    }
    if (!stored) {
        m_state |= DefinitionsClosed;
        return false;
    }
    std::string body(text::TrimView(at + length));
    if (!body.empty() && (body.front() == '{' || body.front() == '(')) {
        const char close = body.front() == '{' ? '}' : ')';
        // A body that opens with a bracket must end with its partner. The test also stops a body
        // of one single bracket, for which size() - 2 below would wrap around.
        if (body.back() != close)
            sSqlManager::ThrowException(824, body.c_str());
        body = body.substr(1, body.size() - 2);
    }
    std::vector<char> buffer(body.begin(), body.end());
    buffer.push_back(0);
    sUtil::delComment(buffer.data(), false, false);
    *stored = buffer.data();
    return true;
}

// Splits the text at line breaks and form feeds and sends each piece through NewLine. "a\r\nb"
// gives two lines, "a\n" one, and an empty text one empty line. Nothing is escaped here, so RTF or
// HTML in the text stays markup, unlike in OutValue.
void sPreView::OutString(const char* text, int style)
{
    m_state |= DefinitionsClosed;
    std::vector<char> buffer(text ? text : "", text ? text + std::strlen(text) : nullptr);
    buffer.push_back(0);
    int codes = 0;
    sUtil::putCtrlCode(buffer.data(), style != 0, &codes);
    std::string prepared = buffer.data();
    if (codes)
        prepared = RemoveMarkupCodes(prepared);

    // In a foot whose text has no line break, a form feed still ends the line but does not ask for
    // a page break.
    const bool footerWithoutBreaks = (m_state & InFooter)
                                     && prepared.find_first_of("\r\n") == std::string::npos;
    std::size_t start = 0;
    bool any = false;
    for (std::size_t at = 0; at < prepared.size(); ++at) {
        const char c = prepared[at];
        if (c != '\r' && c != '\n' && c != '\f')
            continue;
        m_line.append(prepared, start, at - start);
        if (c == '\f' && !footerWithoutBreaks)
            m_state |= PageBreak;
        // Steps over the second half of "\r\n" so that the pair counts as one break and not as an
        // extra empty line.
        if (c == '\r' && at + 1 < prepared.size() && prepared[at + 1] == '\n')
            ++at;
        start = at + 1;
        any = true;
        NewLine(true, false);
    }
    if (start < prepared.size() || !any) {
        m_line.append(prepared, start, std::string::npos);
        NewLine(true, false);
    }
}

void sPreView::OutValue(const char* text)
{
    m_state |= DefinitionsClosed;
    AppendValue(text ? text : "");
    NewLine(true, false);
}

// Adds data to the current line so that it reads as text and not as markup: "a{b" becomes "a\{b"
// in RTF, and "a<b" becomes "a&lt;b" in HTML. Rtf is tested first and so wins if both flags are
// set.
void sPreView::AppendValue(std::string_view value)
{
    if (m_state & Rtf) {
        for (char c : value) {
            if (c == '\\' || c == '{' || c == '}')
                m_line += '\\';
            m_line += c;
        }
    } else if (m_state & Html) {
        for (char c : value) {
            switch (c) {
            case '<': m_line += "&lt;"; break;
            case '>': m_line += "&gt;"; break;
            case '&': m_line += "&amp;"; break;
            default: m_line += c;
            }
        }
    } else {
        m_line += value;
    }
}

void sPreView::OutSelect(const char* query)
{
    m_state |= DefinitionsClosed;
    std::string text = query ? query : "";
    if (const char* word = sStatement::wordWhole(text.c_str(), "DELIMETER", 1)) {
        // The delimiter is a member, so it also serves later queries that name none. As with SHOW,
        // it is copied before the resize cuts the string it points into.
        m_delimiter = Unquote(word + 9);
        text.resize(static_cast<std::size_t>(word - text.c_str()));
    }
    try {
        sTable table(&m_connection);
        // Outside a transaction of the script's the rows are read in a read-only one of the
        // layer's own, so that the server sends them as it makes them instead of building
        // the whole result first; it ends with the read, or before any other statement.
        constexpr std::uint32_t options = CRecordset::executeDirect | CRecordset::readOnly
                                          | CRecordset::useMultiRowFetch;
        // Read forward all the same, in blocks as large as a forward read's; the start is
        // the layer's for scrolling sets, which leaves forward-only grids their own path.
        table.SetRowsetSize(ForwardRowsetRows);
        bool opened = false;
        try {
            opened = table.Open(CRecordset::snapshot, text.c_str(),
                                options | CRecordset::lazyStart, false);
        } catch (const CDBException& refused) {
            // 25006 is the SQLSTATE for a write attempted in a read-only transaction. Any other
            // refusal is a real error and goes on to the caller.
            if (!refused.HasState("25006"))
                throw;
            // The query writes. Its cursor is declared alone, so that the server builds its
            // rows once when that statement commits; fetched in the declaration's exchange
            // they would be made again at the commit, and every write with them.
            opened = table.Open(CRecordset::forwardOnly, text.c_str(), CRecordset::readOnly,
                                false);
        }
        if (!opened)
            sSqlManager::ThrowException(8035, text.c_str());
        const int columns = table.getCount();
        if (columns <= 0)
            return;
        if (!(m_state & Quiet))
            m_connection.toScrollBar(5, 0, text.c_str());
        // The rows go through the file's buffer and reach the file together once the query
        // ends or stops: the script sees the file as after every line, at a cost of one
        // write a buffer instead of one a row.
        struct Flush
        {
            std::ofstream& file;
            ~Flush()
            {
                if (file.is_open())
                    file.flush();
            }
        } flush{m_file};
        // CURLINE and CURPAGE reach the variables only when a script can read them: before
        // a head or foot procedure, a progress step and once the rows end.
        m_countersDeferred = true;
        struct Counters
        {
            sPreView& report;
            ~Counters()
            {
                report.m_countersDeferred = false;
                report.SetCounters();
            }
        } counters{*this};
        std::string scratch;
        for (table.MoveFirstEx(); table.IsOnRow(); ++table) {
            for (int column = 0; column < columns; ++column) {
                if (column)
                    m_line += m_delimiter;
                // The view may point into scratch, so it is used up before the next cell can
                // overwrite that string.
                AppendValue(table.GetFldTextView(column, scratch));
            }
            // Rows are not flushed one by one, but they still pass the progress check, so the user
            // can stop a long query.
            NewLine(false, false);
        }
        // A write the buffer held back fails here, as the row's own write would have.
        WriteBuffer(true);
    } catch (sException& error) {
        // -100 is what NewLine throws when the user cancels. The query then ends quietly, and the
        // Cancelled flag keeps Delete from showing the unfinished report.
        if (error.m_nRetCode == -100)
            return;
        throw;
    }
}

void sPreView::ConvertOem()
{
    if (m_connection.is_Oem2Ansi_On())
        m_line = text::CodePageToCp1251(m_line, text::CodePage::Oem866);
}

int sPreView::toScrollBar(int kind, int value, const char* text)
{
    std::string shown = text ? text : "";
    if ((m_state & Html) && !shown.empty() && shown.front() == '<') {
        // Keeps what stands outside the tags, so "<b>Total</b>" is shown as "Total". Lines that do
        // not start with a tag are passed on unchanged.
        std::string plain;
        bool inTag = false;
        for (char c : shown) {
            if (c == '<')
                inTag = true;
            else if (c == '>')
                inTag = false;
            else if (!inTag)
                plain += c;
        }
        shown = plain;
    }
    return m_connection.toScrollBar(kind, value, shown.c_str());
}

// Hands m_line to the file and empties it. Since the stream buffers, a full disk may be noticed
// only at a flush or a later write. Without an open file the text is dropped.
void sPreView::WriteBuffer(bool flush)
{
    if (m_file.is_open()) {
        m_file.write(m_line.data(), static_cast<std::streamsize>(m_line.size()));
        if (flush)
            m_file.flush();
        if (!m_file)
            ThrowFileError(m_path);
    }
    m_line.clear();
}

// Runs a head or foot script, whose output comes back through NewLine while mark is set. That flag
// is what stops the script's own lines from starting a page or another head. Pending counters are
// published first, so the script reads the current CURLINE and CURPAGE.
void sPreView::RunProcedure(std::string& text, std::uint32_t mark)
{
    std::vector<char> script(text.begin(), text.end());
    script.push_back(0);
    m_state |= mark;
    // The procedure reads the counters and its own lines set them at once.
    const bool deferred = std::exchange(m_countersDeferred, false);
    SetCounters();
    try {
        m_connection.sqlPrepare(script.data(), true);
    } catch (...) {
        m_countersDeferred = deferred;
        m_state &= ~mark;
        // Clearing text empties m_header or m_footer itself, so a failing script is not run again
        // on later pages. The copy keeps it for the message.
        const std::string failed = text;
        text.clear();
        sSqlManager::ThrowException(8009, failed.c_str());
    }
    m_countersDeferred = deferred;
    m_state &= ~mark;
}

// Ends the line held in m_line. A line that arrives when the page is full, or with a page break
// pending, goes to NewPage and becomes the last text of the old page, not the first of the new
// one. Other lines get their line end and are written here.
void sPreView::NewLine(bool flush, bool noCheck)
{
    ConvertOem();
    bool cancelled = false;
    if (!noCheck && !(m_state & Quiet) && m_connection.GetProgress()) {
        const bool firstOfMarkupPage = m_lineCount == 0 && (m_state & (Rtf | Html));
        if (!firstOfMarkupPage) {
            SetCounters();
            if (toScrollBar(3, 0, m_line.c_str()) > 0)
                cancelled = true;
        }
    }
    if ((m_lineCount >= LinesPerPage || (m_state & PageBreak))
        && !(m_state & (InHeader | InFooter))) {
        // The line was converted from the OEM code page above, so NewPage is told not to convert
        // it a second time.
        NewPage(true, false);
    } else {
        while (!m_line.empty() && m_line.back() == ' ')
            m_line.pop_back();
        m_line += (m_state & Rtf) ? "\r\n\\par " : "\r\n";
        // Lines of the foot stay in m_line, behind the page's last text, and NewPage writes them
        // all together. They do not count as lines of the page.
        if (m_state & InFooter)
            return;
        ++m_lineCount;
        // The first page gets no head. m_lineCount is already 1 when the head runs, so a head of
        // two lines brings it to 3, and the page limit covers head and text together.
        if (m_lineCount == 1 && m_pageCount > 0 && !m_header.empty() && !(m_state & InHeader)) {
            std::string pending;
            pending.swap(m_line);
            // The head's own lines are written first, then the pending one.
            RunProcedure(m_header, InHeader);
            m_line += pending;
        }
        WriteBuffer(flush);
        put_cur_page(false);
    }
    if (cancelled) {
        m_state |= Cancelled;
        sSqlManager::ThrowException(-100, "");
    }
}

// Ends the page: the text in hand, the foot and the page mark are gathered in m_line and written
// at once. A call from within the foot does nothing, because it would run the foot again.
void sPreView::NewPage(bool flush, bool convert)
{
    if (m_state & InFooter)
        return;
    m_lineCount = 0;
    m_state &= ~static_cast<std::uint32_t>(PageBreak);
    if (convert)
        ConvertOem();
    if (!(m_state & Rtf))
        m_line += "\r\n";
    if (!m_footer.empty())
        RunProcedure(m_footer, InFooter);
    if (m_state & Rtf)
        m_line += "{\\page}";
    WriteBuffer(flush);
    ++m_pageCount;
    put_cur_page(false);
}

void sPreView::put_cur_page(bool reset)
{
    if (reset) {
        m_lineCount = 0;
        m_pageCount = 0;
    }
    // The script sees the counters from one: after three lines on the first page CURLINE is 4 and
    // CURPAGE is 1. While publishing is deferred, newer values replace older ones, and SetCounters
    // passes on just the latest.
    m_counters = {m_lineCount + 1, m_pageCount + 1};
    m_countersPending = true;
    if (!m_countersDeferred)
        SetCounters();
}

void sPreView::SetCounters()
{
    if (!m_countersPending)
        return;
    m_countersPending = false;
    m_connection.put_Int_Alias("CURLINE", m_counters.first, 0);
    m_connection.put_Int_Alias("CURPAGE", m_counters.second, 0);
}

// Finishes the report once; the Ending flag turns further calls into nothing. The order matters:
// the RTF group is closed, the file is closed so that its buffered end is on disk, and only then
// is the viewer started.
void sPreView::Delete(int code)
{
    if (m_state & Ending)
        return;
    if (!(m_state & Quiet))
        m_connection.toScrollBar(4, 0, nullptr);
    // NotShown is set in advance and taken back only for code 0 without a cancel, so a report that
    // failed on the way is not shown.
    m_state |= Ending | NotShown;
    try {
        if ((m_state & Opened) && m_file.is_open()) {
            if (m_state & Rtf) {
                // The last line skips the progress check, so it cannot be cancelled between here
                // and the closing brace.
                NewLine(false, true);
                m_line += "}";
                WriteBuffer(true);
            }
        }
        if (code == 0 && !(m_state & Cancelled))
            m_state &= ~static_cast<std::uint32_t>(NotShown);
        m_line.clear();
        if (m_state & Written) {
            m_line = m_path;
            if (m_file.is_open())
                m_file.close();
        }
        if (sRuntimeHost* host = sRuntimeHost::Current())
            host->doFree("CURPAGE,CURLINE", host->FixedVariables());
        m_source.reset();
        doShow(m_path.c_str());
    } catch (...) {
        m_state |= NotShown;
        m_state &= ~static_cast<std::uint32_t>(Opened | Written);
        if (m_file.is_open())
            m_file.close();
        throw;
    }
}

// Returns 0 when nothing is to be shown or a separate program has taken the file, and -215 when
// there is no written file or a window of the program itself showed it. Built-in viewers come
// before a named viewer, and the system's application for the file type is the last choice.
int sPreView::doShow(const char* given)
{
    if ((m_state & NotShown) || !(m_state & (Opened | ShowMask)))
        return 0;
    std::string path = given && *given ? given : m_path;
    if (path.empty())
        path = m_line;
    if (!(m_state & Written) || path.empty())
        return -215;
    const bool builtIn = m_state & (BuiltInRtf | BuiltInHtml);
    if (!builtIn && !m_temporaryViewer && !m_viewer.empty()) {
        // The viewer's own words, then the file as one more argument: no shell reads it.
        std::vector<std::string> words = quorcore::SplitCommandLine(m_viewer);
        const std::string program = words.front();
        words.erase(words.begin());
        words.push_back(path);
        if (!launcher::StartProgram(program, words))
            sSqlManager::ThrowException(
                8100, text::Format("Ошибка открытитя файла '%s'", path.c_str()).c_str());
        return 0;
    }
    if (builtIn || m_temporaryViewer) {
        sRuntimeHost* host = sRuntimeHost::Current();
        if (host)
            host->NotifyMainWindow(4, nullptr);
        // The viewer is the user's to read: the report statement's wait cursor does not
        // stay over it.
        struct ArrowWhileShown
        {
            // Override cursors need a QApplication. With no application, or only a core one, the
            // cast gives null and the cursor is left alone.
            const bool shown = qobject_cast<QApplication*>(QCoreApplication::instance());
            ArrowWhileShown()
            {
                if (shown)
                    QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
            }
            // Restoring in the destructor keeps the cursor stack balanced even if the viewer
            // throws.
            ~ArrowWhileShown()
            {
                if (shown)
                    QApplication::restoreOverrideCursor();
            }
        } arrow;
        try {
            if (m_state & BuiltInHtml) {
                std::string value = path;
                ShowHTML(value, path);
            } else {
                // Titled by the report's name, not by its temporary file.
                std::string file = path;
                ShowRTF(nullptr, file,
                        m_name.empty() ? path.substr(path.rfind('/') + 1) : m_name);
            }
        } catch (const std::exception&) {
        }
        return -215;
    }
    if (!std::filesystem::exists(folders::ToOsPath(path)))
        sSqlManager::ThrowException(
            8100, text::Format("Файл '%s' не найден по заданному пути", path.c_str()).c_str());
    if (!launcher::OpenFile(path)) {
        // The extension comes with its dot, which the + 1 below skips: "xyz" is named for "a.xyz".
        const std::string extension = std::filesystem::path(path).extension().string();
        sSqlManager::ThrowException(
            8100, text::Format("Не определено приложение для открытитя файла с расширенрием '%s'",
                               extension.empty() ? "" : extension.c_str() + 1)
                      .c_str());
    }
    return 0;
}

// Shared by all reports, so a temporary file stays listed after the report that made it is gone.
tools::TemporaryFiles sPreView::m_files;

void sPreView::AddTmpFile(const std::string& path)
{
    m_files.Add(path);
}

void sPreView::RemoveAllTmpFile()
{
    m_files.RemoveAll();
}

std::vector<std::string> sPreView::TemporaryFiles()
{
    return m_files.Paths();
}

// Appends seconds, minutes and hours in that order: at 14:05:09 "Sales" becomes "Sales090514". It
// neither looks at the disk nor makes a file, so CreateFile has to settle names that are already
// taken.
std::string sPreView::GetTempFileNameA(const std::string& text)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return text + text::Format("%02d%02d%02d", local.tm_sec, local.tm_min, local.tm_hour);
}
