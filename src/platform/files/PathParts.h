#pragma once

#include <string>

// A path taken apart. Put together again, the parts are the whole path, however long it is.
struct PathParts
{
    explicit PathParts(const std::wstring& path);

    [[nodiscard]] std::wstring Location() const { return drive + folder; }
    [[nodiscard]] std::wstring FileName() const { return name + extension; }
    [[nodiscard]] std::wstring Path() const { return Location() + FileName(); }
    // Longer, as a whole or in one part, than the suite's programs can hold.
    [[nodiscard]] bool IsTooLong() const;

    std::wstring drive;  // "E:"
    std::wstring folder; // with its first and last separator
    std::wstring name;
    std::wstring extension; // with its dot
};

[[nodiscard]] inline std::wstring WithBackslash(const std::wstring& folder)
{
    return folder.ends_with(L'\\') ? folder : folder + L'\\';
}
