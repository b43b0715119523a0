// Extra code segments: loading those that apply to a user and composing code sections.
#include "stockroom/CExtraSegments.h"

#include "stockroom/CExtraSegmentsRec.h"
#include "stockroom/ModuleEntry.h"

#include <except/CException.h>
#include <quorcore/CErrorHandler.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/MainWindow.h>

#include <array>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

constexpr const char* SegmentsOfUser =
    "SELECT R.[id_BaseSegmentType], R.[id_ExtSegmentType], ES.[SegmentCode], "
    "(CASE WHEN U.[id_User] = 0 THEN 1 ELSE 0 END) AS [ForAll] "
    "FROM [dbo].[xExtraSegments] ES "
    "INNER JOIN [dbo].[xReplacement] R ON R.[id_Replacement] = ES.[id_Replacement] "
    "INNER JOIN [dbo].[xUser_ExtraSegment] UES ON UES.[ObjectName] = ES.[ObjectName] "
    "AND UES.[id_Group] = ES.[id_Group] AND UES.[id_Replacement] = ES.[id_Replacement] "
    "INNER JOIN [dbo].[xUsers] U ON U.[id_User] = UES.[id_User] "
    "WHERE U.[SupportEnabled] = 1 AND (U.[UserName] = ? OR U.[id_User] = 0) "
    "AND ES.[ObjectName] = ? AND R.[id_ObjectType] = ? "
    "ORDER BY [ForAll] ASC, ES.[id_Group] ASC, ES.[id_Replacement] ASC";

const char* PlacementName(std::int32_t placement)
{
    switch (placement) {
    case 1: return "before";
    case 2: return "instead";
    case 3: return "after";
    default: return "";
    }
}

const char* ObjectTypeName(std::int32_t type)
{
    switch (type) {
    case 1: return "DIALOG";
    case 2: return "LIST";
    case 3: return "MDI";
    case 4: return "PROC";
    case 11: return "MODULE";
    default: return "";
    }
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Copies a quoted text from `in` whole; false when it has no closing quote, which makes
// the quote an ordinary character.
bool CopyQuoted(std::string_view code, std::size_t& in, std::string& out)
{
    const std::size_t close = code.find(code[in], in + 1);
    if (close == std::string_view::npos)
        return false;
    out.append(code.substr(in, close + 1 - in));
    in = close + 1;
    return true;
}

// The code without the comments that open with `open` and end after `close` (the close
// included); one without its close runs to the end.
std::string RemoveCommentsOf(std::string_view code, std::string_view open,
                             std::string_view close)
{
    std::string out;
    out.reserve(code.size());
    for (std::size_t in = 0; in < code.size();) {
        if ((code[in] == '\'' || code[in] == '"') && CopyQuoted(code, in, out))
            continue;
        if (code.compare(in, open.size(), open) == 0) {
            const std::size_t end = code.find(close, in + open.size());
            in = end == std::string_view::npos ? code.size() : end + close.size();
            continue;
        }
        out += code[in++];
    }
    return out;
}

// A name inside a TRACE statement's quoted text: its quotes doubled, so that a user or an
// object named with an apostrophe neither ends the text nor adds statements to the script.
std::string Quoted(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out;
}

}

CExtraSegments::~CExtraSegments() = default;

const char* CExtraSegments::KindName(std::int32_t kind)
{
    static constexpr const char* Names[] = {
        "",          "LET",       "SCRIPT",    "TAB",        "SQL_FINAL",
        "BEFORE_INS", "BEFORE_UPD", "BEFORE_DEL", "AFTER_INS", "AFTER_UPD",
        "AFTER_DEL", "SQL_TOP",   "SQL_BOTTOM", "CONTEXT_MENU", "CONSTRUCTOR",
        "DESTRUCTOR",
    };
    return kind >= 0 && kind < static_cast<std::int32_t>(std::size(Names)) ? Names[kind] : "";
}

std::string CExtraSegments::RemoveComments(const std::string& code)
{
    return RemoveCommentsOf(RemoveCommentsOf(code, "--", "\r\n"), "/*", "*/");
}

