#include "platform/data/SecureEmailConfigInfo.h"

#include <tuple>

std::wstring CSecureEmailConfigInfo::GetEmailAddress() const
{
    // What cannot be read stays empty, and the next source is asked.
    std::wstring found;
    if (m_item)
    {
        std::ignore = m_item->GetEmailAddress(found);
    }
    if (found.empty() && m_current)
    {
        std::ignore = ResultOf([&] { found = m_current.Name(CertName::SubjectEmail); });
    }
    return found.empty() ? address : found;
}

SMIMEThumbprints CSecureEmailConfigInfo::GetSettingsThumbprints() const
{
    return m_item ? SMIMEThumbprints::Of(*m_item) : SMIMEThumbprints();
}
