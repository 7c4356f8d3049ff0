// The user's S/MIME settings and e-mail certificates.
#include "standins/common/Mail.h"
#include "standins/provider/CertificateObjects.h"
#include "standins/provider/Interfaces.h"

#include <algorithm>

namespace
{
// A thumbprint that is not found counts as not valid, so callers need not look it up first.
bool IsValid(const Values& state, const std::wstring& thumbprint)
{
    const auto certificate = FindCertificate(state, thumbprint);
    return certificate && certificate->State(CertFeature::SecureEmail) == CertState::Valid;
}

// Works out the options number that a settings record shows. The order matters: once the two
// thumbprints are known to be equal, the signing one stands for both. With encrypt "A" and sign
// empty the answer is CertificatesDiffer; with both empty it is NoCertificate; with both "A" and
// no such certificate it is CertificateMissing.
LONG Judge(const Values& state, const MailSettings& settings)
{
    if (settings.encrypt != settings.sign)
    {
        return SMIMEState::CertificatesDiffer;
    }
    if (!FindCertificate(state, settings.sign))
    {
        return settings.sign.empty() ? SMIMEState::NoCertificate : SMIMEState::CertificateMissing;
    }
    return IsValid(state, settings.sign) ? SMIMEState::Ready : SMIMEState::CheckCertificate;
}

// A working copy of one record. Nothing that is written to it lasts unless its collection is saved. Its numbers come
// in the provider's type, and only that type is taken back.
class CSettingsRecord : public DualStandIn<IMgtPrvRecord>
{
public:
    // The options are Judge's verdict at the time the collection was made. They are not worked out
    // again when a thumbprint in the record changes.
    CSettingsRecord(MailSettings settings, LONG options, VARTYPE numberType)
        : m_settings(std::move(settings)), m_options(options), m_numberType(numberType)
    {
    }

    [[nodiscard]] const MailSettings& Settings() const { return m_settings; }

    STDMETHODIMP GetCount(LONG* count) noexcept override
    {
        return Journaled(L"MailSettings.GetCount", [&] { *count = kSMIMEFieldCount; });
    }

    STDMETHODIMP GetValue(LONG index, LONG, VARIANT* value) noexcept override
    {
        return Journaled(Format(L"MailSettings.GetValue %d", index), [&] {
            // Null means that the field is not a number. TextAt then either finds the text or
            // throws DISP_E_BADINDEX, so an unknown index needs no check here.
            const LONG* number = NumberAt(index);
            *value = (number ? InNumberType(*number) : Variant::FromText(TextAt(index))).Detach();
        });
    }

    STDMETHODIMP SetValue(LONG index, VARIANT value, LONG) noexcept override
    {
        return Journaled(Format(L"MailSettings.SetValue %d", index), [&] {
            LONG* number = NumberAt(index);
            // The type has to match exactly and nothing is converted: where the provider answers
            // in VT_UI4, a VT_I4 is refused. This also has to come before bstrVal is read, as that
            // member of the union only has a meaning for VT_BSTR.
            Require(value.vt == (number ? m_numberType : VARTYPE{VT_BSTR}), DISP_E_TYPEMISMATCH);
            if (number)
            {
                Variant taken;
                // The caller still owns the value that was passed in, so the Variant, which cleans
                // up after itself, gets a copy.
                ThrowIfFailed(VariantCopy(taken.Put(), &value));
                const std::optional<DWORD> bits = taken.AsInteger();
                Require(bits.has_value(), DISP_E_TYPEMISMATCH);
                *number = static_cast<LONG>(*bits);
            }
            else
            {
                TextAt(index) = ViewOf(value.bstrVal);
            }
        });
    }

    STDMETHODIMP Slot8() noexcept override { return E_NOTIMPL; }

private:
    // Flags keep their bits, also the highest one in an unsigned type.
    [[nodiscard]] Variant InNumberType(LONG number) const
    {
        // The cast to DWORD keeps the bit pattern: a LONG of -2147483648 becomes 0x80000000, which
        // an unsigned type shows as 2147483648. SetValue casts the other way, so the flags survive
        // a round trip.
        std::optional<Variant> typed = Variant::FromInteger(static_cast<DWORD>(number), m_numberType);
        Require(typed.has_value(), DISP_E_OVERFLOW);
        return std::move(*typed);
    }

