#pragma once

#include "base/CmdLine.h"
#include "platform/components/PSDControl.h"
#include "platform/components/PwdFilterMap.h"
#include "platform/data/PageSequence.h"
#include "platform/files/EncryptedFolder.h"
#include "platform/provider/Certificate.h"
#include "platform/provider/MgtPrvWrapper.h"
#include "platform/provider/SMIMESettings.h"
#include "toolkit/Secret.h"

#include <set>
#include <span>

class CSecureEmailConfigInfo;
class CEAProvider;

// The device id of a user who has no device.
constexpr const wchar_t* kPasswordDeviceId = L"Password";

// One way to prove who one is, as the device page offers it.
struct sEADetails
{
    std::wstring id; // a module's class id in braces, or kPasswordDeviceId
    DeviceType type = DeviceType::None;
    std::wstring displayName;
    bool current = false;
    int index = 0;
    bool notSelectable = false;
};

// What speaks for or against a certificate. At most one of the three is set.
struct CertificateCheck
{
    bool notValid = false; // expired, or not valid yet
    LONG daysLeft = -1;    // of one that is about to expire
    bool usable = false;

    // One that is about to expire serves too, until a new one is asked for.
    [[nodiscard]] bool CanServe() const { return usable || daysLeft > 0; }
};

// All that a run knows and decides. Pages put their choices here on Next; the confirmation pages carry them out.
// Operations queue their failures like those of the provider client, and succeed at once outside provider mode.
class CData : public CMgtPrvWrapper
{
public:
    // --- Start-up and the run (Data.cpp)

    // Connects, reads the platform's state and plans the run. After a failure the run is the finish page alone.
    void Init(const CCmdLine& commandLine, HMODULE textModule);

    [[nodiscard]] std::vector<WizardPageId> CopyPageSequence() const { return m_pageSequence; }
    [[nodiscard]] WizardMode GetWizardMode() const { return m_wizardMode; }
    void SetWizardMode(WizardMode mode) { m_wizardMode = mode; }

    [[nodiscard]] bool IsForceInit() const { return m_switches.forceInit; }
    [[nodiscard]] bool IsInitializingUser() const { return m_initializingUser; }
    [[nodiscard]] bool IsBackupAuthTokenRun() const { return m_switches.backupAuthToken; }
    [[nodiscard]] bool IsCreatePSDRun() const { return m_switches.createSecureDrive; }
    [[nodiscard]] bool IsSyncSecret() const { return m_switches.syncSecret; }
    void SetSyncSecret(bool synchronize) { m_switches.syncSecret = synchronize; }

    // The texts of the queued errors, oldest first.
    [[nodiscard]] std::wstring FormatErrorList(bool remove);
    void SetCancelledFromError(HRESULT code);

    // --- Policies, features and provider values (DataPolicies.cpp)

    [[nodiscard]] bool GetPolicy(SettingId id, Variant& value);
    // A policy that is a number; nothing when it cannot be read or is none.
    [[nodiscard]] std::optional<DWORD> GetPolicyNumber(Policy id);
    // Leaves the value alone when it fails.
    [[nodiscard]] bool GetPolicyDword(Limit id, DWORD& value);
    [[nodiscard]] bool GetCertificateRequestUrl(std::wstring& url);

    // Reads the policies afresh.
    [[nodiscard]] bool GetAllowedFeatures(FeatureSet& allowed);
    [[nodiscard]] FeatureSet GetInstalledFeatures() const { return m_installed.value_or(FeatureSet()); }
    [[nodiscard]] bool DetectInstalledComponents();
    [[nodiscard]] bool IsSecureEmailInstalled() const { return GetInstalledFeatures().Has(WizardFeature::SecureEmail); }
    [[nodiscard]] bool IsCertOwnItemShown() const;

    [[nodiscard]] FeatureSet GetSelectedFeatures() const { return m_selected; }
    [[nodiscard]] bool IsFeatureSelected(WizardFeature feature) const { return m_selected.Has(feature); }
    void SetFeatureSelected(WizardFeature feature, bool selected) { m_selected.Set(feature, selected); }

