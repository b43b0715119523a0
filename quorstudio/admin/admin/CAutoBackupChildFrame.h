// The automatic backups window ("Менеджер Архива"): four tabs, one list of backup copies
// each (base objects, substitution objects, extra segments, modules). A tab's list loads
// the first time the tab is shown, and again only after its mark was cleared.
#pragma once
#include <QWidget>

#include <cstdint>

class CListAutoBkp;
class CListAutoBkpBaseObjects;
class CListAutoBkpSubstObjects;
class CListAutobackupExtSegments;
class CListAutoBkpModules;
class QMdiSubWindow;
class QTabWidget;

namespace admin {

class CAutoBackupChildFrame : public QWidget
{
public:
    static constexpr int TabCount = 4;

    explicit CAutoBackupChildFrame(QWidget* parent = nullptr);
    // Stores the active tab (and the window's placement when it lies in an MDI window).
    ~CAutoBackupChildFrame() override;

    // Applies the placement stored for the window; false when none was stored.
    bool RestoreWindowPlacement(QMdiSubWindow& window);
    // Loads tab n's list from its saved settings unless it was loaded already.
    void InitTabList(int n);
    bool IsTabInitialized(int n) const;
    // The next visit of tab n loads its list again.
    void ResetTabInitialized(int n);

    QTabWidget& Tabs() const { return *m_tabs; }
    CListAutoBkp* List(int n) const;

private:
    void StoreState();

    std::uint32_t m_initialized = 0;
    QTabWidget* m_tabs;
    CListAutoBkpBaseObjects* m_baseObjects;
    CListAutoBkpSubstObjects* m_substObjects;
    CListAutobackupExtSegments* m_extSegments;
    CListAutoBkpModules* m_modules;
    bool m_stored = false;
};

}
