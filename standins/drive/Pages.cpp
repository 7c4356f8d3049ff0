/*
 * Shows the pages on which the user describes a drive, and keeps the answers in one order that
 * lives as long as the process. A page fills its controls from the order when it is created and
 * writes changes straight back, so a page that is made anew shows what was entered before. There
 * is no step that saves: whoever calls Order() sees the entries as they are at that moment, valid
 * or not. The check is left to the component.
 */
#include "standins/drive/Pages.h"

#include "standins/common/Control.h"
#include "standins/common/Drives.h"
#include "toolkit/Wnd.h"

namespace
{
constexpr const wchar_t* kNotes[] = {
    L"The drive is kept in a file in your profile folder. Moving or deleting that file takes the drive with it.",
    L"Nobody else can open the drive, an administrator neither. Whoever has your user key can.",
    L"Copy the drive's file while the drive is unloaded, and keep the copy where your files cannot be lost with it.",
    L"A drive that is unloaded while a file on it is open may lose what was last written to that file.",
    L"Next takes you on to the other features that you chose. The drive is made once you confirm them all.",
};
// One note for each page after the load page: five, for pages 4 to 8.
static_assert(std::size(kNotes) == kMostPages - kLoadPage);

// Every change goes into the order at once.
class CPage : public StandInControl
{
public:
    explicit CPage(BYTE number) : StandInControl(Format(L"DrivePage%d", number)), m_number(number) {}

private:
    void OnCreate() override
    {
        const DriveOrder& order = Order();
        switch (m_number)
        {
        case kNamePage:
            AddIntro(L"A secure drive looks like any other drive, but all that you store on it is encrypted with your "
                     L"user key.");
            AddField(L"Drive &letter:", order.letter, DriveControl::Letter, {102, 37, 20, 14}, ES_UPPERCASE);
            AddField(L"Drive n&ame:", order.label, DriveControl::Label, {102, 56, 194, 14}, ES_AUTOHSCROLL);
            AddChoice(L"Let me choose the &size of the drive", order.choosesSize, DriveControl::ChooseSize,
                      {102, 77, 194, 10});
            break;
        case kSizePage:
            AddIntro(
                L"The drive takes up all of its size on your disk from the start, however little you store on it.");
            AddField(L"&Size in megabytes:", std::to_wstring(order.chosenMegabytes), DriveControl::Size,
                     {102, 37, 50, 14}, ES_NUMBER);
            break;
        case kLoadPage:
            AddIntro(L"You can use the drive while it is loaded. While it is not, nobody can see what is on it.");
            AddChoice(L"&Load the drive whenever I log on", order.loadAtLogon, DriveControl::LoadAtLogon,
                      {21, 37, 275, 10});
            break;
        default:
            // Page 4 shows the first note, at index 0, and page 8 the last, at index 4. Numbers
            // outside 1 to 8 have no note, so MakePage must not be given one.
            AddIntro(kNotes[m_number - kLoadPage - 1]);
            break;
        }
    }

    void AddIntro(const std::wstring& text) const { AddLabel(text, {21, 1, 275, 28}); }

    void AddField(const std::wstring& label, const std::wstring& text, int id, Place place, DWORD style) const
    {
        // The label starts 3 units below the top of its field, which brings the two texts level: a
        // field at 37 has its label at 40.
        AddLabel(label, {21, place.y + 3, 78, 9});
        AddItem(WC_EDITW, text, id, place, WS_TABSTOP | style);
    }

    void AddChoice(const std::wstring& text, bool checked, int id, Place place) const
    {
        // The bool serves as the check state, since BST_CHECKED is 1 and BST_UNCHECKED is 0.
        SendMessageW(AddItem(WC_BUTTONW, text, id, place, WS_TABSTOP | BS_AUTOCHECKBOX), BM_SETCHECK, checked, 0);
    }

    void OnCommand(int id, UINT) override
    {
        DriveOrder& order = Order();
        // Text and check state are read whichever control reports, and each assignment below takes
        // its value only for its own id. The kind of notification does not matter, as reading an
        // unchanged control again changes nothing.
        const std::wstring text(Trim(GetWindowString(GetDlgItem(Window(), id))));
        const bool checked = IsDlgButtonChecked(Window(), id) == BST_CHECKED;
        order.letter = id == DriveControl::Letter ? text : order.letter;
        order.label = id == DriveControl::Label ? text : order.label;
        order.choosesSize = id == DriveControl::ChooseSize ? checked : order.choosesSize;
        // _wtoi gives 0 for an empty field, so a cleared size is stored as 0 and refused as too
        // small when the user goes on.
        order.chosenMegabytes = id == DriveControl::Size ? _wtoi(text.c_str()) : order.chosenMegabytes;
        order.loadAtLogon = id == DriveControl::LoadAtLogon ? checked : order.loadAtLogon;
    }

    BYTE m_number;
};

std::wstring ProposeLetter()
{
    const Values state = ProviderStore().Read();
    std::wstring letter = L"P";
    while (state.contains(ProviderKey::Drive(letter)))
    {
        // Moves on to the next letter while the state has a drive under this one: with P and Q
        // taken the proposal is R.
        ++letter.front();
    }
    return letter;
}
} // namespace

DriveOrder& Order()
{
    // Only the letter is given, and the other fields keep their defaults. The proposal is made
    // once, at the first call, so a drive added later does not change it.
    static DriveOrder order{ProposeLetter()};
    return order;
}

ComPtr<IOleObject> MakePage(BYTE page)
{
    return MakeCom<CPage>(page);
}
