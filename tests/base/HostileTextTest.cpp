// What others have written goes into the wizard's texts as it is: no directive, placeholder or length changes it.
#include "base/HvError.h"
#include "base/LanguageModules.h"
#include "base/RegistryKey.h"
#include "com/ErrorCodes.h"
#include "resource/Common.h"
#include "resource/Files.h"
#include "resource/StartUp.h"
#include "tests/support/Desktop.h"
#include "tests/support/HostileTexts.h"
#include "tests/support/Installation.h"

using FromOutside = InstalledTest;

TEST_F(FromOutside, IsInsertedIntoTextsAndMessagesAsItIs)
{
    const MessageBoxes boxes;
    for (const auto& [kind, text] : kHostileTexts)
    {
        SCOPED_TRACE(kind);
        // The text is an argument and never the format, so a text of %s has to come out as [%s|7].
        EXPECT_EQ(Format(L"[%s|%d]", text, 7), L"[" + text + L"|7]");

        // The provider's description of a failed self-test, queued for the finish page.
        const std::wstring selfTest = FormatText(IDS_SELF_TEST_FAILED, text);
        EXPECT_TRUE(selfTest.ends_with(text + kLineBreak));
        // A ready text is handed back unchanged. If it were filled in a second time, a placeholder
        // within the foreign text would be replaced.
        EXPECT_EQ(CHvError(selfTest, ErrorSourceProvider).GetErrorText(), selfTest);

        // A path that the user typed, in a message box.
        const std::wstring cannotMake = FormatText(IDS_CANNOT_MAKE_FILE, text);
        EXPECT_EQ(CHvError::ShowMessage(cannotMake, SeverityWarning, IDS_WIZARD_TITLE, nullptr), IDOK);
        // The list of boxes grows over all rounds, so the last entry belongs to this one. back()
        // on an empty list would be undefined, hence the assertion.
        ASSERT_FALSE(boxes.Seen().empty());
        EXPECT_EQ(boxes.Seen().back().text, cannotMake);
    }
}

TEST_F(FromOutside, AsAProductNameStandsAsItIs)
{
    for (const auto& [kind, text] : kHostileTexts)
    {
        SCOPED_TRACE(kind);
        ProductNames names;
        names.family = text;
        std::wstring shown = L"<HV>!";
        names.FillInto(shown);
        // An empty name counts as no name and leaves the placeholder standing. Any other replaces
        // it once and is not searched for placeholders itself: Vault gives Vault!, and a name of
        // <HV> gives <HV>!.
        EXPECT_EQ(shown, (text.empty() ? L"<HV>" : text) + L'!');
    }
}

TEST_F(FromOutside, ALanguageSettingLeadsToNoOtherModule)
{
    // These tags would lead out of the folder or match other files if they were pasted into a path
    // or a search pattern.
    std::vector<std::wstring> tags{L"..", L"..\\..\\standins", L"*", L"e?", L"C:\\standins"};
    std::ranges::transform(kHostileTexts, std::back_inserter(tags), &HostileText::text);
    for (const std::wstring& tag : tags)
    {
        SCOPED_TRACE(Narrow(tag.substr(0, 40)));
        WriteRegistry(HKEY_CURRENT_USER, kLanguageKey, {{L"Current", tag}});
        std::wstring path;
        std::wstring chosen;
        // A tag that names no language is passed over and not reported, so the call still succeeds
        // and ends at en within the installation folder.
        EXPECT_EQ(GetResourceDllPath(kUserInterfaceModuleValue, path, false, 0, &chosen), S_OK);
        EXPECT_EQ(chosen, L"en");
        EXPECT_TRUE(path.starts_with(kInstallFolder)) << Narrow(path);
    }

    for (const auto& [kind, text] : kHostileTexts)
    {
        SCOPED_TRACE(kind);
        SetMachineValue(kProductKey, kMessageTableModuleValue, text);
        // With no usable message table the code's own text cannot be found, and the general text
        // with the code in hexadecimal takes its place.
        EXPECT_EQ(TextOfCode(TssError::WrongSecret), LoadText(IDS_UNKNOWN_ERROR) + L"(0xe0290011)");
    }
}
