// The certificate dialog's window: its controls, the details of a certificate, and taking one.
#include "certificates/HvCertificateDialog.h"

#include "base/CustString.h"
#include "base/Files.h"
#include "com/ErrorCodes.h"
#include "platform/provider/CertificateValidity.h"
#include "resource/CertificateDialog.h"
#include "resource/Certificates.h"
#include "resource/Common.h"
#include "resource/Pictures.h"
#include "toolkit/Gdi.h"

#include <htmlhelp.h>

namespace
{
constexpr DWORD kHelpTopic = 12000;
constexpr int kHelpCommand = 0xE146; // the suite's standard Help command

struct Filter
{
    UINT nameId;
    const wchar_t* purposeOid;
};

// In the order of the combo box.
constexpr Filter kFilters[] = {
    {IDS_CERT_FILTER_ALL, nullptr},
    {IDS_CERT_FILTER_EFS, KeyPurposeOid::Efs},
    {IDS_CERT_FILTER_EMAIL, KeyPurposeOid::SecureEmail},
    {IDS_CERT_FILTER_CLIENT, KeyPurposeOid::ClientAuthentication},
};
constexpr size_t kNoFilter = 0;
constexpr size_t kEfsFilter = 1;
constexpr size_t kMailFilter = 2;

struct DetailLine
{
    int controlId;
    UINT labelId;
};

constexpr DetailLine kDetailLines[] = {
    {IDC_CERT_DETAIL_PROVIDER, IDS_CERT_DETAIL_PROVIDER},
    {IDC_CERT_DETAIL_LENGTH, IDS_CERT_DETAIL_LENGTH},
    {IDC_CERT_DETAIL_PROTECTED, IDS_CERT_DETAIL_PROTECTED},
    {IDC_CERT_DETAIL_PROTECTABLE, IDS_CERT_DETAIL_PROTECTABLE},
    {IDC_CERT_DETAIL_MIGRATABLE, IDS_CERT_DETAIL_MIGRATABLE},
};

std::wstring AnswerText(std::optional<bool> answer)
{
    return LoadResString(!answer ? IDS_NOT_APPLICABLE : *answer ? IDS_CERT_ANSWER_YES : IDS_CERT_ANSWER_NO);
}

bool IsRefreshKey(const MSG& message)
{
    return message.message == WM_KEYDOWN && message.wParam == VK_F5 && GetKeyState(VK_CONTROL) >= 0 &&
           GetKeyState(VK_SHIFT) >= 0;
}

bool BecameSelected(const NMLISTVIEW& change)
{
    return (change.uChanged & LVIF_STATE) && (change.uNewState & ~change.uOldState & LVIS_SELECTED);
}
} // namespace

CHvCertificateDialog::CHvCertificateDialog(HWND parent) : CDialog(IDD_CERTIFICATE_DIALOG, parent)
{
    SetInitializeCom(false);
    SetMode(MgtPrvMode::NotSet); // connects; a failure shows itself with the first call
}

CHvCertificateDialog::CHvCertificateDialog(HWND parent, Certificate& certificate, SecretString password, LONG keyFlags,
                                           std::wstring address)
    : CHvCertificateDialog(parent)
{
    m_picked = &certificate;
    m_password = std::move(password);
    m_keyFlags = keyFlags;
    m_address = std::move(address);
}

CHvCertificateDialog::Busy::Busy(CHvCertificateDialog& dialog, bool showsWaitCursor)
    : m_dialog(dialog), m_wasBusy(std::exchange(dialog.m_busy, showsWaitCursor)),
      m_isOutermost(!EnableWindow(dialog.Handle(), FALSE))
{
    if (showsWaitCursor)
    {
        m_cursor.emplace();
    }
}

CHvCertificateDialog::Busy::~Busy()
{
    m_dialog.m_busy = m_wasBusy;
    if (!m_isOutermost)
    {
        return;
    }
    DropPendingInput();
    const HWND window = m_dialog.Handle();
    EnableWindow(window, TRUE);
    // A dialog of the provider may have left another program in front.
    if (IsWindowVisible(window))
    {
        SetForegroundWindow(window);
        SetFocus(IsChild(window, m_focus) && IsWindowEnabled(m_focus) ? m_focus : m_dialog.m_list.Handle());
    }
}

