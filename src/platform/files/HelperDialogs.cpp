// The system's dialogs for files and folders.
#include "platform/files/Helper.h"

#include "base/CustString.h"
#include "base/Display.h"
#include "base/Platform.h"
#include "platform/files/PathParts.h"
#include "toolkit/Com.h"

#include <algorithm>
#include <tuple>

namespace
{
bool IsTerminated(const DialogFilter& filter)
{
    return std::wstring_view(filter.data(), filter.size()).ends_with(std::wstring(2, L'\0'));
}

DWORD StyleOf(const FileDialogOptions& options, bool hooked)
{
    constexpr DWORD kUsual = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_EXTENSIONDIFFERENT |
                             OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING;
    const auto flagIf = [](bool condition, DWORD flag) { return condition ? flag : 0; };
    const DWORD added =
        flagIf(!options.open, OFN_NOREADONLYRETURN) | flagIf(options.open && options.mustExist, OFN_FILEMUSTEXIST);
    // A dialog that is promised a hook and gets none does not open.
    const DWORD removed = flagIf(options.open, OFN_NOREADONLYRETURN) |
                          flagIf(!options.promptToOverwrite, OFN_OVERWRITEPROMPT) | flagIf(!hooked, OFN_ENABLEHOOK);
    return ((options.style != 0 ? options.style : kUsual) | added) & ~removed;
}

// By the name itself: not every dialog brings OFN_EXTENSIONDIFFERENT up to date before it asks its hook.
bool HasOtherExtension(const OPENFILENAMEW& dialog)
{
    const wchar_t* extension = PathFindExtensionW(dialog.lpstrFile);
    return *dialog.lpstrDefExt && *extension && !EqualsIgnoringCase(extension + 1, dialog.lpstrDefExt);
}

// Keeps the dialog open while the name has another extension than the default one.
UINT_PTR CALLBACK FileDialogHookProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) noexcept
{
    const auto* notification = reinterpret_cast<const OFNOTIFYW*>(lParam);
    const bool refuse =
        message == WM_NOTIFY && notification->hdr.code == CDN_FILEOK && HasOtherExtension(*notification->lpOFN);
    if (refuse)
    {
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
    }
    return refuse;
}

template <bool open>
DWORD WINAPI FileDialogThread(void* dialog) noexcept
{
    const Apartment apartment;
    return (open ? GetOpenFileNameW : GetSaveFileNameW)(static_cast<OPENFILENAMEW*>(dialog));
}

struct sBrowseFolderParam
{
    std::wstring initialFolder;
    bool writableOnly;
};

std::wstring PathOfItem(PCIDLIST_ABSOLUTE item)
{
    wchar_t path[MAX_PATH]{};
    return SHGetPathFromIDListW(item, path) ? path : L"";
}

int CALLBACK BrowseFolderCallback(HWND dialog, UINT message, LPARAM lParam, LPARAM data) noexcept
{
    const auto& browse = *reinterpret_cast<const sBrowseFolderParam*>(data);
    const auto offerIfWritable = [&](const std::wstring& folder) {
        if (browse.writableOnly)
        {
            SendMessageW(dialog, BFFM_ENABLEOK, 0, CHelper::TestFolderWrite(folder));
        }
    };
    // After a failure the button stays as it was.
    std::ignore = ResultOf([&] {
        if (message == BFFM_INITIALIZED)
        {
            const auto folder = reinterpret_cast<LPARAM>(browse.initialFolder.c_str());
            SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, folder);
            SendMessageW(dialog, BFFM_SETEXPANDED, TRUE, folder);
            offerIfWritable(browse.initialFolder);
        }
        else if (message == BFFM_SELCHANGED)
        {
            offerIfWritable(PathOfItem(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam)));
        }
    });
    return 0;
}
} // namespace

