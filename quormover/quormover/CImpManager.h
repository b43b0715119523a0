// The import context of the entry points: the engine and the user's import.
#pragma once
#include <quormover/CImpManagerCore.h>

class CImpManager : public CImpManagerCore
{
public:
    explicit CImpManager(ExpInOut& io) : CImpManagerCore(io) {}

    // The user's import: the check of the caller's record, the import dialog, then the
    // import under the waiting window, which cannot stop it (one transaction). 6 when there
    // is no database or the dialog is closed without OK.
    eExpErrState DoUIImport();
};
