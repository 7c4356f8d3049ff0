/*
 * Tests the frame around the wizard's pages in the test's own process: moving between pages, the
 * busy state, errors, links and step captions. TestSheet puts up simple pages, and Run carries out
 * a test's function while the sheet is open. Press pushes a button and gives the page that is
 * active afterwards. What a page does on Next is a function that a test can replace. The Steps
 * tests call the layout functions directly and need no sheet.
 */
#include "app/PageFactory.h"
#include "app/Steps.h"
#include "resource/Common.h"
#include "resource/DeviceChoice.h"
#include "resource/UserKey.h"
#include "shell/CustPropPage.h"
#include "shell/Messages.h"
#include "shell/StaticLink.h"
#include "tests/support/Desktop.h"
#include "tests/support/Installation.h"
#include "tests/support/ScriptedSheet.h"
#include "toolkit/Resources.h"

namespace
{
using enum WizardPageId;

// One dialog template serves for whatever id is asked for. SetBusy is made public here because the
// tests call it from outside the page.
class TestPage : public CCustPropPage
{
public:
    TestPage(const PageContext& context, WizardPageId id) : CCustPropPage(context, id, {IDD_CONFIRM}) {}
    using CCustPropPage::SetBusy;

    // It is looked up at the moment Next is pressed, so it may be replaced before Run or inside
    // it. The default lets the user go on.
    std::function<NextResult()> onNext = [] { return NextResult::GoOn; };

protected:
    NextResult OnNext() override { return onNext(); }
};

// Five pages. One of the wizard's own pages can go before them.
class TestSheet : public ScriptedSheet
{
public:
    explicit TestSheet(std::optional<WizardPageId> first = {})
    {
        if (first)
        {
            // This page comes from CreatePage, so it has its real behaviour, unlike the test pages
            // after it.
            AddPage(CreatePage({*this, data, nullptr}, *first));
        }
        for (const WizardPageId id : {Features, NewUserPassword, ResetFile, ConfirmUserKey, Finish})
        {
            auto page = std::make_unique<TestPage>(PageContext{*this, data, nullptr}, id);
            // The plain pointer is taken before the move, which leaves page null. From then on the
            // sheet holds the page, and the map must not be used after the sheet is gone.
            pages[id] = page.get();
            AddPage(std::move(page));
        }
    }

    std::map<WizardPageId, TestPage*> pages;
};

using Frame = InstalledTest;
} // namespace

TEST_F(Frame, NextAndBackPassOverPagesThatAreSwitchedOff)
{
    TestSheet sheet;
    sheet.Run([&] {
        // DeviceCount is not in this sheet: switching off a page that is absent must do no harm.
        sheet.EnablePages({NewUserPassword, ResetFile, DeviceCount}, false);
        EXPECT_EQ(sheet.Press(PSBTN_NEXT), ConfirmUserKey);
        sheet.EnablePage(Finish, false);
        // With Finish off as well, there is no page left to go to, and Next must stay where it is.
        EXPECT_EQ(sheet.Press(PSBTN_NEXT), ConfirmUserKey);
        EXPECT_EQ(sheet.Press(PSBTN_BACK), Features);

        sheet.EnablePages({NewUserPassword, ResetFile}, true);
        sheet.SetPageOffset(1);
        // From Features, Next alone would lead to NewUserPassword; the offset of 1 adds a step, to
        // ResetFile. Back then goes a single step.
        EXPECT_EQ(sheet.Press(PSBTN_NEXT), ResetFile);
        EXPECT_EQ(sheet.Press(PSBTN_BACK), NewUserPassword) << "the offset counts once";
    });
}

TEST_F(Frame, ABusySheetRefusesToCloseAndGetsItsButtonsBack)
{
    // A question would be answered with Yes and noted. The empty list at the end therefore shows
    // that the busy sheet refused without asking.
    const MessageBoxes boxes(IDYES);
    TestSheet sheet;
    sheet.Run([&] {
        sheet.pages[Features]->onNext = [&] {
            // The busy state lasts as long as this object, so it needs a name: a temporary would
            // end it at once. The presses below happen inside the outer press of Next, while it is
            // held.
            const auto busy = sheet.pages[Features]->SetBusy(IDC_CONFIRM_BUSY);
            EXPECT_EQ(sheet.Press(PSBTN_CANCEL), Features);
            EXPECT_EQ(sheet.Press(PSBTN_NEXT), Features);
            EXPECT_FALSE(IsWindowEnabled(sheet.Item(CPropertySheet::kNextButton)));
            EXPECT_FALSE(sheet.Send(WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP));
            return NextResult::Stay;
        };
        sheet.Press(PSBTN_BACK);
        EXPECT_EQ(sheet.Press(PSBTN_NEXT), Features);
        EXPECT_TRUE(IsWindowEnabled(sheet.Item(CPropertySheet::kNextButton)));
        // Features is the first page, so Back must come back disabled, as it was, and not simply
        // be switched on with Next.
        EXPECT_FALSE(IsWindowEnabled(sheet.Item(CPropertySheet::kBackButton)));
        EXPECT_TRUE(sheet.Send(WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP));
    });
    EXPECT_EQ(boxes.SeenTexts(), Texts{});
}

TEST_F(Frame, AnExceptionInAPageEndsOnTheFinishPageWithItsError)
{
    TestSheet sheet;
    sheet.pages[Features]->onNext = []() -> NextResult { throw HResultError(E_ABORT); };
    sheet.Run([&] { EXPECT_EQ(sheet.Press(PSBTN_NEXT), Finish); });
    ASSERT_EQ(sheet.data.GetErrors().size(), 1U);
    EXPECT_EQ(sheet.data.GetErrors()[0].GetErrorCode(), E_ABORT);
}

