#pragma once

#include "platform/data/CertificatePlan.h"
#include "platform/provider/Certificate.h"
#include "platform/provider/SMIMESettings.h"

// What is to be done.
enum class EmailMode
{
    Undecided = 0,
    NewSettings = 1,
    NewAddress = 2,
    ChangeSettings = 3,
    ChangeAddress = 4,
    DeleteSettings = 5,
    DeleteAddress = 6,
};

enum class SettingsKind
{
    Unknown = 0,
    Named = 1,   // a record of the S/MIME settings collection
    Address = 2, // a certificate that is bound to an address, without a record
};

// One secure e-mail decision, on its way from the e-mail pages to the confirmation page. Copies share the settings
// item.
class CSecureEmailConfigInfo
{
public:
    // Null for a certificate without settings, and for settings that are still to be made.
    [[nodiscard]] const std::shared_ptr<CSMIMESettingItem>& GetSettingsItem() const { return m_item; }
    void SetSettingsItem(std::shared_ptr<CSMIMESettingItem> item) { m_item = std::move(item); }
    [[nodiscard]] SettingsKind GetSettingsKind() const { return m_kind; }
    void SetSettingsKind(SettingsKind kind) { m_kind = kind; }
    [[nodiscard]] EmailMode GetMode() const { return m_mode; }
    void SetMode(EmailMode mode) { m_mode = mode; }

    [[nodiscard]] const Certificate& GetCurrentCertificate() const { return m_current; }
    void SetCurrentCertificate(Certificate certificate) { m_current = std::move(certificate); }
    [[nodiscard]] CertificatePlan GetCertificateState() const { return m_plan; }
    void SetCertificateState(CertificatePlan plan) { m_plan = plan; }
    // For the plan UseExisting.
    [[nodiscard]] const Certificate& GetNewCertificate() const { return m_new; }
    void SetNewCertificate(Certificate certificate) { m_new = std::move(certificate); }
    // For the plan Create.
    [[nodiscard]] bool GetUse2048BitKey() const { return m_longKey; }
    void SetUse2048BitKey(bool longKey) { m_longKey = longKey; }

    // That of the current certificate, or empty.
    [[nodiscard]] std::wstring GetCertificateThumbprint() const { return m_current.ThumbprintOrEmpty(); }
    // The address of the settings, or else that of the current certificate, or else `address`.
    [[nodiscard]] std::wstring GetEmailAddress() const;
    // The item's; both empty without one. Raises when they cannot be read.
    [[nodiscard]] SMIMEThumbprints GetSettingsThumbprints() const;

    std::wstring address;
    std::wstring name;
    bool isDefault = false;
    bool publish = false;          // in the global address list
    std::wstring listedThumbprint; // of a certificate that is in use but cannot be found

private:
    std::shared_ptr<CSMIMESettingItem> m_item;
    SettingsKind m_kind = SettingsKind::Unknown;
    EmailMode m_mode = EmailMode::Undecided;
    Certificate m_current;
    Certificate m_new;
    CertificatePlan m_plan = CertificatePlan::Keep;
    bool m_longKey = false;
};
