#include "toolkit/PropertySheet.h"

#include "toolkit/Errors.h"
#include "toolkit/Handles.h"
#include "toolkit/Resources.h"

#include <algorithm>
#include <tuple>

namespace
{
constexpr LRESULT kStayOnPage = -1;

// The sheet's callback carries no parameter of ours.
thread_local CPropertySheet* t_sheetBeingMade = nullptr;

UINT NotificationCode(UINT message, LPARAM lParam)
{
    return message == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam)->code : 0;
}
} // namespace

CPropertyPage::CPropertyPage(UINT templateId, std::wstring caption, bool hasHeader)
    : CDialog(templateId), m_caption(std::move(caption)), m_hasHeader(hasHeader)
{
}

void CPropertyPage::SetHeaderTitle(std::wstring title)
{
    m_headerTitle = std::move(title);
    RedrawHeader();
}

void CPropertyPage::SetHeaderSubtitle(std::wstring subtitle)
{
    m_headerSubtitle = std::move(subtitle);
    RedrawHeader();
}

void CPropertyPage::RedrawHeader() const
{
    if (Handle())
    {
        InvalidateRect(GetParent(Handle()), nullptr, TRUE);
    }
}

PROPSHEETPAGEW CPropertyPage::Describe()
{
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    page.dwFlags =
        PSP_USETITLE | PSP_HASHELP | (m_hasHeader ? PSP_USEHEADERTITLE | PSP_USEHEADERSUBTITLE : PSP_HIDEHEADER);
    page.hInstance = GetResourceModule();
    page.pszTemplate = TemplateName();
    page.pszTitle = m_caption.c_str();
    page.pszHeaderTitle = L"";
    page.pszHeaderSubTitle = L"";
    page.pfnDlgProc = DialogProcedure;
    page.lParam = reinterpret_cast<LPARAM>(this);
    return page;
}

INT_PTR CALLBACK CPropertyPage::DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message != WM_INITDIALOG)
    {
        return FALSE;
    }
    auto* page = reinterpret_cast<CPropertyPage*>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
    return page->AttachAndDeliver(dialog, message, wParam, lParam);
}

LRESULT CPropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const Handled answer = OnSheetNotification(NotificationCode(message, lParam));
    return answer ? *answer : CDialog::WindowProc(message, wParam, lParam);
}

Handled CPropertyPage::OnSheetNotification(UINT code)
{
    switch (code)
    {
    case PSN_SETACTIVE:
        return OnSetActive() ? 0 : -1;
    case PSN_QUERYCANCEL:
        return !OnQueryCancel();
    case PSN_WIZFINISH:
        return !OnWizardFinish();
    case PSN_WIZBACK:
        OnWizardBack();
        return kStayOnPage;
    case PSN_WIZNEXT:
        OnWizardNext();
        return kStayOnPage;
    case PSN_HELP:
        OnHelp();
        return 0;
    default:
        return {};
    }
}

LRESULT CPropertyPage::AnswerAfterException(UINT message, LPARAM lParam) noexcept
{
    const UINT code = NotificationCode(message, lParam);
    return code == PSN_WIZBACK || code == PSN_WIZNEXT ? kStayOnPage : 0;
}

bool CPropertySheet::DoModal()
{
    std::vector<PROPSHEETPAGEW> pages;
    pages.reserve(m_pages.size());
    for (CPropertyPage* page : m_pages)
    {
        pages.push_back(page->Describe());
    }

    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_WIZARD97 | PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_USECALLBACK | PSH_HASHELP;
    header.hInstance = GetModuleHandleW(nullptr);
    header.pszCaption = m_caption.c_str();
    header.nPages = static_cast<UINT>(pages.size());
    header.ppsp = pages.data();
    header.pfnCallback = Callback;

    t_sheetBeingMade = this;
    PropertySheetW(&header);
    t_sheetBeingMade = nullptr;
    if (!Handle())
    {
        return false;
    }
    const ScopeExit destroy([this] { Destroy(); });
    RunMessageLoop();
    return true;
}

int CALLBACK CPropertySheet::Callback(HWND sheet, UINT message, LPARAM) noexcept
{
    CPropertySheet* self = t_sheetBeingMade;
    if (message == PSCB_INITIALIZED && self)
    {
        // DoModal sees a failure by the missing window.
        std::ignore = ResultOf([&] {
            self->Attach(sheet);
            self->OnInitDialog();
        });
    }
    return 0;
}

void CPropertySheet::RunMessageLoop()
{
    // A modeless sheet tells that it is done by having no current page.
    MSG message;
    bool wasIdle = false;
    while (Send(PSM_GETCURRENTPAGEHWND))
    {
        if (!wasIdle && !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE))
        {
            wasIdle = true;
            OnFirstIdle();
        }
        if (GetMessageW(&message, nullptr, 0, 0) <= 0)
        {
            break;
        }
        if (!PreTranslate(message))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

bool CPropertySheet::PreTranslateMessage(MSG& message)
{
    // Only keys need the dialog manager; it would dispatch all else from inside a message sent to the sheet.
    const bool isKey = message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST;
    return isKey && Send(PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&message));
}

int CPropertySheet::IndexOf(const CPropertyPage& page) const
{
    const auto found = std::ranges::find(m_pages, &page);
    return found != m_pages.end() ? static_cast<int>(found - m_pages.begin()) : -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return dynamic_cast<CPropertyPage*>(FromHandle(reinterpret_cast<HWND>(Send(PSM_GETCURRENTPAGEHWND))));
}

int CPropertySheet::GetActiveIndex() const
{
    const CPropertyPage* page = GetActivePage();
    return page ? IndexOf(*page) : -1;
}

void CPropertySheet::SetActivePage(int index) const
{
    Send(PSM_SETCURSEL, index);
}

void CPropertySheet::SetWizardButtons(DWORD buttons) const
{
    Post(PSM_SETWIZBUTTONS, 0, buttons);
}
