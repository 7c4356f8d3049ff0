/*
 * Turns a page id into a new page object. Where several ids share a class, the id is passed on so
 * that the page can tell which variant it is; a class with a single id gets only the context. The
 * secure drive pages have no case of their own and are recognized in the default branch.
 */
#include "app/PageFactory.h"

#include "certificates/CertificateEFSPage.h"
#include "certificates/EFSCertificatePage.h"
#include "certificates/GetCertPage.h"
#include "certificates/SecureEmailConfigCertificatePage.h"
#include "certificates/SecureEmailConfigListPage.h"
#include "certificates/SecureEmailConfigPage.h"
#include "certificates/SecureEmailPage.h"
#include "pages/3RDPartyActiveXPage.h"
#include "pages/AuthDeviceSetupPage.h"
#include "pages/BUKResetPwdPage.h"
#include "pages/BUKSetPwdPage.h"
#include "pages/BUKVerifyPwdPage.h"
#include "pages/BUPSetPassphrasePage.h"
#include "pages/BUPVerifyPassphrasePage.h"
#include "pages/ChangeSecretPage.h"
#include "pages/ConfirmBUKPage.h"
#include "pages/ConfirmFeaturePage.h"
#include "pages/DecisionAuthPassphrasePage.h"
#include "pages/FeaturePage.h"
#include "pages/FinishPage.h"
#include "pages/NumDevicesPage.h"
#include "pages/PINPage.h"
#include "pages/PSDPage.h"
#include "pages/StartPage.h"
#include "pages/SynchronizePPHRPage.h"
#include "pages/WriteAdditionalPage.h"

// The caller owns the page and has to expect null, the result for an id that neither a case nor
// IsSecureDrivePage knows.
std::unique_ptr<CCustPropPage> CreatePage(const PageContext& context, WizardPageId id)
{
    using enum WizardPageId;
    // Because there is a default, a compiler may stay silent about an enumerator without a case; a
    // forgotten page shows up only as null at run time.
    switch (id)
    {
    case Start:
        return std::make_unique<CStartPage>(context);
    case NewUserDevice:
    case ChangeDevice:
        return std::make_unique<CAuthDeviceSetupPage>(context, id);
    case FeatureDecision:
    case DeviceDecision:
        return std::make_unique<CDecisionAuthPassphrasePage>(context, id);
    case Synchronize:
        return std::make_unique<CSynchronizePPHRPage>(context);
    case DeviceCount:
        return std::make_unique<CNumDevicesPage>(context);
    case NewUserPassword:
    case ChangedPassword:
        return std::make_unique<CBUKSetPwdPage>(context, id);
    case SmartCardPassphrase:
    case DevicePassphrase:
        return std::make_unique<CBUPSetPassphrasePage>(context, id);
    case ResetPassphrase:
    case BackupPassphrase:
    case FeaturePassphrase:
    case SyncPassphrase:
        return std::make_unique<CBUPVerifyPassphrasePage>(context, id);
    // This class and the one for the opposite direction take the same arguments, so mixing them up
    // would still compile.
    case PasswordToSmartCard:
    case PasswordToDevice:
        return std::make_unique<CPWDtoPPHRPage>(context, id);
    case SmartCardToPassword:
    case DeviceToPassword:
        return std::make_unique<CPPHRtoPWDPage>(context, id);
    case ResetFile:
        return std::make_unique<CBUKResetPwdPage>(context);
    case VerifyPassword:
        return std::make_unique<CBUKVerifyPwdPage>(context);
    case ConfirmUserKey:
        return std::make_unique<CConfirmBUKPage>(context);
    case Features:
        return std::make_unique<CFeaturePage>(context);
    case CertificateRequest:
        return std::make_unique<CGetCertPage>(context);
    // The class names here and in the next case are near mirror images, and both take just the
    // context. Check the id against the class when editing.
    case EfsCertificate:
        return std::make_unique<CEFSCertificatePage>(context);
    case EncryptedFolder:
        return std::make_unique<CCertificateEFSPage>(context);
    case ConfirmFeatures:
        return std::make_unique<CConfirmFeaturePage>(context);
    // The same six occasions return below with Enrollment ids, and four of them, Reset, Backup,
    // Feature and Sync, also have a Passphrase id above.
    case NewDevicePin:
    case ResetPin:
    case BackupPin:
    case FeaturePin:
    case SyncPin:
    case ChangePin:
        return std::make_unique<CPINPage>(context, id);
    case NewDeviceEnrollment:
    case ResetEnrollment:
    case BackupEnrollment:
    case FeatureEnrollment:
    case SyncEnrollment:
    case ChangeEnrollment:
        return std::make_unique<C3RDPartyActiveXPage>(context, id);
    case WriteAdditional:
        return std::make_unique<CWriteAdditionalPage>(context);
    case EmailSettingsList:
        return std::make_unique<CSecureEmailConfigListPage>(context);
    case EmailSettings:
        // The choice is made once, when the page is created. The settings list and the e-mail
        // certificate page are made without this test.
        if (context.data.IsSecureEmailInstalled())
        {
            return std::make_unique<CSecureEmailConfigPage>(context);
        }
        return std::make_unique<CSecureEmailPage>(context);
    case EmailCertificate:
        return std::make_unique<CSecureEmailConfigCertificatePage>(context);
    case Finish:
        return std::make_unique<CFinishPage>(context);
    default:
        // Both branches give a pointer to CPSDPage, which is then converted to the base class
        // pointer on return.
        return IsSecureDrivePage(id) ? std::make_unique<CPSDPage>(context, id) : nullptr;
    }
}
