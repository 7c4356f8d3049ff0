#pragma once

#include "base/HvError.h"
#include "base/Settings.h"
#include "com/ManagementProvider.h"
#include "toolkit/Com.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

enum class MgtPrvMode
{
    NotSet = -1,
    TextReview = 0,
    Simulation = 1,
    Provider = 2, // the only one that a run has
};

// Which failures of a provider call are put on the error list.
struct Report
{
    static constexpr Report Always() { return {true, true}; }
    static constexpr Report All(bool report) { return {report, report}; }
    static constexpr Report HResultOnly(bool report) { return {report, true}; }
    static constexpr Report NoneForHResult(bool report) { return {false, report}; }

    // The caller gets the code of a COM error, in place of E_FAIL.
    [[nodiscard]] constexpr Report WithComCode() const { return {refusal, comError, otherException, true}; }

    bool refusal;  // the provider answered with a failure
    bool comError; // the call did not get that far
    bool otherException = comError;
    bool passesComCode = false;
};

// The client of the management provider, and the list of what went wrong.
//
// No operation throws. Each answers whether it succeeded, and queues its failure as its rule says. `outHr`, when given,
// gets the provider's result, or E_FAIL when the provider was not reached.
class CMgtPrvWrapper
{
public:
    CMgtPrvWrapper() = default;
    CMgtPrvWrapper(const CMgtPrvWrapper&) = delete;
    CMgtPrvWrapper& operator=(const CMgtPrvWrapper&) = delete;
    virtual ~CMgtPrvWrapper();

    // --- Connection

    // NotSet asks for the provider, and connects. A failure is on the error list.
    void SetMode(MgtPrvMode mode, DWORD coInit = Apartment::kOle);
    [[nodiscard]] MgtPrvMode GetMode() const { return m_mode; }
    [[nodiscard]] bool IsProviderMode() const { return m_mode == MgtPrvMode::Provider; }

    void SetInitializeCom(bool initialize) { m_initializeCom = initialize; }
    [[nodiscard]] bool Initialize(DWORD coInit = Apartment::kOle);
    [[nodiscard]] bool Connect(const std::wstring& machine = {});
    void Disconnect();
    // Forgets the interfaces without releasing them, for when the server is gone.
    void DetachAll();

    // --- Errors

    void AddError(CHvError error) { m_errors.push_back(std::move(error)); }
    [[nodiscard]] bool HasErrors() const { return !m_errors.empty(); }
    [[nodiscard]] const std::vector<CHvError>& GetErrors() const { return m_errors; }
    void ShowLastError(UINT captionId, bool remove, HWND owner);

    // The pattern of every provider call: `call` answers an HRESULT or nothing, and may throw.
    template <typename Call>
    [[nodiscard]] bool Guarded(Report report, HRESULT* outHr, Call&& call);

    // --- Help

    HRESULT ShowHelp(HWND owner, const std::wstring& helpFile, UINT command, DWORD_PTR data,
                     const std::wstring& folder);

    // --- Platform state (PlatformState.cpp)

    [[nodiscard]] bool ReadPlatformInfo();
    [[nodiscard]] bool GetPlatformFlag16() const { return m_isServerManaged; }
    [[nodiscard]] bool GetOemBackupFlag() const { return m_hasOemBackup; }
    [[nodiscard]] bool IsDAStatusAvailable() const { return m_hasDefenceState; }
    [[nodiscard]] bool IsPSDInstalled() const { return m_hasSecureDrive; }
    [[nodiscard]] bool IsTpmMakerMatch() const { return m_isOwnTpm; }
    [[nodiscard]] double GetPlatformVersion() const { return m_platformVersion; }

    // A failed read leaves 0 in the cache.
    [[nodiscard]] bool QueryPlatformProperty(PlatformProperty id, DWORD& value, HRESULT* outHr = nullptr,
                                             bool report = true);
    [[nodiscard]] bool GetPlatformProperty(PlatformProperty id, DWORD& value, bool refresh, HRESULT* outHr = nullptr,
                                           bool report = true);
    void UpdatePropertyCache(PlatformProperty id, DWORD value);
    // GetPlatformProperty for those who only want the value. A fresh read that fails is queued, and answers 0.
    [[nodiscard]] DWORD CachedProperty(PlatformProperty id) const;
    [[nodiscard]] DWORD FreshProperty(PlatformProperty id);

