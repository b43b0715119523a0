// HTML pages of a file table with the local files they refer to (pictures, style sheets,
// scripts), kept in [dbo].[xHTMLAttach] and brought back into the cache's "HTML/" folder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CDatabaseEx;
class CHtmlCtrlWnd;

namespace tools {

// One attribute value of a page that names a file: "src" of any element, "href" of a
// link element. Offsets are of the value inside its quotes.
struct PageReference
{
    std::size_t offset = 0;
    std::size_t length = 0;
    std::string value;
};

// The references of a page in text order; comments, and the text of scripts and style
// sheets, are not read for tags.
std::vector<PageReference> FindPageReferences(std::string_view page);

// The cache's HTML folder, with its "/"; empty when there is none.
std::string HtmlFolder();

// Stores the page file with the local files it refers to: they are copied into the
// page's "<name>.files/" folder beside it, its references rewritten to there, and the page
// row (`rowId`, 0 for a new one) and its attachment rows replaced in one statement, so the
// store lands whole or not at all; inside an open transaction a failure undoes the store
// alone. `inserted` tells that a new row was added. Raises CDBException and
// std::runtime_error.
void StoreHtmlPage(CDatabaseEx& connection, std::int32_t& rowId, bool& inserted,
                   const std::string& table, const std::string& pagePath);
// Writes the page of the row and its attachments under the HTML folder; the page's path,
// empty when the table has no such row.
std::string LoadHtmlPage(CDatabaseEx& connection, std::int32_t rowId, const std::string& table);

}

// The HTML field's store and load on the application's main connection.
void SaveHtmlWithAttachments(std::int32_t& rowId, bool& inserted, const char* table,
                             CHtmlCtrlWnd& control);
int LoadHtmlWithAttachments(std::int32_t rowId, const char* table, CHtmlCtrlWnd& control);
