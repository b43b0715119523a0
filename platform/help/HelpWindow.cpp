// The help window: navigation panes beside a text browser that reads from the help file.
#include "help/HelpWindow.h"

#include "HelpText_p.h"
#include "help/ChmFile.h"

#include <launcher/Launcher.h>
#include <ui/QtText.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace help {

namespace {

// Marks addresses that are read from the help file; loadResource and doSetSource tell them from
// web and other links by this scheme.
const QString PageScheme = QStringLiteral("help");
// The item data role that holds an entry's page path in the contents tree, the index and the
// search results alike.
constexpr int PageRole = Qt::UserRole;

// A page path of the file as a URL of the window's own scheme: "help:/folder/page.htm".
QUrl PageUrl(QString page)
{
    // Stored links use either slash and may start with one or several. "\html\a.htm#top" becomes
    // "html/a.htm#top" here, then the path "/html/a.htm" with the fragment "top".
    page.replace(u'\\', u'/');
    while (page.startsWith(u'/'))
        page.remove(0, 1);
    QString fragment;
    // The anchor is cut off before setPath, which would otherwise encode the "#" as part of the
    // file name.
    const qsizetype hash = page.indexOf(u'#');
    if (hash >= 0) {
        fragment = page.mid(hash + 1);
        page.truncate(hash);
    }
    QUrl url;
    url.setScheme(PageScheme);
    url.setPath(u'/' + page);
    if (!fragment.isEmpty())
        url.setFragment(fragment);
    return url;
}

// Decides which entries the search reads; the name is lowered first, so "A.HTM" counts too.
bool IsPage(const std::string& entry)
{
    const QString name = QString::fromUtf8(entry).toLower();
    return name.endsWith(QStringLiteral(".htm")) || name.endsWith(QStringLiteral(".html"));
}

QString PlainText(const QString& html)
{
    // The back-reference ties each closing tag to its own opening tag, and the lazy match stops at
    // the first such close, so text between two scripts survives. Without this step a search could
    // match words of script or style code.
    static const QRegularExpression hidden(QStringLiteral("<(script|style)\\b.*?</\\1\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString visible = html;
    visible.remove(hidden);
    return QTextDocumentFragment::fromHtml(visible).toPlainText();
}

}

// Reads pages and pictures from the help file and decides where a link may go.
class HelpWindow::PageBrowser : public QTextBrowser
{
public:
    PageBrowser(const ChmFile& file, QWidget* parent) : QTextBrowser(parent), m_file(file)
    {
        // A clicked link goes through setSource and so reaches doSetSource below, which decides
        // what happens to it; Qt's own hand-over of external links stays off.
        setOpenLinks(true);
        setOpenExternalLinks(false);
    }

    // Gives pages and style sheets as decoded text and other resources as raw bytes. A name of
    // another scheme yields an empty value without a read of the help file.
    QVariant loadResource(int type, const QUrl& name) override
    {
        QUrl url = name;
        if (url.isRelative())
            url = document()->baseUrl().resolved(url);
        if (url.scheme() != PageScheme)
            return {};
        std::string damage;
        const std::optional<std::string> bytes = m_file.Read(url.path().toStdString(), &damage);
        // Only a page gets a text in place of its content, since the user asked to see it; a style
        // sheet or picture that cannot be read gives an empty value. A filled damage text tells an
        // entry that is not whole from one that is not there.
        if (!bytes) {
            const QString page = url.path().mid(1);
            if (type == QTextDocument::HtmlResource)
                return damage.empty() ? MissingPage(page) : DamagedPage(page);
            return {};
        }
        if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource) {
            QString text = DecodePage(*bytes);
            // The text browser runs no script, but it would show a script's text.
            static const QRegularExpression script(QStringLiteral("<script\\b.*?</script\\s*>"),
                QRegularExpression::CaseInsensitiveOption
                    | QRegularExpression::DotMatchesEverythingOption);
            text.remove(script);
            return text;
        }
        // The QByteArray copies the bytes, so the result outlives the local string.
        return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
    }

    // The page name may come from a link in the help file, so it is escaped before it goes into
    // the markup.
    static QString MissingPage(const QString& page)
    {
        return QStringLiteral("<html><body><h3>Страница не найдена</h3><p>В файле помощи нет "
                              "страницы \"%1\".</p></body></html>")
            .arg(page.toHtmlEscaped());
    }

    static QString DamagedPage(const QString& page)
    {
        return QStringLiteral("<html><body><h3>Страница повреждена</h3><p>Файл помощи "
                              "указывает для страницы \"%1\" больше данных, чем в нём есть."
                              "</p></body></html>")
            .arg(page.toHtmlEscaped());
    }

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override
    {
        QUrl url = name;
        // On "help:/html/a.htm" the link "b.htm" becomes "help:/html/b.htm". The resolved address
        // is what the base class gets, so source() stays absolute and can serve as the base of the
        // next link.
        if (url.isRelative())
            url = source().resolved(url);
        const QString scheme = url.scheme().toLower();
        // Returning before the base class is called leaves the shown page and the back and forward
        // history as they were.
        if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) {
            launcher::OpenAddress(ui::FromQString(url.toString(QUrl::FullyEncoded)));
            return;
        }
        if (scheme != PageScheme) {
            // The refusal is reported through the browser's highlighted signal, with the page left
            // in place.
            emit highlighted(QStringLiteral("Ссылка не открывается: %1").arg(url.toString()));
            return;
        }
        QTextBrowser::doSetSource(url, type);
    }

private:
    // Borrowed from the window, which owns both the file and this browser.
    const ChmFile& m_file;
};

