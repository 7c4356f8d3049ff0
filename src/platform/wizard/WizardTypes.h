// The pages, runs and features of the wizard.
#pragma once

#include <bitset>
#include <initializer_list>

// A page in its role. Several ids share one page class.
enum class WizardPageId
{
    Start = 0,
    NewUserDevice = 1,
    NewUserPassword = 2,
    SmartCardPassphrase = 3,
    DevicePassphrase = 4,
    NewDevicePin = 5,
    NewDeviceEnrollment = 6,
    ResetFile = 7,
    VerifyPassword = 8,
    ResetPassphrase = 9,
    ResetPin = 10,
    ResetEnrollment = 11,
    ConfirmUserKey = 12,
    BackupPassphrase = 13,
    BackupPin = 14,
    BackupEnrollment = 15,
    DeviceCount = 16,
    WriteAdditional = 17,
    Features = 18,
    CertificateRequest = 19,
    EmailSettingsList = 20,
    EmailSettings = 21,
    EmailCertificate = 22,
    EfsCertificate = 23,
    EncryptedFolder = 24,
    FeatureDecision = 25,
    FeaturePin = 26,
    FeaturePassphrase = 27,
    FeatureEnrollment = 28,
    FirstSecureDrive = 29,
    LastSecureDrive = 36,
    DeviceDecision = 37,
    ChangeDevice = 38,
    Synchronize = 39,
    SyncPassphrase = 40,
    SyncPin = 41,
    SyncEnrollment = 42,
    PasswordToSmartCard = 43,
    PasswordToDevice = 44,
    ChangePin = 45,
    ChangeEnrollment = 46,
    SmartCardToPassword = 47,
    DeviceToPassword = 48,
    ChangedPassword = 49,
    ConfirmFeatures = 50,
    Finish = 51,
};

constexpr int kMostSecureDrivePages =
    static_cast<int>(WizardPageId::LastSecureDrive) - static_cast<int>(WizardPageId::FirstSecureDrive) + 1;

// The id of the secure-drive component's page of that number, counted from 1.
constexpr WizardPageId SecureDrivePageId(int number)
{
    return static_cast<WizardPageId>(static_cast<int>(WizardPageId::FirstSecureDrive) + number - 1);
}

constexpr bool IsSecureDrivePage(WizardPageId id)
{
    return id >= WizardPageId::FirstSecureDrive && id <= WizardPageId::LastSecureDrive;
}

// The kind of run.
enum class WizardMode
{
    NewUserWithDevices = 1,
    FeaturesWithDevices = 2,
    BackupToken = 3,
    PasswordReset = 4,
    NewUser = 5,
    Features = 6,
    SynchronizeInteractively = 7,
    Synchronize = 8,
    AllPages = 9,
    SecureDrive = 10,
};

enum class WizardFeature
{
    SecureEmail,
    EncryptedFolder,
    SecureDrive,
    EnhancedAuth,
    OwnCertificate,
};

class FeatureSet
{
public:
    FeatureSet() = default;
    FeatureSet(std::initializer_list<WizardFeature> features)
    {
        for (const WizardFeature feature : features)
        {
            Set(feature, true);
        }
    }
    [[nodiscard]] static FeatureSet All() { return FeatureSet(Bits().set()); }

    [[nodiscard]] bool Has(WizardFeature feature) const { return m_bits.test(static_cast<size_t>(feature)); }
    [[nodiscard]] bool HasAny(FeatureSet features) const { return (m_bits & features.m_bits).any(); }
    [[nodiscard]] int Count() const { return static_cast<int>(m_bits.count()); }
    void Set(WizardFeature feature, bool included) { m_bits.set(static_cast<size_t>(feature), included); }

    [[nodiscard]] FeatureSet operator&(FeatureSet other) const { return FeatureSet(m_bits & other.m_bits); }
    [[nodiscard]] FeatureSet Without(FeatureSet other) const { return FeatureSet(m_bits & ~other.m_bits); }
    bool operator==(const FeatureSet&) const = default;

private:
    using Bits = std::bitset<static_cast<size_t>(WizardFeature::OwnCertificate) + 1>;
    explicit FeatureSet(Bits bits) : m_bits(bits) {}

    Bits m_bits;
};

// How the user proves who they are. The values above 0 are those that a device module reports.
enum class DeviceType
{
    Password = -1,
    None = 0,
    Other = 1,
    SmartCard = 2,
    Biometric = 3,
};
