#pragma once

#include "shell/CustPropPage.h"

// How the encrypted-folder page's two check boxes stand.
struct FolderBoxes
{
    struct Box
    {
        bool enabled = false;
        bool checked = false;

        bool operator==(const Box&) const = default;
    };

    bool operator==(const FolderBoxes&) const = default;

    Box encrypt{};
    Box shortcut{};
};

// A user who has set up file encryption before is proposed what is there; anybody else, everything.
[[nodiscard]] FolderBoxes ProposeFolderBoxes(Encryption encryption, bool wasSetUp, const FolderChoices& found);

// Asks whether the user wants the encrypted folder and a shortcut to it. The confirmation page makes them.
class CCertificateEFSPage : public CCustPropPage
{
public:
    explicit CCertificateEFSPage(const PageContext& context);

protected:
    void InitPage(bool first) override;
    NextResult OnNext() override;
    bool OnCommand(int id, UINT code) override;

private:
    void ExamineFolder();
    void ShowBoxes(const FolderBoxes& boxes) const;
    void UpdateSkipControls() const;
    void OnClickedEncryptFolder() const;
    void OnClickedSkip() const;
    [[nodiscard]] bool WasSetUp() const;
};
