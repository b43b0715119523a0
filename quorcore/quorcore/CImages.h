// The image list of the library's lists and combo boxes: pictures by index, of one size,
// each with its transparency; a bitmap and its mask of the resource chain make one picture.
#pragma once
#include <QPixmap>
#include <QSize>

#include <cstdint>
#include <vector>

class CImages
{
public:
    CImages();
    virtual ~CImages();

    // Empties the list and sets the size its pictures are shown at.
    void Create(int width, int height);
    QSize GetImageSize() const { return m_size; }
    // The index of the added picture.
    int Add(const QPixmap& picture);
    // Bitmap `bitmapId` with mask `maskId` (white: transparent, black: the bitmap's
    // pixel), both found along the resource chain, as one picture; its index, or -1 (and
    // nothing added) when either is not found or their sizes differ.
    int AddBmpAndMask(std::uint32_t bitmapId, std::uint32_t maskId);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    // The picture of `index`, null for an index outside the list.
    QPixmap GetImage(int index) const;
    // The pictures, for the controls that take an image list as a vector.
    const std::vector<QPixmap>& Images() const { return m_images; }

private:
    QSize m_size{16, 16};
    std::vector<QPixmap> m_images;
};
