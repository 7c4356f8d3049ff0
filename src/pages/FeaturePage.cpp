#include "pages/FeaturePage.h"

#include "resource/Common.h"
#include "resource/Features.h"
#include "resource/Finish.h"
#include "resource/StartUp.h"
#include "toolkit/Gdi.h"

namespace
{
using enum WizardFeature;

constexpr int kNameColumn = 0;
constexpr int kStatusColumn = 1;
constexpr WizardFeature kFeatures[] = {SecureEmail, EncryptedFolder, SecureDrive, EnhancedAuth, OwnCertificate};

PlatformProperty PropertyOf(WizardFeature feature)
{
    return feature == SecureEmail       ? PlatformProperty::SecureEmailState
           : feature == EncryptedFolder ? PlatformProperty::EfsState
           : feature == SecureDrive     ? PlatformProperty::SecureDriveState
                                        : PlatformProperty::EnhancedAuthState;
}
} // namespace

CFeaturePage::CFeaturePage(const PageContext& context)
    : CCustPropPage(context, WizardPageId::Features,
                    {IDD_FEATURES, IDS_FEATURES_TITLE, IDS_FEATURES_SUBTITLE, IDH_FEATURES})
{
}

void CFeaturePage::InitPage(bool first)
{
    if (first)
    {
        SetControlText(IDC_FEATURES_INTRO, IDS_FEATURES_INTRO);
        SetControlText(IDC_FEATURES_HINT, IDS_FEATURES_HINT);
        m_list.AttachItem(*this, IDC_FEATURE_LIST);
        m_list.InsertColumns({IDS_FEATURE_COLUMN, IDS_FEATURE_STATUS_COLUMN}, 0,
                             LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        m_list.EnableSort(true);
        m_list.EnableItemFlags(true);
        FeatureSet allowed;
        bool read = false;
        ReadFeatures([&] {
            FillFeatureList();
            read = Data().GetAllowedFeatures(allowed);
        });
        // That no feature is allowed has words of its own.
        if (read)
        {
            ApplyAllowedFeatures(allowed);
        }
        return;
    }

    ReadFeatures([this] { RefreshFeatureStatus(); });
    if (Data().IsInitializingUser() || Data().IsPasswordResetEnabled())
    {
        // What the pages before this one asked for has been carried out.
        Sheet().SetWizardButtons(PSWIZB_NEXT);
    }
}

// --- The list

WizardFeature CFeaturePage::FeatureOf(int row) const
{
    return static_cast<WizardFeature>(m_list.GetItemData(row) & ~ItemFlag::GreyUnchecked);
}

void CFeaturePage::ReadState(WizardFeature feature)
{
    if (feature == OwnCertificate)
    {
        m_facts.certificateUsable = Data().CheckEFSCertificateExpiry();
    }
    else
    {
        m_facts.states[feature] = Data().FreshProperty(PropertyOf(feature));
    }
}

void CFeaturePage::ReadFeatures(const std::function<void()>& read) const
{
    // What stops the run on the way is told as that, also where it ends in an exception. A failure that is queued
    // already was named, if at all, where it came about.
    const bool clean = !Data().HasErrors();
    if (clean)
    {
        Data().SetFailedPageStep(IDS_FEATURES_NOT_READ);
    }
    read();
    if (clean && !Data().HasErrors())
    {
        Data().SetFailedPageStep(0);
    }
}

void CFeaturePage::FillFeatureList()
{
    m_facts.newUser = Data().IsInitializingUser();
    m_facts.installed = Data().GetInstalledFeatures();
    m_facts.states[SecureEmail] = Data().GetSecureEmailState();
    ReadState(EncryptedFolder);
    ReadState(SecureDrive);
    m_facts.offersOwnCertificate = Data().IsCertOwnItemShown();
    if (m_facts.offersOwnCertificate)
    {
        ReadState(OwnCertificate);
    }
    if (m_facts.installed.Has(EnhancedAuth) && !m_facts.newUser)
    {
        ReadState(EnhancedAuth);
    }

    for (const auto& [feature, nameId, statusId, checked] : ListFeatures(m_facts))
    {
        m_list.SetCheck(m_list.AddRow({LoadText(nameId), LoadText(statusId)}, static_cast<LPARAM>(feature)), checked);
    }
    m_filled = true;
    SizeFeatureColumns();
    m_list.FocusRow(0);
    ShowItem(IDC_FEATURES_NOTICE, false);
}

void CFeaturePage::SizeFeatureColumns() const
{
    constexpr int kStatusShare = 4;
    m_list.ShowScrollBarIfNeeded();
    const int width = Width(m_list.GetClientRect());
    m_list.SetColumnWidth(kNameColumn, width - width / kStatusShare);
    m_list.SetColumnWidth(kStatusColumn, width / kStatusShare);
    m_list.FitColumns();
}

void CFeaturePage::ApplyAllowedFeatures(FeatureSet allowed)
{
    if (!allowed.HasAny({SecureEmail, EncryptedFolder, SecureDrive, EnhancedAuth}))
    {
        allowed = {};
        Data().AddError({LoadText(IDS_NO_FEATURE_AVAILABLE), ErrorSourceWizard});
    }
    for (int row = 0; row < m_list.GetItemCount(); ++row)
    {
        if (!allowed.Has(FeatureOf(row)))
        {
            m_list.SetItemData(row, m_list.GetItemData(row) | ItemFlag::GreyUnchecked);
            m_list.SetCellText(row, kStatusColumn, LoadText(IDS_NOT_APPLICABLE));
        }
    }
}

void CFeaturePage::RefreshFeatureStatus()
{
    for (int row = 0; row < m_list.GetItemCount(); ++row)
    {
        // The later pages can change certificates at once, and with them the state of what was chosen.
        const WizardFeature feature = FeatureOf(row);
        if (!IsGreyed(row) && (feature == SecureEmail || feature == OwnCertificate || m_chosen.Has(feature)))
        {
            ReadState(feature);
            m_list.SetCellText(row, kStatusColumn, LoadText(StatusOf(feature, m_facts)));
        }
    }
}

Handled CFeaturePage::OnNotify(NMHDR& notification)
{
    if (notification.idFrom == IDC_FEATURE_LIST && notification.code == LVN_ITEMCHANGED && m_filled)
    {
        OnItemChanged(reinterpret_cast<const NMLISTVIEW&>(notification));
    }
    return {};
}

void CFeaturePage::OnItemChanged(const NMLISTVIEW& change)
{
    const int row = change.iItem;
    if (!CListCtrl::BecameChecked(change) || IsGreyed(row))
    {
        return;
    }
    const WizardFeature feature = FeatureOf(row);
    const bool usesCertificate = (feature == EncryptedFolder || feature == SecureDrive) &&
                                 Data().CachedProperty(PropertyOf(feature)) >= FeatureState::NotConfigured;
    if (usesCertificate && m_facts.offersOwnCertificate && !Data().CheckEFSCertificateExpiry() &&
        !Confirm(IDS_CERTIFICATE_DUE_QUESTION, SeverityInformation))
    {
        m_list.SetCheck(row, false);
    }
}

// --- The choice

NextResult CFeaturePage::OnNext()
{
    const auto keepChoices = [this] {
        for (const WizardFeature feature : kFeatures)
        {
            Data().SetFeatureSelected(feature, m_chosen.Has(feature));
        }
    };
    const bool hasChoices = ReadChoices();
    std::wstring requestUrl;
    // A failure that is queued already was named, if at all, where it came about.
    const bool clean = !Data().HasErrors();
    if (!clean || !Data().GetCertificateRequestUrl(requestUrl))
    {
        // The finish page names what the user chose as not set up.
        if (clean)
        {
            Data().SetFailedPageStep(IDS_CHOICES_NOT_PREPARED);
        }
        keepChoices();
        return GoToLastPage();
    }
    if (!hasChoices)
    {
        ShowMessage(LoadText(IDS_CHOOSE_A_FEATURE), SeverityWarning);
        return NextResult::Stay;
    }

    SwitchPages(!requestUrl.empty());
    keepChoices();
    // The device page decides this anew, if the choice leads there.
    Data().SetSyncSecret(false);
    // Which pages the choice needs could not be told.
    if (Data().HasErrors())
    {
        Data().SetFailedPageStep(IDS_CHOICES_NOT_PREPARED);
        return GoToLastPage();
    }
    return NextResult::GoOn;
}

bool CFeaturePage::ReadChoices()
{
    for (int row = 0; row < m_list.GetItemCount(); ++row)
    {
        m_chosen.Set(FeatureOf(row), !IsGreyed(row) && m_list.GetCheck(row));
    }
    // A new user has got a key, which is result enough.
    return m_chosen.Count() != 0 || Sheet().HasPage(WizardPageId::NewUserPassword);
}

void CFeaturePage::SwitchPages(bool canRequestCertificate)
{
    const bool setsUpEmail = m_chosen.Has(SecureEmail) && Data().IsSecureEmailInstalled();
    const DWORD emailState = setsUpEmail ? Data().FreshProperty(PropertyOf(SecureEmail)) : FeatureState::NotRead;
    const FeatureChoice choice{
        .chosen = m_chosen,
        .newUser = Sheet().HasPage(WizardPageId::NewUserPassword),
        .canRequestCertificate = canRequestCertificate,
        .emailInstalled = Data().IsSecureEmailInstalled(),
        .hasEmailSettings = emailState == FeatureState::NeedsUpdate || emailState == FeatureState::Configured,
        .offersOwnCertificate = m_facts.offersOwnCertificate,
        .hasPassword = Data().IsPasswordDevice(),
        .deviceModuleMissing = m_chosen.Has(EnhancedAuth) && Data().IsDeviceModuleMissing(),
    };
    for (const auto& [page, on] : PagesFor(choice))
    {
        Sheet().EnablePage(page, on);
    }
}
