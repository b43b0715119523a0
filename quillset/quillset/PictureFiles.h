// Picture files as picture objects of the image kit: reading a file whatever its name says,
// and an empty picture of the kind an extension names, for saving.
#pragma once
#include <quillset/SECImage.h>

#include <memory>
#include <string>
#include <vector>

// The kind the extension names reads the file; when it has none or fails, the bytes
// decide. Null when the file cannot be opened or nothing reads it; nothing is shown.
std::unique_ptr<SECImage> LoadImageFile(const char* path);
// An empty picture of the kind for "dib", "pcx", "tif", "tga", "bmp" or "jpg" (the
// extension without its point, in any case); null for "gif" (no writer) and any other.
std::unique_ptr<SECImage> CreateImageByExtFile(const char* ext);
// An empty picture of the kind that reads files of the extension (without its point, in
// any case): the six above and "gif"; null for any other.
std::unique_ptr<SECImage> CreateImageForReading(const char* ext);

// The full paths of the files (not folders) matching the wildcard pattern, in the order
// the file system gives them; none for an empty pattern. Names match without regard to
// case.
void ReadListFiles(const char* pattern, std::vector<std::string>& files);
// The files chosen in a multiple-selection open dialog over the main window, with the
// filter (null: all files, string 18271); none on Cancel.
void ReadListFilesDlg(std::vector<std::string>& files, const char* filter = nullptr);
