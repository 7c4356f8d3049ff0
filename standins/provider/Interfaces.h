// The provider's objects. Each works on the session of the root that handed it out.
#pragma once

#include "com/ManagementProvider.h"
#include "standins/common/StandIn.h"
#include "standins/provider/Session.h"

template <typename Interface>
class ProviderObject : public DualStandIn<Interface>
{
public:
    explicit ProviderObject(SharedSession session) : m_session(std::move(session)) {}

protected:
    SharedSession m_session;
};

// The type that the provider is set to answer numbers with, or else `usual`.
[[nodiscard]] VARTYPE AnswerType(VARTYPE usual, const Values& state);
// In that type.
[[nodiscard]] Variant AnswerNumber(DWORD number, VARTYPE usual, const Values& state);
[[nodiscard]] Variant InType(DWORD number, VARTYPE type);

[[nodiscard]] ComPtr<IMgtPrvUser> MakeUser(SharedSession session);
[[nodiscard]] ComPtr<IMgtPrvPSD> MakeDrives(SharedSession session);
[[nodiscard]] ComPtr<IMgtPrvSystem> MakeSystem(SharedSession session);
[[nodiscard]] ComPtr<IMgtPrvCertStore> MakeCertStore(SharedSession session);
[[nodiscard]] ComPtr<IMgtPrvCertOps> MakeCertOps(SharedSession session);
[[nodiscard]] DWORD WorkOutEfsState(const Session& session);
[[nodiscard]] ComPtr<IMgtPrvPwdReset> MakePwdReset(SharedSession session);
[[nodiscard]] ComPtr<IMgtPrvAuthDevices> MakeAuthDevices(SharedSession session);
[[nodiscard]] ComPtr<IUnknown> MakeExchange();
[[nodiscard]] DWORD WorkOutDeviceState(const Values& state);
// The id of the device's record that the passphrase in a device's secret belongs to; empty when there is none.
[[nodiscard]] std::wstring FindTypedRecord(const Session& session, std::wstring_view deviceSecret);

[[nodiscard]] ComPtr<IMgtPrvSecureMail> MakeSecureMail(SharedSession session);
[[nodiscard]] DWORD WorkOutEmailState(const Session& session);

[[nodiscard]] ComPtr<IDispatch> MakeCollection(std::vector<ComPtr<IDispatch>> elements);
[[nodiscard]] ComPtr<IDispatch> MakeStringCollection(std::vector<std::wstring> strings);
// Its fields are the numbers in that type.
[[nodiscard]] ComPtr<IDispatch> MakeNumberRecord(std::vector<DWORD> numbers, VARTYPE type);
