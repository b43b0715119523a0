// The document of the extra-segment editor: one row of [xExtraSegments] (or an archive
// copy of one, here or in another database) for the life of its window, its design lock,
// whether it is modified, and its save.
#pragma once
#include <editor/CResSettingsDoc.h>
#include <stockroom/CExtraSegmentsRec.h>
#include <stockroom/TObject.h>

#include <cstdint>
#include <memory>
#include <string>

class CDatabaseEx;

// The row of one extra segment, its object name bound.
class CExSegmentRec : public CExtraSegmentsRec
{
public:
    explicit CExSegmentRec(CDatabase* database);

    void DoFieldExchange(CFieldExchange* pFX) override;
    // The filter of the key's row, the name bound as the parameter.
    void FilterKey(std::int32_t replacementId, const std::string& name, std::int32_t groupId);

    std::string m_paramObjectName;
};

class CExSegmentDocument : public CRookDesignerBaseDoc, public ISegmentListDocument
{
    Q_OBJECT

public:
    // The document kinds: the current segment, its archive copy, the segment of another
    // database, an archive copy in another database.
    enum Kind : int { ArchivedKind = 7, CurrentKind = 8, OtherSourceKind = 9,
                      ArchivedOtherKind = 13 };
    enum : std::uint32_t { SaveCommand = 41105 };
    // The longest text that is stored.
    static constexpr std::size_t MaxTextLength = 262144;

    CExSegmentDocument();
    // Lets go of the design lock and closes the private connection.
    ~CExSegmentDocument() override;

    // The kind of a request's flags: 1 archive, 4 another database, 0x80 an archive copy
    // there, none the current segment.
    static int KindOfFlags(unsigned flags);

    // Loads the key's segment as the kind says (set m_nKind, and for archive kinds
    // m_nAutobackupId, for other databases m_strConnect, first). False when it was not
    // opened; the reason has been shown where there is one, and no lock is left behind.
    bool OpenSegment(const TESObject& key);
    void UpdateTitle();
    // Writes the segment (current kind only): the views store their parts, the row is
    // read and written in one transaction. False, with the reason shown, when it was not
    // written; the document then stays modified.
    bool SaveSegment();
    bool IsModified() override;
    bool SaveModified() override;
    // Whether the document shows this key in its own kind.
    bool IsSameObject(const TESObject& key, int archiveId, const std::string& connect) const;
    int OpenObject(const quorstudio::ObjectOpenRequest& key) override;

    // Tells every view of the document; non-zero when one answered non-zero.
    int NotifyViews(std::uint32_t code, std::intptr_t data);

    // ISegmentListDocument: the segment's one text under code 2.
    std::int32_t SegmentObjectKind() const override;
    std::string SegmentText(int code) const override;
    QIcon SegmentModuleIcon(bool reload) override;

    bool HoldsLock() const { return m_bLocked; }
    bool IsReadOnly() const { return m_bReadOnly; }
    const TESObject& Key() const { return m_key; }
    // The connection the segment is read from: the private one of another database, else
    // the designer's.
    CDatabaseEx* Connection() const;

    int m_nKind = CurrentKind;
    int m_nAutobackupId = 0;
    std::string m_strConnect;
    std::string m_strGroupName;
    std::string m_strText;
    TIMESTAMP_STRUCT m_dateEdit{};
    std::string m_strOwner;
    TIMESTAMP_STRUCT m_createDate{};
    std::string m_strCreator;
    std::string m_strDescription = " ";
    // The modified state kept when the right-hand view was replaced.
    bool m_bCarriedModified = false;

private:
    bool OpenCurrent(CDatabaseEx& database);
    bool OpenArchived(CDatabaseEx& database);
    void ReadGroupName(CDatabaseEx& database);
    void Unlock();

    TESObject m_key;
    bool m_bReadOnly = false;
    bool m_bLocked = false;
    std::unique_ptr<CDatabaseEx> m_ownConnection;
};
