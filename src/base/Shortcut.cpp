/*
 * Makes, deletes, renames and finds .lnk files through the shell's link object. Each method turns
 * name and folder into a path with PathOf and runs inside ResultOf, which hands failures back as
 * an HRESULT. Update is built from the others: it reads the old link, lets Create write a new one
 * and then calls Delete. COM must be initialised on the calling thread before a link is made.
 */
#include "base/Shortcut.h"

#include "toolkit/Com.h"
#include "toolkit/Handles.h"
#include "toolkit/Text.h"

namespace
{
void RequireName(const std::wstring& name)
{
    ThrowIfFailed(name.empty() ? E_FAIL : S_OK);
}

std::wstring PathOf(const std::wstring& name, int folder)
{
    UniqueTaskMemory<LPITEMIDLIST> location;
    ThrowIfFailed(SHGetSpecialFolderLocation(nullptr, folder, location.Put()));
    wchar_t path[MAX_PATH]{};
    // Fails for a virtual folder, which has an item list but no path on disk.
    ThrowIfFailed(SHGetPathFromIDListW(location.Get(), path) ? S_OK : E_FAIL);
    return Format(L"%s\\%s.lnk", path, name);
}

ComPtr<IShellLinkW> MakeLink()
{
    return CreateInstance<IShellLinkW>(CLSID_ShellLink, CLSCTX_INPROC_SERVER);
}
} // namespace

HRESULT CShortcut::Create(const std::wstring& name, const std::wstring& target, const std::wstring& arguments,
                          int folder, const std::wstring& description)
{
    return ResultOf([&] {
        RequireName(name);
        const std::wstring path = PathOf(name, folder);
        const ComPtr<IShellLinkW> link = MakeLink();
        link->SetPath(target.c_str());
        link->SetDescription((description.empty() ? name : description).c_str());
        link->SetArguments(arguments.c_str());
        return link.As<IPersistFile>()->Save(path.c_str(), TRUE);
    });
}

HRESULT CShortcut::Delete(const std::wstring& name, int folder)
{
    return ResultOf([&] {
        RequireName(name);
        const std::wstring path = PathOf(name, folder);
        ThrowLastErrorIf(PathFileExistsW(path.c_str()) && !DeleteFileW(path.c_str()));
    });
}

HRESULT CShortcut::Update(const std::wstring& oldName, const std::wstring& newName,
                          const std::optional<std::wstring>& target, const std::optional<std::wstring>& arguments,
                          int folder)
{
    return ResultOf([&] {
        RequireName(oldName);
        RequireName(newName);
        wchar_t oldTarget[MAX_PATH]{};
        wchar_t oldArguments[MAX_PATH]{};
        {
            // The scope releases the old link before Create saves, perhaps to the same file; the
            // two buffers outlive it.
            const ComPtr<IShellLinkW> link = MakeLink();
            ThrowIfFailed(link.As<IPersistFile>()->Load(PathOf(oldName, folder).c_str(), STGM_READ));
            ThrowIfFailed(link->GetPath(oldTarget, MAX_PATH, nullptr, SLGP_SHORTPATH));
            ThrowIfFailed(link->GetArguments(oldArguments, MAX_PATH));
        }

        // An empty description makes Create use the new name, so the old description is not
        // carried over.
        const HRESULT result =
            ThrowIfFailed(Create(newName, target.value_or(oldTarget), arguments.value_or(oldArguments), folder, {}));
        // File names ignore case: after "Tools" becomes "tools", both name the file just written,
        // and Delete would remove it.
        if (!EqualsIgnoringCase(oldName, newName))
        {
            std::ignore = Delete(oldName, folder); // one shortcut too many does no harm
        }
        return result;
    });
}

HRESULT CShortcut::Exists(const std::wstring& name, int folder)
{
    return ResultOf([&] { return PathFileExistsW(PathOf(name, folder).c_str()) ? S_OK : E_FAIL; });
}
