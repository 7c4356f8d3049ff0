#pragma once

#include "certificates/DetailsMarkup.h"
#include "toolkit/Wnd.h"

#include <functional>

// A read-only rich edit whose links work by mouse and keyboard. Each link is a tab stop of its own, the current one is
// bold, and Enter opens it. Without links the view is passed over.
class CDetailsView : public CWnd
{
public:
    // The function is given the text of the link to open.
    explicit CDetailsView(std::function<void(const std::wstring&)> open) : m_open(std::move(open)) {}

    void Show(DetailsText details);

protected:
    bool PreTranslateMessage(MSG& message) override;
    bool OnReflectedCommand(UINT code) override;
    Handled OnReflectedNotify(NMHDR& notification) override;

private:
    void Select(TextRange range) const;
    void FormatParagraph(const DetailsParagraph& paragraph) const;
    void HighlightLink(bool highlight) const;
    void SetCurrentLink(std::optional<size_t> link);
    // The links form a ring with "none". False when the step ends there.
    bool NextLink(bool backward);
    void ActivateLink(TextRange range);
    void PassFocusOn(bool backward) const;
    void OnSetFocus();

    std::function<void(const std::wstring&)> m_open;
    DetailsText m_details;
    std::optional<size_t> m_currentLink;
    bool m_isOpeningLink = false; // the link stays current while the focus is away
};
