// The user's working folders of the product: the document folder and the cache folder,
// worked out on first use and again whenever the folder kept has gone.
#pragma once
#include <string>

// cache false: the document folder without its trailing "/"; true: the cache folder
// ("Cache/" under the user's application data, with its "/"). The text belongs to the
// library and stays valid until the next call; it is empty when no folder can be made.
// The first call of a process started in its program folder makes the document folder
// the current folder.
const char* GetRookUserPath(bool cache);

// The full path of a file in the document folder (cache false) or the cache folder. A name
// that holds a folder ("/", or "\" as stored data writes it, which becomes "/") comes back
// as it is; an empty or null name, or a folder that cannot be made, gives an empty text.
std::string GetRookUserFilePath(const char* fileName, bool cache);
