#include "resource/Finish.h"
#include "resource/PlatformTexts.h"
#include "standins/common/Certificates.h"
#include "standins/common/Drives.h"
#include "tests/support/Autopilot.h"
#include "tests/support/Installation.h"

namespace
{
class FailingDrive : public InstalledTest
{
protected:
    // The thumbprints of the user's certificate and of the one that encrypts files.
    static Texts CertificateUsages()
    {
        const Values state = ProviderStore().Read();
        return {state.Text(ProviderKey::CertificateFor(CertUsage::Current)),
                state.Text(ProviderKey::CertificateFor(CertUsage::FileEncryption))};
    }
};
} // namespace

TEST_F(FailingDrive, TellsOfAFailingDriveAndNeverTriesAgain)
{
    const struct
    {
        const wchar_t* setting;
        Fault fault;
        std::wstring reason;
        size_t operations;
    } cases[] = {
        {DriveComponentKey::FreeMegabytes, {L"none"}, L"not enough room", 1},
        {DriveComponentKey::MostDrives, {L"none"}, L"as many secure drives", 0},
        // It fails once and without a text, so a second try would make the drive.
        {L"none", {.call = L"Drive.Execute", .result = E_ACCESSDENIED}, TextOfCode(E_ACCESSDENIED), 1},
        {L"none", {.call = L"Drive.NextPage", .result = E_OUTOFMEMORY}, TextOfCode(E_OUTOFMEMORY), 0},
        // The cryptographic provider's refusal of the password is told as that.
        {L"none", {.call = L"Csp.SetPin", .result = NTE_PERM}, PlatformText(IDS_WRONG_PASSWORD), 0},
    };
    for (const auto& [setting, fault, reason, operations] : cases)
    {
        SCOPED_TRACE(Narrow(reason));
        Given(LoadScenario(L"password-user").Set(L"drive component", setting, L"1"));
        fault.Arm();
        const RunReport report = PlayWizard(GetScenario(), L"/CreatePSD");
        EXPECT_EQ(report.title, LoadText(IDS_FINISH_FAILED_TITLE));
        EXPECT_TRUE(Mentions(report.summary, reason));
        EXPECT_EQ(ListDrives(ProviderStore().Read()), Texts{L"P"});
        EXPECT_EQ(Calls({L"Drive.Execute"}).size(), operations);
        EXPECT_EQ(Calls({L"Root.Commit"}), Texts{});
        EXPECT_TRUE(LeftNothingOpen());
    }
}

TEST_F(FailingDrive, KeepsAFeatureThatSucceedsBesideAFailingDrive)
{
    for (const wchar_t* setting : {DriveComponentKey::FreeMegabytes, DriveComponentKey::MostDrives})
    {
        SCOPED_TRACE(Narrow(setting));
        Given(LoadScenario(L"password-user")
                  .Set(L"drive component", setting, L"1")
                  .Set(L"choices", L"features", L"certificate, drive"));
        const RunReport report = PlayWizard(GetScenario());
        EXPECT_EQ(report.title, LoadText(IDS_FINISH_PARTLY_TITLE));
        EXPECT_TRUE(Mentions(report.summary, LoadText(IDS_DONE_OWN_CERTIFICATE)));
        EXPECT_TRUE(
            Mentions(report.summary, LoadText(IDS_FEATURE_FAILED) + kLineBreak + LoadText(IDS_FAILED_SECURE_DRIVE)));
        EXPECT_EQ(ListDrives(ProviderStore().Read()), Texts{L"P"});
        EXPECT_EQ(Calls({L"Root.Commit", L"Root.Rollback"}), Texts{L"Root.CommitTransaction"});
        EXPECT_TRUE(LeftNothingOpen());
    }
}

