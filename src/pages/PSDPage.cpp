#include "pages/PSDPage.h"

#include "resource/SecureDrive.h"

#include <tuple>

CPSDPage::CPSDPage(const PageContext& context, WizardPageId id)
    : CCustPropPage(context, id, {IDD_SECURE_DRIVE}),
      m_number(static_cast<int>(id) - static_cast<int>(WizardPageId::FirstSecureDrive) + 1)
{
}

void CPSDPage::InitPage(bool first)
{
    if (first)
    {
        CreatePSDControl();
    }
}

// After a failure the page stays empty, and the user can still leave it.
void CPSDPage::CreatePSDControl()
{
    constexpr int kHostIdBase = 1024;
    CLSID classId{};
    std::wstring title;
    std::wstring subtitle;
    if (Component().GetPageCLSID(m_number, classId) == S_OK && m_host.Create(*this, kHostIdBase + m_number) &&
        SUCCEEDED(m_host.CreateControl(classId)) && Component().GetPageTitles(m_number, title, subtitle) == S_OK)
    {
        SetHeaderTitle(title);
        SetHeaderSubtitle(subtitle);
    }
}

DWORD CPSDPage::ParseHelpId(const std::wstring& text)
{
    const size_t start = text.find_first_not_of(L"ID:");
    return start != std::wstring::npos ? _wtoi(&text[start]) : 0;
}

void CPSDPage::UpdateHelpId()
{
    std::wstring topic;
    std::wstring detail;
    Sheet().SetHelpId(Component().GetPageHelp(m_number, topic, detail) == S_OK ? ParseHelpId(topic) : 0);
}

void CPSDPage::OnWizardBack()
{
    if (NavigateComponent(Direction::Back))
    {
        CCustPropPage::OnWizardBack();
    }
}

void CPSDPage::OnWizardNext()
{
    if (NavigateComponent(Direction::Next))
    {
        CCustPropPage::OnWizardNext();
    }
}

bool CPSDPage::NavigateComponent(Direction direction)
{
    const bool backward = direction == Direction::Back;
    Sheet().SetDirection(direction);

    int target = 0;
    std::ignore = backward ? Component().PreviousPage(target) : Component().NextPage(target); // a failure names no page
    if (target == m_number)
    {
        return false;
    }
    if (target != 0 && Component().ActivatePage(target) == S_OK)
    {
        Component().EnableOnlyPage(Sheet(), target);
        Sheet().SetActivePage(Sheet().IndexOf(*this) - m_number + target);
        return false;
    }
    Sheet().SetPageOffset((backward ? 1 : Component().GetPageCount()) - m_number);
    return true;
}
