// The lookup field: an input line whose field holds a code of another query. The line shows
// a text of the query's row with that code (the text column) and writes the row's code (the
// key column) into the form's record. A code or the beginning of a text is checked against
// the query when the focus leaves the line or the form is saved: one row is taken silently,
// none or several open the browser of the query for a choice. Lookups of one form over the
// same query share its record set (linked lookups): a row taken fills all of them.
#pragma once
#include "forms/LookUpQuery.h"
#include "forms/sInputLine.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CBrowserOptions;
class sDialog;
class sSqlManager;
class sTable;

class sLookUp : public sInputLine
{
public:
    // Option bits of a lookup besides the input line's.
    enum LookUpOption : std::uint32_t {
        OptEmptyLookedUp = 0x20,
        OptNoReRead = 0x80,
        OptTakeAsCode = 0x100,
        OptNoFilter = 0x800,
        OptLinked = 0x2000,
        OptBrowserShown = 0x10000,
        OptReferences = 0x20000,
        OptDraft = 0x40000,
        OptOwnsTable = 0x80000,
    };
    // The check's state bit that keeps the error box of an unknown value from showing.
    static constexpr std::uint32_t StateQuiet = 0x1000;

    using Lookups = std::vector<QPointer<sLookUp>>;
    // The browser step of a choice: shown over the lookup's record set, it gives the key
    // of the row the user chose, or none when the user chose nothing.
    using Browser =
        std::function<std::optional<std::string>(sLookUp& lookup, sTable& table, bool fromUser)>;
    // The program's browser of lookups; returns the previous one.
    static Browser SetBrowser(Browser browser);

    // `query` is the field's stored text (query; browser; check; connection), `lookups`
    // the form's lookups (this one is added), `connection` the one of its own record set.
    sLookUp(QWidget* parent, sField* field, std::uint32_t options, sFieldsManager* fields,
            std::int16_t fieldNo, std::string name, const std::string& query, int keyColumn,
            int textColumn, Lookups* lookups, sSqlManager* connection);
    ~sLookUp() override;

    int OnSetData(bool memo, DataExchangeRecord& exchange) override;
    int OnGetData(bool memo, DataExchangeRecord& exchange) override;

    // The check of an entry: 1 accepted (`code` gets the row's code), 0 nothing to do, -1
    // refused (an unknown value was said; the browser may have opened).
    int CheckData(const std::string& entry, std::string* code, int column);
    // The condition on the column for the value, none for a value the column cannot hold.
    std::optional<std::string> BuildWhere(int column, const std::string& value, bool null,
                                          bool search) const;
    // The browser for a choice; 1 when a row was chosen and taken, 0 otherwise.
    int ShowBrowser(bool fromUser);
    int OnShowCode(int code, std::intptr_t argument) override;
    // A row chosen (code 1: the record set stands on it): it fills this lookup and its
    // linked ones. Code 128 clears the lookup (with a new query text when one is given).
    int TakeChoice(int code, const std::string& query = {});
    // The row the record set stands on, chosen in a browser that stays open: taken unless
    // it is the lookup's value already; 1.
    int TakeBrowserRow();
    // A lookup whose query names fields of the form, when their values changed since its
    // texts were read: the query runs again for the code the field holds, and the texts
    // follow the row; a code the new query does not have shows as unknown and makes the
    // field a draft, which the save refuses. 1 when the query ran, 0 otherwise.
    int ReRead();
    // After `changed` took a value: the edited values go into the form's record, and the
    // form's other lookups whose queries name its fields read again, the last first.
    static void ReRead(const Lookups& lookups, const sLookUp& changed, sDialog& form);

