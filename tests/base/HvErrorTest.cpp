/*
 * Follows an error from its code or ready text to the message box that shows it. TextOfCode and
 * CHvError look a code up according to its source, and registry values decide which module holds
 * the messages and whether the code is added. The last case records the boxes and compares texts,
 * captions and answers.
 */
#include "base/HvError.h"
#include "base/LanguageModules.h"
#include "base/RegistryKey.h"
#include "com/ErrorCodes.h"
#include "resource/Common.h"
#include "tests/support/Desktop.h"
#include "tests/support/Installation.h"
#include "toolkit/Resources.h"

using HvError = InstalledTest;

TEST_F(HvError, ACodeFindsItsTextInTheFirstTableThatHasIt)
{
    constexpr HRESULT kUnlistedTpmCode = 0xE0280042;
    constexpr HRESULT kUnlistedTssCode = 0xE029FFFF;
    const std::wstring unknown = LoadText(IDS_UNKNOWN_ERROR);

    EXPECT_TRUE(TextOfCode(TpmError::Disabled).ends_with(L"switch it on.\r\n"));
    EXPECT_TRUE(TextOfCode(TssError::PasswordTooSimple).starts_with(L"This password is too simple."));
    // A TPM code without an entry gets a general text with the code placed before its full stop,
    // whereas the unlisted TSS code below has it appended to the unknown error text.
    EXPECT_TRUE(TextOfCode(kUnlistedTpmCode).ends_with(L"administrator (0xe0280042).\r\n"));
    EXPECT_TRUE(TextOfCode(TpmError::BadOrdinal).ends_with(LoadText(IDS_COMMAND_BLOCKED_HINT)));
    EXPECT_EQ(TextOfCode(kUnlistedTssCode), unknown + L"(0xe029ffff)");
    EXPECT_EQ(TextOfCode(E_ACCESSDENIED), FindMessage(E_ACCESSDENIED));
    // The source decides where to look: as a system error, this code is not searched for among the
    // provider's messages, although its value belongs to them.
    EXPECT_EQ(CHvError(TssError::WrongSecret, ErrorSourceSystem).GetErrorText(), unknown + L"(0xe0290011)");
    // With false an unknown code gives an empty text instead of the general one, so a caller can
    // tell that there is nothing to show.
    EXPECT_EQ(CHvError(kUnlistedTssCode, ErrorSourceProvider).GetErrorText(false), L"");

    SetMachineValue(kProductKey, kMessageTableModuleValue, L"C:\\missing.dll");
    EXPECT_EQ(TextOfCode(TssError::WrongSecret), unknown + L"(0xe0290011)");
}

TEST_F(HvError, TheRegistryCanAskForTheCode)
{
    SetMachineValue(kGuiKey, L"ErrorCodeOn", L"1");
    EXPECT_EQ(TextOfCode(E_ACCESSDENIED), *FindMessage(E_ACCESSDENIED) + L"(0x80070005)");
    // The code goes inside the sentence here: "on." becomes "on (0xe0280007).", with the line
    // break still last.
    EXPECT_TRUE(TextOfCode(TpmError::Disabled).ends_with(L"on (0xe0280007).\r\n"));
    EXPECT_EQ(CHvError(L"100% <HV>", ErrorSourceWizard).GetErrorText(), L"100% <HV>") << "a ready text stays as it is";
}

TEST_F(HvError, IsShownWithItsContextUnlessItHasNoText)
{
    const MessageBoxes boxes;
    // An empty text opens no box and returns 0, which is none of the button results. The list
    // below therefore holds two entries for three calls.
    EXPECT_EQ(CHvError(L"", ErrorSourceWizard).Show(IDS_WIZARD_TITLE, nullptr), 0);
    EXPECT_EQ(
        CHvError(L"Broken", ErrorSourceWizard, SeverityWarning, IDS_STEP_PASSWORD).Show(IDS_WIZARD_TITLE, nullptr),
        IDOK);
    EXPECT_EQ(CHvError(5, ErrorSourceSystem, SeverityRetryCancel, IDS_DEFENCE_SECONDS).Show(0, nullptr), IDRETRY);

    // A context text comes before the error's own. In the second box the code 5 appears as the
    // number within its context text, and the title 0 falls back to the application's title.
    ASSERT_EQ(boxes.SeenTexts(), (Texts{L"Password: \nBroken", L"5 s"}));
    EXPECT_EQ(boxes.Seen()[0].caption, L"Quorvel User Initialization Wizard");
    EXPECT_EQ(boxes.Seen()[1].caption, GetApplicationTitle());
}
