// The reference installer of packages: it checks a package whole, then applies its
// scripts, its groups' data files and its export files to a repository in one transaction.
// It reads neither the wizard's settings nor the scenario: those are an installer
// program's with windows.
#pragma once
#include <compactor/TErrState.h>

#include <string>
#include <vector>

class CDatabaseEx;

class TPackageInstaller
{
public:
    explicit TPackageInstaller(CDatabaseEx& database) : m_database(database) {}

    // Code 0 when everything was applied and committed; else code 1, the text saying why,
    // and nothing of the package in the database.
    TErrState Install(const std::string& packagePath);

    // The entry names a package may carry: below "Scripts\" (segment 1), below "Other\" or
    // "BCP\", or "Scenary.txt" (segment 2); never "..", a root or a drive.
    static bool IsAllowedEntry(const std::string& name, int segment);

private:
    CDatabaseEx& m_database;
};

// One row of a COPY text file: the fields, a null one marked in `nulls`. False for a line
// that is no row of that format (a bad escape is taken as the character itself).
bool ParseCopyTextLine(const std::string& line, char delimiter, const std::string& nullText,
                       std::vector<std::string>& fields, std::vector<bool>& nulls);
