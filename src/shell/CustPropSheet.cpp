#include "shell/CustPropSheet.h"

#include "base/Display.h"
#include "resource/Pictures.h"
#include "shell/CustPropPage.h"
#include "toolkit/Gdi.h"
#include "toolkit/Resources.h"

#include <algorithm>

namespace
{
struct HeaderSet
{
    UINT manyColors;
    UINT fewColors;
};

// The first bitmap of the set for each number of steps, from 1 on.
constexpr HeaderSet kHeaderSets[] = {
    {IDB_STEPS_1, IDB_STEPS_1_LOW},   {IDB_STEPS_2, IDB_STEPS_2_LOW},   {IDB_STEPS_3, IDB_STEPS_3_LOW},
    {IDB_STEPS_4, IDB_STEPS_4_LOW},   {IDB_STEPS_5, IDB_STEPS_5_LOW},   {IDB_STEPS_6, IDB_STEPS_6_LOW},
    {IDB_STEPS_7, IDB_STEPS_7_LOW},   {IDB_STEPS_8, IDB_STEPS_8_LOW},   {IDB_STEPS_9, IDB_STEPS_9_LOW},
    {IDB_STEPS_10, IDB_STEPS_10_LOW}, {IDB_STEPS_11, IDB_STEPS_11_LOW}, {IDB_STEPS_12, IDB_STEPS_12_LOW},
};
constexpr int kMostSteps = std::size(kHeaderSets);

// The value of the window property by which a second start finds this sheet. The suite's wizards all use this one.
constexpr INT_PTR kRunningMark = 7;

bool CanTakeKeys(HWND window)
{
    const bool isMereText = HasWindowClass(window, RICHEDIT_CLASSW) && (GetWindowStyleBits(window) & ES_READONLY);
    return IsWindowVisible(window) && IsWindowEnabled(window) && !isMereText;
}
} // namespace

CCustPropSheet::CCustPropSheet(std::wstring caption, HBITMAP watermark)
    : CPropertySheet(std::move(caption)), m_watermark(watermark)
{
}

CCustPropSheet::~CCustPropSheet() = default;

// --- Pages

void CCustPropSheet::AddPage(std::unique_ptr<CCustPropPage> page)
{
    CPropertySheet::AddPage(*m_pages.emplace_back(std::move(page)));
}

CCustPropPage* CCustPropSheet::FindPage(WizardPageId id) const
{
    const auto found = std::ranges::find(m_pages, id, &CCustPropPage::GetPageId);
    return found != m_pages.end() ? found->get() : nullptr;
}

void CCustPropSheet::EnablePage(WizardPageId id, bool enable)
{
    if (CCustPropPage* page = FindPage(id))
    {
        page->SetEnabled(enable);
    }
}

void CCustPropSheet::EnablePages(std::initializer_list<WizardPageId> ids, bool enable)
{
    for (const WizardPageId id : ids)
    {
        EnablePage(id, enable);
    }
}

bool CCustPropSheet::IsPageEnabled(WizardPageId id) const
{
    const CCustPropPage* page = FindPage(id);
    return page && page->IsEnabled();
}

bool CCustPropSheet::HasPage(WizardPageId id) const
{
    return FindPage(id) != nullptr;
}

bool CCustPropSheet::IsFirstPage(WizardPageId id) const
{
    return HasPage(id) && std::ranges::none_of(m_pages, [=](const auto& page) { return page->GetPageId() < id; });
}

bool CCustPropSheet::MoveToEnabledPage(int from, Direction direction)
{
    const int step = direction == Direction::Next ? 1 : -1;
    for (int index = from + step + m_pageOffset; index >= 0 && index < GetPageCount(); index += step)
    {
        if (m_pages[index]->IsEnabled())
        {
            m_pageOffset = 0;
            SetActivePage(index);
            return true;
        }
    }
    return false;
}

// --- Buttons

