// Owners for everything that Windows wants given back.
#pragma once

#include "toolkit/Win32.h"

#include <type_traits>
#include <utility>

// The one owner of a handle; `Close` gives it back.
template <typename Handle, auto Close>
class Unique
{
public:
    Unique() = default;
    explicit Unique(Handle handle) noexcept { Reset(handle); }
    Unique(Unique&& other) noexcept : m_handle(other.Detach()) {}
    Unique& operator=(Unique&& other) noexcept
    {
        Reset(other.Detach());
        return *this;
    }
    ~Unique() { Reset(); }

    explicit operator bool() const noexcept { return m_handle != Handle{}; }
    [[nodiscard]] Handle Get() const noexcept { return m_handle; }
    [[nodiscard]] Handle Detach() noexcept { return std::exchange(m_handle, Handle{}); }

    // For out-parameters: gives up what is held and hands out the place for the next handle.
    [[nodiscard]] Handle* Put() noexcept
    {
        Reset();
        return &m_handle;
    }

    void Reset(Handle handle = {}) noexcept
    {
        if constexpr (std::is_same_v<Handle, HANDLE>)
        {
            // Some functions fail with null and some with this; an owner knows only one kind of empty.
            handle = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
        }
        if (const Handle old = std::exchange(m_handle, handle))
        {
            Close(old);
        }
    }

private:
    Handle m_handle{};
};

using UniqueHandle = Unique<HANDLE, CloseHandle>;
using UniqueFind = Unique<HANDLE, FindClose>;
using UniqueModule = Unique<HMODULE, FreeLibrary>;
using UniqueKey = Unique<HKEY, RegCloseKey>;
using UniqueBitmap = Unique<HBITMAP, DeleteObject>;
using UniqueBrush = Unique<HBRUSH, DeleteObject>;
using UniqueFont = Unique<HFONT, DeleteObject>;
using UniqueIcon = Unique<HICON, DestroyIcon>;
using UniqueDC = Unique<HDC, DeleteDC>;
using UniqueWindow = Unique<HWND, DestroyWindow>;
using UniqueGlobal = Unique<HGLOBAL, GlobalFree>;

template <typename Pointer>
using UniqueLocal = Unique<Pointer, LocalFree>;

template <typename Pointer>
using UniqueTaskMemory = Unique<Pointer, CoTaskMemFree>;

// Runs a function when the scope ends, however it ends.
template <typename Function>
class [[nodiscard]] ScopeExit
{
public:
    explicit ScopeExit(Function function) : m_function(std::move(function)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() { m_function(); }

private:
    Function m_function;
};

// A function of a module, or null, with the last error set, when the module or the function is missing.
template <typename Function>
[[nodiscard]] Function* FindFunction(HMODULE module, const char* name)
{
    return module ? reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// The same for a module that the process has loaded already.
template <typename Function>
[[nodiscard]] Function* FindFunction(const wchar_t* module, const char* name)
{
    return FindFunction<Function>(GetModuleHandleW(module), name);
}

// Loads a library of Windows itself, never a namesake in another folder.
[[nodiscard]] inline UniqueModule LoadSystemModule(const wchar_t* name)
{
    wchar_t path[MAX_PATH]{};
    const bool found = GetSystemDirectoryW(path, MAX_PATH) != 0 && PathAppendW(path, name);
    return UniqueModule(found ? LoadLibraryW(path) : nullptr);
}