    const std::string& GetSQL() const { return m_sql; }
    const std::string& GetBrowser() const { return m_browser; }
    const std::string& GetCheckSql() const { return m_checkSql; }
    sTable* GetsTable() const { return m_table; }
    int KeyColumn() const { return m_keyColumn; }
    int TextColumn() const { return m_textColumn; }
    // The expressions of the form's calculated fields as last evaluated (kept by the first
    // of them), and a calculated field's new text.
    std::string& LastCalc() { return m_lastCalc; }
    void ShowCalculated(const std::string& value);
    const std::string& FoundCode() const { return m_foundCode; }
    bool IsItDraft() const { return (m_options & OptDraft) != 0; }
    bool IsItLookUp() const { return (m_options & OptLookup) != 0; }
    bool IsItCalc() const { return (m_options & OptCalculated) != 0; }
    bool IsLinked() const { return (m_options & OptLinked) != 0; }
    // The saved options of the browsers the lookup opens: the form's, kept with its own
    // options; none keeps nothing.
    void SetOptionsArray(std::vector<CBrowserOptions>* options) { m_viewOptions = options; }
    std::vector<CBrowserOptions>* ViewOptions() const { return m_viewOptions; }
    // The key of the lookup's browser in the program's lookup-browser cache: the query, for
    // a query that names nothing of the form; empty keeps its browser out of the cache.
    const std::string& CacheKey() const { return m_cacheKey; }
    // A search of the query's rows by what the user typed: the column and the value.
    struct Search
    {
        int column = -1;
        std::string value;
    };
    // Whether the browser about to show keeps the rows its list holds (a cached browser
    // whose list holds every row of the query and was not asked to read them again), the
    // list then filtered in place by ListFilter; otherwise the record set was run again
    // for the choice and the list reads its rows anew.
    bool FiltersInPlace() const { return m_filterInPlace; }
    // The filter of a list kept in place: an empty value shows every row.
    const Search& ListFilter() const { return m_listFilter; }
    // Whether the rows read for the browser are every row of the query (no typed text
    // found a part of them).
    bool ListsWholeQuery() const { return m_listsWholeQuery; }
    forms::LookUpColumnKind ColumnKind(int column) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The record set open (its columns known); false when it cannot be.
    bool EnsureOpen();
    // Whether the record set stands on a row whose texts can be taken.
    bool StandsOnRow() const;
    // The record set run again with the condition; 0 failed, 1 no row, 2 one row, 3 more.
    int Query(const std::string& condition);
    // The rows the browser lists: those an edited text the user opened it with finds (the
    // line no longer modified), else every row; false when the query failed. A cached
    // browser that keeps its rows is only told the filter.
    bool ListRows(bool fromUser);
    // The search an edited text the user opened the browser with asks for (the line no
    // longer modified); none without one.
    std::optional<Search> TypedSearch(bool fromUser);
    // Whether the cached browser of the record set can show its list's rows again: asked
    // of its views (update hint 8192, which a view answers when the rows are to be read
    // again); never for a draft the user did not open the browser for, nor for a query
    // that names fields of the form.
    bool ListServes(bool fromUser) const;
    // The texts of the record set's row into this lookup, and into the others on it.
    void SetTextToLink();
    void GetTextFromTable();
    // The unknown value said (3797, 3798), the field a draft, the browser opened.
    int RejectUnknown(const std::string& entry);
    void Accept(const std::string& code, std::string* receiver);
    // The form heard that the field was left with a new value.
    void NotifyForm();
    // The query with the values of the form's record; empty when it cannot be made.
    std::string SubstitutedQuery() const;
    // The record set of a cached browser of the query that no lookup uses, taken over.
    void TakeCachedTable(sSqlManager* connection);

    std::string m_foundCode;
    std::string m_shownText;
    std::string m_sql;
    std::string m_browser;
    std::string m_checkSql;
    std::string m_lastCalc;
    // The query, with the record's values, that the texts shown were read with (kept for a
    // query that names fields of the form).
    std::string m_readUnder;
    std::string m_cacheKey;
    int m_keyColumn = 0;
    int m_textColumn = 1;
    sTable* m_table = nullptr;
    std::unique_ptr<sTable> m_ownTable;
    Lookups* m_lookups = nullptr;
    std::vector<CBrowserOptions>* m_viewOptions = nullptr;
    Search m_listFilter;
    // A code taken since the last exchange, to be written with the record.
    bool m_taken = false;
    bool m_filterInPlace = false;
    bool m_listsWholeQuery = false;
};
