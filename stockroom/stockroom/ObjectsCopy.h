// Copying stored objects, or one whole module, from a source database into a destination
// of the same repository layout, in one transaction of the destination.
#pragma once
#include "stockroom/CObjectLinkModule.h"
#include "stockroom/TObject.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CDatabaseEx;

// A row a module copy carries besides the objects: the module's developer, its application
// or its icon, with the status bits of an object (1 inserted, 2 updated, 4 not in the
// source).
struct CCopyCompanion
{
    enum Kind { Developer, Application, Icon };
    Kind m_kind = Developer;
    std::string m_name;   // the developer id, the application's or the picture's name
    std::uint16_t m_status = 0;
};

// Object names ignoring case by the code page's rules.
struct NameLessNoCase
{
    bool operator()(const std::string& left, const std::string& right) const;
};

class CQueryObjectCopy
{
public:
    // The status word of an object in its type's map; the bits combine.
    static constexpr std::uint16_t StatusChosen = 0;
    static constexpr std::uint16_t StatusInserted = 0x1;
    static constexpr std::uint16_t StatusUpdated = 0x2;
    static constexpr std::uint16_t StatusNotInSource = 0x4;
    static constexpr std::uint16_t StatusDirectiveFailed = 0x10;
    static constexpr std::uint16_t StatusOnlyInDestinationModule = 0x20;
    static constexpr std::uint16_t StatusMissingInDestination = 0x100;

    using StatusMap = std::map<std::string, std::uint16_t, NameLessNoCase>;

    bool m_moduleMode = false;           // copy the module of the first object, whole
    bool m_executeDirective = false;     // run the copy directive of each copied object
    bool m_checkIntegrity = false;
    bool m_copyDependentObjects = false;
    bool m_keepLog = false;
    std::string m_logPath = "CopyObjects.log";   // code page 1251
    // Object mode: the objects to copy; module mode: one element, type 11, the module code.
    TObjectArray m_objects;
    // Asked inside the open transaction before committing; 0 cancels. It may change the
    // decisions of the module link changes.
    int (*m_confirm)(CDatabaseEx* destination, CQueryObjectCopy& query) = nullptr;
    // Per type code 0 to 12: the objects to copy and, after the call, what happened to each.
    std::array<StatusMap, 13> m_status;
    std::vector<CObjectLinkModule> m_moduleLinkChanges;
    bool m_remakeViews = true;           // make the view of each copied browser again
    // Module mode: the module's developer, application and icon, as far as it names them.
    std::vector<CCopyCompanion> m_companions;
};

// 0 committed without errors; 1 committed with errors, or refused or rolled back (also when
// the protocol file cannot be opened, with nothing copied); -1 the confirm function refused
// and nothing was written. Shows no message boxes of its own.
int ObjectsCopy(CDatabaseEx* source, CDatabaseEx* destination, CQueryObjectCopy& query);