// A device whose module is missing has nothing done for it, so a failing drive leaves no feature that its certificate
// could serve.
TEST_F(FailingDrive, KeepsNoCertificateForItBesideADeviceWithoutItsModule)
{
    Given(LoadScenario(L"biometric-user")
              .Set(L"policies", L"EnhancedAuthenticationViaBasicUserPassphrase", L"1")
              .Set(L"servers", L"standin-biometric.dll", L"0")
              .Set(L"drive component", DriveComponentKey::FreeMegabytes, L"1")
              .Set(L"certificates", L"Robin Ashby", L"efs, from -200, to 500, encrypts")
              .Set(L"certificates", L"Robin Ashby (expiring)", L"efs, from -360, to 5, current")
              .Set(L"choices", L"features", L"device, drive")
              .Set(L"choices", L"proof", L"passphrase"));
    const Texts before = CertificateUsages();
    const RunReport report = PlayWizard(GetScenario(), L"/CfgFeatures");
    EXPECT_EQ(report.title, LoadText(IDS_FINISH_FAILED_TITLE));
    for (const UINT line : {IDS_FAILED_SECURE_DRIVE, IDS_DEVICE_MODULE_MISSING})
    {
        EXPECT_TRUE(Mentions(report.summary, LoadText(line))) << Narrow(report.summary);
    }
    EXPECT_EQ(Calls({L"Drive.Execute"}).size(), 1U) << "the drive got as far as its operation";
    EXPECT_EQ(Calls({L"Root.Commit"}), Texts{});
    // The current one still serves, so file encryption stays with the certificate that it has.
    EXPECT_EQ(Calls({L"CertStore.SetCertificateUsage"}).size(), 1U) << "the certificate was assigned afresh";
    EXPECT_EQ(CertificateUsages(), before) << "and that was taken back";
    EXPECT_TRUE(LeftNothingOpen());
}

// The current certificate has ended and valid ones lie beside it. A read of the certificates that fails while the
// work settles on one is a failure: no certificate is made or assigned in place of the one that could not be read.
TEST_F(FailingDrive, FailsWithoutTakingAnotherCertificateWhenTheCertificatesCannotBeRead)
{
    const Scenario scenario = LoadScenario(L"password-user")
                                  .Set(L"choices", L"features", L"drive")
                                  .Set(L"certificates", L"Robin Ashby", L"efs, from -200, to 500, encrypts")
                                  .Set(L"certificates", L"Robin Ashby (ended)", L"efs, from -400, to -5, current");
    for (const wchar_t* call :
         {L"Enumerator.Next", L"CertStore.GetCertificates 0x1", L"Certificate.Thumbprint Robin Ashby (ended)",
          L"Certificate.ExtendedKeyUsage Robin Ashby (ended)"})
    {
        SCOPED_TRACE(Narrow(call));
        Given(scenario);
        std::ignore = PlayWizard(GetScenario(), L"/CfgFeatures"); // to count the reads before the work begins
        const Texts calls = Calls({call, L"Root.BeginTransaction"});
        const auto begun = std::ranges::find(calls, L"Root.BeginTransaction",
                                             [](const std::wstring& line) { return line.substr(0, line.find(L' ')); });
        ASSERT_NE(begun, calls.end());

        Given(scenario);
        const Texts before = CertificateUsages();
        Fault{.call = call, .nth = static_cast<DWORD>(begun - calls.begin()) + 1}.Arm();
        const RunReport report = PlayWizard(GetScenario(), L"/CfgFeatures");
        EXPECT_TRUE(Fault::WasMet());
        EXPECT_EQ(report.title, LoadText(IDS_FINISH_FAILED_TITLE));
        EXPECT_TRUE(Mentions(report.summary, TextOfCode(E_FAIL)));
        EXPECT_EQ(Calls({L"CertStore.CreateCertificate", L"CertStore.SetCertificateUsage", L"Drive.Execute"}), Texts{});
        EXPECT_EQ(ListDrives(ProviderStore().Read()), Texts{L"P"});
        EXPECT_EQ(CertificateUsages(), before);
        EXPECT_TRUE(LeftNothingOpen());
    }
}