    // Points into the record itself, so that GetValue and SetValue share one mapping from index to
    // field. Null sends both of them on to TextAt.
    [[nodiscard]] LONG* NumberAt(LONG index)
    {
        const auto field = static_cast<SMIMEField>(index);
        return field == SMIMEField::Flags ? &m_settings.flags : field == SMIMEField::Options ? &m_options : nullptr;
    }

    // The counterpart of NumberAt for the text fields. It returns a reference because SetValue
    // assigns through it, and it throws for any index that neither of the two knows.
    [[nodiscard]] std::wstring& TextAt(LONG index)
    {
        switch (static_cast<SMIMEField>(index))
        {
        case SMIMEField::EmailAddress:
            return m_settings.address;
        case SMIMEField::SettingsName:
            return m_settings.name;
        case SMIMEField::EncryptThumbprint:
            return m_settings.encrypt;
        case SMIMEField::SignThumbprint:
            return m_settings.sign;
        default:
            throw HResultError(DISP_E_BADINDEX);
        }
    }

    MailSettings m_settings;
    // Not part of MailSettings. A caller can set it and read it back, but ToSave takes only the
    // settings, so it is never stored.
    LONG m_options;
    // Fixed when the collection is made, so all records of one collection speak the same type even
    // if the provider's setting changes meanwhile.
    VARTYPE m_numberType;
};

// A snapshot of the settings for the caller to edit. Its records are filled from the state once,
// are changed or added to in memory, and go back only when CSecureMail::SaveSettings asks for
// ToSave.
class CSettingsCollection : public DualStandIn<IMgtPrvCollection>
{
public:
    explicit CSettingsCollection(const Values& state) : m_numberType(AnswerType(VT_I4, state))
    {
        for (const MailSettings& settings : ReadMailSettings(state))
        {
            m_records.push_back(MakeCom<CSettingsRecord>(settings, Judge(state, settings), m_numberType));
        }
    }

    // A record that has been emptied is gone. Any other needs a name.
    [[nodiscard]] std::vector<MailSettings> ToSave() const
    {
        // Any record without a name makes the whole call throw, so a save takes all the remaining
        // records or none.
        std::vector<MailSettings> kept;
        for (const auto& record : m_records)
        {
            // Compared with a fresh MailSettings, so a record that was added and never filled in
            // is dropped like an emptied one. One that has only an address is not empty, and is
            // refused for its missing name.
            if (record->Settings() != MailSettings())
            {
                Require(!record->Settings().name.empty());
                kept.push_back(record->Settings());
            }
        }
        return kept;
    }

    STDMETHODIMP GetEnumerator(IUnknown** enumerator) noexcept override
    {
        return Journaled(L"MailSettings.GetEnumerator", [&] {
            *enumerator = MakeEnumerator({m_records.begin(), m_records.end()}).Detach();
        });
    }

    STDMETHODIMP AddRecord(LONG valueCount, IMgtPrvRecord** record) noexcept override
    {
        return Journaled(L"MailSettings.AddRecord", [&] {
            // The caller has to expect as many fields as GetCount reports.
            Require(valueCount == kSMIMEFieldCount);
            // The collection keeps a reference of its own and the caller gets another to the same
            // record. What the caller fills in afterwards is therefore what ToSave finds.
            m_records.push_back(MakeCom<CSettingsRecord>(MailSettings(), 0, m_numberType));
            *record = ComPtr<IMgtPrvRecord>(m_records.back()).Detach();
        });
    }