// --- Opening

bool CHvCertificateDialog::OnInitDialog()
{
    SetBigIcon(IDI_CERTIFICATE);
    SetText(LoadText(TitleId()));
    LoadSettings();
    EnableDlgItem(IDC_CERT_HELP, !m_helpFile.empty());
    InitList();
    ShowModeControls();
    FillInitialList();
    FocusItem(IDC_CERT_LIST);
    return false;
}

void CHvCertificateDialog::LoadSettings()
{
    const auto readText = [this](SettingId id) { return GetPolicy(id).AsText().value_or(L""); };
    m_helpFile = readText(Setting::HvHelp);
    if (GetPolicy(Policy::AllowKeyImportForUser).AsNumber().value_or(0) != 0)
    {
        m_importWizard = readText(Setting::HvPKCS12ImportWizard);
    }
    if (!IsManaging())
    {
        m_enrollmentUrl =
            readText(IsForMail() ? Policy::EmailCertificateEnrollmentURL : Policy::EFSCertificateEnrollmentURL);
    }
}

void CHvCertificateDialog::InitList()
{
    m_list.AttachItem(*this, IDC_CERT_LIST);
    m_list.InitColumns();
    m_list.EnableBoldItems(!IsManaging());

    for (const Filter& filter : kFilters)
    {
        SendMessageW(Item(IDC_CERT_FILTER), CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(LoadResString(filter.nameId).c_str()));
    }
    m_filter = IsManaging() ? kNoFilter : IsForMail() ? kMailFilter : kEfsFilter;
    SendMessageW(Item(IDC_CERT_FILTER), CB_SETCURSEL, m_filter, 0);
    EnableDlgItem(IDC_CERT_FILTER, IsManaging());
}

void CHvCertificateDialog::ShowModeControls() const
{
    const auto offer = [this](std::initializer_list<int> ids, bool on) {
        for (const int id : ids)
        {
            ShowItem(id, on);
            EnableDlgItem(id, on);
        }
    };
    offer({IDC_CERT_USE, IDC_CERT_REQUEST, IDC_CERT_CREATE, IDC_CERT_BOLD_HINT}, !IsManaging());
    offer({IDC_CERT_PROTECT, IDC_CERT_DELETE, IDC_CERT_SHOW_OTHERS, IDC_CERT_TOKEN_LOG_IN}, IsManaging());
    SetItemText(IDC_CERT_CLOSE, LoadText(IsManaging() ? IDS_CERT_CLOSE : IDS_CERT_CANCEL));
}

// --- The list and the details

void CHvCertificateDialog::RefillList()
{
    const Busy busy(*this);
    m_list.FillRows(BuildRows(kFilters[m_filter].purposeOid));
    ShowDetails({});
}

void CHvCertificateDialog::OnClickList(bool twice)
{
    if (!m_list.GetSelectedRow())
    {
        ShowDetails({});
    }
    else if (twice)
    {
        IsManaging() ? OnClickedView() : OnClickedUse();
    }
}

CHvCertificateDialog::Details CHvCertificateDialog::BuildDetails(const sCertInfo& info)
{
    m_suppressErrors = false;
    Details details;
    details.canDelete = !info.isCurrent && !info.isUsedForMail && !info.IsOfOtherProvider() && IsPlatformReady();

    // The lines that a failing certificate leaves unread stay empty.
    std::ignore = ResultOf([&] {
        const Certificate& certificate = info.certificate;
        details.texts[0] = info.IsOnToken()              ? KeyProviderName::Token
                           : certificate.HasPrivateKey() ? certificate.KeyProvider()
                                                         : L"";
        const KeyState keyState = ReadKeyState(certificate);
        m_list.UpdateSelectedImage(keyState);

        const auto ask = [&](LONG id) {
            return keyState != KeyState::Missing ? ReadCertFlag(certificate, id) : std::nullopt;
        };
        const std::optional<bool> isProtected = ask(CertProperty::TpmProtected);
        const std::optional<bool> isProtectable = ask(CertProperty::CanBeProtected);
        const std::optional<bool> isMigratable = ask(CertProperty::Migratable);
        details.canProtect = isProtectable == true && info.IsOfOtherProvider() && IsPlatformReady();
        details.texts = {details.texts[0], Format(LoadResString(IDS_KEY_LENGTH), certificate.KeyLength()),
                         AnswerText(isProtected), AnswerText(isProtectable), AnswerText(isMigratable)};
    });
    return details;
}