    [[nodiscard]] bool GetValue(ProviderValue id, DWORD& value, HRESULT* outHr = nullptr, LONG parameter = 0);
    // Only the pending change is cached.
    [[nodiscard]] bool GetCachedValue(ProviderValue id, DWORD& value, bool refresh = false);

    [[nodiscard]] bool GetPropertyItem(PropertyItem item, Variant& value, HRESULT* outHr = nullptr, bool report = true,
                                       LONG parameter = 0);
    // An item's numbers: itself, or those of its records. See ReadNumberCollection for the selector.
    [[nodiscard]] bool GetPropertyValues(PropertyItem item, DWORD selector, std::vector<DWORD>& values,
                                         HRESULT* outHr = nullptr, bool report = true, LONG parameter = 0);

    // The lock-out records of one entity, -1 to 8, one after the other.
    [[nodiscard]] bool GetLockoutInfo(int entity, std::vector<DWORD>& values, HRESULT* outHr, bool refresh,
                                      bool report = true, DWORD* level = nullptr);
    [[nodiscard]] bool GetLockoutDetails(int entity, std::vector<DWORD>& values, Variant& item, bool refresh,
                                         LONG parameter, HRESULT* outHr, bool report);
    void ClearLists() { m_lockoutLists.clear(); }

    // The help file's path comes back resolved for the user's language, or the answer is false with nothing queued.
    [[nodiscard]] bool GetPolicy(SettingId id, Variant& value, HRESULT* outHr = nullptr, bool report = true);
    // Not 0: password fields take no paste and never show what is typed. Read once.
    [[nodiscard]] DWORD GetPasswordFieldPolicy();

    [[nodiscard]] bool GetPlatformInfo(LONG category, LONG item, LONG flag, std::wstring& text);
    // The provider's components do not change while it is connected, so the list is asked for once.
    [[nodiscard]] bool GetComponentList(std::vector<std::wstring>& ids, bool report = true);
    [[nodiscard]] bool GetSystemStringList(LONG id, std::vector<std::wstring>& strings);

    // No collection is an empty success, which leaves the list as it is.
    [[nodiscard]] bool ReadCollection(const ComPtr<IDispatch>& collection, std::vector<std::wstring>& strings);
    // A selector that is a lock-out entity keeps only the records that begin with it.
    [[nodiscard]] bool ReadNumberCollection(const ComPtr<IDispatch>& collection, DWORD selector,
                                            std::vector<DWORD>& values, HRESULT* outHr = nullptr, bool report = true);
    [[nodiscard]] bool ReadLockoutRecords(const ComPtr<IDispatch>& collection, HRESULT* outHr, bool report);

    struct SelfTest
    {
        bool hasProblem = false;
        bool readFailed = false;
        std::wstring text; // the string, formatted with the TPM's own description
    };
    [[nodiscard]] SelfTest CheckPlatformProperty6(UINT stringId, bool report);

    // --- Transactions (MgtPrvTransaction.cpp). Work through CMgtPrvTransaction.

    [[nodiscard]] HRESULT RootBeginTransaction(TransactionKind kind, bool report);
    [[nodiscard]] HRESULT RootCommitTransaction(bool report);
    [[nodiscard]] HRESULT RootRollbackTransaction(bool report);
    [[nodiscard]] bool BeginTransaction(TransactionKind kind, bool report);
    [[nodiscard]] bool CommitTransaction(bool report);
    [[nodiscard]] bool RollbackTransaction(bool report);

    // --- The user's key, and the system (Operations.cpp)