    STDMETHODIMP Slot8() noexcept override { return E_NOTIMPL; }

private:
    VARTYPE m_numberType;
    std::vector<ComPtr<CSettingsRecord>> m_records;
};

// Callers may name a certificate by its thumbprint or pass the certificate object. Text is taken
// as it is, without a check that such a certificate exists; AssignCertificate makes that check
// itself.
std::wstring ThumbprintIn(const VARIANT& certificate)
{
    Require(certificate.vt == VT_BSTR || certificate.vt == VT_DISPATCH, DISP_E_TYPEMISMATCH);
    return certificate.vt == VT_BSTR ? std::wstring(ViewOf(certificate.bstrVal))
                                     : CertificateOf(certificate.pdispVal).thumbprint;
}

// Looks only at the certificates assigned for signing and encrypting. A published one that is gone
// is not reported.
std::vector<std::wstring> MissingThumbprints(const Values& state)
{
    std::vector<std::wstring> missing;
    std::ranges::copy_if(MailCertificates(state, MailUsage::SignAndEncrypt), std::back_inserter(missing),
                         [&](const std::wstring& thumbprint) { return !FindCertificate(state, thumbprint); });
    return missing;
}

ComPtr<IDispatch> ListFor(const Values& state, LONG id)
{
    if (id == MailProperty::MissingThumbprints)
    {
        return MakeStringCollection(MissingThumbprints(state));
    }
    Require(id == MailProperty::AvailableCertificates || id == MailProperty::AssignedCertificates ||
            id == MailProperty::PublishedCertificates);
    // Published certificates are a set of their own, apart from those for signing and encrypting,
    // so the id decides which of the two is read.
    const std::set<std::wstring> assigned = MailCertificates(
        state, id == MailProperty::PublishedCertificates ? MailUsage::Publish : MailUsage::SignAndEncrypt);

    // Goes through the certificates that exist and keeps the assigned ones. An assigned thumbprint
    // without a certificate therefore drops out of the list, which is why GetProperty has to
    // signal it separately.
    if (id != MailProperty::AvailableCertificates)
    {
        return MakeCertificateCollection(
            ListCertificates(state, [&](const std::wstring& thumbprint) { return assigned.contains(thumbprint); }),
            state);
    }
    std::vector<StoredCertificate> certificates = ListCertificates(state);
    // On offer are certificates with a key kept by the TPM and the purpose of secure e-mail. Their
    // state is not tested here.
    std::erase_if(certificates, [&](const StoredCertificate& certificate) {
        return certificate.keeper != KeyKeeper::Tpm || !certificate.HasPurpose(KeyPurposeOid::SecureEmail);
    });
    return MakeCertificateCollection(certificates, state);
}

class CSecureMail : public ProviderObject<IMgtPrvSecureMail>
{
public:
    using ProviderObject::ProviderObject;

    STDMETHODIMP CreateCertificate(BSTR password, BSTR address, LONG flags, VARIANT*,
                                   IDispatch** certificate) noexcept override
    {
        return Journaled(Format(L"Mail.CreateCertificate 0x%X", flags), [&] {
            Require(Contains(ViewOf(address), L"@"));
            // The policy counts in years and the request in days. A policy that cannot be read
            // throws before anything is created.
            const auto years = static_cast<int>(PolicyNumber(Policy::EmailSelfSignedCertificateValidityYearsValue));
            const CertificateRequest request{.subject = std::wstring(ViewOf(address)),
                                             .address = std::wstring(ViewOf(address)),
                                             .purposes = {KeyPurposeOid::SecureEmail},
                                             .lastDay = years * CertificateRequest::kDaysPerYear};
            const StoredCertificate created = CreateUserCertificate(*m_session, ViewOf(password), flags, request);
            *certificate = MakeCertificate(created, m_session->Read()).Detach();
        });
    }

    STDMETHODIMP AssignCertificate(VARIANT certificate, LONG usage, LONG) noexcept override
    {
        return Journaled(Format(L"Mail.AssignCertificate %d", usage), [&] {
            Require(usage == MailUsage::SignAndEncrypt || usage == MailUsage::Publish);
            // The policy is read only for publishing, and only a value of exactly 1 forbids it.
            Require(usage != MailUsage::Publish || PolicyNumber(Policy::PublishToGalDisabled) != 1, E_ACCESSDENIED);
            // The checks run inside the change. If one throws, Session::Change records nothing,
            // and the transaction stays open as it was.
            m_session->Change([&](Values& state) {
                const auto found = FindCertificate(state, ThumbprintIn(certificate));
                Require(found.has_value(), CRYPT_E_NOT_FOUND);
                Require(found->HasPurpose(KeyPurposeOid::SecureEmail), CERT_E_WRONG_USAGE);
                // Without a container there is no private key, and the certificate could neither
                // sign nor decrypt.
                Require(!found->container.empty(), NTE_NO_KEY);
                // Stores the thumbprint as the certificate has it, not as the caller wrote it.
                SetMailCertificate(state, usage, found->thumbprint, true);
            });
        });
    }