TEST_F(Frame, ALinkIsUnderlinedAndTellsOfAClick)
{
    TestSheet sheet;
    sheet.Run([&] {
        const CWnd& page = *sheet.pages[Features];
        CStaticLink link(nullptr, RGB(1, 1, 1), RGB(0, 0, 200));
        link.AttachItem(page, IDC_CONFIRM_INTRO);
        const UniqueDC dc(CreateCompatibleDC(nullptr));
        // A static control's parent is asked for its colours. The page must pass this on to the
        // link, which puts its font and colour into the memory DC, where they can be read back
        // without painting.
        page.Send(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.Get()), reinterpret_cast<LPARAM>(link.Handle()));
        TEXTMETRICW font{};
        GetTextMetricsW(dc.Get(), &font);
        EXPECT_TRUE(font.tmUnderlined && GetTextColor(dc.Get()) == RGB(0, 0, 200));

        link.Send(WM_LBUTTONDOWN);
        MSG click{};
        // PeekMessageW finds posted messages, so the click has to be posted, not sent. Its wParam
        // is the id of the control.
        EXPECT_TRUE(PeekMessageW(&click, page.Handle(), WM_LINK_CLICKED, WM_LINK_CLICKED, PM_REMOVE));
        EXPECT_EQ(click.wParam, WPARAM{IDC_CONFIRM_INTRO});
    });
}

TEST_F(Frame, EveryStepOfEverySetHasItsHeaderBitmap)
{
    for (const bool manyColors : {true, false})
    {
        for (int count = 1; count <= 12; ++count)
        {
            for (int step = 0; step < count; ++step)
            {
                // The bitmaps of a set have consecutive ids, one for each step, starting at the id
                // for that count and colour depth.
                const UINT id = CCustPropSheet::GetStepBitmapId(count, manyColors) + step;
                EXPECT_TRUE(UniqueBitmap(LoadBitmapW(GetResourceModule(), MAKEINTRESOURCEW(id)))) << id;
            }
        }
    }
    EXPECT_EQ(CCustPropSheet::GetStepBitmapId(13, true), 1640U);
}

TEST(Steps, PagesWithOneCaptionAreOneStep)
{
    const WizardPageId newUser[] = {
        Start,          NewUserDevice,        NewDevicePin,         NewDeviceEnrollment, NewUserPassword, ResetFile,
        ConfirmUserKey, SecureDrivePageId(1), SecureDrivePageId(2), ConfirmFeatures,     Finish};
    // Eleven pages come down to five captions here, and six to four below.
    EXPECT_EQ(StepsOf(newUser, WizardMode::NewUserWithDevices), (std::vector<UINT>{1093, 1094, 1494, 1097, 1495}));
    const WizardPageId reset[] = {ResetFile,       DeviceDecision,  ResetPin,
                                  ResetPassphrase, ResetEnrollment, ConfirmUserKey};
    EXPECT_EQ(StepsOf(reset, WizardMode::PasswordReset), (std::vector<UINT>{1098, 1093, 1079, 1074}));
}

TEST(Steps, TheTipCoversTheMarkersAndWrapsItsCaptions)
{
    // The markers end 8 short of the width, 562 - 8 = 554, and the four of them take 80, so they
    // begin at 474.
    const RECT markers = CToolTipWnd::GetMarkerRect(562, 4);
    EXPECT_EQ((std::array{markers.left, markers.top, markers.right, markers.bottom}),
              (std::array{474L, 8L, 554L, 24L}));

    const std::vector<POINT> places = LayoutSteps(std::array{150, 40, 50, 20}, 100);
    EXPECT_EQ((std::array{places[0].y, places[1].y, places[2].y, places[3].y, places[2].x}),
              (std::array{0L, 1L, 1L, 2L, 40L}));
}

TEST_F(Frame, TheDeviceCountPageWantsANumberInItsRange)
{
    TestSheet sheet(DeviceCount);
    sheet.Run([&] {
        const MessageBoxes boxes;
        const CWnd& page = *sheet.GetActivePage();
        // A number outside 2 to 100 is replaced by the nearer limit, and text without a number by
        // the lower one. The page stays, so the user sees the correction.
        for (const auto& [typed, corrected] : {std::pair{L"1", L"2"}, {L"150", L"100"}, {L"many", L"2"}})
        {
            page.SetItemText(IDC_DEVICE_COUNT, typed);
            EXPECT_EQ(sheet.Press(PSBTN_NEXT), DeviceCount);
            EXPECT_EQ(page.GetItemText(IDC_DEVICE_COUNT), corrected);
        }
        EXPECT_EQ(boxes.SeenTexts(), Texts(3, FormatText(IDS_DEVICE_COUNT_INVALID, 100, 2, 100)));
        page.SetItemText(IDC_DEVICE_COUNT, L"42");
        SavePicture(sheet.Handle(), L"device-count");
        EXPECT_EQ(sheet.Press(PSBTN_NEXT), Features);
    });
}

TEST_F(Frame, EveryPageIdHasItsPage)
{
    TestSheet sheet;
    for (int number = static_cast<int>(Start); number <= static_cast<int>(Finish); ++number)
    {
        const auto page = CreatePage({sheet, sheet.data, nullptr}, static_cast<WizardPageId>(number));
        // The test must stop here on null, as the next line uses the page. An id added between
        // Start and Finish without a page fails here.
        ASSERT_TRUE(page) << number;
        EXPECT_EQ(static_cast<int>(page->GetPageId()), number);
    }
}