    [[nodiscard]] bool SetProviderValue(ProviderValue id, DWORD value, DWORD flags = 0);
    [[nodiscard]] bool GetProviderValue(ProviderValue id, DWORD& value, HRESULT* outHr = nullptr, LONG parameter = 0);
    [[nodiscard]] bool GetCertificateProperty(IDispatch* certificate, LONG id, Variant& value, const std::wstring& name,
                                              LONG index, HRESULT* outHr = nullptr);

    [[nodiscard]] const CPwdFilterMap& GetPasswordFilters() const { return m_passwordFilters; }
    // Best once the first page is shown: the search slows what runs beside it.
    void StartLoadingPasswordFilters() noexcept { m_passwordFilters.StartLoading(); }

    // --- The user key and its secrets (DataUserKey.cpp)

    void SetPassword(SecretString password) { m_password = std::move(password); }
    void SetPassphrase(SecretString passphrase) { m_passphrase = std::move(passphrase); }
    void SetVerifiedPassword(SecretString secret) { m_verifiedPassword = std::move(secret); }
    // What a page of this run has had accepted; empty when none has.
    [[nodiscard]] const SecretString& GetVerifiedPassword() const { return m_verifiedPassword; }
    // What opens the user key now, as the provider sees it inside this run's transaction: the password, or else the
    // passphrase. Once the key has gone over to a device, that is the passphrase that came with it.
    [[nodiscard]] const SecretString& GetUserPassword() const;
    // The same, but empty for a user whose key a device opens: the provider then asks the device itself.
    [[nodiscard]] const SecretString& GetNewPassword() const;
    // What opens the key for those who see only what the provider has committed, such as the cryptographic provider.
    [[nodiscard]] const SecretString& GetCommittedPassword() const;

    [[nodiscard]] bool IsPasswordResetEnabled() const { return m_passwordResetEnabled; }
    void SetPasswordResetEnabled(bool enabled) { m_passwordResetEnabled = enabled; }
    [[nodiscard]] const std::wstring& GetPasswordResetPath() const { return m_passwordResetPath; }
    void SetPasswordResetPath(std::wstring path) { m_passwordResetPath = std::move(path); }

    [[nodiscard]] bool CreateUserKey();
    [[nodiscard]] bool DeleteUserKey();
    // True only for the right secret.
    [[nodiscard]] bool VerifyUserKeyPassword(HRESULT* outHr, bool report);
    [[nodiscard]] bool ChangeUserKeySecret(bool reverse = false);
    // The change of the key's secret has been committed, and the key opens only with the new one.
    void CommitKeySecret() { m_keySecretCommitted = m_keySecretChanged; }
    [[nodiscard]] bool CreatePasswordResetFile(HRESULT* outHr = nullptr);
    [[nodiscard]] bool VerifySecret(LONG id, LONG kind, Variant& answer, HRESULT* outHr, const std::wstring& text2 = {},
                                    const std::wstring& text3 = {}, LONG value = 0);

    // --- Authentication devices (DataDevices.cpp)

    [[nodiscard]] bool LoadConfiguredDevice(HRESULT* outHr = nullptr);
    [[nodiscard]] const std::wstring& GetConfiguredDeviceId() const { return m_configuredDeviceId; }
    [[nodiscard]] DeviceType GetConfiguredDeviceType() const { return m_configuredDeviceType; }
    [[nodiscard]] bool IsPasswordDevice() const { return m_configuredDeviceId == kPasswordDeviceId; }
    // The ids of the user's record on the device, and of the group that it belongs to.
    [[nodiscard]] const std::wstring& GetDeviceProperty4() const { return m_deviceRecordId; }
    [[nodiscard]] const std::wstring& GetDeviceProperty5() const { return m_deviceGroupId; }

    // True also when the provider cannot say, whose failure is then queued.
    [[nodiscard]] bool IsDeviceChangePending();
    // Only where the policy demands a device: the user's module is gone, or no longer approved.
    [[nodiscard]] bool IsDeviceModuleMissing(bool queueError = false);

