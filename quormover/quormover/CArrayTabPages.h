// The six tab pages of the install or the delete page, one per object kind in kind order.
#pragma once
#include <quormover/CArrayPtrsEx.h>
#include <quormover/CListExp.h>

#include <QRect>

#include <string>

class CExpContext;
class QWidget;

class CArrayTabPages : public CArrayPtrsEx<CDlgTabPageBase>
{
public:
    static constexpr int PageCount = 6;

    explicit CArrayTabPages(CExpContext* context);
    ~CArrayTabPages();

    // Makes the six pages in `parent`, each at the rectangle (in the parent's client
    // coordinates); false when a page's window cannot be made.
    bool CreatePages(QWidget* parent, const QRect& rect);
    // Hides every page and shows page i (none when i is out of range).
    void ShowPage(int i);
    // Selects and focuses the first row unless a later row is selected.
    void SelectFirstRow(int i);
    void AddFromChoice(int i);
    // The manual entry dialog for page i's kind.
    void AddManually(int i);
    // Adds the objects the query lists (its columns: type code, name, extension, developer
    // id); the kind number of the first object made, or -1. The query runs as one statement
    // in a read-only transaction that is rolled back: it reads, it never writes.
    int AddFromQuery(const char* sql);
    void DeleteSelected(int i);
    int ClearAll();
    void GetStatusText(int i, std::string& text);
    bool TakeInstallObjects();
    bool TakeDeleteObjects();
    CDlgTabPageBase* Page(int i) const;

private:
    bool InRange(int i) const { return i >= 0 && i < static_cast<int>(GetSize()); }

    CExpContext* m_pContext;
};

// Why the text cannot be the query of the objects to add (a ";" or a second statement
// outside quotes and comments); empty when it can.
std::string ObjectQueryRefusal(const std::string& sql);
