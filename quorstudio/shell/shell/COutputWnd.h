// The output window of the designer's main frame: the two result lists of the object
// search, the place of the comparison page and the message pane of protocols.
#pragma once
#include <quillset/CMultiEditEx.h>
#include <quormover/IExpProtocol.h>
#include <shelfwork/ObjectSearchData.h>

#include <QElapsedTimer>
#include <QString>
#include <QTabWidget>
#include <QTreeWidget>

#include <string>
#include <string_view>
#include <vector>

class CConfigProfile;

// The read-only message pane; Escape and Ctrl+Break stop here.
class COutputMsg : public CMultiEditEx
{
public:
    explicit COutputMsg(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

// A result list of the object search: one row per hit, a copy of the hit kept per row.
class CObjectSearchWnd : public QTreeWidget, public shelfwork::IObjectSearchResults
{
public:
    explicit CObjectSearchWnd(QWidget* parent = nullptr);

    void AddSearchHit(const OS_RETURN_DATA& hit) override;
    void ClearSearchHits() override;
    std::vector<OS_RETURN_DATA> SearchHits() const override;

    // The column widths under the name in the profile.
    void SaveListSettings(CConfigProfile& profile, const char* name) const;
    void LoadListSettings(const CConfigProfile& profile, const char* name);

private:
    std::vector<OS_RETURN_DATA> m_hits;
};

// The export's protocol lines land in the message pane: the dock that holds the window is
// shown with them.
class COutputWnd : public QTabWidget, public IExpProtocol
{
public:
    explicit COutputWnd(QWidget* parent = nullptr);

    void OnExpProtocol(std::string_view text, bool clear) override;
    void ClearMessages();
    // Shows the message tab and appends the text at the end (no line end is added); the
    // pane repaints at once, without running other events. Texts that follow within
    // ShownEvery ms are shown together with the next one after that, or from the event
    // loop: a run writing hundreds of lines repaints a few times a second.
    void AddMessage(const std::string& text);
    // The pane's text, with what waits to be shown.
    std::string Messages() const;
    static constexpr int ShownEvery = 50;

    // The active search page, or the first when neither is active; made the active tab.
    CObjectSearchWnd* ActivateSearchPage();
    CObjectSearchWnd* SearchPage(int index) const { return m_search[index]; }
    COutputMsg* MessagePane() const { return m_messages; }

    void SaveListSettings(CConfigProfile& profile) const;
    void LoadListSettings(const CConfigProfile& profile);

private:
    CObjectSearchWnd* m_search[2] = {nullptr, nullptr};
    int m_searchTab[2] = {-1, -1};
    QWidget* m_compare = nullptr;
    // Shows the texts that wait.
    void ShowPending();

    COutputMsg* m_messages = nullptr;
    QString m_pending;
    QElapsedTimer m_shown;
    bool m_showQueued = false;
};
