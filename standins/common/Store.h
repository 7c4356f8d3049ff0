// Where the stand-ins keep what must outlast a run: text files of "name=value" lines in C:\standins.
#pragma once

#include "toolkit/Win32.h"

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

constexpr const wchar_t* kStandInFolder = L"C:\\standins";
// The suite's folder: on 64-bit Windows, a 32-bit suite lives in the folder for 32-bit programs.
#ifdef _WIN64
constexpr const wchar_t* kInstallFolder = L"C:\\Program Files\\Morvanta\\Quorvel";
#else
constexpr const wchar_t* kInstallFolder = L"C:\\Program Files (x86)\\Morvanta\\Quorvel";
#endif

class Values : public std::map<std::wstring, std::wstring>
{
public:
    using map::map;

    [[nodiscard]] std::wstring Text(const std::wstring& name, const std::wstring& fallback = {}) const;
    // Decimal, or hexadecimal after "0x".
    [[nodiscard]] DWORD Number(const std::wstring& name, DWORD fallback = 0) const;
    // The pieces between the commas, trimmed.
    [[nodiscard]] std::vector<std::wstring> List(const std::wstring& name) const;
    void SetNumber(const std::wstring& name, DWORD number) { (*this)[name] = std::to_wstring(number); }
};

class Store
{
public:
    explicit Store(const std::wstring& name);

    [[nodiscard]] Values Read() const;
    // Without taking the lock, which costs more than the answer: a store is only ever replaced as a whole.
    [[nodiscard]] bool IsEmpty() const;
    // All of the change or none of it, also when the process is killed meanwhile or another one changes the file too.
    void Update(const std::function<void(Values&)>& change) const;
    void Set(const std::wstring& name, const std::wstring& value) const;

private:
    std::wstring m_path;
};

// A whole file in UTF-8. Reading answers nothing for a missing file; writing raises its failure.
[[nodiscard]] std::optional<std::wstring> ReadTextFile(const std::wstring& path);
void WriteTextFile(const std::wstring& path, std::wstring_view text);
// Appends from several threads and processes at once keep all their lines.
void AppendToTextFile(const std::wstring& path, std::wstring_view text);

[[nodiscard]] std::wstring ToHex(std::span<const BYTE> bytes);
[[nodiscard]] std::vector<BYTE> FromHex(std::wstring_view text);
