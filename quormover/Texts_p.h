// The texts of the export library by their resource numbers.
#pragma once
#include <string>

namespace quormover {

enum TextId : int {
    TextLoadFailed = 9025,
    TextDevelopers = 9026,
    TextApplications = 9027,
    TextBaseObject = 9028,
    TextModules = 9029,
    TextReports = 9030,
    TextPictures = 9031,
    TextHelpFiles = 9032,
    TextAssemblies = 9033,
    TextLoadingObject = 9038,
    TextInsertScriptFailed = 9046,
    TextImportCancelled = 9048,
    TextImportCaption = 9049,
    TextImportLine = 9050,
    TextLinks = 9054,
    TextLinksFailed = 9055,
    TextObjectNotFound = 18427,
    TextHeaderUnreadable = 44001,
    TextWorkFolderFailed = 44002,
    TextChecksumCaption = 44003,
    TextChecksumFailed = 44004,
    TextUnknownError = 44005,
    TextProtocolFailed = 44006,
    TextCheckingFile = 44007,
    TextUnknownFormat = 44008,
    TextRepositoryVersionFailed = 44009,
    TextRepositoryVersionDiffers = 44011,
    TextRunningScripts = 44012,
    TextUnpackFailed = 44013,
    TextScriptFailed = 44014,
    TextUnpacking = 44015,
    TextFileDamaged = 44016,
    TextFileVersionDiffers = 44017,
    // Texts of this system's own.
    TextRunInProgress = 44100,
    TextBadCollation = 44101,
    TextTransactionEnded = 44102,
    TextValueTooLong = 44103,
    TextNoDeveloperId = 44104,
    TextHeaderNoDeveloper = 44105,
    TextHeaderDeveloperNotGuid = 44106,
};

// The text of a resource number; an empty text for a number without one.
const char* LoadText(TextId id);

}
