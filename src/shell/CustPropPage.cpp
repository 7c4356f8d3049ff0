#include "shell/CustPropPage.h"

#include "base/Display.h"
#include "resource/Common.h"
#include "shell/Messages.h"
#include "toolkit/AxHost.h"
#include "toolkit/Gdi.h"

CCustPropPage::CCustPropPage(const PageContext& context, WizardPageId id, const PageTraits& traits)
    : CPropertyPage(traits.dialog, LoadText(IDS_WIZARD_TITLE), !traits.exterior), m_context(context), m_id(id),
      m_helpTopic(traits.helpTopic)
{
    SetHeaderTitle(LoadText(traits.title));
    SetHeaderSubtitle(LoadText(traits.subtitle));
}

UINT CCustPropPage::GetCancelMessageId() const
{
    return IDS_CANCEL_QUESTION;
}

// --- Navigation

bool CCustPropPage::IsLastPage() const
{
    return Sheet().IndexOf(*this) == Sheet().GetPageCount() - 1;
}

bool CCustPropPage::OnInitDialog()
{
    SetWindowLongPtrW(Handle(), GWLP_ID, kFirstWindowId + static_cast<int>(m_id));
    SetText(LoadText(IDS_WIZARD_TITLE));
    InitPage(true);
    return true;
}

bool CCustPropPage::OnSetActive()
{
    if (IsLastPage())
    {
        Sheet().SetWizardButtons(PSWIZB_FINISH);
        Sheet().EnableDlgItem(IDCANCEL, false);
    }
    else
    {
        Sheet().SetWizardButtons(Sheet().IndexOf(*this) == 0 ? PSWIZB_NEXT : PSWIZB_BACK | PSWIZB_NEXT);
    }
    UpdateHelpId();
    InitPage(false);

    // The sheet would answer a refusal by showing the page behind this one, and so skip its work unnoticed.
    if (HasHeader() && !Sheet().UpdateHeaderImage(GetStepIndex()))
    {
        throw HResultError(HRESULT_FROM_WIN32(ERROR_RESOURCE_NAME_NOT_FOUND));
    }
    return true;
}

void CCustPropPage::OnWizardNext()
{
    // Long work keeps the window alive, and a Next that was already on its way must not start that work again.
    if (Sheet().IsBusy())
    {
        return;
    }
    Sheet().SetDirection(Direction::Next);
    if (OnNext() == NextResult::GoOn && Sheet().GetActivePage() == this)
    {
        Sheet().MoveToEnabledPage(Sheet().IndexOf(*this), Direction::Next);
    }
}

void CCustPropPage::OnWizardBack()
{
    if (!Sheet().IsBusy())
    {
        Sheet().SetDirection(Direction::Back);
        Sheet().MoveToEnabledPage(Sheet().IndexOf(*this), Direction::Back);
    }
}

bool CCustPropPage::OnQueryCancel()
{
    if (Sheet().IsBusy())
    {
        return false;
    }
    if (!IsLastPage())
    {
        if (!Confirm(GetCancelMessageId(), SeverityInformation))
        {
            return false;
        }
        Sheet().SetResult(kCancelled);
    }
    return true;
}

NextResult CCustPropPage::GoToLastPage(bool dropInput)
{
    if (dropInput)
    {
        DropPendingInput();
    }
    Sheet().SetBusy(false);
    Sheet().SetActivePage(Sheet().GetPageCount() - 1);
    return NextResult::GoOn;
}

void CCustPropPage::OnException(HRESULT code)
{
    // The finish page has no page behind it to do the telling.
    if (IsLastPage())
    {
        ShowError({code, ErrorSourceProvider});
        return;
    }
    Data().AddError({code, ErrorSourceProvider});
    Post(WM_GO_TO_LAST_PAGE);
}

void CCustPropPage::ShowBusy(bool busy, int noticeId, int normalId) const
{
    Sheet().SetBusy(busy);
    if (noticeId != 0)
    {
        ShowItem(noticeId, busy);
    }
    if (normalId != 0)
    {
        ShowItem(normalId, !busy);
    }
    if (!busy)
    {
        DropPendingInput();
    }
    RedrawWindow(Sheet().Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// --- Controls and message boxes

bool CCustPropPage::SetControlText(int controlId, UINT textId, int backgroundColor) const
{
    return SetControlText(controlId, LoadText(textId), backgroundColor);
}

bool CCustPropPage::SetControlText(int controlId, const std::wstring& text, int backgroundColor) const
{
    const HWND control = Item(controlId);
    if (!HasWindowClass(control, RICHEDIT_CLASSW))
    {
        return SetDialogItemText(Handle(), controlId, text);
    }
    SendMessageW(control, EM_SETBKGNDCOLOR, FALSE, GetSysColor(backgroundColor));
    // Even an empty text is set, or the last one would stay.
    SetWindowTextW(control, text.c_str());
    return !text.empty();
}

bool CCustPropPage::SetControlFont(int controlId, int points, const wchar_t* face)
{
    UniqueFont font(CreateFontW(PointsToFontHeight(points), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                                face));
    if (!font || !Item(controlId))
    {
        return false;
    }
    SendMessageW(Item(controlId), WM_SETFONT, reinterpret_cast<WPARAM>(m_fonts.emplace_back(std::move(font)).Get()),
                 TRUE);
    return true;
}

int CCustPropPage::ShowMessage(const std::wstring& text, ErrorSeverity severity, UINT type) const
{
    return CHvError::ShowMessage(text, severity, IDS_WIZARD_TITLE, Sheet().Handle(), type);
}

void CCustPropPage::ShowError(const CHvError& error) const
{
    error.Show(IDS_WIZARD_TITLE, Sheet().Handle());
}

bool CCustPropPage::Confirm(UINT questionId, ErrorSeverity severity) const
{
    return ShowMessage(LoadText(questionId), severity, MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

// --- Messages

void CCustPropPage::PaintWatermark(HDC dc) const
{
    const RECT client = GetClientRect();
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    const SIZE size = GetBitmapSize(Sheet().GetWatermark());
    DrawBitmap(dc, {0, 0, size.cx, size.cy}, Sheet().GetWatermark());
}

// A hosted control is made over the whole page, and the sheet sizes its pages only after that.
void CCustPropPage::FitHostedControls() const
{
    const RECT client = GetClientRect();
    for (HWND child = GetWindow(Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        if (dynamic_cast<CAxHost*>(CWnd::FromHandle(child)))
        {
            MoveWindow(child, client.left, client.top, Width(client), Height(client), TRUE);
        }
    }
}

LRESULT CCustPropPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENABLE_SHEET_CONTROL)
    {
        Sheet().EnableDlgItem(static_cast<int>(wParam), lParam != 0);
        return 0;
    }
    if (message == WM_GO_TO_LAST_PAGE)
    {
        GoToLastPage(wParam != 0);
        return 0;
    }
    if (message == WM_ERASEBKGND && !HasHeader())
    {
        PaintWatermark(reinterpret_cast<HDC>(wParam));
        return TRUE;
    }
    if (message == WM_SIZE)
    {
        FitHostedControls();
    }

    const LRESULT answer = CPropertyPage::WindowProc(message, wParam, lParam);
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC && !HasHeader())
    {
        // The window colour, white as a rule, so that the text stays legible in a high-contrast scheme too.
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    return answer;
}