void CHvCertificateDialog::ShowDetails(const std::optional<Details>& details) const
{
    static_assert(std::size(kDetailLines) == kDetailLineCount);
    const Details shown = details.value_or(Details());
    for (size_t line = 0; const auto& [controlId, labelId] : kDetailLines)
    {
        EnableDlgItem(controlId, details.has_value());
        SetItemText(controlId, LoadResString(labelId) + L' ' + shown.texts.at(line++));
    }
    EnableDlgItem(IDC_CERT_VIEW, details.has_value());
    EnableDlgItem(IDC_CERT_USE, details && !IsManaging());
    EnableDlgItem(IDC_CERT_PROTECT, shown.canProtect && IsManaging());
    EnableDlgItem(IDC_CERT_DELETE, shown.canDelete && IsManaging());
}

void CHvCertificateDialog::OnSelChangeFilter()
{
    const auto chosen = static_cast<size_t>(SendMessageW(Item(IDC_CERT_FILTER), CB_GETCURSEL, 0, 0));
    if (chosen < std::size(kFilters) && std::exchange(m_filter, chosen) != chosen)
    {
        RefillList();
    }
}

void CHvCertificateDialog::OnClickedUseCategory3()
{
    ReadCertificates({.logInToToken = IsChecked(IDC_CERT_TOKEN_LOG_IN)});
    RefillList();
}

void CHvCertificateDialog::OnClickedShowCategory4()
{
    if (IsChecked(IDC_CERT_SHOW_OTHERS) && m_otherRecords.empty())
    {
        ReadCertificates({.own = false, .others = true});
    }
    RefillList();
}

// --- Taking and viewing a certificate

void CHvCertificateDialog::OnOK()
{
    IsManaging() ? EndDialog(IDOK) : OnClickedUse();
}

void CHvCertificateDialog::OnClickedUse()
{
    const std::optional<sCertInfo> selected = m_list.GetSelected();
    if (!selected)
    {
        CHvError::ShowMessage(LoadText(IDS_CERT_NONE_SELECTED), SeverityInformation, TitleId(), Handle());
    }
    else if (m_picked && ConfirmValidity(selected->certificate))
    {
        *m_picked = selected->certificate;
        EndDialog(IDOK);
    }
}

bool CHvCertificateDialog::ConfirmValidity(const Certificate& certificate)
{
    CertificateDates dates{};
    const HRESULT read = ResultOf([&] { dates = DatesOf(certificate); });
    const DATE now = LocalNow();
    if (FAILED(read) || !IsWithinValidity(dates, now))
    {
        ShowMessage(IDS_CERTIFICATE_NOT_VALID, MB_ICONSTOP);
        return false;
    }

    const std::optional<DWORD> warningDays = GetPolicy(IsForMail() ? Policy::EmailCertificateExpirationWarningOccurrence
                                                                   : Policy::EFSCertificateExpirationWarningOccurrence)
                                                 .AsNumber();
    const bool expiresSoon = warningDays && static_cast<DWORD>(DaysBetween(now, dates.to)) <= *warningDays;
    return !expiresSoon || Confirm(IDS_CERTIFICATE_EXPIRING_QUESTION);
}

void CHvCertificateDialog::OnClickedView()
{
    if (const std::optional<sCertInfo> selected = m_list.GetSelected())
    {
        const Busy viewing(*this, false);
        selected->certificate.Display();
    }
}

void CHvCertificateDialog::OnHelp()
{
    ShowHelp(nullptr, m_helpFile, HH_HELP_CONTEXT, kHelpTopic, FolderOf(m_helpFile));
}

// --- Message boxes

