// The extra code segments of one object for one user, and the composition of a code
// section of the object with them: the segment's code before the section's text, instead
// of it, or after it, optionally between TRACE statements that mark each piece.
#pragma once
#include "stockroom/TObject.h"

#include <quorcore/CSList.h>

#include <cstdint>
#include <string>
#include <vector>

class CDatabase;

class TExtraSegment : public TListItem
{
public:
    std::int32_t m_kind = 0;        // the section it extends (the base segment type)
    std::int32_t m_placement = 0;   // 1 before, 2 instead, 3 after
    std::string m_code;             // without its comments
    bool m_forAllUsers = false;     // enabled through the row of every user
};

class CExtraSegments
{
public:
    // Placement flags of a composition.
    static constexpr int AppliedBefore = 0x1;
    static constexpr int AppliedInstead = 0x2;
    static constexpr int AppliedAfter = 0x4;

    CExtraSegments() = default;
    virtual ~CExtraSegments();
    CExtraSegments(const CExtraSegments&) = delete;
    CExtraSegments& operator=(const CExtraSegments&) = delete;

    // Replaces the list with the segments that apply to the user on the object: the
    // user's own, then those of every user for a kind and placement the user has none of.
    // A null connection is the designer's (through QueryGlobalAPP). 0 when any was
    // loaded, 2 when none applies, 1 when the query failed (the error was shown).
    int Load(CDatabase* database, std::int32_t objectType, const char* objectName,
             const char* userName);

    // The section's text composed with the segments of the kind; the placement flags
    // applied, 0 when none. With `trace` and a segment applied, each piece is enclosed in
    // TRACE statements naming it.
    int Compose(std::int32_t kind, const std::string& section, std::string& out,
                bool trace) const;
    // The first loaded segment of the kind and placement; its code when `code` is given.
    bool Find(std::int32_t kind, std::int32_t placement, std::string* code) const;
    int GetCount() const { return m_segments.Count(); }
    void GetInfo(std::vector<TInfoES>& info) const;
    // The notice of a composition with these flags; false, and an empty text, for none.
    bool LoadedMessage(std::int32_t kind, int flags, std::string& text) const;

    std::int32_t GetObjectType() const { return m_objectType; }
    const std::string& GetObjectName() const { return m_objectName; }
    const std::string& GetUserName() const { return m_userName; }

    // The segment's code without its comments: each line comment with its line break, then
    // each block comment (one without an end runs to the end of the text). Comment marks
    // inside quoted texts are text.
    static std::string RemoveComments(const std::string& code);
    // The name of a section kind in trace texts; empty for an unknown kind.
    static const char* KindName(std::int32_t kind);

private:
    std::string TraceLine(std::int32_t kind, const char* placement, const char* mark) const;

    CSList m_segments;
    std::int32_t m_objectType = 0;
    std::string m_objectName;
    std::string m_userName;
};
