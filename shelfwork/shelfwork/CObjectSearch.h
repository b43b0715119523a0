// The full-text object search: the objects, modules, extra code segments and substitution
// objects a request selects, searched for a text in every place that holds one, each hit
// handed to the designer's results list as it is found.
#pragma once
#include "shelfwork/ObjectSearchData.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class BRItemForm;
class CDatabaseEx;
class CObjectSearchRec;
class TESObject;

// The position of `pattern` in `text` under the request flags OS_WHOLE_WORD and
// OS_MATCH_CASE (code page 1251 case rules), or -1. An empty pattern is found at 0.
int FindInString(std::int32_t flags, const std::string& text, const std::string& pattern);

// One search section: its name and, for each kind, the stored segment it stands for.
struct ObjectSearchSection
{
    const char* name;
    // The dialog's image of the section.
    int image;
    // By kind (dialog, browser, MDI window, procedure, menu, module, Z procedure): a
    // segment code, SectionOwnSearch when the kind's own search covers it, 0 for none.
    std::int32_t segments[7];
};
constexpr std::int32_t SectionOwnSearch = -1;
constexpr int ObjectSearchSectionCount = 35;
// Section 0 is every section.
const ObjectSearchSection& ObjectSearchSectionAt(int section);
// The segment code a section stands for in a kind (0: none, SectionOwnSearch: its own
// search), and back: the lowest section that stands for a segment code of the kind (0: none).
std::int32_t SectionSegment(int section, std::int32_t kind);
int SegmentSection(std::int32_t kind, std::int32_t segment);

// A LIKE pattern taking the text literally: '\', '%', '_' and '[' escaped with '\'.
std::string EscapeLikePattern(const std::string& text);

class CObjectSearch
{
public:
    CObjectSearch();
    virtual ~CObjectSearch();
    CObjectSearch(const CObjectSearch&) = delete;
    CObjectSearch& operator=(const CObjectSearch&) = delete;

    // The results list the hits go to; 1.
    int Init(shelfwork::IObjectSearchResults* results);
    shelfwork::IObjectSearchResults* Results() const { return m_results; }
    // The search dialog, modal, for this engine; its result.
    int CreateBrowser();

    // Searches on the calling thread through the connection set by UseConnection (else the
    // designer's), each hit handed to the results list on the interface thread (waiting for
    // it) and appended to `collected` when given. With `inFound` only the objects of the
    // results list's hits are searched. 1 when the search ran; 0 when base objects were
    // asked for and none of their areas could be read. What could not be read is kept for
    // Failures.
    int FindObjects(bool inFound, OS_INPUT_DATA& request, std::vector<OS_RETURN_DATA>* collected);

    // Runs FindObjects on a worker thread with a connection of its own, opened like the
    // designer's with its application role; `finished` is called on the interface thread
    // when the worker has ended. False (shown) when the connection cannot be opened.
    bool StartSearch(bool inFound, const OS_INPUT_DATA& request, void (*finished)(void*),
                     void* context);
    // Waits for the worker to end, the interface thread's events running meanwhile.
    void WaitForSearch();
    bool IsSearching() const { return m_worker.joinable(); }

    // A stop takes effect at the next row.
    void RequestStop();
    bool IsStopRequested() const;
    bool IsFinished() const;

    // The areas and objects the last search could not read, one line each.
    std::vector<std::string> Failures() const;
    // Those lines in one message; empty when there were none.
    std::string FailureMessage() const;

    // For tests: the search reads through this connection (null: the designer's).
    void UseConnection(CDatabaseEx* database) { m_database = database; }

protected:
    using Keys = std::vector<TESObject>;
    int FindObjectsInBaseSegment(const Keys* keys, OS_INPUT_DATA& request,
                                 std::vector<OS_RETURN_DATA>* collected);
    int FindObjectsInModules(const Keys* keys, OS_INPUT_DATA& request,
                             std::vector<OS_RETURN_DATA>* collected);
    int FindObjectsInExtSegment(const Keys* keys, OS_INPUT_DATA& request,
                                std::vector<OS_RETURN_DATA>* collected);
    int FindObjectsInSubstituteObjects(const Keys* keys, OS_INPUT_DATA& request,
                                       std::vector<OS_RETURN_DATA>* collected);

    int GenerateFilterForSearchInBaseSegment(CObjectSearchRec& rows, const OS_INPUT_DATA& request);
    int GenerateFilterForSearchInExtSegment(CObjectSearchRec& rows, const OS_INPUT_DATA& request);
    int GenerateFilterForSearchInSubstituteObjects(CObjectSearchRec& rows,
                                                   const OS_INPUT_DATA& request);

    // The kinds' searches over an unpacked record; each hit is reported at once.
    struct Row;
    void FindInResItem(const BRItemForm& form, Row& row);
    void FindInWindowItem(const BRItemForm& form, Row& row);
    void FindInSegments(const BRItemForm& form, Row& row);
    void FindInDialog(const BRItemForm& form, Row& row);
    void FindInDialogField(const BRItemForm& form, Row& row);
    void FindInBrowser(const BRItemForm& form, Row& row);
    void FindInBrowserColumn(const BRItemForm& form, Row& row);
    void FindInMDI(const BRItemForm& form, Row& row);
    void FindInProcedure(const BRItemForm& form, Row& row);
    void FindInMenu(const BRItemForm& form, Row& row);
    void FindInMenuItem(const BRItemForm& form, Row& row);
    void FindInModule(const BRItemForm& form, Row& row);
    void FindInZProcedure(const BRItemForm& form, Row& row);

    // The excerpt around the match of the search text: "..." before unless it starts the
    // text, up to 100 characters after the match, "..." after unless that reaches the end.
    std::string FindInString(std::int32_t flags, const std::string& text,
                             const std::string& pattern) const;
    // A hit of the search text in `text` as `section` (when the request's section is 0 or
    // it), reported with the place codes and item number.
    bool FindInStringEx(const std::string& text, int section, Row& row, std::int32_t place,
                        std::int32_t subPlace = 0, std::int32_t item = 0);
    void FillObjectsAttrib(const CObjectSearchRec& rows, const OS_INPUT_DATA& request,
                           OS_RETURN_DATA& hit) const;
    void ProcessObjectsData(bool matched, Row& row);
    void GetMaskData(const std::vector<OS_RETURN_DATA>& hits, Keys& base, Keys& modules,
                     Keys& segments, Keys& substitutes) const;

private:
    void SearchArea(int mode, const char* area, const Keys* keys, OS_INPUT_DATA& request,
                    std::vector<OS_RETURN_DATA>* collected, int& result);
    void SearchRecord(CObjectSearchRec& rows, OS_INPUT_DATA& request, Row& row);
    void AddFailure(std::string line);

    mutable std::mutex m_lock;
    bool m_stop = false;
    bool m_finished = true;
    std::vector<std::string> m_failures;
    std::vector<std::string> m_damaged;
    shelfwork::IObjectSearchResults* m_results = nullptr;
    CDatabaseEx* m_database = nullptr;
    std::unique_ptr<CDatabaseEx> m_ownConnection;
    std::thread m_worker;
};