    // The certificate and its key stay, or old messages could no longer be read.
    STDMETHODIMP ReleaseCertificate(VARIANT certificate, LONG flags) noexcept override
    {
        return Journaled(L"Mail.ReleaseCertificate", [&] {
            Require(flags == MailReleaseFlag::Unassign);
            m_session->Change([&](Values& state) {
                // Both usages are cleared, whichever the certificate had. It is not looked up, so
                // an assignment can also be released when its certificate no longer exists.
                for (const LONG usage : {MailUsage::SignAndEncrypt, MailUsage::Publish})
                {
                    SetMailCertificate(state, usage, ThumbprintIn(certificate), false);
                }
            });
        });
    }

    STDMETHODIMP GetProperty(LONG id, VARIANT* value) noexcept override
    {
        return Journaled(Format(L"Mail.GetProperty 0x%X", id), [&] {
            // The list and the test for missing certificates work on the same copy, so they cannot
            // contradict each other.
            const Values state = m_session->Read();
            *value = Variant::FromObject(ListFor(state, id)).Detach();
            // S_FALSE still comes with a filled value. With two certificates assigned and one of
            // them gone, the caller gets a collection of one and S_FALSE, and can then ask for
            // MissingThumbprints.
            return id == MailProperty::AssignedCertificates && !MissingThumbprints(state).empty() ? S_FALSE : S_OK;
        });
    }

    STDMETHODIMP GetValue(LONG kind, LONG, VARIANT* value) noexcept override
    {
        return Journaled(Format(L"Mail.GetValue %d", kind), [&] {
            Require(kind == MailValue::Settings || kind == MailValue::UserAddress);
            const Values state = m_session->Read();
            *value = (kind == MailValue::Settings ? Variant::FromObject(MakeCom<CSettingsCollection>(state))
                                                  : Variant::FromText(state.Text(ProviderKey::MailAddress)))
                         .Detach();
        });
    }

    STDMETHODIMP SaveSettings(LONG, IDispatch* settings, LONG) noexcept override
    {
        return Journaled(L"Mail.SaveSettings", [&] {
            // The collection has to be one that GetValue handed out, as ToSave is not on the
            // interface. The cast gives null for a foreign object and for a null pointer, and both
            // are refused.
            const auto* collection = dynamic_cast<const CSettingsCollection*>(settings);
            Require(collection != nullptr);
            // Needs an open transaction. A record that ToSave refuses leaves the session's changes
            // as they were.
            m_session->Change([&](Values& state) { WriteMailSettings(state, collection->ToSave()); });
        });
    }
};
} // namespace

ComPtr<IMgtPrvSecureMail> MakeSecureMail(SharedSession session)
{
    return MakeCom<CSecureMail>(std::move(session));
}

DWORD WorkOutEmailState(const Session& session)
{
    if (!session.HasComponent(L"email"))
    {
        return FeatureState::NotInstalled;
    }
    const Values state = session.Read();
    const std::set<std::wstring> assigned = MailCertificates(state, MailUsage::SignAndEncrypt);
    // Has to come before all_of, which is true for an empty set and would report a user without
    // certificates like one whose certificates are all valid.
    if (assigned.empty())
    {
        return FeatureState::NotConfigured;
    }
    // For e-mail the provider uses its last two states the other way round: the higher one asks for attention.
    const auto isValid = [&](const std::wstring& thumbprint) { return IsValid(state, thumbprint); };
    // One bad certificate is enough: with two assigned and one of them missing or not valid, the
    // answer is Configured.
    return std::ranges::all_of(assigned, isValid) ? FeatureState::NeedsUpdate : FeatureState::Configured;
}
