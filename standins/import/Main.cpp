// Ferroque [/Modal] [/EFS | /EMAIL] [/Restart]: asks once, and adds a certificate for that purpose, or for both. With
// /Restart it leaves that to a new copy of itself, as a wizard does that needs more rights.
#include "base/CmdLine.h"
#include "base/Commands.h"
#include "standins/common/Certificates.h"
#include "standins/common/ImportWizard.h"
#include "standins/common/Mail.h"
#include "standins/common/StandIn.h"

namespace
{
void Import(const CCmdLine& switches)
{
    constexpr DWORD kKeyBits = 1024;
    ProviderStore().Update([&](Values& state) {
        Require(state.contains(ProviderKey::KeyVerifier), NTE_NO_KEY);
        CertificateRequest request{.subject = kImportedSubject, .issuer = L"Example Company CA"};
        if (!switches.HasSwitch(L"EMAIL"))
        {
            request.purposes.emplace_back(KeyPurposeOid::Efs);
        }
        if (!switches.HasSwitch(L"EFS"))
        {
            request.purposes.emplace_back(KeyPurposeOid::SecureEmail);
            request.address = state.Text(ProviderKey::MailAddress);
        }
        AddCertificate(state, request, RsaKey::MakeNew(kKeyBits));
    });
}

HRESULT Restart()
{
    const DWORD error = RunCommand(nullptr, Format(L"\"%s\\%s\" /Modal", kInstallFolder, kImportWizardProgram));
    return HRESULT_FROM_WIN32(error);
}
} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int)
{
    return Journaled(Format(L"Import.Run %s", Trim(PathGetArgsW(GetCommandLineW()))), [] {
        if (MessageBoxW(nullptr, L"This program reads no file. Do you want to add a sample certificate?",
                        kImportWizardTitle, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        {
            return kCancelled;
        }
        const CCmdLine switches;
        return switches.HasSwitch(L"Restart") ? Restart() : ResultOf([&] { Import(switches); });
    });
}
