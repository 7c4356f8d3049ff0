// What a user types leaves no trace, and what others have written cannot confuse the wizard.
#include "base/RegistryKey.h"
#include "resource/Finish.h"
#include "resource/StartUp.h"
#include "tests/support/Autopilot.h"
#include "tests/support/HostileTexts.h"
#include "tests/support/Installation.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// Searches files and registry values for secrets. The whole search runs in the constructor, and
// places then holds one entry for each secret found in each place, so a file with two secrets is
// listed twice.
class Traces
{
public:
    explicit Traces(Texts secrets) : m_secrets(std::move(secrets))
    {
        // Each folder has to exist, as the iterator throws on one that does not.
        for (const wchar_t* folder :
             {kStandInFolder, kInstallFolder, L"C:\\users", L"C:\\ProgramData", L"C:\\windows\\temp"})
        {
            SearchFolder(folder);
        }
        SearchKey(HKEY_CURRENT_USER, L"Software");
        SearchKey(HKEY_LOCAL_MACHINE, L"Software\\Morvanta");
        SearchKey(HKEY_LOCAL_MACHINE, L"Software\\Policies");
        SearchKey(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Cryptography");
    }

    Texts places;

private:
    // A secret must not be empty, since an empty text is found in everything.
    void Search(const std::wstring& place, std::string_view bytes)
    {
        for (const std::wstring& secret : m_secrets)
        {
            // The characters are compared as raw bytes, at any offset: "Pin-2468" is looked for as
            // 16 bytes of wide text and also in its narrow form.
            const std::string_view wide(reinterpret_cast<const char*>(secret.data()), secret.size() * sizeof(wchar_t));
            if (bytes.find(wide) != std::string_view::npos || bytes.find(Narrow(secret)) != std::string_view::npos)
            {
                places.push_back(place);
            }
        }
    }

    void SearchFolder(const wchar_t* folder)
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        {
            // A run cannot write to the modules, whose tables of digits would be taken for a PIN sooner or later.
            if (entry.is_regular_file() && entry.path().extension() != L".dll" && entry.path().extension() != L".exe")
            {
                // Binary mode keeps the bytes as they are stored. The view passed on points into
                // this stream, which outlives the call.
                std::ostringstream bytes;
                bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
                Search(entry.path(), bytes.view());
            }
        }
    }

    // Goes through the values of a key first and then calls itself for each subkey, down to the
    // last level.
    void SearchKey(HKEY root, const std::wstring& path)
    {
        CRegistryKey key(root, path.c_str());
        std::wstring name;
        for (DWORD type = 0; key.EnumValue(name, type);)
        {
            // The first call, without a buffer, only yields the size, and the second fills a
            // buffer of that size. RRF_NOEXPAND returns a text as it was written, without
            // replacing the environment variables in it.
            DWORD size = 0;
            RegGetValueW(root, path.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, nullptr, nullptr, &size);
            std::string bytes(size, '\0');
            RegGetValueW(root, path.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, nullptr, bytes.data(), &size);
            Search(Format(L"%s\\%s", path, name), bytes);
        }
        while (key.EnumKey(name))
        {
            SearchKey(root, Format(L"%s\\%s", path, name));
        }
    }

    Texts m_secrets;
};

// Format specifiers, tags named like the customization values set below, Chinese and Hebrew
// characters with an ampersand, and a text far longer than MAX_PATH.
const Texts kHostileSettings{L"%s%n%1!s!%999999d", L"<HV><MHV><NL><PARA END>", L"\u6F22\u5B57 \u05D0\u05D1 &x",
                             std::wstring(5000, L'x')};

using Discretion = InstalledTest;
} // namespace

TEST_F(Discretion, NoTypedSecretIsLeftInAFileOrInTheRegistry)
{
    // Not all digits, which stored numbers and keys hold by chance.
    const std::wstring pin = L"Pin-2468";
    for (const wchar_t* device : {L"password", L"smart-card"})
    {
        Given(LoadScenario(L"new-user").Set(L"choices", L"device", device).Set(L"secrets", L"pin", pin));
        // A run that broke off early might never have handled the secrets, and finding no traces
        // would then prove nothing.
        ASSERT_TRUE(PlayWizard(GetScenario()).Succeeded());
        EXPECT_EQ(Traces({Password(), GetScenario().Secret(L"passphrase"), pin}).places, Texts{});
    }

    // The counter-check, made after the runs: the password is planted once in a file and once in
    // the registry, so exactly two places must turn up.
    WriteTextFile(L"C:\\standins\\planted.txt", Password());
    SetMachineValue(kGuiKey, L"Planted", Password());
    EXPECT_EQ(Traces({Password()}).places.size(), 2U) << "the search finds what is there";
}

