#include "toolkit/Dialog.h"

#include "toolkit/Errors.h"
#include "toolkit/Handles.h"
#include "toolkit/Resources.h"

int CDialog::DoModal()
{
    const HWND owner = GetAncestor(m_parent ? m_parent : GetActiveWindow(), GA_ROOT);
    const bool ownerWasEnabled = owner && !EnableWindow(owner, FALSE);
    const ScopeExit close([&] {
        // The owner first, or Windows would hand the activation to another program.
        if (ownerWasEnabled)
        {
            EnableWindow(owner, TRUE);
        }
        if (owner && GetActiveWindow() == Handle())
        {
            SetActiveWindow(owner);
        }
        Destroy();
        m_isModal = false;
    });

    m_isModal = true;
    m_result.reset();
    CreateDialogParamW(GetResourceModule(), TemplateName(), owner, ModalProcedure, reinterpret_cast<LPARAM>(this));
    ThrowLastErrorIf(!Handle());
    ThrowIfFailed(m_initResult);
    if (!m_result)
    {
        ShowWindow(Handle(), SW_SHOWNORMAL);
        RunMessageLoop();
    }
    return m_result.value_or(IDCANCEL);
}

INT_PTR CALLBACK CDialog::ModalProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    return message == WM_INITDIALOG
               ? reinterpret_cast<CDialog*>(lParam)->AttachAndDeliver(dialog, message, wParam, lParam)
               : FALSE;
}

bool CDialog::InitModal()
{
    bool wantsFocusSet = false;
    m_initResult = ResultOf([&] { wantsFocusSet = OnInitDialog(); });
    return wantsFocusSet;
}

void CDialog::RunMessageLoop()
{
    MSG message{};
    while (!m_result && Handle() && GetMessageW(&message, nullptr, 0, 0) > 0)
    {
        if (!PreTranslate(message))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    if (message.message == WM_QUIT)
    {
        // It is meant for the loop that this one runs in.
        PostQuitMessage(static_cast<int>(message.wParam));
    }
}

void CDialog::EndDialog(int result)
{
    m_result = result;
    // Wakes the loop, in case this came in a sent message.
    Post(WM_NULL);
}

void CDialog::SetBigIcon(UINT iconId) const
{
    Send(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadIconW(GetResourceModule(), MAKEINTRESOURCEW(iconId))));
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
    {
        return m_isModal ? InitModal() : OnInitDialog();
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

bool CDialog::PreTranslateMessage(MSG& message)
{
    const bool isKey = message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST;
    return m_isModal && isKey && IsDialogMessageW(Handle(), &message);
}

bool CDialog::OnCommand(int id, UINT)
{
    if (!m_isModal || (id != IDOK && id != IDCANCEL))
    {
        return false;
    }
    id == IDOK ? OnOK() : OnCancel();
    return true;
}