    [[nodiscard]] bool LoadModuleList(HRESULT* outHr = nullptr, LONG filter = 0);
    // Builds the list once; its records then stay where they are. False when there is nothing to choose from.
    [[nodiscard]] bool LoadDevices();
    [[nodiscard]] const std::vector<sEADetails>& GetDevices() const { return m_devices; }

    void SetSelectedDevice(int index) { m_selectedDevice = index; }
    // Empty when the index selects nothing.
    [[nodiscard]] std::wstring GetSelectedDeviceId() const;
    // None also for the password.
    [[nodiscard]] DeviceType GetSelectedDeviceType() const;
    [[nodiscard]] bool IsOtherDeviceSelected() const;
    // The change to the selected device, or to a password, has been committed.
    [[nodiscard]] bool HasChangedAuthentication() const { return m_changedAuthentication; }
    void SetChangedAuthentication() { m_changedAuthentication = true; }
    // The new user key, and the reset file with it, have been committed, whatever fails after them.
    [[nodiscard]] bool IsUserKeyCommitted() const { return m_userKeyCommitted; }
    void SetUserKeyCommitted() { m_userKeyCommitted = true; }
    // The old user key was removed, which was committed on its own, to make way for a new one.
    [[nodiscard]] bool HasRemovedOldKey() const { return m_removedOldKey; }
    void SetRemovedOldKey() { m_removedOldKey = true; }
    // The old key's removal could be neither committed nor rolled back, so the provider may have kept it.
    [[nodiscard]] bool MayHaveRemovedOldKey() const { return m_mayHaveRemovedOldKey; }
    void SetMayHaveRemovedOldKey() { m_mayHaveRemovedOldKey = true; }
    // The synchronization of the device with the user key, where it is no feature of the run, failed. In a run that
    // is only that, it counts as failed from the start until its work is committed: whatever stops the run stops it.
    [[nodiscard]] bool HasSynchronizationFailed() const { return m_synchronizationFailed; }
    void SetSynchronizationFailed(bool failed) { m_synchronizationFailed = failed; }
    // The step of a page before the work that the run could not get past, as the finish page names it: 0 for none.
    [[nodiscard]] UINT GetFailedPageStep() const { return m_failedPageStep; }
    void SetFailedPageStep(UINT textId) { m_failedPageStep = textId; }
    // The step on the device of the feature work failed: the device is the feature that failed.
    [[nodiscard]] bool HasDeviceFailed() const { return m_deviceFailed; }
    void SetDeviceFailed(bool failed) { m_deviceFailed = failed; }
    // The finish page's line about the device; empty when none is selected.
    [[nodiscard]] std::wstring FormatDeviceText() const;
    [[nodiscard]] bool StoreSelectedDevice(DeviceProperty id = DeviceProperty::UserDevice,
                                           std::optional<bool> value = {});
    void ResetDeviceChoice();

    void SetUseDevice(bool use) { m_useDevice = use; }
    void SetModuleConfirmed(bool confirmed) { m_moduleConfirmed = confirmed; }
    void SetNewModuleSecret(SecretString secret) { m_newDeviceSecret = std::move(secret); }
    [[nodiscard]] bool HasNewModuleSecret() const { return !m_newDeviceSecret.IsEmpty(); }