void CCustPropSheet::SetBusy(bool busy)
{
    if (std::exchange(m_busy, busy) == busy)
    {
        return;
    }
    if (busy)
    {
        m_focusBeforeBusy = GetFocus();
        EnableWizardButtons(false, ButtonMode::SaveAndSet);
    }
    else
    {
        EnableWizardButtons(true, ButtonMode::Restore);
        // Disabling the button that had the focus left the keyboard without a target.
        if (!GetFocus())
        {
            SetFocus(m_focusBeforeBusy);
        }
    }
    SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

void CCustPropSheet::EnableWizardButtons(bool enable, ButtonMode mode)
{
    for (size_t index = 0; index < kButtons.size(); ++index)
    {
        if (mode == ButtonMode::SaveAndSet)
        {
            m_savedButtons[index] = IsWindowEnabled(Item(kButtons[index]));
        }
        EnableDlgItem(kButtons[index], mode == ButtonMode::Restore ? m_savedButtons[index] : enable);
    }
}

void CCustPropSheet::UpdateHelpButton() const
{
    EnableDlgItem(IDHELP, !m_helpFile.empty());
}

// Every page turn ends here, after the sheet has set Help and the focus as it sees fit.
void CCustPropSheet::OnButtonsChanged()
{
    UpdateHelpButton();
    if (m_busy)
    {
        EnableWizardButtons(false, ButtonMode::Set);
    }
    else
    {
        RescueFocus();
    }
}

// On a page with nothing to fill in, the focus belongs on the button that goes on.
void CCustPropSheet::RescueFocus() const
{
    const HWND focus = GetFocus();
    const bool isOnOtherButton = GetParent(focus) == Handle();
    if (GetActiveWindow() == Handle() && (!CanTakeKeys(focus) || isOnOtherButton))
    {
        if (HasWindowClass(focus, RICHEDIT_CLASSW))
        {
            SendMessageW(focus, EM_SETSEL, 0, 0);
        }
        const HWND onward = Item(IsWindowVisible(Item(kFinishButton)) ? kFinishButton : kNextButton);
        SetFocus(IsWindowEnabled(onward) ? onward : Item(IDCANCEL));
    }
}

// --- Steps

int CCustPropSheet::GetStepIndex(WizardPageId id) const
{
    const std::vector<UINT> steps = BuildStepList();
    const auto found = std::ranges::find(steps, GetStepCaptionId(id));
    return found != steps.end() ? static_cast<int>(found - steps.begin()) : -1;
}

UINT CCustPropSheet::GetStepBitmapId(int stepCount, bool manyColors)
{
    const HeaderSet& set = kHeaderSets[(stepCount >= 1 && stepCount < kMostSteps ? stepCount : kMostSteps) - 1];
    return manyColors ? set.manyColors : set.fewColors;
}

void CCustPropSheet::PrepareSteps()
{
    const std::vector<UINT> steps = BuildStepList();
    m_stepCount = static_cast<int>(steps.size());
    if (!steps.empty() && m_toolTip.Create(*this, *m_stepCount))
    {
        m_toolTip.SetSteps(steps);
    }
}

bool CCustPropSheet::UpdateHeaderImage(int stepIndex)
{
    if (!m_stepCount)
    {
        PrepareSteps();
    }
    m_toolTip.SetCurrentStep(stepIndex);

    // An index outside the set would pick a bitmap of its neighbour.
    const int count = std::clamp(*m_stepCount, 1, kMostSteps);
    const UINT id = GetStepBitmapId(count, HasAtLeast256Colors()) + std::clamp(stepIndex, 0, count - 1);
    m_headerImage.Reset(LoadBitmapW(GetResourceModule(), MAKEINTRESOURCEW(id)));
    InvalidateRect(Handle(), nullptr, TRUE);
    return static_cast<bool>(m_headerImage);
}

std::optional<RECT> CCustPropSheet::GetHeaderBand() const
{
    const CPropertyPage* page = GetActivePage();
    if (!page || !page->HasHeader() || !Item(kHeaderDivider))
    {
        return std::nullopt;
    }
    const RECT divider = GetWindowRectIn(Item(kHeaderDivider), Handle());
    return RECT{0, 0, divider.right, divider.top - 1};
}

void CCustPropSheet::PaintHeader(HDC dc, const RECT& band) const
{
    // In dialog units. The title ends before the step markers.
    constexpr RECT kTitle{14, 6, 210, 16};
    constexpr RECT kSubtitle{27, 16, 317, 35};
    const auto draw = [&](const std::wstring& text, HFONT font, RECT rect, UINT format) {
        const Selection selected(dc, font);
        MapDialogRect(Handle(), &rect);
        DrawTextW(dc, text.c_str(), -1, &rect, format | DT_NOPREFIX | DT_END_ELLIPSIS);
    };

    DrawBitmap(dc, band, m_headerImage.Get());
    // The images are light whatever the colour scheme.
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    draw(GetActivePage()->GetHeaderTitle(), m_titleFont.Get(), kTitle, DT_SINGLELINE);
    draw(GetActivePage()->GetHeaderSubtitle(), GetFont(), kSubtitle, DT_WORDBREAK);
}

// --- Messages

void CCustPropSheet::OnInitDialog()
{
    m_icon = LoadIconW(GetResourceModule(), MAKEINTRESOURCEW(GetIconId()));
    Send(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    SetPropW(Handle(), GetProgramName().c_str(), reinterpret_cast<HANDLE>(kRunningMark));
    AddStyle(WS_CLIPCHILDREN);
    m_titleFont = MakeBold(GetFont());
}

bool CCustPropSheet::PreTranslateMessage(MSG& message)
{
    if (message.message == WM_MOUSEMOVE || message.message == WM_LBUTTONDOWN || message.message == WM_LBUTTONUP)
    {
        m_toolTip.RelayEvent(message);
    }
    return CPropertySheet::PreTranslateMessage(message);
}

LRESULT CCustPropSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto byDefault = [&] { return CPropertySheet::WindowProc(message, wParam, lParam); };
    Handled answer;
    switch (message)
    {
    case PSM_SETWIZBUTTONS:
        answer = byDefault();
        OnButtonsChanged();
        break;
    case WM_ERASEBKGND:
        answer = byDefault();
        if (const auto band = GetHeaderBand())
        {
            PaintHeader(reinterpret_cast<HDC>(wParam), *band);
        }
        break;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        answer = OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        break;
    case WM_SETCURSOR:
        if (m_busy)
        {
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
        answer = OnEndSession(message, wParam, lParam);
        break;
    case WM_ACTIVATE:
        if (m_handBack)
        {
            OnActivate(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
            return 0;
        }
        break;
    case WM_PAINT:
        if (IsIconic(Handle()))
        {
            PaintMinimizedWindow(Handle(), m_icon);
            return 0;
        }
        break;
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(m_icon);
    case WM_HELP:
        OnHelp();
        return TRUE;
    case WM_DESTROY:
        RemovePropW(Handle(), GetProgramName().c_str());
        break;
    default:
        break;
    }
    return answer ? *answer : byDefault();
}

// Controls in the header band let its image show through.
Handled CCustPropSheet::OnCtlColor(HDC dc, HWND control) const
{
    const auto band = GetHeaderBand();
    if (!band || GetWindowRectIn(control, Handle()).top >= band->bottom || HasWindowClass(control, TRACKBAR_CLASSW))
    {
        return {};
    }
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}

Handled CCustPropSheet::OnEndSession(UINT message, WPARAM wParam, LPARAM lParam) const
{
    const auto* page = static_cast<const CCustPropPage*>(GetActivePage());
    if (message == WM_QUERYENDSESSION && page && !page->OnQueryEndSession())
    {
        return FALSE;
    }
    // The restart manager wants the wizard closed, for example to update the suite.
    if (!(lParam & ENDSESSION_CLOSEAPP))
    {
        return {};
    }
    if (message == WM_QUERYENDSESSION)
    {
        return !m_busy && CanEndSession();
    }
    if (wParam)
    {
        PostQuitMessage(0);
    }
    return 0;
}

void CCustPropSheet::SetActivationHandBack(bool on)
{
    m_handBack = on;
    m_handBackTo = nullptr;
}

void CCustPropSheet::OnActivate(WPARAM state, HWND other)
{
    if (state == WA_INACTIVE && !m_handBackTo)
    {
        m_handBackTo = other;
    }
    else if (state != WA_INACTIVE && IsWindow(m_handBackTo))
    {
        SetActiveWindow(m_handBackTo);
    }
}
