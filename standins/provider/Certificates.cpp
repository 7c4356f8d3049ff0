// The user's certificates, and the one among them that is for EFS.
#include "standins/provider/CertificateObjects.h"
#include "standins/provider/Interfaces.h"

#include <lmcons.h>

namespace
{
std::vector<StoredCertificate> KeptBy(const Values& state, KeyKeeper keeper)
{
    std::vector<StoredCertificate> certificates = ListCertificates(state);
    std::erase_if(certificates, [&](const StoredCertificate& certificate) { return certificate.keeper != keeper; });
    return certificates;
}

// The certificate of an object as it is now, which may have changed since the object was handed out.
StoredCertificate LookUp(const Values& state, IDispatch* object)
{
    const auto certificate = FindCertificate(state, CertificateOf(object).thumbprint);
    Require(certificate.has_value(), CRYPT_E_NOT_FOUND);
    return *certificate;
}

std::wstring UserName()
{
    wchar_t name[UNLEN + 1]{};
    DWORD length = std::size(name);
    ThrowLastErrorIf(!GetUserNameW(name, &length));
    return name;
}

class CCertStore : public ProviderObject<IMgtPrvCertStore>
{
public:
    using ProviderObject::ProviderObject;

    STDMETHODIMP CreateCertificate(BSTR password, LONG keyFlags, IDispatch** certificate) noexcept override
    {
        return Journaled(Format(L"CertStore.CreateCertificate %d", keyFlags), [&] {
            const auto years = static_cast<int>(PolicyNumber(Policy::EFSSelfSignedCertificateValidityYears));
            const CertificateRequest request{.subject = UserName(),
                                             .purposes = {KeyPurposeOid::Efs},
                                             .lastDay = years * CertificateRequest::kDaysPerYear};
            const StoredCertificate created = CreateUserCertificate(*m_session, ViewOf(password), keyFlags, request);
            *certificate = MakeCertificate(created, m_session->Read()).Detach();
        });
    }

    STDMETHODIMP SetCertificateUsage(IDispatch* object, LONG usage) noexcept override
    {
        return Journaled(Format(L"CertStore.SetCertificateUsage %d", usage), [&] {
            Require(usage == CertUsage::Current || usage == CertUsage::FileEncryption);
            m_session->Change([&](Values& state) {
                state.erase(ProviderKey::CertificateFor(usage));
                if (object)
                {
                    const StoredCertificate certificate = LookUp(state, object);
                    Require(certificate.HasPurpose(KeyPurposeOid::Efs), CERT_E_WRONG_USAGE);
                    Require(certificate.keeper == KeyKeeper::Tpm && !certificate.container.empty(), NTE_NO_KEY);
                    state[ProviderKey::CertificateFor(usage)] = certificate.thumbprint;
                }
            });
        });
    }

    STDMETHODIMP GetCertificates(LONG category, IDispatch** collection) noexcept override
    {
        return Journaled(Format(L"CertStore.GetCertificates 0x%X", category), [&] {
            Require(category == CertCategory::All || category == CertCategory::CurrentEfs);
            const Values state = m_session->Read();
            std::vector<StoredCertificate> certificates;
            if (category == CertCategory::All)
            {
                certificates = KeptBy(state, KeyKeeper::Tpm);
            }
            else if (const auto current = CertificateFor(state, CertUsage::Current))
            {
                certificates = {*current};
            }
            *collection = MakeCertificateCollection(certificates, state).Detach();
        });
    }

    STDMETHODIMP Slot10(Opaque, Opaque, Opaque) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot11(Opaque, Opaque) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot12() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot13() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot14() noexcept override { return E_NOTIMPL; }
};

class CCertOps : public ProviderObject<IMgtPrvCertOps>
{
public:
    using ProviderObject::ProviderObject;

    STDMETHODIMP GetCertificatesFor(LONG purpose, BSTR, LONG, IDispatch** certificates) noexcept override
    {
        return Journaled(Format(L"CertOps.GetCertificatesFor %d", purpose), [&] {
            Require(purpose >= CertPurpose::Tpm && purpose <= CertPurpose::OtherProviders);
            const auto keeper = purpose == CertPurpose::TokenAll ? KeyKeeper::Token : static_cast<KeyKeeper>(purpose);
            const Values state = m_session->Read();
            *certificates = MakeCertificateCollection(KeptBy(state, keeper), state).Detach();
        });
    }

