// A user who takes whatever comes: fills in each page, says yes to each question, and gives up when getting nowhere.
#pragma once

#include "standins/installer/Scenario.h"
#include "tests/support/WizardDriver.h"

// A confirmation page as the user last saw it before pressing Next.
struct Confirmation
{
    WizardPageId page;
    std::wstring summary; // the work that it will do
    std::wstring notice;  // empty when it shows none
};

struct RunReport
{
    // The finish page was reached, and says that all went well.
    [[nodiscard]] bool Succeeded() const;

    std::vector<WizardPageId> pages;
    std::vector<WizardPageId> passed; // the pages on which the user pressed Next
    std::vector<std::wstring> messages;
    std::vector<std::wstring> questions; // those of the messages that asked yes or no
    std::vector<Confirmation> confirmations;
    std::wstring title; // of the finish page; both are empty when it was not reached
    std::wstring summary;
    DWORD exitCode = 0;
};

// A value of a scenario that a story sets: its section, name and value.
struct ScenarioValue
{
    const wchar_t* section;
    const wchar_t* name;
    const wchar_t* value;
};

// The scenario of that name, with the values set.
[[nodiscard]] Scenario LoadScenario(const std::wstring& name, std::initializer_list<ScenarioValue> values);

// Types the scenario's secrets, and makes the choices of its [choices] section where a page offers any; with
// close-files = yes, the user closes the files on the secure drives when told that one is in use. `before` is
// called before each start of the wizard, and puts back what the run starts from.
[[nodiscard]] RunReport PlayWizard(const Scenario& scenario, const std::wstring& switches = {},
                                   const std::function<void()>& before = {});
// The same, with a wizard that has been started.
[[nodiscard]] RunReport PlayWizard(WizardDriver& wizard, const Scenario& scenario);

// What that user does on a page before pressing Next.
void FillInPage(WizardDriver& wizard, WizardPageId page, const Scenario& scenario);

// Has that user take the pages before the goal. Throws at a message that is no question, and when the goal never comes.
void GoOnUntil(WizardDriver& wizard, WizardPageId goal, const Scenario& scenario);