// The file must be open on entry, because the title, the contents and the index are read from it
// here.
HelpWindow::HelpWindow(std::unique_ptr<ChmFile> file, std::string path, QWidget* parent)
    : QWidget(parent), m_file(std::move(file)), m_path(std::move(path))
{
    // Closing the window deletes it, so a holder of its pointer needs a guarded one such as
    // QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    const QString title = ui::ToQString(m_file->Title());
    setWindowTitle(title.isEmpty() ? QStringLiteral("Справка") : title);
    resize(760, 520);

    m_browser = new PageBrowser(*m_file, this);
    m_panes = new QTabWidget(this);

    m_contents = new QTreeWidget(m_panes);
    m_contents->setHeaderHidden(true);
    // The tabs are added in the order contents, index, search; ShowPane selects them by the
    // positions 0, 1 and 2.
    m_panes->addTab(m_contents, QStringLiteral("Содержание"));

    auto* indexPage = new QWidget(m_panes);
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->addWidget(new QLabel(QStringLiteral("Введите ключевое слово:"), indexPage));
    m_keyword = new QLineEdit(indexPage);
    indexLayout->addWidget(m_keyword);
    m_index = new QListWidget(indexPage);
    indexLayout->addWidget(m_index);
    auto* showKeyword = new QPushButton(QStringLiteral("Показать"), indexPage);
    indexLayout->addWidget(showKeyword, 0, Qt::AlignRight);
    m_panes->addTab(indexPage, QStringLiteral("Указатель"));

    auto* searchPage = new QWidget(m_panes);
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(new QLabel(QStringLiteral("Введите слова для поиска:"), searchPage));
    m_query = new QLineEdit(searchPage);
    searchLayout->addWidget(m_query);
    auto* runSearch = new QPushButton(QStringLiteral("Найти"), searchPage);
    searchLayout->addWidget(runSearch, 0, Qt::AlignRight);
    m_results = new QListWidget(searchPage);
    searchLayout->addWidget(m_results);
    m_panes->addTab(searchPage, QStringLiteral("Поиск"));

    auto* back = new QToolButton(this);
    back->setText(QStringLiteral("Назад"));
    // Both buttons start disabled and follow the browser's availability signals from then on.
    back->setEnabled(false);
    auto* forward = new QToolButton(this);
    forward->setText(QStringLiteral("Вперёд"));
    forward->setEnabled(false);
    auto* bar = new QHBoxLayout;
    bar->addWidget(back);
    bar->addWidget(forward);
    bar->addStretch();

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_panes);
    splitter->addWidget(m_browser);
    // Extra width goes to the page, at position 1. The starting sizes 240 and 520 add up to the
    // window's width of 760.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 520});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter);

    connect(back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
    // The browser's source() still names the page before while it reports the new one.
    connect(m_browser, &QTextBrowser::sourceChanged, this,
            [this](const QUrl& url) { emit Navigated(ui::ToQString(AddressOf(url))); });
    // A heading without a page must be stopped here, since ShowPage takes an empty path as a
    // request for the default page.
    const auto openItemPage = [this](const QVariant& page) {
        if (!page.toString().isEmpty())
            ShowPage(ui::FromQString(page.toString()));
    };
    connect(m_contents, &QTreeWidget::itemActivated, this,
            [openItemPage](QTreeWidgetItem* item) { openItemPage(item->data(0, PageRole)); });
    connect(m_contents, &QTreeWidget::itemClicked, this,
            [openItemPage](QTreeWidgetItem* item) { openItemPage(item->data(0, PageRole)); });
    // textEdited fires for typing but not for setText, which is why ShowIndex calls ChooseKeyword
    // itself.
    connect(m_keyword, &QLineEdit::textEdited, this, &HelpWindow::ChooseKeyword);
    connect(m_keyword, &QLineEdit::returnPressed, this, &HelpWindow::OpenChosenKeyword);
    connect(showKeyword, &QPushButton::clicked, this, &HelpWindow::OpenChosenKeyword);
    connect(m_index, &QListWidget::itemActivated, this, &HelpWindow::OpenChosenKeyword);
    connect(m_query, &QLineEdit::returnPressed, this, &HelpWindow::RunSearch);
    connect(runSearch, &QPushButton::clicked, this, &HelpWindow::RunSearch);
    connect(m_results, &QListWidget::itemActivated, this,
            [openItemPage](QListWidgetItem* item) { openItemPage(item->data(PageRole)); });

    // These fill m_contents and m_index, so they can run only once both widgets exist.
    BuildContents();
    BuildIndex();
}

