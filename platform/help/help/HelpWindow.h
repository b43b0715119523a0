// The help window over one compiled help file: the page on the right, and beside it the
// contents tree, the index with its keyword box and the full-text search, with back and
// forward. Pages and pictures come from the file only; no script runs; web links go to
// the desktop's browser and other schemes are refused.
#pragma once
#include <QWidget>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QUrl;

namespace help {

class ChmFile;

enum class Pane { Contents, Index, Search, None };

class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    // The file is opened already; the window owns it.
    explicit HelpWindow(std::unique_ptr<ChmFile> file, std::string path,
                        QWidget* parent = nullptr);
    ~HelpWindow() override;

    // The help file's path as it was given (code page 1251).
    const std::string& Path() const { return m_path; }

    // A page path, "/" or "\" between folders, with an optional "#anchor"; empty: the
    // file's default page. False when the file lacks the page: the window then says so.
    bool ShowPage(std::string_view page);
    // Shows the pane beside the page; None hides the panes.
    void ShowPane(Pane pane);
    // The index pane with the keyword in its box and the nearest keyword chosen; a keyword
    // that matches one of the index (letter case aside) also opens its page.
    void ShowIndex(std::string_view keyword);
    // The search pane with the query in its box; run: the pages holding every word of it
    // are listed.
    void ShowSearch(std::string_view query, bool run);

    // "<path>::/<page>" of the page shown, folders joined with "\" as stored links are.
    std::string CurrentAddress() const;

    QTabWidget* Panes() const { return m_panes; }
    QTreeWidget* ContentsTree() const { return m_contents; }
    QLineEdit* KeywordBox() const { return m_keyword; }
    QListWidget* IndexList() const { return m_index; }
    QLineEdit* SearchBox() const { return m_query; }
    QListWidget* SearchResults() const { return m_results; }
    QTextBrowser* Browser() const;

signals:
    // After each page shown, with CurrentAddress().
    void Navigated(const QString& address);

private:
    void BuildContents();
    void BuildIndex();
    void ChooseKeyword(const QString& text);
    void OpenChosenKeyword();
    void RunSearch();
    std::string AddressOf(const QUrl& url) const;

    class PageBrowser;
    std::unique_ptr<ChmFile> m_file;
    std::string m_path;
    PageBrowser* m_browser = nullptr;
    QTabWidget* m_panes = nullptr;
    QTreeWidget* m_contents = nullptr;
    QLineEdit* m_keyword = nullptr;
    QListWidget* m_index = nullptr;
    QLineEdit* m_query = nullptr;
    QListWidget* m_results = nullptr;
    struct PageText
    {
        QString page;
        QString title;
        QString text;
    };
    std::vector<PageText> m_pageTexts;   // read at the first search
};

}
