#include "standins/installer/SeedMail.h"

#include "standins/common/Certificates.h"
#include "standins/common/Mail.h"
#include "toolkit/Text.h"

namespace
{
MailSettings ReadLine(const std::wstring& name, const std::wstring& line, const Values& thumbprints)
{
    const std::vector<std::wstring> pieces = Split(line, L',');
    size_t next = 0;
    const auto take = [&] { return next < pieces.size() ? std::wstring(Trim(pieces[next++])) : L""; };
    const auto takeCertificate = [&] {
        const std::wstring subject = take();
        return thumbprints.Text(subject, subject);
    };
    return {name, take(), takeCertificate(), takeCertificate(),
            SMIMEFlag::Active | (take() == L"default" ? SMIMEFlag::Default : 0)};
}
} // namespace

void SeedMail(const Scenario& scenario)
{
    const Values& mail = scenario.Section(L"mail");
    if (mail.empty())
    {
        return;
    }

    ProviderStore().Update([&](Values& state) {
        Values thumbprints;
        for (const StoredCertificate& certificate : ListCertificates(state))
        {
            if (certificate.context)
            {
                thumbprints[certificate.Subject()] = certificate.thumbprint;
            }
        }

        state[ProviderKey::MailAddress] = mail.Text(L"address");
        for (const auto& [list, usage] :
             {std::pair{L"assigned", MailUsage::SignAndEncrypt}, {L"published", MailUsage::Publish}})
        {
            for (const std::wstring& subject : mail.List(list))
            {
                SetMailCertificate(state, usage, thumbprints.Text(subject, subject), true);
            }
        }

        std::vector<MailSettings> settings;
        for (const auto& [name, line] : scenario.Section(L"mail-settings"))
        {
            if (!line.empty())
            {
                settings.push_back(ReadLine(name, line, thumbprints));
            }
        }
        WriteMailSettings(state, settings);
    });
}
