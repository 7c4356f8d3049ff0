// The installed product and stand-ins, as tests set them up and look at them afterwards.
#pragma once

#include "base/CustString.h"
#include "base/SystemCalls.h"
#include "standins/common/Journal.h"
#include "standins/common/ProviderStore.h"
#include "standins/installer/Installer.h"
#include "toolkit/Com.h"
#include "toolkit/Handles.h"

#include <gtest/gtest.h>

// A file of standins/scenarios, by its name.
[[nodiscard]] Scenario LoadScenario(const std::wstring& name);

// The installed language modules, loaded as the wizard loads them.
class LanguageScope
{
public:
    LanguageScope();
    ~LanguageScope();

    [[nodiscard]] HMODULE TextModule() const { return m_texts.Get(); }

private:
    UniqueModule m_texts;
    UniqueModule m_userInterface;
};

// Each test starts on a fresh installation of a scenario, with the real system calls.
class InstalledTest : public testing::Test
{
protected:
    explicit InstalledTest(const std::wstring& scenario = L"new-user-minimal");
    ~InstalledTest() override { System() = m_realCalls; }

    // Starts over from another scenario.
    void Given(const Scenario& scenario);
    void Given(const std::wstring& name) { Given(LoadScenario(name)); }

    [[nodiscard]] const Scenario& GetScenario() const { return m_scenario; }
    [[nodiscard]] std::wstring Password() const { return m_scenario.Secret(L"password"); }
    [[nodiscard]] HMODULE TextModule() const { return m_language->TextModule(); }
    [[nodiscard]] std::wstring PlatformText(UINT id) const { return LoadText(id, TextModule()); }

private:
    SystemCalls m_realCalls = System();
    Scenario m_scenario;
    std::optional<LanguageScope> m_language;
};

// A number, or a text, below HKEY_LOCAL_MACHINE.
void SetPolicy(const std::wstring& name, DWORD value);
void SetMachineValue(const wchar_t* key, const std::wstring& name, const std::wstring& value);

// What the provider has committed.
[[nodiscard]] bool UserHasKey();
[[nodiscard]] bool KeyOpensWith(const std::wstring& secret);
[[nodiscard]] bool IsValidResetFile(const std::wstring& path);

// The journal's lines that begin with one of the texts. A failed call ends in " -> " and its code.
[[nodiscard]] std::vector<std::wstring> Calls(std::initializer_list<std::wstring_view> beginnings);
// Every transaction that began has ended, and no object has outlived its process.
[[nodiscard]] testing::AssertionResult LeftNothingOpen();

[[nodiscard]] testing::AssertionResult Mentions(const std::wstring& text, const std::wstring& part);
// The text of a failure code, as the finish page and the message boxes have it.
[[nodiscard]] std::wstring TextOfCode(HRESULT code);
// The letter and label of the drive that the provider lists after and did not list before, as the provider has them;
// empty when there is none.
[[nodiscard]] std::wstring NameOfNewDrive(const Values& before, const Values& after);

using Texts = std::vector<std::wstring>;
