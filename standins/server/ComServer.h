// What makes a stand-in module a COM server.
#pragma once

#include "toolkit/Com.h"

#include <functional>
#include <vector>

struct ServerClass
{
    CLSID id;
    std::function<ComPtr<IUnknown>()> create;
    const wchar_t* threadingModel = L"Apartment";
    const GUID* category = nullptr; // a component category that the class implements
};

// Each module defines this.
[[nodiscard]] std::vector<ServerClass> ServerClasses();

[[nodiscard]] HMODULE ServerModule();
