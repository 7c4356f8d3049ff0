// Which certificate the encrypted folder and the secure drives will use.
#include "platform/data/Data.h"
#include "platform/provider/CertificateValidity.h"

namespace
{
// Of the certificates offered to it, the first that lasts longest.
class LongestLasting
{
public:
    // False, and the certificate is passed over, when its date cannot be read.
    bool Offer(const Certificate& certificate)
    {
        return SUCCEEDED(ResultOf([&] {
            if (const DATE end = certificate.ValidTo(); !m_best || end > m_end)
            {
                m_best = certificate;
                m_end = end;
            }
        }));
    }

    [[nodiscard]] const Certificate& Best() const { return m_best; }

private:
    Certificate m_best;
    DATE m_end = 0;
};

void Store(HRESULT* outHr, HRESULT result)
{
    if (outHr)
    {
        *outHr = result;
    }
}
} // namespace

bool CData::GetCertificates(LONG category, CertificateCollection& collection, HRESULT* outHr, bool report)
{
    ComPtr<IDispatch> object;
    const bool listed = !IsProviderMode() || CMgtPrvWrapper::GetCertificates(category, object, outHr, report);
    collection = CertificateCollection(object);
    return listed;
}

bool CData::CreateEFSCertificate(bool& created, bool longKey)
{
    created = false;
    if (!IsProviderMode())
    {
        return true;
    }
    ComPtr<IDispatch> object;
    if (!CreateCertificate(Bstr(GetUserPassword()).Get(), longKey ? CertKeyFlags::Long : 0, object, nullptr, true))
    {
        return false;
    }
    m_efsCertificate = Certificate(object);
    created = static_cast<bool>(object);
    return true;
}

bool CData::SetEFSCertificateUsage(LONG usage, bool report, HRESULT* outHr, bool none)
{
    return !IsProviderMode() || SetCertificateUsage(none ? nullptr : m_efsCertificate.Get(), usage, report, outHr);
}

Certificate CData::GetCurrentEFSCertificate(HRESULT* outHr)
{
    Certificate current;
    // A list that cannot be read is empty here.
    const HRESULT result = ResultOf([&] { current = ReadCurrentEFSCertificate(); });
    if (outHr)
    {
        *outHr = result;
    }
    return current;
}

Certificate CData::ReadCurrentEFSCertificate()
{
    CertificateCollection list;
    if (HRESULT result = S_OK; !GetCertificates(CertCategory::CurrentEfs, list, &result, false))
    {
        // A provider may answer so for a user who has none.
        ThrowIfFailed(result == kNoCertificatesYet ? S_OK : result);
        return {};
    }
    return list && list.Count() == 1 ? list.Item(1) : Certificate();
}

bool CData::CheckEFSCertificateExpiry(const Certificate& certificate, CertificateCheck* outCheck)
{
    CertificateCheck check;
    Variant policy;
    if (IsProviderMode() &&
        CMgtPrvWrapper::GetPolicy(Policy::EFSCertificateExpirationWarningOccurrence, policy, nullptr, false))
    {
        // A certificate that is missing or cannot be read is not usable, and that is all there is to say.
        std::ignore = ResultOf([&] {
            check =
                CheckCertificate(certificate ? certificate : GetCurrentEFSCertificate(), policy.AsNumber().value_or(0));
        });
    }
    if (outCheck)
    {
        *outCheck = check;
    }
    return check.usable;
}

CertificateCheck CData::CheckCertificate(const Certificate& certificate, DWORD warningDays)
{
    const CertificateDates dates = DatesOf(certificate);
    const DATE now = LocalNow();
    if (!IsWithinValidity(dates, now))
    {
        return {.notValid = true};
    }
    if (const LONG days = DaysBetween(now, dates.to); warningDays != 0 && static_cast<DWORD>(days) <= warningDays)
    {
        return {.daysLeft = days};
    }
    Variant hasKey;
    return {.usable =
                GetCertificateProperty(certificate.Get(), CertProperty::KeyAvailable, hasKey, {}, CertFeature::Any) &&
                hasKey.IsTrue()};
}