bool CHelper::ShowFileDialog(std::wstring& path, const CWnd* parent, const FileDialogOptions& options)
{
    if (options.filter && !IsTerminated(*options.filter))
    {
        return false;
    }

    const PathParts parts(path);
    const bool namesAFile = !parts.name.empty() && !parts.extension.empty() && !parts.IsTooLong();
    std::wstring file = namesAFile ? parts.FileName() : options.defaultName;
    file.resize(std::max<size_t>(file.size(), MAX_PATH) + 2);
    std::wstring folder = options.initialFolder;
    if (folder.empty())
    {
        folder = !path.empty() && path == parts.drive ? WithBackslash(path) : path;
    }

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = parent ? parent->Handle() : nullptr;
    dialog.lpstrFilter = options.filter ? options.filter->data() : nullptr;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = GetDefaultFolder(folder) ? folder.c_str() : nullptr;
    dialog.lpstrTitle = options.title.c_str();
    dialog.lpstrDefExt = options.defaultExtension.c_str();
    dialog.lpfnHook = !options.hook && options.insistOnExtension ? FileDialogHookProc : options.hook;
    dialog.Flags = StyleOf(options, dialog.lpfnHook != nullptr);

    const bool chosen = options.open ? GetOpenFileNameW(&dialog) : GetSaveFileNameW(&dialog);
    if (chosen)
    {
        path = dialog.lpstrFile;
    }
    return chosen;
}

DialogFilter CHelper::BuildFilterString(const std::wstring& description, const std::wstring& extension)
{
    const std::wstring filter = description + L'\0' + L"*." + extension + L'\0' + L'\0';
    return {filter.begin(), filter.end()};
}

bool CHelper::BrowseFile(std::wstring& path, const CWnd* parent, UINT titleId, UINT defaultNameId,
                         FileDialogOptions options)
{
    options.title = LoadText(titleId);
    options.defaultName = defaultNameId != 0 ? LoadText(defaultNameId) : L"";
    return ShowFileDialog(path, parent, options);
}

bool CHelper::BrowseXmlFile(std::wstring& path, const CWnd* parent, UINT titleId, UINT defaultNameId,
                            UINT descriptionId, FileDialogOptions options)
{
    options.defaultExtension = L"xml";
    options.filter = BuildFilterString(LoadText(descriptionId), options.defaultExtension);
    return BrowseFile(path, parent, titleId, defaultNameId, std::move(options));
}

bool CHelper::BrowseForFolder(std::wstring& folder, const CWnd* parent, const std::wstring& title,
                              const std::wstring& initialFolder, bool writableOnly)
{
    const sBrowseFolderParam browse{initialFolder, writableOnly};
    BROWSEINFOW dialog{};
    dialog.hwndOwner = parent ? parent->Handle() : nullptr;
    dialog.lpszTitle = title.c_str();
    dialog.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    dialog.lpfn = !initialFolder.empty() || writableOnly ? BrowseFolderCallback : nullptr;
    dialog.lParam = reinterpret_cast<LPARAM>(&browse);

    const UniqueTaskMemory<PIDLIST_ABSOLUTE> item(SHBrowseForFolderW(&dialog));
    const std::wstring chosen = item ? PathOfItem(item.Get()) : L"";
    if (!chosen.empty())
    {
        folder = chosen;
    }
    return !chosen.empty();
}

bool CHelper::RunFileDialog(bool open, OPENFILENAMEW& dialog)
{
    const LPTHREAD_START_ROUTINE run = open ? FileDialogThread<true> : FileDialogThread<false>;
    if (IsWindowsVersionAtLeast(WindowsRelease::Vista))
    {
        return run(&dialog) != FALSE;
    }
    // The older shells need an apartment of their own.
    const UniqueHandle thread(CreateThread(nullptr, 0, run, &dialog, 0, nullptr));
    DWORD chosen = FALSE;
    return thread && WaitWithMessagePump(thread.Get()) == WAIT_OBJECT_0 && GetExitCodeThread(thread.Get(), &chosen) &&
           chosen != FALSE;
}