TEST_F(Discretion, AHostileCommandLineIsRefusedInPlainWords)
{
    for (const std::wstring& text : kHostileSettings)
    {
        // The quotes keep a text with spaces together as a single switch.
        EXPECT_TRUE(
            Mentions(PlayWizard(GetScenario(), Format(L"\"/%s\"", text)).summary, LoadText(IDS_BAD_COMMAND_LINE)));
    }
}

// Each text is put into all these settings at once, and the run must still succeed and leave a key
// that the password opens.
TEST_F(Discretion, HostileSettingsDoNotKeepAUserFromTheirKey)
{
    for (const std::wstring& text : kHostileSettings)
    {
        Given(LoadScenario(L"new-user-minimal")
                  .Set(L"provider", ProviderKey::TpmMaker, text)
                  .Set(L"provider", ProviderKey::Components, text));
        WriteRegistry(HKEY_CURRENT_USER, kLanguageKey, {{L"Current", text}});
        WriteRegistry(HKEY_LOCAL_MACHINE, kCustomizationKey, {{L"HV", text}, {L"MHV", text}, {L"MHVN", text}});
        SetMachineValue(kGuiKey, L"ErrorCodeOn", text);
        SetMachineValue(kVolatileDataKey, L"Reboot", text);
        EXPECT_TRUE(PlayWizard(GetScenario()).Succeeded());
        EXPECT_TRUE(KeyOpensWith(Password()));
    }
}

TEST_F(Discretion, TheProvidersDescriptionOfAFailureIsShownAsItIs)
{
    // Wine's rich edit takes half a minute to wrap a word of 40,000 characters, which is beside the point here: a
    // tenth of that is as long as any page is wide.
    std::vector<HostileText> texts = kHostileTexts;
    for (HostileText& hostile : texts)
    {
        constexpr size_t kLongEnough = 4000;
        // Only ever shortens: 40,000 characters become 4,000, while 12 stay 12, so the fill
        // character is never used. The texts are a copy, and the next test still gets them at full
        // length.
        hostile.text.resize(std::min(hostile.text.size(), kLongEnough), L'w');
    }
    for (const auto& [kind, text] : texts)
    {
        SCOPED_TRACE(kind);
        Given(LoadScenario(L"new-user-minimal").Set(L"provider", ProviderKey::SelfTestResult, text));
        const RunReport report = PlayWizard(GetScenario());
        EXPECT_EQ(report.title, LoadText(IDS_FINISH_FAILED_TITLE));
        // The expected text is trimmed because a hostile text may begin or end with blanks, which
        // need not survive in the summary.
        EXPECT_TRUE(Mentions(report.summary, std::wstring(Trim(FormatText(IDS_SELF_TEST_FAILED, text)))));
    }
}

TEST_F(Discretion, HostileTextPoliciesLeadToAnEndThatSaysWhatHappened)
{
    const wchar_t* const policies[] = {L"EmRecArchive",
                                       L"ActionNoOwner",
                                       L"BackupArchiveLocation",
                                       L"EmergencyTokenPublicKeyLocation",
                                       L"PasswordResetTokenPublicKeyLocation",
                                       L"ServerConnection",
                                       L"EnhancedAuthenticationProviders",
                                       L"CertificateRequest",
                                       L"EFSCertificateEnrollmentURL",
                                       L"PSDValueName",
                                       L"EmailTemplate",
                                       L"EmailCertificateEnrollmentURL"};
    for (const auto& [kind, text] : kHostileTexts)
    {
        SCOPED_TRACE(kind);
        Given(LoadScenario(L"new-user").Set(L"choices", L"features", L"email, efs, drive, device"));
        // All the policies hold the same text in the same run, along with the help setting, so a
        // failure tells the kind of text but not which policy was to blame.
        for (const wchar_t* policy : policies)
        {
            SetMachineValue(kPolicyKey, policy, text);
        }
        SetMachineValue(kProductKey, L"C_HvHelp", text);
        const RunReport report = PlayWizard(GetScenario());
        // Holds for both outcomes below: a failure that the wizard reports on its finish page
        // still ends the process with 0.
        EXPECT_EQ(report.exitCode, 0U);
        // A text that does not fit a path is refused by the provider, which says so.
        if (text.size() >= MAX_PATH)
        {
            EXPECT_EQ(report.title, LoadText(IDS_FINISH_FAILED_TITLE));
            EXPECT_TRUE(Mentions(report.summary, TextOfCode(E_FAIL)));
        }
        else
        {
            EXPECT_TRUE(report.Succeeded()) << Narrow(report.summary);
            EXPECT_TRUE(KeyOpensWith(Password()));
        }
    }
}
