#pragma once

#include "pages/VerifySecretPage.h"

// Asks the user of a device for the backup passphrase.
class CBUPVerifyPassphrasePage : public CVerifySecretPage
{
public:
    CBUPVerifyPassphrasePage(const PageContext& context, WizardPageId id);

protected:
    void InitPage(bool first) override;
    Verdict Verify(const SecretString& passphrase) override;

private:
    // For a passphrase that has been changed since the device was last used.
    [[nodiscard]] Verdict VerifyWithDevice(const SecretString& passphrase);
    [[nodiscard]] Verdict MakeNewDeviceSecret(const std::wstring& recordId, const SecretString& passphrase);
};
