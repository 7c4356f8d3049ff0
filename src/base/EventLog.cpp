#include "base/EventLog.h"

#include "base/Accounts.h"
#include "base/LanguageModules.h"
#include "toolkit/Errors.h"

namespace
{
constexpr const wchar_t* kApplicationLogKey = L"SYSTEM\\CurrentControlSet\\Services\\Eventlog\\Application";
constexpr DWORD kSupportedTypes = EVENTLOG_ERROR_TYPE | EVENTLOG_WARNING_TYPE | EVENTLOG_INFORMATION_TYPE;

void ThrowIfError(LSTATUS status)
{
    ThrowIfFailed(HRESULT_FROM_WIN32(status));
}

// Without a name, the log's own key would be taken for the source's.
UniqueKey OpenLogFor(const std::wstring& source, REGSAM access)
{
    ThrowIfFailed(source.empty() ? E_INVALIDARG : S_OK);
    UniqueKey log;
    ThrowIfError(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kApplicationLogKey, 0, access, log.Put()));
    return log;
}

void SetValue(const UniqueKey& key, const wchar_t* name, DWORD type, const void* data, size_t size)
{
    ThrowIfError(RegSetValueExW(key.Get(), name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size)));
}
} // namespace

HRESULT RegisterEventLogSource(const std::wstring& source)
{
    return ResultOf([&] {
        UniqueKey key;
        ThrowIfError(RegCreateKeyExW(OpenLogFor(source, KEY_WRITE).Get(), source.c_str(), 0, nullptr,
                                     REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, key.Put(), nullptr));
        SetValue(key, L"TypesSupported", REG_DWORD, &kSupportedTypes, sizeof kSupportedTypes);

        std::wstring module;
        ThrowIfFailed(GetResourceDllPath(kMessageTableModuleValue, module, true));
        SetValue(key, L"EventMessageFile", REG_EXPAND_SZ, module.c_str(), (module.size() + 1) * sizeof(wchar_t));
    });
}

HRESULT UnregisterEventLogSource(const std::wstring& source)
{
    return ResultOf([&] { ThrowIfError(RegDeleteKeyW(OpenLogFor(source, KEY_ALL_ACCESS).Get(), source.c_str())); });
}

DWORD ReportEventAsUser(const std::wstring& source, const EventRecord& record, std::span<const wchar_t*> texts,
                        std::span<BYTE> data)
{
    const auto user = GetTokenInformationAlloc(TokenUser);
    if (user.empty())
    {
        return LastError();
    }
    const PSID sid = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
    const Unique<HANDLE, DeregisterEventSource> log(RegisterEventSourceW(nullptr, source.c_str()));
    const bool written =
        log && ReportEventW(log.Get(), record.type, record.category, record.id, sid, static_cast<WORD>(texts.size()),
                            static_cast<DWORD>(data.size()), texts.data(), data.data());
    return written ? ERROR_SUCCESS : LastError();
}

DWORD ReportEventText(const std::wstring& source, const EventRecord& record, const std::wstring& text)
{
    const wchar_t* texts[] = {text.c_str()};
    return ReportEventAsUser(source, record, texts);
}
