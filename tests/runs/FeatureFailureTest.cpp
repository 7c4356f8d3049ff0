#include "com/ErrorCodes.h"
#include "resource/Finish.h"
#include "standins/common/Certificates.h"
#include "tests/support/Autopilot.h"
#include "tests/support/Installation.h"

using enum WizardPageId;
using FailingFeatureRun = InstalledTest;

TEST_F(FailingFeatureRun, KeepsNothingAndSaysSoWhenAStepFails)
{
    const Fault faults[] = {
        {.call = L"CertStore.CreateCertificate", .result = TpmError::Deactivated},
        {.call = L"CertStore.CreateCertificate", .result = S_OK}, // and no certificate
        {.call = L"CertStore.SetCertificateUsage 1"},
        {.call = L"CertStore.SetCertificateUsage 2"},
        {.call = L"Root.CommitTransaction"},
    };
    for (const Fault& fault : faults)
    {
        SCOPED_TRACE(&fault - faults);
        Given(L"key-only-user");
        fault.Arm();
        const RunReport report = PlayWizard(GetScenario());
        EXPECT_EQ(report.title, LoadText(IDS_FINISH_FAILED_TITLE));
        EXPECT_TRUE(Mentions(report.summary, TextOfCode(FAILED(fault.result) ? fault.result : E_UNEXPECTED)));
        EXPECT_TRUE(ListCertificates(ProviderStore().Read()).empty());
        EXPECT_TRUE(LeftNothingOpen());
    }
}

TEST_F(FailingFeatureRun, DoesNoWorkOnAnErrorThatIsAlreadyQueued)
{
    Given(L"key-only-user");
    WizardDriver wizard;
    GoOnUntil(wizard, EncryptedFolder, GetScenario());
    // As another program might have done by now: the summary then finds a change, and looks at the drives.
    ProviderStore().Update([](Values& state) {
        state[ProviderKey::CertificateFor(CertUsage::Current)] =
            AddCertificate(state, {.subject = L"Other", .purposes = {KeyPurposeOid::Efs}}, RsaKey::MakeNew(1024))
                .thumbprint;
    });
    Fault{.call = L"User.GetProperty 8"}.Arm();
    wizard.Next();
    wizard.Pass(ConfirmFeatures);
    EXPECT_EQ(wizard.TextOf(IDC_FINISH_TITLE), LoadText(IDS_FINISH_FAILED_TITLE));
    wizard.Finish();
    EXPECT_EQ(Calls({L"Root.BeginTransaction"}), Texts{});
}
