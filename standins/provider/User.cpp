// The platform's state, and the user key.
#include "standins/provider/Interfaces.h"

#include "com/ErrorCodes.h"
#include "standins/common/Devices.h"
#include "standins/common/Drives.h"
#include "standins/common/Mail.h"

namespace
{
class CUser : public ProviderObject<IMgtPrvUser>
{
public:
    using ProviderObject::ProviderObject;

    STDMETHODIMP GetProperty(PlatformProperty id, DWORD* value) noexcept override
    {
        return Journaled(Format(L"User.GetProperty %d", static_cast<DWORD>(id)),
                         [&] { *value = m_session->Read().Number(ProviderKey::Property(id), WorkOut(id)); });
    }

    STDMETHODIMP GetPropertyItem(PlatformProperty id, DWORD index, LONG, VARIANT* value) noexcept override
    {
        return Journaled(Format(L"User.GetPropertyItem %d %d", static_cast<DWORD>(id), index), [&] {
            *value = WorkOut({id, index}).Detach();
        });
    }

    STDMETHODIMP GetLimit(Limit id, VARIANT* value) noexcept override
    {
        return Journaled(Format(L"User.GetLimit %d", static_cast<DWORD>(id)), [&] {
            Require(id == Limit::ShortestPassword || id == Limit::LongestPassword);
            *value = Variant::FromDword(
                         PolicyNumber(id == Limit::ShortestPassword ? Policy::UserPwdMin : Policy::UserPwdMax))
                         .Detach();
        });
    }

    STDMETHODIMP CreateKey(BSTR password, LONG) noexcept override
    {
        return Journaled(L"User.CreateKey", [&] {
            Require(!m_session->HasKey(), NTE_EXISTS);
            SetSecret(ViewOf(password));
        });
    }

    STDMETHODIMP DeleteKey() noexcept override
    {
        // All that the key protects goes with it.
        return Journaled(L"User.DeleteKey", [&] {
            Require(m_session->HasKey(), NTE_NO_KEY);
            m_session->Change([](Values& state) {
                std::erase_if(state, [](const auto& entry) {
                    return entry.first.starts_with(L"key.") || entry.first.starts_with(L"device.");
                });
                state.erase(ProviderKey::Property(PlatformProperty::UserState));
            });
        });
    }

    STDMETHODIMP ChangeKeySecret(BSTR oldSecret, BSTR newSecret) noexcept override
    {
        return Journaled(L"User.ChangeKeySecret", [&] {
            m_session->RequireSecret(ViewOf(oldSecret));
            SetSecret(ViewOf(newSecret));
        });
    }

    STDMETHODIMP VerifyKeyPassword(BSTR password, VARIANT_BOOL* valid) noexcept override
    {
        return Journaled(L"User.VerifyKeyPassword",
                         [&] { *valid = m_session->OpensKey(ViewOf(password)) ? VARIANT_TRUE : VARIANT_FALSE; });
    }

    STDMETHODIMP VerifySecret(BSTR, VARIANT_BOOL*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot8(Opaque) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot9(Opaque) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot10() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot11(Opaque) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot12(Opaque) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot13(Opaque, Opaque) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot19(Opaque) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot21(Opaque, Opaque, Opaque) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot22(Opaque, Opaque, Opaque) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot23(Opaque, Opaque, Opaque) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot24() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot26() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot27(Opaque, Opaque) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot28(Opaque, Opaque, Opaque, VARIANT, Opaque) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot29() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot30(Opaque, Opaque, Opaque, Opaque) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot31(Opaque, Opaque, VARIANT, Opaque, Opaque) noexcept override { return E_NOTIMPL; }

private:
    void SetSecret(std::wstring_view secret)
    {
        Require(!secret.empty());
        m_session->Change([&](Values& state) { SetKeySecret(state, secret); });
    }

    [[nodiscard]] DWORD StateOfComponent(const std::wstring& name) const
    {
        return m_session->HasComponent(name) ? FeatureState::NotConfigured : FeatureState::NotInstalled;
    }

    [[nodiscard]] DWORD WorkOut(PlatformProperty id) const
    {
        const Values state = m_session->Read();
        switch (id)
        {
        case PlatformProperty::TpmState:
            return state.contains(ProviderKey::SelfTestResult) ? TpmState::NeedsSelfTest : TpmState::Ready;
        case PlatformProperty::SelfTest:
            Require(!state.contains(ProviderKey::SelfTestResult), TpmError::FailedSelfTest);
            return 0;
        case PlatformProperty::PlatformState:
            return PlatformState::Initialized;
        case PlatformProperty::UserState:
            return !m_session->HasKey() ? UserState::NotInitialized
                   : state.Number(ProviderKey::Value(ProviderValue::InitializationProgress)) ==
                           InitializationProgress::Complete
                       ? UserState::Initialized
                       : UserState::Incomplete;
        case PlatformProperty::DictionaryAttackState:
            return Defence::Read().secondsLocked != 0 ? DefenceState::Locked : DefenceState::Counting;
        case PlatformProperty::OperationMode:
            return OperationMode::StandAlone;

        case PlatformProperty::EfsState:
            return WorkOutEfsState(*m_session);

        case PlatformProperty::SecureDriveState:
            return m_session->HasComponent(L"drive") && !ListDrives(state).empty() ? FeatureState::Configured
                                                                                   : StateOfComponent(L"drive");

        case PlatformProperty::SecureEmailState:
            return WorkOutEmailState(*m_session);

        case PlatformProperty::PasswordResetState:
            return state.Number(ProviderKey::PasswordReset) == 0 ? FeatureState::Unavailable
                   : state.contains(ProviderKey::ResetVerifier)  ? FeatureState::Configured
                                                                 : FeatureState::NotConfigured;

        case PlatformProperty::EnhancedAuthState:
            return WorkOutDeviceState(state);

        default:
            return 0;
        }
    }

    [[nodiscard]] Variant WorkOut(PropertyItem item) const
    {
        const Values state = m_session->Read();
        if (item == PropertyItems::UserEnrollment)
        {
            return AnswerNumber(state.Number(ProviderKey::Enrollment, Enrollment::Allowed), VT_UI4, state);
        }
        if (item == PropertyItems::HasEmailAddress)
        {
            return Variant::FromBool(!state.Text(ProviderKey::MailAddress).empty());
        }
        if (item == PropertyItems::SelfTestResult)
        {
            return Variant::FromText(state.Text(ProviderKey::SelfTestResult));
        }
        if (item == PropertyItems::LockoutSeconds)
        {
            return AnswerNumber(Defence::Read().secondsLocked, VT_UI4, state);
        }
        Require(item == PropertyItems::LockoutRecords);
        constexpr DWORD kOwner = 1;
        constexpr DWORD kUser = 2;
        const VARTYPE type = AnswerType(VT_UI4, state);
        const auto record = [type](DWORD entity, DWORD failures, DWORD threshold) {
            return MakeNumberRecord({entity, failures, threshold, 0, 0, LockoutField::TimedFlag}, type);
        };
        const Defence defence = Defence::Read();
        return Variant::FromObject(
            MakeCollection({record(kOwner, 0, PolicyNumber(Policy::DictionaryAttackThresholdOwner)),
                            record(kUser, defence.failures, defence.threshold)}));
    }
};
} // namespace

ComPtr<IMgtPrvUser> MakeUser(SharedSession session)
{
    return MakeCom<CUser>(std::move(session));
}
