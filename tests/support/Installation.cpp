/*
 * Installs a scenario for a test, then reads the provider's store and the journal to tell what a
 * run has left behind. InstalledTest installs first and loads the language modules second, since
 * LanguageScope throws when they are not installed. The checks read the store or journal anew at
 * each call, so they show the state at that moment.
 */
#include "tests/support/Installation.h"

#include "base/HvError.h"
#include "base/LanguageModules.h"
#include "base/RegistryKey.h"
#include "standins/common/Devices.h"
#include "standins/common/Drives.h"
#include "standins/common/Verifier.h"
#include "toolkit/Resources.h"

#include <algorithm>

Scenario LoadScenario(const std::wstring& name)
{
    return Scenario::Load(Format(L"%s/standins/scenarios/%s.ini", SOURCE_FOLDER, name));
}

LanguageScope::LanguageScope()
{
    if (LoadResourceDll(kPlatformTextModuleValue, m_texts) != 0 ||
        LoadResourceDll(kUserInterfaceModuleValue, m_userInterface) != 0)
    {
        throw std::runtime_error("the language modules are not installed");
    }
    SetResourceModule(m_userInterface.Get());
    InitCustomization();
}

LanguageScope::~LanguageScope()
{
    // The destructor's body runs before the members are destroyed, so the resource module is unset
    // while its handle is still held.
    SetResourceModule(nullptr);
}

InstalledTest::InstalledTest(const std::wstring& scenario)
{
    // A later call of Given replaces the scenario but keeps the language modules loaded here.
    Given(scenario);
    m_language.emplace();
}

void InstalledTest::Given(const Scenario& scenario)
{
    m_scenario = scenario;
    // ResultOf turns what Install throws into a code, which goes into the message. The new
    // scenario is already stored by then.
    if (const HRESULT result = ResultOf([&] { Install(scenario); }); FAILED(result))
    {
        throw std::runtime_error(Narrow(Format(L"the scenario could not be installed: 0x%08X", result)));
    }
}

void SetPolicy(const std::wstring& name, DWORD value)
{
    SetMachineValue(kPolicyKey, name, std::to_wstring(value));
}

void SetMachineValue(const wchar_t* key, const std::wstring& name, const std::wstring& value)
{
    WriteRegistry(HKEY_LOCAL_MACHINE, key, {{name, value}});
}

bool UserHasKey()
{
    return ProviderStore().Read().contains(ProviderKey::KeyVerifier);
}

bool KeyOpensWith(const std::wstring& secret)
{
    return IsKeySecret(ProviderStore().Read(), secret);
}

bool IsValidResetFile(const std::wstring& path)
{
    const std::wstring verifier = ProviderStore().Read().Text(ProviderKey::ResetVerifier);
    // Splitting at the quotes puts the last attribute's value second from the end: a="1" b="T"/>
    // gives a=, 1, b=, T and />. A file that cannot be read counts as empty text, yields too few
    // pieces and is not valid.
    const Texts quoted = Split(ReadTextFile(path).value_or(L""), L'"');
    // The token is the file's last attribute.
    return !verifier.empty() && quoted.size() > 2 && MatchesVerifier(quoted[quoted.size() - 2], verifier);
}

std::vector<std::wstring> Calls(std::initializer_list<std::wstring_view> beginnings)
{
    std::vector<std::wstring> lines = ReadJournal();
    std::erase_if(lines, [&](const std::wstring& line) {
        return std::ranges::none_of(beginnings,
                                    [&](std::wstring_view beginning) { return line.starts_with(beginning); });
    });
    return lines;
}

testing::AssertionResult LeftNothingOpen()
{
    // A failed call has opened or closed nothing, so it is left out. Two begins, one of them
    // failed, balance with one rollback.
    const auto succeeded = [](const Texts& calls) {
        return std::ranges::count_if(calls, [](const std::wstring& call) { return !Contains(call, L" -> "); });
    };
    if (succeeded(Calls({L"Root.Begin"})) != succeeded(Calls({L"Root.Commit", L"Root.Rollback"})))
    {
        return testing::AssertionFailure() << "a transaction is still open";
    }
    const Texts leaks = Calls({L"Leaked"});
    return leaks.empty() ? testing::AssertionSuccess() : testing::AssertionFailure() << Narrow(leaks.front());
}

testing::AssertionResult Mentions(const std::wstring& text, const std::wstring& part)
{
    // An empty text is contained in every other, so a blank part is reported as not found rather
    // than letting a test pass.
    const bool found = !Trim(part).empty() && Contains(text, Trim(part));
    return testing::AssertionResult(found)
           << '"' << Narrow(part) << (found ? "\" is in \"" : "\" is not in \"") << Narrow(text) << '"';
}

std::wstring TextOfCode(HRESULT code)
{
    return CHvError(code, ErrorSourceProvider).GetErrorText();
}

std::wstring NameOfNewDrive(const Values& before, const Values& after)
{
    const std::vector<std::wstring> old = ListDrives(before);
    for (const std::wstring& letter : ListDrives(after))
    {
        // The first letter missing from the old list wins. The label is the first entry of the
        // drive's list, and at throws if that list is empty.
        if (std::ranges::find(old, letter) == old.end())
        {
            return letter + L": " + after.List(ProviderKey::Drive(letter)).at(0);
        }
    }
    return {};
}
