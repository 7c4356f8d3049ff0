#include "certificates/DetailsView.h"

#include "toolkit/Edit.h"
#include "toolkit/Handles.h"

#include <algorithm>

namespace
{
constexpr int kTwipsPerPoint = 20;
constexpr int kMarginPixels = 3;

bool IsDown(int key)
{
    return GetKeyState(key) < 0;
}

void SetEffects(const CWnd& richEdit, WPARAM scope, DWORD mask, DWORD effects)
{
    CHARFORMAT2W format{};
    format.cbSize = sizeof format;
    format.dwMask = mask;
    format.dwEffects = effects;
    richEdit.Send(EM_SETCHARFORMAT, scope, reinterpret_cast<LPARAM>(&format));
}
} // namespace

void CDetailsView::Show(DetailsText details)
{
    SetCurrentLink({});
    m_details = std::move(details);

    Send(EM_AUTOURLDETECT, FALSE);
    Send(EM_SETMARGINS, EC_LEFTMARGIN, kMarginPixels);

    // A new text takes on the formats of the old one's start.
    SetText(m_details.text);
    SetEffects(*this, SCF_ALL, CFM_BOLD | CFM_LINK, 0);
    FormatParagraph({.range = {0, m_details.text.size()}});

    for (const auto& [start, end] : m_details.links)
    {
        MarkRichEditLink(Handle(), start, end - start);
    }
    for (const DetailsParagraph& paragraph : m_details.paragraphs)
    {
        FormatParagraph(paragraph);
    }
    Select({});

    const LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
    SetWindowLongPtrW(Handle(), GWL_STYLE, m_details.links.empty() ? style & ~WS_TABSTOP : style | WS_TABSTOP);
    if (GetFocus() == Handle())
    {
        OnSetFocus();
    }
}

void CDetailsView::Select(TextRange range) const
{
    Send(EM_SETSEL, range.start, static_cast<LPARAM>(range.end));
}

void CDetailsView::FormatParagraph(const DetailsParagraph& paragraph) const
{
    PARAFORMAT2 format{};
    format.cbSize = sizeof format;
    format.dwMask = PFM_STARTINDENT | PFM_OFFSET | PFM_TABSTOPS;
    format.dxStartIndent = (paragraph.indent + paragraph.firstLineOffset) * kTwipsPerPoint;
    format.dxOffset = -paragraph.firstLineOffset * kTwipsPerPoint;
    format.cTabCount = 1;
    format.rgxTabs[0] = paragraph.tabStop * kTwipsPerPoint;
    Select(paragraph.range);
    Send(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
}

// --- The current link

void CDetailsView::HighlightLink(bool highlight) const
{
    if (m_currentLink)
    {
        const TextRange link = m_details.links[*m_currentLink];
        Select(link);
        SetEffects(*this, SCF_SELECTION, CFM_BOLD, highlight ? CFE_BOLD : 0);
        Select(highlight ? TextRange{link.start, link.start} : TextRange{});
    }
    HideCaret(Handle());
}

void CDetailsView::SetCurrentLink(std::optional<size_t> link)
{
    HighlightLink(false);
    m_currentLink = link;
    HighlightLink(true);
}

bool CDetailsView::NextLink(bool backward)
{
    const size_t none = m_details.links.size();
    const size_t next = (m_currentLink.value_or(none) + (backward ? none : 1)) % (none + 1);
    SetCurrentLink(next != none ? std::optional(next) : std::nullopt);
    return m_currentLink.has_value();
}

void CDetailsView::ActivateLink(TextRange range)
{
    m_isOpeningLink = true;
    const ScopeExit done([this] {
        SetFocus(Handle());
        m_isOpeningLink = false;
    });
    m_open(m_details.text.substr(std::min(range.start, m_details.text.size()), range.end - range.start));
}

// --- Keyboard and mouse

void CDetailsView::PassFocusOn(bool backward) const
{
    SendMessageW(GetAncestor(Handle(), GA_ROOT), WM_NEXTDLGCTL, backward, FALSE);
}

void CDetailsView::OnSetFocus()
{
    if (m_details.links.empty())
    {
        PassFocusOn(false);
    }
    else if (!m_currentLink)
    {
        NextLink(IsDown(VK_TAB) && IsDown(VK_SHIFT));
    }
    HideCaret(Handle());
}

bool CDetailsView::PreTranslateMessage(MSG& message)
{
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB)
    {
        if (const bool backward = IsDown(VK_SHIFT); !NextLink(backward))
        {
            PassFocusOn(backward);
        }
        return true;
    }
    if (message.wParam != VK_RETURN || !m_currentLink)
    {
        return false;
    }
    if (message.message == WM_KEYDOWN)
    {
        // Past the dialog manager, which would press Next.
        TranslateMessage(&message);
        return true;
    }
    if (message.message == WM_CHAR)
    {
        ActivateLink(m_details.links[*m_currentLink]);
        return true;
    }
    return false;
}

bool CDetailsView::OnReflectedCommand(UINT code)
{
    if (code == EN_SETFOCUS)
    {
        OnSetFocus();
    }
    else if (code == EN_KILLFOCUS && !m_isOpeningLink)
    {
        SetCurrentLink({});
    }
    return false;
}

Handled CDetailsView::OnReflectedNotify(NMHDR& notification)
{
    if (notification.code != EN_LINK)
    {
        return {};
    }
    const auto& event = reinterpret_cast<const ENLINK&>(notification);
    if (event.msg == WM_LBUTTONUP)
    {
        const TextRange range{static_cast<size_t>(event.chrg.cpMin), static_cast<size_t>(event.chrg.cpMax)};
        if (const auto found = std::ranges::find(m_details.links, range); found != m_details.links.end())
        {
            SetCurrentLink(found - m_details.links.begin());
        }
        ActivateLink(range);
    }
    // A press that the control saw would capture the mouse and begin a selection.
    return event.msg == WM_LBUTTONDOWN || event.msg == WM_LBUTTONUP ? Handled(TRUE) : Handled();
}
