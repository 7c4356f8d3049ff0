/*
 * Brings the machine into the state that a scenario starts from. Install clears what is there,
 * registers the product and its servers, writes policies and settings, and then seeds the
 * provider, certificates, mail, devices and drives. The order matters: the clearing would delete
 * anything written before it, and SeedProvider replaces the provider's whole state, so the seeding
 * that adds to that state must follow it. A failure is raised at once and leaves the steps before
 * it done.
 */
#include "standins/installer/Installer.h"

#include "base/Files.h"
#include "base/LanguageModules.h"
#include "base/RegistryKey.h"
#include "standins/common/Filter.h"
#include "standins/common/ImportWizard.h"
#include "standins/common/ProviderStore.h"
#include "standins/common/StandIn.h"
#include "standins/common/Verifier.h"
#include "standins/installer/SeedCertificates.h"
#include "standins/installer/SeedDevices.h"
#include "standins/installer/SeedDrives.h"
#include "standins/installer/SeedMail.h"

namespace
{
std::wstring Installed(const std::wstring& name)
{
    return Format(L"%s\\%s", kInstallFolder, name);
}

void RemoveEarlierState()
{
    for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
    {
        // The results are ignored, so that a first run, with no keys to delete, goes on.
        RegDeleteTreeW(root, kProductKey);
        RegDeleteTreeW(root, kPolicyKey);
    }
    // The journal stays, emptied: the stand-ins of running processes keep it open.
    CreateDirectoryW(kStandInFolder, nullptr);
    WIN32_FIND_DATAW entry;
    const UniqueFind search(FindFirstFileW(Format(L"%s\\*", kStandInFolder).c_str(), &entry));
    // FindFirstFileW has already filled the entry, so the body runs before the search moves on. An
    // invalid search handle skips the loop.
    for (bool found = static_cast<bool>(search); found; found = FindNextFileW(search.Get(), &entry))
    {
        const std::wstring name = entry.cFileName;
        // The two dot entries must be passed over: deleting them as trees would reach the folder
        // itself and its parent.
        if (name != L"." && name != L".." && !EqualsIgnoringCase(name, kJournalFileName))
        {
            // An entry that cannot be deleted stops the installation, since the run would
            // otherwise start with something left from an earlier one.
            ThrowIfFailed(DeleteTreeQuietly(Format(L"%s\\%s", kStandInFolder, name)));
        }
    }
    ClearJournal();
    Fault::Disarm();
}

void RegisterProduct()
{
    // The %s in the three module names is part of an argument to Format and not of its pattern, so
    // it reaches the registry unchanged as a placeholder.
    WriteRegistry(HKEY_LOCAL_MACHINE, kProductKey,
                  {{kUserInterfaceModuleValue, Installed(L"%s\\HvURs.dll")},
                   {kPlatformTextModuleValue, Installed(L"%s\\MrvTSSRes.dll")},
                   {kMessageTableModuleValue, Installed(L"%s\\MrvTSSMsgTbl.dll")},
                   {L"C_HvPKCS12ImportWizard", Installed(kImportWizardProgram)}});
    WriteRegistry(HKEY_LOCAL_MACHINE, kCustomizationKey, {{L"Imaging", Installed(L"Imaging")}});
}

void CallServer(const UniqueModule& server, const char* name)
{
    const auto function = FindFunction<HRESULT WINAPI()>(server.Get(), name);
    ThrowLastErrorIf(!function);
    ThrowIfFailed(function());
}

// [servers] <file name> = 0 or 1 says whether a server is registered. All are, but for the filter, which would have its
// say in every run.
void RegisterServers(const Values& wanted)
{
    WIN32_FIND_DATAW file;
    // Servers are found by their file names, so a new one takes part as soon as its file is in the
    // folder.
    const UniqueFind search(FindFirstFileW(Installed(L"standin-*.dll").c_str(), &file));
    for (bool found = static_cast<bool>(search); found; found = FindNextFileW(search.Get(), &file))
    {
        const UniqueModule server(LoadLibraryW(Installed(file.cFileName).c_str()));
        // Unregistering comes first for each server, so that one that is not wanted now does not
        // stay registered from an earlier scenario.
        CallServer(server, "DllUnregisterServer");
        if (wanted.Number(file.cFileName, !EqualsIgnoringCase(file.cFileName, kFilterServer)) != 0)
        {
            CallServer(server, "DllRegisterServer");
        }
    }
}

// [user] key = <name of a secret> gives the user a key.
void SeedProvider(const Scenario& scenario)
{
    ProviderStore().Update([&](Values& state) {
        // This replaces the whole state, so the key's values have to be set after it.
        state = scenario.Section(L"provider");
        // The setting holds the name of a secret, not the secret: its text is looked up in
        // [secrets], and only a verifier made from it is stored.
        if (const std::wstring secretName = scenario.Section(L"user").Text(L"key"); !secretName.empty())
        {
            state[ProviderKey::KeyVerifier] = MakeVerifier(scenario.Secret(secretName));
            state.SetNumber(ProviderKey::Value(ProviderValue::InitializationProgress),
                            InitializationProgress::Complete);
        }
    });
}
} // namespace

void WriteRegistry(HKEY root, const wchar_t* path, const Values& values)
{
    CRegistryKey key;
    Require(key.Create(root, path), E_ACCESSDENIED);
    for (const auto& [name, value] : values)
    {
        // Only a value made of nothing but digits counts as a number: "20" becomes a DWORD, while
        // "-1", "1.5" and an empty value stay texts.
        const bool isNumber = !value.empty() && value.find_first_not_of(L"0123456789") == std::wstring::npos;
        Require(isNumber ? key.SetDWORDValue(name.c_str(), values.Number(name))
                         : key.SetStringValue(name.c_str(), value),
                E_ACCESSDENIED);
    }
}

void Install(const Scenario& scenario)
{
    RemoveEarlierState();
    RegisterProduct();
    RegisterServers(scenario.Section(L"servers"));
    WriteRegistry(HKEY_LOCAL_MACHINE, kPolicyKey, scenario.Section(L"policies"));
    // This is the key that RegisterProduct has written to, so a setting with the same name as one
    // of its values replaces it.
    WriteRegistry(HKEY_LOCAL_MACHINE, kProductKey, scenario.Section(L"settings"));
    SeedProvider(scenario);
    SeedCertificates(scenario);
    SeedMail(scenario);
    SeedDevices(scenario);
    SeedDrives(scenario);
}
