#include "resource/UserKey.h"
#include "standins/common/Filter.h"
#include "tests/support/Autopilot.h"
#include "tests/support/Installation.h"

using enum WizardPageId;

namespace
{
class PasswordFilter : public InstalledTest
{
protected:
    PasswordFilter() : InstalledTest(L"new-user-filtered") {}

    [[nodiscard]] bool GetsAKeyWith(const std::wstring& password) const
    {
        return PlayWizard(Scenario(GetScenario()).Set(L"secrets", L"password", password)).Succeeded() &&
               KeyOpensWith(password);
    }
};
} // namespace

TEST_F(PasswordFilter, HasItsSayInWhatIsTypedAndPasted)
{
    WizardDriver wizard;
    wizard.Pass(Start);
    wizard.Type(IDC_NEW_PASSWORD, L"Horse~");
    wizard.ExpectMessage(FilterText::Tilde);
    EXPECT_EQ(Ask(wizard.Control(IDC_NEW_PASSWORD), WM_GETTEXTLENGTH), 5);

    wizard.Paste(IDC_NEW_PASSWORD, L"Correct~Horse");
    wizard.ExpectMessage(FilterText::Tilde);
    EXPECT_EQ(Ask(wizard.Control(IDC_NEW_PASSWORD), WM_GETTEXTLENGTH), 0);

    FillInPage(wizard, NewUserPassword, Scenario().Set(L"secrets", L"password", L"My-password-7"));
    wizard.Next();
    wizard.ExpectMessage(FilterText::CommonWord);

    FillInPage(wizard, NewUserPassword, GetScenario());
    wizard.Pass(NewUserPassword);
    wizard.Pass(ConfirmUserKey);
    wizard.Finish();
    EXPECT_TRUE(KeyOpensWith(Password()));
    EXPECT_TRUE(LeftNothingOpen());
}

TEST_F(PasswordFilter, DoesNotObjectWhenItFailsOrIsNotInstalled)
{
    for (const wchar_t* call : {L"Create standin-filter.dll", L"Filter.CheckPassword"})
    {
        Given(L"new-user-filtered");
        Fault{.call = call, .fromThenOn = true}.Arm();
        EXPECT_TRUE(GetsAKeyWith(L"My-password-7"));
        EXPECT_TRUE(Fault::WasMet());
    }
    Given(L"new-user-minimal");
    EXPECT_TRUE(GetsAKeyWith(L"My~password-7"));
}
