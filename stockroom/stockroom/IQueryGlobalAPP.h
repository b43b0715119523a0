// The designer's interface to its application, which the designer program exports through
// the entry point QueryGlobalAPP; the libraries it loads reach its repository connection,
// error handler and stores through it.
#pragma once
#include <string>

class CConfigProfile;
class CDatabaseEx;
class CErrorHandler;
class CGlobalOptions;
class CResourceManager;
class CSearchHistory;

class IQueryGlobalAPP
{
public:
    virtual CErrorHandler* GetErrorHandler() = 0;
    virtual CResourceManager* GetResourceManager() = 0;
    virtual CGlobalOptions* GetGlobalOptions() = 0;
    virtual CSearchHistory* GetSearchHistory() = 0;
    // The repository connection; it lives as long as the designer's application.
    virtual CDatabaseEx* GetDatabase() = 0;
    virtual CConfigProfile* GetConfigProfile() = 0;
    virtual std::string GetProfileString(const char* section, const char* entry,
                                         const char* defaultValue) = 0;
    virtual bool WriteProfileString(const char* section, const char* entry,
                                    const char* value) = 0;

protected:
    ~IQueryGlobalAPP() = default;
};

// The signature of the entry point the designer exports as extern "C" QueryGlobalAPP.
using QueryGlobalAPPFunction = IQueryGlobalAPP* (*)();
