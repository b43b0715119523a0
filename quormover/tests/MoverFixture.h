// Test support of the export and import tests: a source repository with objects
// of every kind, exports of them into files, and the state of a target read
// from outside.
#pragma once
#include "RepositoryFixture.h"

#include <quormover/CExpManager.h>

#include <testing/TestEnvironment.h>

#include <functional>
#include <string>
#include <vector>

namespace movertest {

inline constexpr const char* DevId = "11111111-2222-3333-4444-555555555555";

// One script of a pack: its name and text.
struct PackEntry
{
    std::string name;
    std::string text;
};

class Mover : public samples::TwoRepositories
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Rows of the six kinds beside the linked objects: NULL in every nullable
    // column of one row of each, apostrophes, Cyrillic texts, empty and large
    // binary values.
    void SeedKinds(std::size_t assemblyBytes);
    // Every row of the source as an object to install.
    void ChooseEverything(CExpManager& manager);
    // Exports into `path`, answering the boxes it shows (the report alone when it
    // works); the result. With `grab` the progress window and the report go into
    // PNG files.
    eExpErrState Export(const std::string& path, const std::function<void(CExpManager&)>& fill,
                        int boxes = 1, bool grab = false);
    // An export file of the given scripts, with a header that fits the
    // repository.
    void WriteExportFile(const std::string& path, const std::vector<PackEntry>& entries,
                         const std::string& repositoryVersion = "0.0.0.1");
    // The pack of the entries, as an archive file's bytes.
    std::string MakePack(const std::vector<PackEntry>& entries);
    // An export file around the pack's bytes; the checksum is the pack's unless
    // given.
    void WritePackFile(const std::string& path, const std::string& pack,
                       const std::string& repositoryVersion = "0.0.0.1",
                       const char* tag = "QUOR_BASE_OBJECTS_EXPORT", const char* version = "1",
                       const std::uint32_t* checksum = nullptr, const char* devId = DevId);
    // The second repository on a new connection, after its old one was killed.
    void ReopenOther();
    // The fixed scripts as the build copies them beside the test.
    static std::string FixedScript(const char* name);

    // The content of the repository tables of the export, read from outside (date
    // columns to the second, binary values by their digest), one text per table.
    std::vector<std::string> Content(const std::string& database);
    int Count(const std::string& database, const std::string& table);
    bool WorkFolderExists(const char* name);

    testsupport::TemporaryFolder folder;
    int endings = 0;
};

} // namespace movertest
