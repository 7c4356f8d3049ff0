// The names that the provider and the device modules hand over are shown as they are, whatever they hold.
#include "resource/CertificateDialog.h"
#include "resource/Certificates.h"
#include "resource/DeviceChoice.h"
#include "resource/SecureEmail.h"
#include "standins/common/Certificates.h"
#include "standins/common/Devices.h"
#include "tests/support/Autopilot.h"
#include "tests/support/HostileTexts.h"
#include "tests/support/Installation.h"
#include "tests/support/ListDriver.h"

using enum WizardPageId;
using ForeignNames = InstalledTest;

namespace
{
// The row whose first cell shows the name. The driver reads the first few hundred characters of a cell.
int RowNamed(const ListDriver& list, const std::wstring& name)
{
    const std::vector<std::wstring> cells = list.Column(0);
    // A row matches when its cell is the front of the name and long enough. A name of 20
    // characters needs all 20 in the cell, one of 2,000 needs at least 500, and an empty name is
    // matched by an empty cell alone. The first match wins.
    const auto row = std::ranges::find_if(cells, [&](const std::wstring& cell) {
        return name.starts_with(cell) && cell.size() >= std::min<size_t>(name.size(), 500);
    });
    if (row == cells.end())
    {
        // Throwing ends the test here, so no caller selects a row by an index that stands for
        // nothing.
        throw std::runtime_error("no row shows the name");
    }
    return static_cast<int>(row - cells.begin());
}
} // namespace

TEST_F(ForeignNames, ADeviceIsListedByItsOwnNameAndServesUnderIt)
{
    for (const auto& [kind, name] : kHostileTexts)
    {
        SCOPED_TRACE(kind);
        Given(LoadScenario(L"new-user")
                  .Set(kSmartCard.name, DeviceKey::DisplayName, name)
                  .Set(L"choices", L"features", L"none"));
        WizardDriver wizard;
        GoOnUntil(wizard, NewUserDevice, GetScenario());

        const ListDriver list(wizard, IDC_DEVICE_LIST);
        list.Select(RowNamed(list, name));
        wizard.Next();
        GoOnUntil(wizard, Finish, GetScenario());
        wizard.Finish();
        // Only the display name was changed, so the provider must still record the card's usual
        // identifier, whatever the list showed.
        EXPECT_EQ(ProviderStore().Read().Text(ProviderKey::Device(DeviceProperty::UserDevice)), kSmartCard.Id());
    }
}

TEST_F(ForeignNames, TheUsersAddressIsOfferedAsTheProviderHasIt)
{
    for (const auto& [kind, address] : kHostileTexts)
    {
        SCOPED_TRACE(kind);
        Given(LoadScenario(L"new-user")
                  .Set(L"user", L"key", L"password")
                  .Set(L"mail", L"address", address)
                  .Set(L"choices", L"features", L"email"));
        WizardDriver wizard;
        GoOnUntil(wizard, EmailSettings, GetScenario());
        wizard.TakePicture(L"address");
        // Without an address there is nothing to offer, so the choice must be disabled for the
        // empty text and enabled for each other one.
        EXPECT_EQ(wizard.IsEnabled(IDC_EMAIL_BY_NAME), !address.empty());
        if (!address.empty())
        {
            // The brackets on both sides show that the address appears whole: one cut short or
            // altered would not be followed directly by the closing bracket.
            EXPECT_TRUE(Mentions(wizard.TextOf(IDC_EMAIL_BY_NAME), L"(" + address + L")"));
        }
    }
}

TEST_F(ForeignNames, ACertificateIsListedAndPickedByItsOwnName)
{
    for (const auto& [kind, subject] : kHostileTexts)
    {
        SCOPED_TRACE(kind);
        // The hostile text serves as the certificate's entry name in the scenario, and the same
        // text is later looked for in the list and in the provider's store.
        Given(LoadScenario(L"password-user")
                  .Set(L"choices", L"features", L"efs, certificate")
                  .Set(L"certificates", subject, L"efs, from -10, to 700"));
        WizardDriver wizard;
        GoOnUntil(wizard, EfsCertificate, GetScenario());
        wizard.Click(IDC_SELECT_CERTIFICATE);
        const ListDriver list(wizard, IDC_CERT_LIST);
        list.Select(RowNamed(list, subject));
        wizard.Click(IDC_CERT_USE);
        wizard.Pass(EfsCertificate);
        wizard.ExpectMessage(LoadText(IDS_EFS_CERTIFICATE_REPLACED));
        GoOnUntil(wizard, Finish, GetScenario());
        wizard.Finish();
        // RowNamed is content with the front of a long subject. This comparison takes the whole of
        // it, from the certificate that the provider now has for file encryption.
        EXPECT_EQ(CertificateFor(ProviderStore().Read(), CertUsage::FileEncryption).value().Subject(), subject);
    }
}
