#pragma once

#include "toolkit/Win32.h"

#include <optional>
#include <string>

// A shell link, by its name without ".lnk" and the CSIDL of the special folder that holds it.
class CShortcut
{
public:
    // Replaces one of the same name. An empty description stands for the name.
    [[nodiscard]] static HRESULT Create(const std::wstring& name, const std::wstring& target,
                                        const std::wstring& arguments, int folder, const std::wstring& description);
    // One that is missing counts as deleted.
    [[nodiscard]] static HRESULT Delete(const std::wstring& name, int folder);
    // Keeps the target and the arguments that are not given, and nothing else. A failure leaves the old shortcut.
    [[nodiscard]] static HRESULT Update(const std::wstring& oldName, const std::wstring& newName,
                                        const std::optional<std::wstring>& target,
                                        const std::optional<std::wstring>& arguments, int folder);
    // S_OK when it does.
    [[nodiscard]] static HRESULT Exists(const std::wstring& name, int folder);
};