    STDMETHODIMP GetCertificateProperty(IDispatch* object, LONG id, BSTR, LONG feature,
                                        VARIANT* value) noexcept override
    {
        return Journaled(Format(L"CertOps.GetCertificateProperty %d", id),
                         [&] { *value = WorkOut(CertificateOf(object), id, feature).Detach(); });
    }

    STDMETHODIMP ProtectPrivateKey(IDispatch* object, LONG flags, BSTR, LONG, VARIANT_BOOL* done) noexcept override
    {
        return Journaled(Format(L"CertOps.ProtectPrivateKey %d", flags), [&] {
            Require(m_session->HasKey(), NTE_NO_KEY);
            m_session->Change([&](Values& state) {
                StoredCertificate certificate = LookUpForChange(state, object, flags);
                Require(CanBeProtected(certificate), NTE_BAD_KEY_STATE);
                certificate.keeper = KeyKeeper::Tpm;
                StoreCertificate(state, certificate);
            });
            *done = VARIANT_TRUE;
        });
    }

    STDMETHODIMP DeleteCertificate(IDispatch* object, LONG flags, BSTR, LONG, VARIANT_BOOL* done) noexcept override
    {
        return Journaled(Format(L"CertOps.DeleteCertificate %d", flags), [&] {
            m_session->Change(
                [&](Values& state) { RemoveCertificate(state, LookUpForChange(state, object, flags).thumbprint); });
            *done = VARIANT_TRUE;
        });
    }

private:
    [[nodiscard]] static bool CanBeProtected(const StoredCertificate& certificate)
    {
        return certificate.keeper == KeyKeeper::OtherProvider && !certificate.container.empty();
    }

    [[nodiscard]] static StoredCertificate LookUpForChange(const Values& state, IDispatch* object, LONG flags)
    {
        StoredCertificate certificate = LookUp(state, object);
        Require(flags == CertOperationFlags::EvenIfUsed || !IsCertificateUsed(state, certificate.thumbprint),
                HRESULT_FROM_WIN32(ERROR_BUSY));
        return certificate;
    }

    [[nodiscard]] Variant WorkOut(const StoredCertificate& certificate, LONG id, LONG feature) const
    {
        switch (id)
        {
        case CertProperty::CanBeProtected:
            return Variant::FromBool(CanBeProtected(certificate));
        case CertProperty::TpmProtected:
            return Variant::FromBool(certificate.keeper != KeyKeeper::OtherProvider);
        case CertProperty::Unused:
            return Variant::FromBool(!IsCertificateUsed(m_session->Read(), certificate.thumbprint));
        case CertProperty::Migratable:
            return Variant::FromBool(certificate.keeper == KeyKeeper::Tpm);
        case CertProperty::KeyAvailable:
            return Variant::FromBool(!certificate.container.empty());
        case CertProperty::State:
            return AnswerNumber(certificate.State(feature), VT_I4, m_session->Read());
        default:
            throw HResultError(E_INVALIDARG);
        }
    }
};
} // namespace

ComPtr<IMgtPrvCertStore> MakeCertStore(SharedSession session)
{
    return MakeCom<CCertStore>(std::move(session));
}

ComPtr<IMgtPrvCertOps> MakeCertOps(SharedSession session)
{
    return MakeCom<CCertOps>(std::move(session));
}

DWORD WorkOutEfsState(const Session& session)
{
    if (!session.HasComponent(L"efs"))
    {
        return FeatureState::NotInstalled;
    }
    const auto certificate = CertificateFor(session.Read(), CertUsage::FileEncryption);
    if (!certificate)
    {
        return FeatureState::NotConfigured;
    }
    return certificate->State(CertFeature::Efs) == CertState::Valid ? FeatureState::Configured
                                                                    : FeatureState::NeedsUpdate;
}
