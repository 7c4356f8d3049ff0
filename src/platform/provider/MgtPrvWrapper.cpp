// The connection, the error list and help.
#include "platform/provider/MgtPrvWrapper.h"

#include "base/SystemCalls.h"

#include <algorithm>
#include <tuple>

#include <htmlhelp.h>

namespace
{
struct KindOfInterface
{
    InterfaceKind kind;
    const IID& id;
};

// In the order in which the provider is asked for them.
const KindOfInterface kInterfaces[] = {
    {InterfaceKind::User, __uuidof(IMgtPrvUser)},         {InterfaceKind::CertStore, __uuidof(IMgtPrvCertStore)},
    {InterfaceKind::System, __uuidof(IMgtPrvSystem)},     {InterfaceKind::Kind3, __uuidof(IMgtPrvKind3)},
    {InterfaceKind::Kind4, __uuidof(IMgtPrvKind4)},       {InterfaceKind::Kind5, __uuidof(IMgtPrvKind5)},
    {InterfaceKind::CertOps, __uuidof(IMgtPrvCertOps)},   {InterfaceKind::PSD, __uuidof(IMgtPrvPSD)},
    {InterfaceKind::PwdReset, __uuidof(IMgtPrvPwdReset)}, {InterfaceKind::AuthDevices, __uuidof(IMgtPrvAuthDevices)},
    {InterfaceKind::Kind10, __uuidof(IMgtPrvKind10)},     {InterfaceKind::SecureMail, __uuidof(IMgtPrvSecureMail)},
};

ComPtr<IGlobalInterfaceTable> GlobalTable()
{
    return CreateInstance<IGlobalInterfaceTable>(CLSID_StdGlobalInterfaceTable, CLSCTX_INPROC_SERVER);
}

// Secrets travel in these calls, so they are encrypted.
void SecureCom()
{
    const HRESULT result = CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT_PRIVACY,
                                                RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
    ThrowIfFailed<ComError>(result == RPC_E_TOO_LATE ? S_OK : result);
}

HRESULT OpenHelp(HWND owner, const std::wstring& helpFile, UINT command, DWORD_PTR data, const std::wstring& folder)
{
    constexpr DWORD kViewerSettleMilliseconds = 500;
    static HWND lastWindow = nullptr;

    if (helpFile.empty())
    {
        return HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER);
    }
    if (folder.empty())
    {
        return S_OK;
    }
    if (!SetCurrentDirectoryW(folder.c_str()))
    {
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    }
    if (IsWindow(lastWindow))
    {
        Sleep(kViewerSettleMilliseconds);
    }
    lastWindow = System().htmlHelp(owner, helpFile.c_str(), command, data);
    if (!lastWindow)
    {
        lastWindow = System().htmlHelp(owner, helpFile.c_str(), HH_DISPLAY_TOPIC, 0);
    }
    return lastWindow ? S_OK : HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER);
}
} // namespace

CMgtPrvWrapper::~CMgtPrvWrapper()
{
    std::ignore = ResultOf([this] { Disconnect(); }); // there is nobody left to tell
}

void CMgtPrvWrapper::SetMode(MgtPrvMode mode, DWORD coInit)
{
    if (mode == MgtPrvMode::NotSet)
    {
        m_mode = MgtPrvMode::Provider;
        std::ignore = Initialize(coInit); // its failure is queued
    }
    else
    {
        m_mode = mode >= MgtPrvMode::Simulation ? MgtPrvMode::Simulation : MgtPrvMode::TextReview;
    }
}

bool CMgtPrvWrapper::Initialize(DWORD coInit)
{
    const auto initializeCom = [&] {
        ThrowIfFailed<ComError>(m_apartment.emplace(coInit).Result());
        SecureCom();
    };
    const bool hasCom = !m_initializeCom || !m_connections.empty() || Guarded(Report::Always(), nullptr, initializeCom);
    return hasCom && Connect() && ReadPlatformInfo();
}

ComPtr<IMgtPrvRoot> CMgtPrvWrapper::CreateRoot()
{
    const auto object = CreateInstance<IUnknown>(CLSID_MgtPrvProvider);
    ThrowIfFailed<ComError>(OleRun(object.Get()));
    return object.TryAs<IMgtPrvRoot>();
}