    [[nodiscard]] bool CreateUserKey(BSTR password, LONG flags, HRESULT* outHr, bool report);
    [[nodiscard]] bool DeleteUserKey();
    [[nodiscard]] bool ChangeUserKeySecret(BSTR oldSecret, BSTR newSecret);
    // A wrong password is no failure: true, not valid, and TssError::WrongSecret in `outHr`.
    [[nodiscard]] bool VerifyUserKeyPassword(BSTR password, bool& valid, HRESULT* outHr, bool report);
    [[nodiscard]] bool VerifyUserSecret(BSTR secret, bool& valid, HRESULT* outHr, bool report);
    [[nodiscard]] bool VerifyUserSecretText(const SecretString& secret, bool& valid, HRESULT* outHr, bool report);
    [[nodiscard]] bool GetLimit(Limit id, Variant& value, bool report = true);
    [[nodiscard]] bool SetValue(ProviderValue id, DWORD value, DWORD flags, HRESULT* outHr, bool report);
    [[nodiscard]] bool VerifySecret(BSTR text, LONG id, LONG kind, Variant& answer, BSTR secret, BSTR text2, BSTR text3,
                                    LONG value, HRESULT* outHr, bool report);
    [[nodiscard]] bool NotifyProvider(LONG source, BSTR event, LONG failed, LONG reserved, LONG reserved2, bool report,
                                      HRESULT* outHr = nullptr);
    [[nodiscard]] bool CreatePasswordResetFile(BSTR secret, BSTR path, LONG reserved, HRESULT* outHr, bool report);

    // --- Certificates

    [[nodiscard]] bool CreateCertificate(BSTR password, LONG parameter, ComPtr<IDispatch>& certificate, HRESULT* outHr,
                                         bool report);
    [[nodiscard]] bool SetCertificateUsage(IDispatch* certificate, LONG usage, bool report, HRESULT* outHr);
    [[nodiscard]] bool GetCertificates(LONG category, ComPtr<IDispatch>& collection, HRESULT* outHr, bool report);
    // These four answer the result itself, and leave it to the caller to tell of a failure.
    [[nodiscard]] HRESULT InvokeCertOpsSlot7(LONG purpose, ComPtr<IDispatch>& certificates, BSTR text, LONG flags);
    [[nodiscard]] HRESULT GetCertificateProperty(IDispatch* certificate, LONG id, Variant& value, BSTR text,
                                                 LONG index);
    [[nodiscard]] HRESULT InvokeCertOpsSlot9(IDispatch* certificate, LONG flags, VARIANT_BOOL& verdict, BSTR text,
                                             LONG reserved);
    [[nodiscard]] HRESULT InvokeCertOpsSlot10(IDispatch* certificate, LONG flags, VARIANT_BOOL& verdict, BSTR text,
                                              LONG reserved);

    // --- Secure drives

    [[nodiscard]] bool GetPSDList(std::vector<std::wstring>& names, bool report = true);
    [[nodiscard]] bool GetPSDListIfInstalled(std::vector<std::wstring>& names);
    [[nodiscard]] bool SetPSDPassword(BSTR secret, BSTR item, LONG a, LONG b, HRESULT* outHr, bool report);
    [[nodiscard]] bool GetPSDItemFlags(BSTR item, BSTR text, LONG& flags, HRESULT* outHr, bool report,
                                       LONG reserved = 0);
    [[nodiscard]] bool GetPSDItemProperty(BSTR item, LONG id, Variant& value, HRESULT* outHr, bool report);
    [[nodiscard]] bool RunPSDItemOperation(BSTR item, LONG operation, HRESULT* outHr, bool report);

    // --- Authentication devices

    [[nodiscard]] bool GetModuleList(std::vector<std::wstring>& ids, HRESULT* outHr = nullptr, LONG filter = 0);
    [[nodiscard]] bool GetUserDeviceProperty(DeviceProperty id, Variant& value, HRESULT* outHr = nullptr,
                                             LONG reserved = 0);
    [[nodiscard]] bool GetModuleProperty(BSTR module, DeviceProperty id, Variant& value, HRESULT* outHr = nullptr,
                                         LONG reserved = 0);
    [[nodiscard]] bool SetDeviceProperty(BSTR device, DeviceProperty id, const Variant& value, HRESULT* outHr = nullptr,
                                         LONG reserved = 0);

    // --- Secure e-mail. A certificate in a variant is the object or its thumbprint.

    [[nodiscard]] bool InvokeSecureMailSlot7(BSTR password, BSTR address, LONG flags, VARIANT* extra,
                                             ComPtr<IDispatch>& certificate, HRESULT* outHr, bool report);
    [[nodiscard]] bool InvokeSecureMailSlot8(const Variant& certificate, LONG usage, HRESULT* outHr, bool report,
                                             LONG reserved = 0);
    [[nodiscard]] bool GetSecureMailProperty(LONG id, Variant& value, HRESULT* outHr, bool report);
    [[nodiscard]] bool InvokeSecureMailSlot10(const Variant& certificate, LONG flags, HRESULT* outHr, bool report);
    [[nodiscard]] bool InvokeSecureMailSlot11(LONG a, IDispatch* settings, HRESULT* outHr, bool report,
                                              LONG reserved = 0);
    [[nodiscard]] bool GetSecureMailValue(LONG kind, LONG reserved, Variant& value, HRESULT* outHr, bool report);