bool CData::GetEFSState(HRESULT* outHr)
{
    const std::wstring current = GetCurrentEFSCertificate(outHr).ThumbprintOrEmpty();
    return !current.empty() && current != m_efsCertificate.ThumbprintOrEmpty();
}

bool CData::IsCurrentEFSCertificateDue(HRESULT* outHr)
{
    const Certificate current = GetCurrentEFSCertificate(outHr);
    CertificateCheck check;
    return current && !CheckEFSCertificateExpiry(current, &check) && !check.CanServe();
}

void CData::FindEFSCertificate()
{
    m_currentEfsReadResult = S_OK;
    if (IsEFSSelected() || IsFeatureSelected(WizardFeature::SecureDrive))
    {
        Certificate current;
        m_currentEfsReadResult = ResultOf([&] { current = ReadCurrentEFSCertificate(); });
        if (current)
        {
            m_efsCertificate = current;
        }
    }
    m_useExistingEfsCertificate = static_cast<bool>(m_efsCertificate);
    m_createEfsCertificate = !m_efsCertificate;
    m_longKey = m_longKey && m_useExistingEfsCertificate;
}

bool CData::IsEFSCapableCertificate(const Certificate& certificate, HRESULT* outHr)
{
    bool capable = false;
    Store(outHr, ResultOf([&] { capable = certificate.HasPurpose(KeyPurposeOid::Efs); }));
    return capable;
}

Certificate CData::GetEFSCertificates(HRESULT* outHr)
{
    CertificateCollection list;
    HRESULT result = S_OK;
    if (!GetCertificates(CertCategory::All, list, &result, true) || !list)
    {
        Store(outHr, result == kNoCertificatesYet ? S_OK : result);
        return {};
    }

    LongestLasting proposal;
    result = ResultOf([&] {
        for (const Certificate& certificate : list.All())
        {
            if (IsEFSCapableCertificate(certificate))
            {
                proposal.Offer(certificate);
            }
        }
    });
    Store(outHr, result);
    return proposal.Best();
}

// One that is about to expire gives way when a new one has been asked for.
bool CData::CanServeForEFS(const Certificate& certificate)
{
    CertificateCheck check;
    m_useExistingEfsCertificate = CheckEFSCertificateExpiry(certificate, &check);
    return check.CanServe();
}

// The best certificate to use in place of the chosen one; none when that is itself among those that are fit for EFS.
// Another that cannot be read is passed over; the chosen one, and one that might be it, raise what fails: not knowing
// whether the chosen one is fit is no reason to take another.
Certificate CData::FindEFSSubstitute(const CertificateCollection& list)
{
    std::wstring chosen;
    if (m_efsCertificate)
    {
        chosen = m_efsCertificate.Thumbprint();
    }
    LongestLasting substitute;
    for (const Certificate& certificate : list.All())
    {
        if (!chosen.empty() && certificate.Thumbprint() == chosen)
        {
            if (certificate.HasPurpose(KeyPurposeOid::Efs))
            {
                return {};
            }
            continue;
        }
        if (IsEFSCapableCertificate(certificate))
        {
            m_useExistingEfsCertificate = substitute.Offer(certificate);
        }
    }
    return substitute.Best();
}

bool CData::ApplyEFSCertificate(HRESULT* outHr)
{
    Store(outHr, m_currentEfsReadResult);
    if (FAILED(m_currentEfsReadResult))
    {
        return false;
    }
    CertificateCollection list;
    HRESULT result = S_OK;
    if (!GetCertificates(CertCategory::All, list, &result, false))
    {
        // A user who has no certificates yet needs a new one; a list that cannot be read is no reason to make one.
        Store(outHr, result == kNoCertificatesYet ? S_OK : result);
        return false;
    }

    Certificate substitute;
    if (result = ResultOf([&] { substitute = list ? FindEFSSubstitute(list) : Certificate(); }); FAILED(result))
    {
        Store(outHr, result);
        return false;
    }
    if (substitute && CanServeForEFS(substitute))
    {
        m_efsCertificate = substitute;
        return true;
    }
    m_createEfsCertificate = m_createEfsCertificate || !m_efsCertificate;
    return m_efsCertificate && CanServeForEFS(m_efsCertificate);
}