    // The module that the user has satisfied. It stays its page's, which takes it back before deleting it.
    void SetEAModule(CEAProvider* module) { m_module = module; }
    [[nodiscard]] CEAProvider* GetEAModule() const { return m_module; }
    // Whether the device has room for a record. Raises its failure.
    [[nodiscard]] bool IsModuleReady() const;
    // Whether a full device has a record that the user may give up. Without one, the device is told to be full.
    [[nodiscard]] bool CanMakeRoomOnModule();
    // Without a module these six have nothing to do.
    [[nodiscard]] bool PassPassphraseToModule();
    [[nodiscard]] bool CreateModuleId();
    [[nodiscard]] bool CreateModuleSecondId();
    [[nodiscard]] bool SetModuleData();
    [[nodiscard]] bool GetModuleSecret();
    // Whether the device holds the record that the key names, as a run that was ended before its commit may have left
    // it on a replacement device.
    [[nodiscard]] bool DoesModuleHoldKeysRecord(bool& holds);
    // This one fails without a module.
    [[nodiscard]] bool StartModuleEnrollment();
    // Whether the module has written a record in work that is not settled yet.
    [[nodiscard]] bool HasEnrolledRecord() const;
    // What the enrollments of this run did, for the finish page: whether one wrote its record, and whether a full
    // device gave up one of the user's older records to make room, which stays given up whatever fails after it.
    [[nodiscard]] bool HasWrittenRecord() const { return m_wroteRecord; }
    [[nodiscard]] bool HasGivenUpRecord() const { return m_gaveUpRecord; }
    // Removes that record, for work that was rolled back. Queues nothing: what stays is for the finish page to tell.
    [[nodiscard]] bool RemoveEnrolledRecord();
    // A run that is ended before its commit leaves the new record that it wrote, which opens nothing. So the module's
    // new record is noted just before it is written, until the commit; the next run on that device takes away a noted
    // record that the key does not name. Without a module these have nothing to do.
    void NoteNewRecord() const;
    // The record was kept by a commit, or is gone: its note goes, and no undo takes the record away any more.
    void SettleNewRecord();
    // The record stays for a later run to judge, so its note stays too.
    void LeaveNewRecord();
    [[nodiscard]] bool RemoveUnsettledRecord();

    // --- The encrypted folder and its certificate

    [[nodiscard]] FolderChoices& GetFolderChoices() { return m_folderChoices; }
    [[nodiscard]] bool IsEFSSelected() const { return IsFeatureSelected(WizardFeature::EncryptedFolder); }
    // The user has skipped the folder on its page: none is made, and file encryption is left without a certificate.
    [[nodiscard]] bool IsEFSFolderSkipped() const { return m_efsFolderSkipped; }
    void SetEFSFolderSkipped(bool skipped) { m_efsFolderSkipped = skipped; }
    // Set with the one above: the certificate page then accepts any choice.
    [[nodiscard]] bool IsEFSSkipped() const { return m_efsSkipped; }
    void SetEFSSkipped(bool skipped) { m_efsSkipped = skipped; }
    [[nodiscard]] bool IsUseExistingEFSCertificate() const { return m_useExistingEfsCertificate; }
    void SetUseExistingEFSCertificate(bool use) { m_useExistingEfsCertificate = use; }
    [[nodiscard]] bool IsCreateEFSCertificate() const { return m_createEfsCertificate; }
    void SetCreateEFSCertificate(bool create) { m_createEfsCertificate = create; }
    [[nodiscard]] bool Is2048BitKey() const { return m_longKey; }
    void Set2048BitKey(bool longKey) { m_longKey = longKey; }
    [[nodiscard]] bool HasEFSFailed() const { return m_efsFailed; }
    void SetEFSFailed(bool failed) { m_efsFailed = failed; }
    [[nodiscard]] bool HasEmailFailed() const { return m_emailFailed; }
    void SetEmailFailed(bool failed) { m_emailFailed = failed; }

    // --- What the feature work has kept

    // The chosen features whose work is done and committed; the rest were not set up, or failed.
    [[nodiscard]] FeatureSet GetFeaturesDone() const { return m_featuresDone; }
    void SetFeaturesDone(FeatureSet features) { m_featuresDone = features; }
    // What the work did outside the provider and could not undo after a rollback, each in the finish page's words.
    [[nodiscard]] const std::vector<std::wstring>& GetLeftBehind() const { return m_leftBehind; }
    void AddLeftBehind(std::wstring what) { m_leftBehind.push_back(std::move(what)); }

    // --- The EFS certificate (DataCertificates.cpp)

    // The one that this run will use.
    [[nodiscard]] const Certificate& GetEFSCertificate() const { return m_efsCertificate; }
    void SetEFSCertificate(Certificate certificate) { m_efsCertificate = std::move(certificate); }

