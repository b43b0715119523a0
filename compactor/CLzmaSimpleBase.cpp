// The archive file and entry map shared by the writer and the reader.
#include "compactor/CLzmaSimpleBase.h"

#include "ArchiveFile_p.h"
#include "Texts_p.h"

#include <except/CException.h>

namespace LibSupport {

// Closes the archive file in m_file and turns whatever the close throws into a TErrState, so no
// exception leaves CloseArch.
CLzmaSimpleBase::CLzmaSimpleBase() = default;

CLzmaSimpleBase::~CLzmaSimpleBase() = default;

TErrState CLzmaSimpleBase::CloseArch()
{
    if (!m_file)
        return TErrState();
    // Moving the pointer out first leaves m_file null even when Close throws, so a second call
    // returns at the check above.
    std::unique_ptr<compactor::ArchiveFile> file = std::move(m_file);
    try {
        file->Close();
        return TErrState();
    } catch (const CException& exception) {
        return TErrState(TErrState::Failure, compactor::ExceptionText(exception));
    } catch (...) {
        return compactor::Fail(compactor::TextUnknown);
    }
}

}
