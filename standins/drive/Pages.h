// The component's pages, and the drive that the user describes on them.
#pragma once

#include "toolkit/Com.h"

struct DriveOrder
{
    static constexpr DWORD kUsualMegabytes = 200;

    [[nodiscard]] DWORD Megabytes() const { return choosesSize ? chosenMegabytes : kUsualMegabytes; }

    std::wstring letter;
    std::wstring label = L"My Secure Drive";
    bool choosesSize = false;
    DWORD chosenMegabytes = kUsualMegabytes;
    bool loadAtLogon = false;
};

// One for the process: the component's objects come and go with each call.
[[nodiscard]] DriveOrder& Order();

constexpr BYTE kNamePage = 1;
constexpr BYTE kSizePage = 2;
constexpr BYTE kLoadPage = 3;
constexpr BYTE kMostPages = 8; // the notes after the load page included

[[nodiscard]] ComPtr<IOleObject> MakePage(BYTE page);