    [[nodiscard]] bool GetCertificates(LONG category, CertificateCollection& collection, HRESULT* outHr, bool report);
    // The new certificate becomes the chosen one.
    [[nodiscard]] bool CreateEFSCertificate(bool& created, bool longKey);
    // Assigns the chosen certificate, or none, to a CertUsage.
    [[nodiscard]] bool SetEFSCertificateUsage(LONG usage, bool report, HRESULT* outHr, bool none = false);

    // Whether the certificate, or else the user's current one, is valid, not about to expire and has its key. Queues
    // nothing.
    [[nodiscard]] bool CheckEFSCertificateExpiry(const Certificate& certificate = {},
                                                 CertificateCheck* outCheck = nullptr);
    // Whether the user has a current certificate that this run replaces. Both answer false where the current one cannot
    // be read, and then leave the failure in outHr.
    [[nodiscard]] bool GetEFSState(HRESULT* outHr = nullptr);
    // Whether the user has a current certificate that cannot serve, which the work replaces even where it keeps it.
    [[nodiscard]] bool IsCurrentEFSCertificateDue(HRESULT* outHr = nullptr);
    // Chooses the current certificate or, without one, to have one made. Where the current one cannot be read, the
    // work that settles on a certificate fails with that.
    void FindEFSCertificate();
    // The existing certificate to propose, if any: of those that are fit for EFS, the one that lasts longest.
    [[nodiscard]] Certificate GetEFSCertificates(HRESULT* outHr);
    // Settles on the chosen certificate or on a substitute. False: none of the existing ones will do, or, where the
    // code is a failure, the certificates could not be read (the caller tells of it), and nothing is to be made in
    // their place.
    [[nodiscard]] bool ApplyEFSCertificate(HRESULT* outHr);
    [[nodiscard]] static bool IsEFSCapableCertificate(const Certificate& certificate, HRESULT* outHr = nullptr);

    // --- The secure drive (DataSecureDrive.cpp)

    [[nodiscard]] CPSDControl& GetPSDControl() { return m_secureDrive; }
    // When the drive is chosen, these let its component name the page at which its pages are entered: on Next from the
    // certificate page, on Next from a page of proof (unless the certificate page follows), and on Back.
    void EnterSecureDrivePages(PageSwitch& pages);
    void EnterSecureDrivePagesAfterProof(PageSwitch& pages);
    void ReturnToSecureDrivePages(PageSwitch& pages);

    // Reads the user's drives afresh.
    [[nodiscard]] bool HasPSDs();
    // Those of them that need the user's secret when the certificate changes. False when there is none.
    bool GetPSDNames(std::vector<std::wstring>& names);
    [[nodiscard]] bool GetPSDItemFlags(const std::wstring& item, const std::wstring& text, LONG& flags, HRESULT* outHr,
                                       bool report);
    [[nodiscard]] bool GetPSDItemProperty(const std::wstring& item, LONG id, Variant& value);
    // Its letter and label, as far as they can be read; the provider's name for it where neither can.
    [[nodiscard]] std::wstring DescribePSD(const std::wstring& item);
    // Each so, one after the other.
    [[nodiscard]] std::wstring DescribePSDs(std::span<const std::wstring> items);
    [[nodiscard]] bool SetPSDPassword(const std::wstring& item, HRESULT* outHr, bool report);

