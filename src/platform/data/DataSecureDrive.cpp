// The way into the secure drive's pages, and the drives that the user has.
#include "platform/data/Data.h"

#include "base/RegistryKey.h"
#include "com/SecureDrive.h"

#include <algorithm>
#include <tuple>

// The component is started only for a run that has a place for its pages.
void CData::AddPSDPages(RunFacts& facts)
{
    // A trial count: with 1, PlanRun puts one secure drive page into a run that has room for them,
    // while 0 would leave nothing to find. A refused plan holds Finish alone and so ends with 0.
    facts.secureDrivePages = 1;
    const bool hasPlace = std::ranges::any_of(PlanRun(facts).pages, IsSecureDrivePage);
    facts.secureDrivePages = hasPlace ? m_secureDrive.GetPageCount() : 0;
}

void CData::EnterSecureDrivePages(PageSwitch& pages)
{
    using enum WizardFeature;
    if (IsFeatureSelected(SecureDrive))
    {
        // Without the confirmation page, none of these would be carried out.
        const bool hasOtherWork = m_selected.HasAny({EncryptedFolder, EnhancedAuth, OwnCertificate}) ||
                                  (IsFeatureSelected(SecureEmail) && IsSecureEmailInstalled());
        // Secure e-mail counts as other work while its component is installed; chosen without it,
        // it leaves hasOtherWork as the other features make it.
        m_secureDrive.EnablePSDPages(pages, false, hasOtherWork);
    }
}

void CData::EnterSecureDrivePagesAfterProof(PageSwitch& pages)
{
    // A selected own certificate holds the pages back here, except in a run that creates a drive.
    if (IsCreatePSDRun() || (IsCertOwnItemShown() && !IsFeatureSelected(WizardFeature::OwnCertificate)))
    {
        EnterSecureDrivePages(pages);
    }
}

void CData::ReturnToSecureDrivePages(PageSwitch& pages)
{
    if (IsFeatureSelected(WizardFeature::SecureDrive))
    {
        m_secureDrive.EnablePSDPages(pages, true);
    }
}

bool CData::HasPSDComponentFailed() const
{
    // The selection is tested first, so an error of the component counts for nothing when the user
    // has not chosen the drive.
    return IsFeatureSelected(WizardFeature::SecureDrive) && m_secureDrive.HasError();
}

bool CData::CanHavePSDs() const
{
    return IsProviderMode() && CachedProperty(PlatformProperty::SecureDriveState) > FeatureState::NotInstalled;
}

bool CData::HasPSDs()
{
    // CanHavePSDs goes by the cached state and does not fill it, so the state has to be read
    // before the call below.
    const bool isStateKnown = CachedProperty(PlatformProperty::SecureDriveState) != FeatureState::NotRead ||
                              ReadProperties({PlatformProperty::SecureDriveState});
    // A failed listing leaves the earlier names standing, so the answer can rest on an older
    // reading; a successful but empty list replaces them.
    if (std::vector<std::wstring> names; isStateKnown && CanHavePSDs() && GetPSDList(names))
    {
        m_secureDriveNames = std::move(names);
    }
    return !m_secureDriveNames.empty();
}

bool CData::GetPSDNames(std::vector<std::wstring>& names)
{
    // Starts from the names that HasPSDs stored and does not list the drives anew.
    names.clear();
    // One that does not say may follow the certificate: handing it the secret is harmless, and a failure is told.
    std::ranges::copy_if(m_secureDriveNames, std::back_inserter(names), [this](const std::wstring& name) {
        LONG flags = 0;
        return !GetPSDItemFlags(name, L"", flags, nullptr, false) || (flags & DriveFlag::FollowsCertificate);
    });
    return !names.empty();
}

std::optional<std::vector<std::wstring>> CData::ReadPSDNames()
{
    std::vector<std::wstring> names;
    // No value means no answer, whether drives are impossible or the listing failed; an empty list
    // means that there are none. The stored names stay as they are.
    return CanHavePSDs() && GetPSDList(names, false) ? std::optional(std::move(names)) : std::nullopt;
}