    // --- What only the suite's other programs call (OtherOperations.cpp)

    [[nodiscard]] bool InvokeRootSlot13(Opaque a, HRESULT* outHr);
    [[nodiscard]] bool InvokeRootSlot14(Opaque a, HRESULT* outHr);
    [[nodiscard]] bool InvokeUserSlot8(Opaque a);
    [[nodiscard]] bool InvokeUserSlot9(Opaque a);
    [[nodiscard]] bool InvokeUserSlot10();
    [[nodiscard]] bool InvokeUserSlot11(Opaque a);
    [[nodiscard]] bool InvokeUserSlot12(Opaque a);
    [[nodiscard]] bool InvokeUserSlot13(Opaque a, Opaque b);
    [[nodiscard]] bool InvokeUserSlot19(Opaque a, bool& answer, bool report);
    [[nodiscard]] bool InvokeUserSlot21(Opaque a, Opaque b, HRESULT* outHr, Opaque d, bool report);
    [[nodiscard]] bool InvokeUserSlot22(Opaque a, HRESULT* outHr, Opaque c, Opaque d);
    [[nodiscard]] bool InvokeUserSlot23(Opaque a, HRESULT* outHr, bool report, Opaque d, Opaque e);
    [[nodiscard]] bool InvokeUserSlot27(Opaque a, HRESULT* outHr, Opaque c);
    [[nodiscard]] bool InvokeUserSlot28(Opaque a, Opaque b, Opaque c, const Variant& v, Opaque h, HRESULT* outHr,
                                        bool report);
    [[nodiscard]] bool InvokeUserSlot30(Opaque a, Opaque b, Opaque c, HRESULT* outHr, bool report, Opaque f);
    [[nodiscard]] bool InvokeUserSlot31(Opaque a, Opaque b, const Variant& v, HRESULT* outHr, bool report, Opaque f);
    [[nodiscard]] bool InvokeSystemSlot8(Opaque a, Opaque b, Opaque c, Opaque d);
    [[nodiscard]] bool InvokeSystemSlot11(Opaque a, Opaque b, Opaque c, HRESULT* outHr, bool report);
    [[nodiscard]] bool InvokeSystemSlot15(Opaque a, Opaque b, Opaque c, Opaque d, Opaque e, Opaque f);
    [[nodiscard]] bool InvokeCertStoreSlot10(Opaque a, Opaque b, Opaque c);
    [[nodiscard]] bool InvokeCertStoreSlot11(Opaque a, Opaque b);
    [[nodiscard]] bool InvokeCertStoreSlot14(HRESULT* outHr);

    // A new provider object, started and not yet connected. Empty when it lacks the interface.
    [[nodiscard]] static ComPtr<IMgtPrvRoot> CreateRoot();

protected:
    // Empty while not connected.
    [[nodiscard]] ComPtr<IMgtPrvRoot> GetRootInterface() const { return GetInterface<IMgtPrvRoot>(); }
    [[nodiscard]] ComPtr<IMgtPrvUser> GetUserInterface() const { return GetInterface<IMgtPrvUser>(); }
    [[nodiscard]] ComPtr<IMgtPrvSystem> GetSystemInterface() const { return GetInterface<IMgtPrvSystem>(); }
    [[nodiscard]] ComPtr<IMgtPrvCertStore> GetCertStoreInterface() const { return GetInterface<IMgtPrvCertStore>(); }
    [[nodiscard]] ComPtr<IMgtPrvCertOps> GetCertOpsInterface() const { return GetInterface<IMgtPrvCertOps>(); }
    [[nodiscard]] ComPtr<IMgtPrvPSD> GetPSDInterface() const { return GetInterface<IMgtPrvPSD>(); }
    [[nodiscard]] ComPtr<IMgtPrvPwdReset> GetPwdResetInterface() const { return GetInterface<IMgtPrvPwdReset>(); }
    [[nodiscard]] ComPtr<IMgtPrvAuthDevices> GetAuthDevicesInterface() const
    {
        return GetInterface<IMgtPrvAuthDevices>();
    }
    [[nodiscard]] ComPtr<IMgtPrvSecureMail> GetSecureMailInterface() const { return GetInterface<IMgtPrvSecureMail>(); }
    [[nodiscard]] ComPtr<IMgtPrvKind3> GetKind3Interface() const { return GetInterface<IMgtPrvKind3>(); }
    [[nodiscard]] ComPtr<IMgtPrvKind4> GetKind4Interface() const { return GetInterface<IMgtPrvKind4>(); }
    [[nodiscard]] ComPtr<IMgtPrvKind5> GetKind5Interface() const { return GetInterface<IMgtPrvKind5>(); }
    [[nodiscard]] ComPtr<IMgtPrvKind10> GetKind10Interface() const { return GetInterface<IMgtPrvKind10>(); }