UINT CHvCertificateDialog::TitleId() const
{
    return IsManaging() ? IDS_CERT_MANAGEMENT_TITLE : IDS_CERT_SELECTION_TITLE;
}

int CHvCertificateDialog::ShowMessage(UINT textId, UINT type) const
{
    return ShowMessageBox(Handle(), LoadText(textId), LoadText(TitleId()), type);
}

bool CHvCertificateDialog::Confirm(UINT questionId) const
{
    return ShowMessage(questionId, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

bool CHvCertificateDialog::IsCancellation(HRESULT code)
{
    // The provider asks for a secret until it gets the right one, so the second code too says that the user gave up.
    return code == kCancelled || code == TssError::WrongSecret;
}

void CHvCertificateDialog::ShowFailure(HRESULT code) const
{
    if (!IsCancellation(code))
    {
        CHvError(code, ErrorSourceProvider, SeverityError, IDS_CERT_OPERATION_FAILED).Show(TitleId(), Handle());
    }
}

void CHvCertificateDialog::OnException(HRESULT code)
{
    ShowFailure(code);
}

// --- Messages

bool CHvCertificateDialog::OnCommand(int id, UINT code)
{
    using Self = CHvCertificateDialog;
    static constexpr struct
    {
        int id;
        void (Self::*handler)();
        UINT code = BN_CLICKED;
    } kCommands[] = {
        {IDC_CERT_USE, &Self::OnClickedUse},
        {IDC_CERT_VIEW, &Self::OnClickedView},
        {IDC_CERT_IMPORT, &Self::OnClickedImport},
        {IDC_CERT_REQUEST, &Self::OnClickedRequest},
        {IDC_CERT_CREATE, &Self::OnClickedCreate},
        {IDC_CERT_PROTECT, &Self::OnClickedProtect},
        {IDC_CERT_DELETE, &Self::OnClickedDelete},
        {IDC_CERT_TOKEN_LOG_IN, &Self::OnClickedUseCategory3},
        {IDC_CERT_SHOW_OTHERS, &Self::OnClickedShowCategory4},
        {IDC_CERT_FILTER, &Self::OnSelChangeFilter, CBN_SELCHANGE},
        {IDC_CERT_CLOSE, &Self::OnCancel},
        {IDC_CERT_HELP, &Self::OnHelp},
        {kHelpCommand, &Self::OnHelp},
    };
    for (const auto& command : kCommands)
    {
        if (command.id == id && command.code == code)
        {
            (this->*command.handler)();
            return true;
        }
    }
    return CDialog::OnCommand(id, code);
}

Handled CHvCertificateDialog::OnNotify(NMHDR& notification)
{
    if (notification.idFrom != IDC_CERT_LIST)
    {
        return {};
    }
    if (notification.code == NM_CLICK || notification.code == NM_DBLCLK)
    {
        OnClickList(notification.code == NM_DBLCLK);
        return 0;
    }
    if (notification.code == LVN_ITEMCHANGED && BecameSelected(reinterpret_cast<NMLISTVIEW&>(notification)))
    {
        const std::optional<sCertInfo> selected = m_list.GetSelected();
        ShowDetails(selected ? std::optional(BuildDetails(*selected)) : std::nullopt);
        return 0;
    }
    return {};
}

bool CHvCertificateDialog::PreTranslateMessage(MSG& message)
{
    if (IsRefreshKey(message))
    {
        // From the loop an exception would end the dialog, and the run with it.
        if (const HRESULT result = ResultOf([this] { ReloadAll(); }); FAILED(result))
        {
            ShowFailure(result);
        }
    }
    return CDialog::PreTranslateMessage(message);
}

LRESULT CHvCertificateDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETCURSOR && m_busy)
    {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
    }
    if (message == WM_HELP)
    {
        OnHelp();
        return TRUE;
    }
    if (message == WM_QUERYDRAGICON)
    {
        return Send(WM_GETICON, ICON_BIG);
    }
    if (message == WM_PAINT && IsIconic(Handle()))
    {
        PaintMinimizedWindow(Handle(), reinterpret_cast<HICON>(Send(WM_GETICON, ICON_BIG)));
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