HelpWindow::~HelpWindow() = default;

QTextBrowser* HelpWindow::Browser() const
{
    return m_browser;
}

// A file that names no contents, or whose contents cannot be read, leaves the tree empty without
// an error.
void HelpWindow::BuildContents()
{
    const std::string& name = m_file->ContentsFile();
    const std::optional<std::string> bytes = name.empty() ? std::nullopt : m_file->Read(name);
    if (!bytes)
        return;
    // A lambda cannot name itself, so it receives itself as an argument to recurse. A null parent
    // puts the item at the top of the tree. ParseSitemap limits the nesting to MaxSitemapDepth,
    // which bounds the recursion too.
    const auto add = [](const auto& self, const std::vector<SitemapEntry>& entries,
                        QTreeWidgetItem* parent, QTreeWidget* tree) -> void {
        for (const SitemapEntry& entry : entries) {
            auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
            item->setText(0, entry.name);
            item->setData(0, PageRole, entry.page);
            self(self, entry.children, item, tree);
        }
    };
    add(add, ParseSitemap(DecodePage(*bytes)), nullptr, m_contents);
    m_contents->expandAll();
}

// The nested entries are flattened into one list, each carrying the names above it: "setup" under
// "printing" becomes "printing, setup".
void HelpWindow::BuildIndex()
{
    const std::string& name = m_file->IndexFile();
    const std::optional<std::string> bytes = name.empty() ? std::nullopt : m_file->Read(name);
    if (!bytes)
        return;
    const auto add = [this](const auto& self, const std::vector<SitemapEntry>& entries,
                            const QString& prefix) -> void {
        for (const SitemapEntry& entry : entries) {
            const QString keyword = prefix.isEmpty() ? entry.name : prefix + QStringLiteral(", ") + entry.name;
            auto* item = new QListWidgetItem(keyword, m_index);
            item->setData(PageRole, entry.page);
            self(self, entry.children, keyword);
        }
    };
    add(add, ParseSitemap(DecodePage(*bytes)), QString());
    // Sorting once after the filling puts the keywords in text order, so ChooseKeyword's first
    // match is also the first in that order.
    m_index->sortItems();
}

bool HelpWindow::ShowPage(std::string_view page)
{
    QString path = ui::ToQString(page);
    if (path.isEmpty())
        path = ui::ToQString(m_file->DefaultPage());
    const QUrl url = PageUrl(path);
    // This read only finds out whether the page exists; the browser reads it again through
    // loadResource. The URL's path leaves out the anchor, so a missing anchor does not count as a
    // missing page.
    const bool found = m_file->Read(url.path().toStdString()).has_value();
    // The address is set even when the page is missing, so that loadResource can show its notice.
    // The explicit type selects the HTML branch there whatever the entry's extension.
    m_browser->setSource(url, QTextDocument::HtmlResource);
    return found;
}