bool CData::GetPSDItemFlags(const std::wstring& item, const std::wstring& text, LONG& flags, HRESULT* outHr,
                            bool report)
{
    // Where there can be no drives, this succeeds without touching flags or outHr, so the caller
    // must set flags beforehand, as GetPSDNames does with 0.
    return !CanHavePSDs() || CMgtPrvWrapper::GetPSDItemFlags(Bstr(item).Get(), Bstr(text).Get(), flags, outHr, report);
}

bool CData::GetPSDItemProperty(const std::wstring& item, LONG id, Variant& value)
{
    return !CanHavePSDs() || CMgtPrvWrapper::GetPSDItemProperty(Bstr(item).Get(), id, value, nullptr, true);
}

std::wstring CData::DescribePSD(const std::wstring& item)
{
    // Asks the wrapper directly, since GetPSDItemProperty above would count a run without drives
    // as a success and report a failure.
    const auto text = [&](LONG id) {
        Variant value;
        const bool read =
            CanHavePSDs() && CMgtPrvWrapper::GetPSDItemProperty(Bstr(item).Get(), id, value, nullptr, false);
        return read ? value.AsText().value_or(L"") : L"";
    };
    const std::wstring letter = text(DriveProperty::Letter);
    const std::wstring label = text(DriveProperty::Label);
    // Letter "P:" and label "Work" give "P: Work"; one of them alone stands without the space, and
    // with neither the provider's name is used.
    const std::wstring name = letter + (letter.empty() || label.empty() ? L"" : L" ") + label;
    return name.empty() ? item : name;
}

std::wstring CData::DescribePSDs(std::span<const std::wstring> items)
{
    std::wstring names;
    for (const std::wstring& item : items)
    {
        names += (names.empty() ? L"" : L", ") + DescribePSD(item);
    }
    return names;
}

bool CData::SetPSDPassword(const std::wstring& item, HRESULT* outHr, bool report)
{
    // The device's secret steps in when there is no password. Unlike the getters above, the call
    // fails where there can be no drives.
    const Bstr secret(GetUserPassword().IsEmpty() ? m_deviceSecret : GetUserPassword());
    return CanHavePSDs() && CMgtPrvWrapper::SetPSDPassword(secret.Get(), Bstr(item).Get(), 0, 1, outHr, report);
}

// --- The notes of drives for the next run

namespace
{
// Each drive is a value named by the provider's name for it.
std::set<std::wstring> ReadDriveNote(const wchar_t* key)
{
    CRegistryKey notes(HKEY_CURRENT_USER, key, KEY_READ);
    std::set<std::wstring> names;
    for (auto [name, type] = std::pair<std::wstring, DWORD>(); notes.IsOpen() && notes.EnumValue(name, type);)
    {
        // The key's default value has no name and stands for no drive.
        if (!name.empty())
        {
            names.insert(name);
        }
    }
    return names;
}

void WriteDriveNote(const wchar_t* key, const std::set<std::wstring>& names)
{
    CRegistryKey notes;
    if (!notes.Create(HKEY_CURRENT_USER, key))
    {
        return;
    }
    // ReadDriveNote returns a finished set, so deleting here does not disturb the enumeration.
    // With A and B stored and B and C wanted, A goes here and C is added below.
    for (const std::wstring& name : ReadDriveNote(key))
    {
        // One that stays costs the next run only a drive handed the certificate that it has.
        std::ignore = !names.contains(name) && notes.DeleteValue(name.c_str());
    }
    for (const std::wstring& name : names)
    {
        std::ignore = notes.SetStringValue(name.c_str(), L"");
    }
}
} // namespace

std::set<std::wstring> CData::ReadPSDsToMove()
{
    return ReadDriveNote(kDrivesToMoveKey);
}

void CData::NotePSDsToMove(const std::set<std::wstring>& names)
{
    // Replaces the whole note, so names already in it must be passed again to stay.
    WriteDriveNote(kDrivesToMoveKey, names);
}

std::set<std::wstring> CData::ReadPSDsLeft()
{
    return ReadDriveNote(kDrivesLeftKey);
}

void CData::NotePSDsLeft(const std::set<std::wstring>& names)
{
    WriteDriveNote(kDrivesLeftKey, names);
}
