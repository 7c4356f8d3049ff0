// Edit controls.
#pragma once

#include "toolkit/Secret.h"
#include "toolkit/Wnd.h"

class CEdit : public CWnd
{
public:
    // GetText and SetText without a copy that stays behind.
    [[nodiscard]] SecretString GetSecret() const;
    void SetSecret(const SecretString& secret) const;

    void Clear() const { SetText({}); }
    void MoveCaretToEnd() const;
};

// Turns characters of a rich edit into a link that sends EN_LINK. A line break counts as one character.
void MarkRichEditLink(HWND richEdit, size_t start, size_t length);