    // The drive is chosen and its component is in error. A run without the drive has no business with that error.
    [[nodiscard]] bool HasPSDComponentFailed() const;
    [[nodiscard]] bool HasPSDFailed() const { return m_secureDriveFailed; }
    void SetPSDFailed(bool failed) { m_secureDriveFailed = failed; }
    // The names of the user's drives as the provider lists them now; nothing, and no error queued, when it cannot say.
    [[nodiscard]] std::optional<std::vector<std::wstring>> ReadPSDNames();
    // The component reported a failure of its operation after it had made the drive, which is there all the same.
    [[nodiscard]] bool IsPSDMadeDespiteFailure() const { return m_secureDriveMadeDespiteFailure; }
    void SetPSDMadeDespiteFailure(bool made) { m_secureDriveMadeDespiteFailure = made; }
    // The user's drives that still need the certificate that was replaced, as far as that has been committed.
    [[nodiscard]] const std::vector<std::wstring>& GetPSDsNotMoved() const { return m_drivesNotMoved; }
    void SetPSDsNotMoved(std::vector<std::wstring> names) { m_drivesNotMoved = std::move(names); }
    // The drives that a kept change of the certificate left behind it, as far as a run could tell: a drive that was in
    // use, or a run that was ended before it came to the drives. The next run hands them the certificate, which does no
    // harm to one that has it already. A note that cannot be written leaves the drive as it was before there were any.
    [[nodiscard]] static std::set<std::wstring> ReadPSDsToMove();
    static void NotePSDsToMove(const std::set<std::wstring>& names);
    // The drives that a run made and could not keep, which the component has no way to remove: noted as soon as they
    // are made, and until the work that made them is committed. They are among the drives to move, and the next run
    // names them, so that the user can tell them from a drive of the same label that it makes.
    [[nodiscard]] static std::set<std::wstring> ReadPSDsLeft();
    static void NotePSDsLeft(const std::set<std::wstring>& names);

    // --- Secure e-mail (DataSecureEmail.cpp)

    [[nodiscard]] DWORD GetSecureEmailState() const { return CachedProperty(PlatformProperty::SecureEmailState); }
    // Whether the provider knows the user's address, without which there are no named settings. Raises its failure.
    [[nodiscard]] bool GetSecureEmailFlag();
    [[nodiscard]] std::wstring GetUserEmailAddress();
    // Read once. Null when the provider has no collection, or when not all of it could be read.
    [[nodiscard]] CSMIMESettingCollection* GetSMIMESettings(HRESULT* outHr = nullptr, bool report = true);
    // Whether the certificate is in the global address list already, and whether policy forbids putting one there. A
    // list that cannot be read holds none, and nothing is queued.
    [[nodiscard]] bool HasSecureEmailCertificate(const std::wstring& thumbprint, HRESULT* outHr = nullptr);
    [[nodiscard]] bool IsPublishToGalDisabled();

    // The decision that the e-mail pages work on and the confirmation page carries out. Null at first.
    [[nodiscard]] const std::shared_ptr<CSecureEmailConfigInfo>& GetEmailConfig() const { return m_emailConfig; }
    void SetEmailConfig(std::shared_ptr<CSecureEmailConfigInfo> config) { m_emailConfig = std::move(config); }

private:
    // Start-up and the run.
    void LoadSettings(CCmdLine commandLine);
    [[nodiscard]] bool CheckCommandLine(CCmdLine& commandLine);
    [[nodiscard]] bool ReadProperties(std::initializer_list<PlatformProperty> ids);
    [[nodiscard]] bool ReadPolicies(std::initializer_list<Policy> ids);
    [[nodiscard]] bool CheckSelfTest();
    [[nodiscard]] bool ReadEnrollment();
    void BuildPageSequence();
    void BuildAllPages();
    [[nodiscard]] RunFacts GetPlatformFacts() const;
    [[nodiscard]] bool ReadDevices();
    [[nodiscard]] bool ReadUserFacts(RunFacts& facts);
    void Adopt(const RunPlan& plan);
    void Refuse(Refusal refusal);

    HMODULE m_textModule = nullptr;
    StartSwitches m_switches;
    std::vector<WizardPageId> m_pageSequence;
    WizardMode m_wizardMode = WizardMode::NewUserWithDevices;
    bool m_initializingUser = false;
    bool m_cancelled = false;

    // Policies and features.
    DWORD m_enrollment = Enrollment::NotSet;
    DWORD m_quickInitialization = 0;
    DWORD m_deviceRequired = 0;
    std::optional<std::wstring> m_certificateRequestUrl;
    FeatureSet m_allowed = FeatureSet::All();
    std::optional<FeatureSet> m_installed;
    FeatureSet m_selected;
    CPwdFilterMap m_passwordFilters;

