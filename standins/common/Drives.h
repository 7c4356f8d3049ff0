// The user's secure drives, and what scenarios and tests know of the component that makes them.
#pragma once

#include "standins/common/ProviderStore.h"

// In the provider's state, as in a scenario's [drives], a drive is "<letter> = <label>, <mark>, <mark>...".
namespace DriveMark
{
constexpr const wchar_t* Loaded = L"loaded";
constexpr const wchar_t* InUse = L"in use";
constexpr const wchar_t* Automatic = L"automatic";  // it is loaded at logon
constexpr const wchar_t* Foreign = L"foreign";      // it has nothing to do with the user's certificate
constexpr const wchar_t* TakenOver = L"taken over"; // it has been handed the user's secret
} // namespace DriveMark

namespace ProviderKey
{
[[nodiscard]] inline std::wstring Drive(std::wstring_view letter)
{
    return L"key.drive." + std::wstring(letter);
}
} // namespace ProviderKey

[[nodiscard]] std::vector<std::wstring> ListDrives(const Values& state);
[[nodiscard]] bool HasDriveMark(const Values& state, const std::wstring& letter, const std::wstring& mark);
void SetDriveMark(Values& state, const std::wstring& letter, const std::wstring& mark, bool set);

// How the component behaves: a scenario's [drive component].
[[nodiscard]] inline Store DriveComponentStore()
{
    return Store(L"drive");
}

namespace DriveComponentKey
{
constexpr const wchar_t* MostDrives = L"most-drives"; // with that many, it has no page to start with
constexpr const wchar_t* FreeMegabytes = L"free-megabytes";
// The answer to the count of pages. Up to eight, that many pages follow one another, the fourth and later ones notes
// after the three of the drive.
constexpr const wchar_t* PageCount = L"page-count";
// Present, each is the answer in place of the right one.
constexpr const wchar_t* PageClass = L"page-class";
constexpr const wchar_t* StartPage = L"start-page";
} // namespace DriveComponentKey

// While an event of this name exists, the operation lasts until it is set.
constexpr const wchar_t* kDriveOperationEvent = L"standins/drive/finish";

// The controls of the component's three pages. The second is shown only to those who ask for it on the first.
namespace DriveControl
{
constexpr int Letter = 2001;
constexpr int Label = 2002;
constexpr int ChooseSize = 2003;
constexpr int Size = 2004;
constexpr int LoadAtLogon = 2005;
} // namespace DriveControl