void HelpWindow::ShowPane(Pane pane)
{
    // None hides the whole tab widget and keeps the current tab, while the other values bring it
    // back.
    m_panes->setVisible(pane != Pane::None);
    switch (pane) {
    case Pane::Contents: m_panes->setCurrentIndex(0); break;
    case Pane::Index: m_panes->setCurrentIndex(1); break;
    case Pane::Search: m_panes->setCurrentIndex(2); break;
    case Pane::None: break;
    }
}

void HelpWindow::ShowIndex(std::string_view keyword)
{
    ShowPane(Pane::Index);
    const QString text = ui::ToQString(keyword);
    m_keyword->setText(text);
    ChooseKeyword(text);
    QListWidgetItem* chosen = m_index->currentItem();
    // ChooseKeyword accepts a mere beginning, and without a match it leaves an earlier row
    // current, so the full text is compared before a page opens. "print" selects "printing" but
    // does not open it. An empty keyword matches the first row and opens nothing.
    if (!text.isEmpty() && chosen && chosen->text().compare(text, Qt::CaseInsensitive) == 0)
        OpenChosenKeyword();
}

// Selects the first row that begins with the text, letter case aside, and scrolls it to the top;
// with no such row the current one stays.
void HelpWindow::ChooseKeyword(const QString& text)
{
    for (int row = 0; row < m_index->count(); ++row) {
        if (m_index->item(row)->text().startsWith(text, Qt::CaseInsensitive)) {
            m_index->setCurrentRow(row);
            m_index->scrollToItem(m_index->item(row), QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

// Serves Enter in the keyword box, the button, an activated row and ShowIndex alike, by way of the
// list's current row. A keyword without a page does nothing.
void HelpWindow::OpenChosenKeyword()
{
    if (QListWidgetItem* item = m_index->currentItem()) {
        const QString page = item->data(PageRole).toString();
        if (!page.isEmpty())
            ShowPage(ui::FromQString(page));
    }
}

void HelpWindow::ShowSearch(std::string_view query, bool run)
{
    ShowPane(Pane::Search);
    // RunSearch takes its words from the box, so the query has to be there before it runs.
    m_query->setText(ui::ToQString(query));
    // The list of an earlier query would stand beside a query it does not answer.
    if (run)
        RunSearch();
    else
        m_results->clear();
}

void HelpWindow::RunSearch()
{
    m_results->clear();
    const QStringList words = m_query->text().split(u' ', Qt::SkipEmptyParts);
    // A blank query ends with an empty list, before the costly reading of the pages.
    if (words.isEmpty())
        return;
    // The first search decodes the file's pages and keeps their texts, so later searches only scan
    // memory.
    if (m_pageTexts.empty()) {
        for (const std::string& entry : m_file->Entries()) {
            if (ChmFile::IsSystemEntry(entry) || !IsPage(entry))
                continue;
            // A page that cannot be read is left out and the search goes on with the others.
            if (const std::optional<std::string> bytes = m_file->Read(entry)) {
                const QString html = DecodePage(*bytes);
                // Entry names start with "/"; dropping it gives the path that is stored in the
                // result and shown when the page has no title.
                m_pageTexts.push_back({QString::fromUtf8(entry).mid(1), PageTitle(html),
                                       PlainText(html)});
            }
        }
    }
    for (const PageText& page : m_pageTexts) {
        // Each word may stand in the text or in the title, in any order and as part of a longer
        // word: "set page" finds a page titled "Page setup".
        const bool all = std::all_of(words.begin(), words.end(), [&page](const QString& word) {
            return page.text.contains(word, Qt::CaseInsensitive)
                || page.title.contains(word, Qt::CaseInsensitive);
        });
        if (all) {
            auto* item = new QListWidgetItem(page.title.isEmpty() ? page.page : page.title,
                                             m_results);
            item->setData(PageRole, page.page);
        }
    }
}

// Before a page has been shown the source is empty, and the address ends in "::/".
std::string HelpWindow::CurrentAddress() const
{
    return AddressOf(m_browser->source());
}

// Turns PageUrl's result back into the stored form, without the anchor: for the file "a.chm",
// "help:/html/p.htm#top" gives "a.chm::/html\p.htm".
std::string HelpWindow::AddressOf(const QUrl& url) const
{
    QString page = url.path();
    while (page.startsWith(u'/'))
        page.remove(0, 1);
    page.replace(u'/', u'\\');
    return m_path + "::/" + ui::FromQString(page);
}

}
