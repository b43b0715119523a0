// One package build or package read: the scratch folder of its segment files, the four
// segments, the package file that joins them under its checksum, and its readers.
//
// The package: the header image (its first 4 bytes the checksum), then for segment 0, 1
// and 2 a 32-bit length and the segment's bytes; nothing after. The checksum is the CRC-32
// (PackageChecksumStart) of the CRC-32s of the body's blocks of 65,535 bytes.
#pragma once
#include <compactor/TErrState.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

class IPackItem;
class TFilePackageHeader;
class TSegmentData0;

namespace archive {
class Reader;
}

// The start value of the package's CRC-32, shared by the builder, its readers and the
// installer.
inline constexpr std::uint32_t PackageChecksumStart = 0x9B3D51A7u;
inline constexpr std::size_t PackageBlockSize = 65535;

std::uint32_t PackageCrc32(std::span<const std::uint8_t> bytes);
std::uint32_t PackageChecksum(std::span<const std::uint8_t> body);

// The checksum of a body handed over in pieces of any size.
class TPackageChecksum
{
public:
    void Add(std::span<const std::uint8_t> bytes);
    std::uint32_t Finish();

private:
    std::uint32_t m_block = PackageChecksumStart;
    std::size_t m_inBlock = 0;
    std::uint32_t m_blocks = PackageChecksumStart;
    bool m_any = false;
};

// Stores the item into the file (written whole) or loads it from the reader; a failure of
// the archive gives code 1 and "Exception : " with its class name.
TErrState StorePackItem(const std::string& file, IPackItem& item);
TErrState LoadPackItem(archive::Reader& reader, IPackItem& item);

TErrState WriteHeaderSegmentFile(const std::string& projectFile, const std::string& segmentFile);
TErrState WriteSegment0File(const std::string& projectFile, const std::string& segmentFile);

// A package file mapped for reading, its parts found and bounded.
class TPackageImage
{
public:
    TPackageImage();
    ~TPackageImage();
    TPackageImage(const TPackageImage&) = delete;
    TPackageImage& operator=(const TPackageImage&) = delete;

    // Maps the file; code 1 with the system's text when it cannot be opened.
    TErrState Open(const std::string& path);
    // Reads bytes the caller keeps alive instead of a file.
    void OpenBytes(std::span<const std::uint8_t> bytes);
    std::span<const std::uint8_t> Bytes() const;
    // Loads the header image and finds where the body starts; then checks the checksum.
    TErrState LoadHeader(TFilePackageHeader& header);
    TErrState VerifyChecksum() const;
    // The three steps every reader of a package file takes first: Open, LoadHeader and
    // VerifyChecksum, stopping at the first failure.
    TErrState OpenVerified(const std::string& path, TFilePackageHeader& header);
    // The three segments after the header: each length within the bytes left, nothing
    // after the last. Valid after LoadHeader.
    TErrState FindSegments();
    std::span<const std::uint8_t> Segment(int index) const;
    std::size_t BodyOffset() const { return m_bodyOffset; }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    std::size_t m_bodyOffset = 0;
    std::span<const std::uint8_t> m_segments[3];
};

class TPackageBuilder
{
public:
    explicit TPackageBuilder(std::string packagePath);
    ~TPackageBuilder();
    TPackageBuilder(const TPackageBuilder&) = delete;
    TPackageBuilder& operator=(const TPackageBuilder&) = delete;

    const std::string& ScratchFolder() const { return m_strScratch; }
    const std::string& PackagePath() const { return m_strPackage; }

    TErrState MakeHeaderSegment(const std::string& projectFile);
    TErrState MakeSegment0(const std::string& projectFile);
    TErrState MakeSegment1(const std::string& projectFolder);
    TErrState MakeSegment2(const std::string& projectFolder);
    // Joins the segments into the package under a temporary name, renamed when whole: a
    // failure leaves an earlier package as it was.
    TErrState WritePackage();

    // Both check the checksum first.
    TErrState ReadHeader(TFilePackageHeader& header);
    TErrState ReadHeaderAndSegment0(TSegmentData0& segment);

private:
    std::string m_strScratch;   // ends with "/"
    std::string m_strPackage;
};
