/*
 * Keeps the mail settings and certificate assignments as flat entries in the provider's state.
 * Settings are stored field by field under an index counted from 0, while each assigned
 * certificate has an entry of its own under its usage.
 */
#include "standins/common/Mail.h"

#include "toolkit/Text.h"

namespace
{
constexpr const wchar_t* kSettings = L"mail.settings.";

std::wstring FieldKey(size_t index, const wchar_t* field)
{
    return Format(L"%s%d.%s", kSettings, index, field);
}

std::wstring UsagePrefix(LONG usage)
{
    // The closing dot keeps usage 1 from also matching the entries of usage 10.
    return Format(L"key.mail-certificate.%d.", usage);
}
} // namespace

std::vector<MailSettings> ReadMailSettings(const Values& state)
{
    std::vector<MailSettings> settings;
    // The index is the number of settings read so far, so it moves on by itself with each
    // push_back.
    const auto key = [&](const wchar_t* field) { return FieldKey(settings.size(), field); };
    // Reading ends at the first index without a name, so the indexes must have no gaps.
    while (state.contains(key(L"name")))
    {
        settings.push_back({state.Text(key(L"name")), state.Text(key(L"address")), state.Text(key(L"encrypt")),
                            state.Text(key(L"sign")), static_cast<LONG>(state.Number(key(L"flags")))});
    }
    return settings;
}

void WriteMailSettings(Values& state, const std::vector<MailSettings>& settings)
{
    // Without this, writing two settings over three would leave the old third to be read back.
    std::erase_if(state, [](const auto& entry) { return entry.first.starts_with(kSettings); });
    for (size_t index = 0; index < settings.size(); ++index)
    {
        state[FieldKey(index, L"name")] = settings[index].name;
        state[FieldKey(index, L"address")] = settings[index].address;
        state[FieldKey(index, L"encrypt")] = settings[index].encrypt;
        state[FieldKey(index, L"sign")] = settings[index].sign;
        state.SetNumber(FieldKey(index, L"flags"), settings[index].flags);
    }
}

std::set<std::wstring> MailCertificates(const Values& state, LONG usage)
{
    const std::wstring prefix = UsagePrefix(usage);
    std::set<std::wstring> thumbprints;
    for (const auto& [name, value] : state)
    {
        if (name.starts_with(prefix))
        {
            thumbprints.insert(value);
        }
    }
    return thumbprints;
}

void SetMailCertificate(Values& state, LONG usage, const std::wstring& thumbprint, bool assigned)
{
    state.erase(UsagePrefix(usage) + thumbprint);
    if (assigned)
    {
        state[UsagePrefix(usage) + thumbprint] = thumbprint;
    }
}
