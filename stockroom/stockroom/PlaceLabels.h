// The places where an object refers to another, as references and comparisons label them.
#pragma once

namespace stockroom {

enum PlaceCode : int {
    PlaceNone = 0,
    PlaceLetInitialisation = 1,
    PlaceScript = 2,
    PlaceTabProcedure = 3,
    PlaceFinalSql = 4,
    PlaceBeforeInsert = 5,
    PlaceBeforeUpdate = 6,
    PlaceBeforeDelete = 7,
    PlaceAfterInsert = 8,
    PlaceAfterUpdate = 9,
    PlaceAfterDelete = 10,
    PlaceTopSql = 11,
    PlaceBottomSql = 12,
    PlaceContextMenu = 13,
    PlaceInsertTrigger = 15,
    PlaceDeleteTrigger = 16,
    PlaceUpdateTrigger = 17,
    PlaceInitialisationCode = 18,
    PlaceSqlQuery = 19,
    PlaceQbeSection = 20,
    PlaceDescription = 21,
    PlaceLinkRestriction = 23,
    PlaceConstructor = 24,
    PlaceDestructor = 25,
    PlaceObjectList = 26,
    PlaceDynamicResource = 27,
    PlaceViewDirective = 28,
    PlaceQueryDirective = 29,
    PlaceSubstitutionDirective = 30,
    PlaceCopyDirective = 31,
    PlaceForm = 32,
    PlaceProperties = 33,
    PlaceCalledObjects = 34,
    PlaceModuleIcon = 35,
    PlaceCodeCount = 36,
};

// The label of a place code (code page 1251); empty for 0, 14, 22 and codes outside 0 to 35.
const char* PlaceLabel(int code);

}
