/*
 * Checks the influence of an installed password filter on the password page, and what happens when
 * it is absent, broken or redirected to another class. The fixture starts with a scenario that has
 * the filter, and single tests replace it. The filter's objections show as messages, while its
 * absence shows in a password that gets through although the filter would refuse it.
 */
#include "resource/UserKey.h"
#include "standins/common/Devices.h"
#include "standins/common/Filter.h"
#include "tests/support/Autopilot.h"
#include "tests/support/ForeignModule.h"
#include "tests/support/Installation.h"

using enum WizardPageId;

namespace
{
class PasswordFilter : public InstalledTest
{
protected:
    PasswordFilter() : InstalledTest(L"new-user-filtered") {}

    // Changes a copy of the scenario, so the fixture's own stays as it was. The run must succeed
    // and the key must open with this very password.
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
    // Six characters were typed and five remain: only the tilde was rejected.
    EXPECT_EQ(Ask(wizard.Control(IDC_NEW_PASSWORD), WM_GETTEXTLENGTH), 5);

    wizard.Paste(IDC_NEW_PASSWORD, L"Correct~Horse");
    wizard.ExpectMessage(FilterText::Tilde);
    // A paste is refused as a whole, so none of the text around the tilde is kept.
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
    // The password below is the one refused as a common word in the test above. It gets a key here
    // because a filter that cannot be created, or whose check fails, has no say.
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

TEST_F(PasswordFilter, NoOtherClassIsMadeInPlaceOfAnApprovedOne)
{
    const std::tuple<const wchar_t*, CLSID, const wchar_t*> cases[] = {
        {L"new-user-filtered", kFilterClass, L"Filter.CheckPassword"},
        {L"new-user", kSmartCard.classId, L"Module.GetInfo"},
    };
    for (const auto& [scenario, classId, honestCall] : cases)
    {
        SCOPED_TRACE(Narrow(scenario));
        Given(scenario);
        RegisterForeignClass(Format(L"C:\\Foreign\\%s.dll", scenario));
        // TreatAs makes COM create another class in place of the one asked for. Here it points
        // from the approved class to the foreign one.
        WriteRegistry(HKEY_CLASSES_ROOT, Format(L"CLSID\\%s\\TreatAs", GuidToText(classId)).c_str(),
                      {{L"", GuidToText(kForeignClass)}});
        // With the filter the run must fail, because the approved filter still refuses the
        // password. With the smart card no filter objects, so the run succeeds. The journal then
        // has to show a call to the approved class.
        EXPECT_EQ(GetsAKeyWith(L"My-password-1"), classId != kFilterClass);
        EXPECT_FALSE(ForeignCodeRan());
        EXPECT_FALSE(Calls({honestCall}).empty());
    }
}