    // The user key.
    // The key was the password's at the start, and has gone over to a device in this run.
    [[nodiscard]] bool IsNowDeviceKey() const;

    SecretString m_password;
    SecretString m_passphrase;
    SecretString m_verifiedPassword;
    bool m_keySecretChanged = false; // in the provider's open transaction, or since it was committed
    bool m_keySecretCommitted = false;
    bool m_passwordResetEnabled = false;
    std::wstring m_passwordResetPath;

    // Authentication devices.
    [[nodiscard]] const sEADetails* FindSelectedDevice() const;
    [[nodiscard]] bool HasConfiguredModule() const { return !m_configuredDeviceId.empty() && !IsPasswordDevice(); }
    [[nodiscard]] bool FilterUsableModules(std::vector<std::wstring>& usable);
    void OfferDevice(const std::wstring& id, DeviceType type, const std::wstring& displayName);
    void OfferModule(const std::wstring& id);
    [[nodiscard]] bool CheckModuleResult(HRESULT result, ErrorSource source);
    void HandBackSecret(const SecretString& secret) const;
    [[nodiscard]] bool RemoveNotedRecord(const std::wstring& id);
    [[nodiscard]] bool IsKeysRecord(const std::wstring& deviceId, const std::wstring& recordId, bool& isKeys);

    std::vector<std::wstring> m_moduleIds;
    CEAProvider* m_module = nullptr;
    std::vector<sEADetails> m_devices;
    int m_selectedDevice = 0;
    bool m_changedAuthentication = false;
    bool m_userKeyCommitted = false;
    bool m_removedOldKey = false;
    bool m_mayHaveRemovedOldKey = false;
    bool m_synchronizationFailed = false;
    UINT m_failedPageStep = 0;
    bool m_deviceFailed = false;
    bool m_wroteRecord = false;
    bool m_gaveUpRecord = false;
    std::wstring m_configuredDeviceId;
    DeviceType m_configuredDeviceType = DeviceType::None;
    std::wstring m_deviceRecordId;
    std::wstring m_deviceGroupId;
    SecretString m_deviceSecret;
    SecretString m_newDeviceSecret;
    bool m_useDevice = false;       // the device's secret stands in for the passphrase
    bool m_moduleConfirmed = false; // an old record of a full device may be removed

    // The encrypted folder and its certificate.
    FolderChoices m_folderChoices;
    bool m_efsFolderSkipped = false;
    bool m_efsSkipped = false;
    bool m_useExistingEfsCertificate = false;
    bool m_createEfsCertificate = false;
    bool m_longKey = false;
    bool m_efsFailed = false;
    bool m_emailFailed = false;
    FeatureSet m_featuresDone;
    std::vector<std::wstring> m_leftBehind;

    // The EFS certificate. A list that cannot be read has none, and leaves its failure in outHr.
    [[nodiscard]] Certificate GetCurrentEFSCertificate(HRESULT* outHr = nullptr);
    // The same, raising when the list cannot be read.
    [[nodiscard]] Certificate ReadCurrentEFSCertificate();
    [[nodiscard]] CertificateCheck CheckCertificate(const Certificate& certificate, DWORD warningDays);
    [[nodiscard]] bool CanServeForEFS(const Certificate& certificate);
    [[nodiscard]] Certificate FindEFSSubstitute(const CertificateCollection& list);

    Certificate m_efsCertificate;
    HRESULT m_currentEfsReadResult = S_OK; // of the current certificate, when it was chosen without the user

    // Secure e-mail.
    std::optional<CSMIMESettingCollection> m_smimeSettings;
    std::shared_ptr<CSecureEmailConfigInfo> m_emailConfig;

    // The secure drive.
    void AddPSDPages(RunFacts& facts);
    [[nodiscard]] bool CanHavePSDs() const;

    CPSDControl m_secureDrive{*this};
    std::vector<std::wstring> m_secureDriveNames;
    std::vector<std::wstring> m_drivesNotMoved;
    bool m_secureDriveFailed = false;
    bool m_secureDriveMadeDespiteFailure = false;
};