int CExtraSegments::Load(CDatabase* database, std::int32_t objectType, const char* objectName,
                         const char* userName)
{
    CWaitCursor wait;
    m_segments.RemoveAll();
    m_objectType = objectType;
    m_objectName = objectName ? objectName : "";
    m_userName = userName ? userName : "";

    CRecSetForCurUser rows(database);
    rows.m_paramUserName = m_userName;
    rows.m_paramObjectName = m_objectName;
    rows.m_paramObjectType = objectType;
    try {
        if (!OpenRecordSetHost(rows, SegmentsOfUser, true, ui::MainWindow()))
            return 1;
    } catch (const CException& e) {
        // No connection of the caller's and no designer to lend one.
        GetModuleErrorHandler().ErrMessageBox(e, ui::MainWindow(), nullptr, MB_ICONERROR);
        return 1;
    }
    for (; !rows.IsEOF(); rows.MoveNext()) {
        const bool forAll = rows.m_forAll != 0;
        const std::string code = RemoveComments(rows.m_segmentCode);
        if (forAll && (code.empty() || Find(rows.m_baseSegmentType, rows.m_extSegmentType,
                                            nullptr)))
            continue;
        auto segment = std::make_unique<TExtraSegment>();
        segment->m_kind = rows.m_baseSegmentType;
        segment->m_placement = rows.m_extSegmentType;
        segment->m_code = code;
        segment->m_forAllUsers = forAll;
        m_segments.Add(std::move(segment));
    }
    rows.Close();
    return m_segments.Count() > 0 ? 0 : 2;
}

bool CExtraSegments::Find(std::int32_t kind, std::int32_t placement, std::string* code) const
{
    for (TListItem* item = m_segments.First(); item; item = item->Next()) {
        const auto* segment = static_cast<const TExtraSegment*>(item);
        if (segment->m_kind == kind && segment->m_placement == placement) {
            if (code)
                *code = segment->m_code;
            return true;
        }
    }
    return false;
}

void CExtraSegments::GetInfo(std::vector<TInfoES>& info) const
{
    info.clear();
    for (TListItem* item = m_segments.First(); item; item = item->Next()) {
        const auto* segment = static_cast<const TExtraSegment*>(item);
        info.push_back({segment->m_kind, segment->m_placement, segment->m_forAllUsers});
    }
}

std::string CExtraSegments::TraceLine(std::int32_t kind, const char* placement,
                                      const char* mark) const
{
    const std::string inner = text::Format(
        "EXTRA_SEGMENTS %s %s %s: %s - %s - %s", Quoted(m_userName).c_str(),
        ObjectTypeName(m_objectType), Quoted(m_objectName).c_str(), KindName(kind), placement,
        mark);
    return text::Format("TRACE '%s';\r\n", inner.c_str());
}

int CExtraSegments::Compose(std::int32_t kind, const std::string& section, std::string& out,
                            bool trace) const
{
    out.clear();
    // Placements 1 to 3; a later segment of a placement replaces an earlier one.
    std::array<const std::string*, 4> codes{};
    for (TListItem* item = m_segments.First(); item; item = item->Next()) {
        const auto* segment = static_cast<const TExtraSegment*>(item);
        if (segment->m_kind == kind && segment->m_placement >= 1 && segment->m_placement <= 3)
            codes[static_cast<std::size_t>(segment->m_placement)] = &segment->m_code;
    }
    std::string_view own = section;
    if (m_objectType == 4) {
        // A procedure's parameter header stays first, whatever goes before its body.
        std::size_t start = 0;
        while (start < own.size() && IsBlank(own[start]))
            ++start;
        if (start < own.size() && own[start] == '(') {
            const std::size_t semicolon = own.find(';', start);
            const std::size_t end = semicolon == std::string_view::npos ? own.size()
                                                                        : semicolon + 1;
            out.append(own.substr(start, end - start));
            out += "\r\n";
            start = end;
            while (start < own.size() && IsBlank(own[start]))
                ++start;
        }
        own.remove_prefix(start);
    }
    const int flags = (codes[1] ? AppliedBefore : 0) | (codes[2] ? AppliedInstead : 0)
                      | (codes[3] ? AppliedAfter : 0);
    const bool tracing = trace && flags != 0;
    auto append = [&](std::string_view piece, const char* placement, bool isOwn) {
        if (tracing)
            out += TraceLine(kind, placement, "BEGIN");
        out.append(piece);
        if (isOwn && kind != 11 && kind != 12 && !out.empty() && out.back() != ';')
            out += ';';
        if (tracing)
            out += "\r\n" + TraceLine(kind, placement, "END");
    };
    if (codes[1])
        append(*codes[1], "before", false);
    if (codes[2])
        append(*codes[2], "instead", false);
    else
        append(own, "base", true);
    if (codes[3])
        append(*codes[3], "after", false);
    return flags;
}

bool CExtraSegments::LoadedMessage(std::int32_t kind, int flags, std::string& text) const
{
    text.clear();
    if (flags == 0)
        return false;
    std::string placements;
    for (int placement = 1; placement <= 3; ++placement)
        if (flags & (1 << (placement - 1))) {
            if (!placements.empty())
                placements += ", ";
            placements += PlacementName(placement);
        }
    text = text::Format("EXTRA_SEGMENTS %s %s %s: %s - %s - %s", m_userName.c_str(),
                        ObjectTypeName(m_objectType), m_objectName.c_str(), KindName(kind),
                        placements.c_str(), "LOADED");
    return true;
}
