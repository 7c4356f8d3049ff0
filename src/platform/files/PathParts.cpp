#include "platform/files/PathParts.h"

#include "toolkit/Win32.h"

#include <algorithm>

PathParts::PathParts(const std::wstring& path) : drive(path.size() > 1 && path[1] == L':' ? path.substr(0, 2) : L"")
{
    const std::wstring rest = path.substr(drive.size());
    folder = rest.substr(0, rest.find_last_of(L"\\/") + 1);
    const std::wstring file = rest.substr(folder.size());
    name = file.substr(0, file.rfind(L'.'));
    extension = file.substr(name.size());
}

bool PathParts::IsTooLong() const
{
    constexpr size_t kLongestPart = 255;
    return std::max({folder.size(), name.size(), extension.size()}) > kLongestPart || Path().size() >= MAX_PATH;
}