    // Takes the oldest records off the list.
    void RemoveErrors(size_t count);

    MgtPrvMode m_mode = MgtPrvMode::NotSet;
    // Set before connecting, it gives each calling thread its own interfaces from the global interface table.
    bool m_crossThread = false;

private:
    struct Connection
    {
        IID id;
        ComPtr<IUnknown> object; // in truth the interface of that id
        DWORD cookie = 0;
    };

    template <typename Interface>
    [[nodiscard]] ComPtr<Interface> GetInterface() const
    {
        return ComPtr(static_cast<Interface*>(FindInterface(__uuidof(Interface)).Get()));
    }
    [[nodiscard]] ComPtr<IUnknown> FindInterface(REFIID id) const;
    void RegisterInGlobalTable();

    // Inside a catch block: queues the exception as the rule says, and answers the caller's result.
    HRESULT RecordException(Report report);
    template <typename Call>
    [[nodiscard]] HRESULT GuardedResult(Report report, Call&& call);

    [[nodiscard]] bool ReadLockoutItem(PropertyItem item, Variant& value, LONG parameter, HRESULT* outHr, bool report);
    void CopyLockoutList(int entity, std::vector<DWORD>& values, HRESULT* outHr) const;

    // First, so that COM outlives every interface of this class and of those derived from it.
    std::optional<Apartment> m_apartment;
    bool m_initializeCom = true;
    std::vector<Connection> m_connections;
    std::vector<CHvError> m_errors;

    std::map<PlatformProperty, DWORD> m_properties;
    std::map<int, std::vector<DWORD>> m_lockoutLists;
    std::optional<DWORD> m_passwordFieldPolicy;
    DWORD m_pendingChange = PendingChange::None;
    double m_platformVersion = 0;
    bool m_isServerManaged = false;
    bool m_hasOemBackup = false;
    bool m_hasDefenceState = false;
    bool m_hasSecureDrive = false;
    std::optional<std::vector<std::wstring>> m_components;
    bool m_isOwnTpm = true;
};

template <typename Call>
HRESULT CMgtPrvWrapper::GuardedResult(Report report, Call&& call)
{
    try
    {
        if constexpr (std::is_void_v<std::invoke_result_t<Call>>)
        {
            call();
            return S_OK;
        }
        else
        {
            return ThrowIfFailed(call());
        }
    }
    catch (...)
    {
        return RecordException(report);
    }
}

template <typename Call>
bool CMgtPrvWrapper::Guarded(Report report, HRESULT* outHr, Call&& call)
{
    const HRESULT result = GuardedResult(report, call);
    if (outHr)
    {
        *outHr = result;
    }
    return SUCCEEDED(result);
}

// Whether a DefenceState is one that the user should be told about.
[[nodiscard]] bool HasDefenceInfo(DWORD state);

// Visits each object of one of the provider's collections. Raises what fails, also an element that is no such object.
template <typename Element, typename Visit>
void ForEachInCollection(const ComPtr<IDispatch>& collection, Visit&& visit)
{
    ComPtr<IUnknown> enumerator;
    ThrowIfFailed(collection.As<IMgtPrvCollection>()->GetEnumerator(enumerator.Put()));
    ForEachElement(enumerator.As<IEnumVARIANT>(),
                   [&](const Variant& element) { visit(element.AsObject().As<Element>()); });
}