bool CMgtPrvWrapper::Connect(const std::wstring& machine)
{
    const auto connect = [&] {
        const ComPtr<IMgtPrvRoot> root = CreateRoot();
        ThrowIfFailed(root->Connect(Bstr(machine).Get()));
        m_connections.push_back({__uuidof(IMgtPrvRoot), root});
        for (const auto& [kind, id] : kInterfaces)
        {
            m_connections.push_back({id, nullptr});
            ThrowIfFailed(root->GetInterface(kind, m_connections.back().object.PutVoid()));
        }
        if (m_crossThread)
        {
            RegisterInGlobalTable();
        }
    };
    if (!m_connections.empty() || Guarded(Report::Always(), nullptr, connect))
    {
        return true;
    }
    Disconnect();
    return false;
}

void CMgtPrvWrapper::Disconnect()
{
    m_components.reset();
    for (Connection& connection : std::exchange(m_connections, {}))
    {
        if (connection.cookie != 0)
        {
            ThrowIfFailed(GlobalTable()->RevokeInterfaceFromGlobal(connection.cookie));
        }
        connection.object.Reset();
    }
}

void CMgtPrvWrapper::DetachAll()
{
    for (Connection& connection : std::exchange(m_connections, {}))
    {
        std::ignore = connection.object.Detach(); // on purpose
    }
}

void CMgtPrvWrapper::RegisterInGlobalTable()
{
    const auto table = GlobalTable();
    for (auto& [id, object, cookie] : m_connections)
    {
        ThrowIfFailed(table->RegisterInterfaceInGlobal(object.Get(), id, &cookie));
    }
}

ComPtr<IUnknown> CMgtPrvWrapper::FindInterface(REFIID id) const
{
    const auto found = std::ranges::find_if(m_connections, [&](const Connection& held) { return held.id == id; });
    if (found == m_connections.end())
    {
        return nullptr;
    }
    ComPtr<IUnknown> object = m_crossThread ? nullptr : found->object;
    if (m_crossThread)
    {
        ThrowIfFailed(GlobalTable()->GetInterfaceFromGlobal(found->cookie, id, object.PutVoid()));
    }
    return object;
}

HRESULT CMgtPrvWrapper::RecordException(Report report)
{
    const auto queueIf = [this](bool wanted, HRESULT code, ErrorSource source) {
        if (wanted)
        {
            AddError({code, source});
        }
    };
    try
    {
        throw;
    }
    catch (const HResultError& error)
    {
        queueIf(report.refusal, error.Code(), ErrorSourceProvider);
        return error.Code();
    }
    catch (const ComError& error)
    {
        queueIf(report.comError, error.Code(), ErrorSourceSystem);
        return report.passesComCode ? error.Code() : E_FAIL;
    }
    catch (...)
    {
        queueIf(report.otherException, E_FAIL, ErrorSourceSystem);
        return E_FAIL;
    }
}

void CMgtPrvWrapper::RemoveErrors(size_t count)
{
    m_errors.erase(m_errors.begin(), m_errors.begin() + static_cast<ptrdiff_t>(count));
}

void CMgtPrvWrapper::ShowLastError(UINT captionId, bool remove, HWND owner)
{
    if (m_errors.empty())
    {
        return;
    }
    const HRESULT code = m_errors.back().GetErrorCode();
    const CHvError shown = code != S_OK ? CHvError(code, ErrorSourceProvider) : m_errors.back();
    // Before the box, whose message loop may bring a newer record.
    if (remove)
    {
        m_errors.pop_back();
    }
    shown.Show(captionId, owner);
}

HRESULT CMgtPrvWrapper::ShowHelp(HWND owner, const std::wstring& helpFile, UINT command, DWORD_PTR data,
                                 const std::wstring& folder)
{
    const HRESULT result = OpenHelp(owner, helpFile, command, data, folder);
    // Only a notice, which must not turn the run into a failure.
    std::ignore = Guarded(Report::All(false), nullptr,
                          [&] { return GetSystemInterface()->Notify(0, Bstr(L"Help").Get(), FAILED(result), 0, 0); });
    return result;
}
