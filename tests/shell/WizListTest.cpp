/*
 * Tests sorting and held check boxes on a real list view. A click on a column header is imitated
 * by sending its notification to the parent window, Host, and the new order is read back from the
 * first column. Host also counts the item changes that reach it, to show what the owner notices of
 * a sort.
 */
#include "resource/Common.h"
#include "shell/WizListCtrl.h"
#include "tests/support/Installation.h"

namespace
{
class Host : public CWnd
{
public:
    Host() { EXPECT_TRUE(CreateOwned(0, PlainWindowClass(), WS_POPUP, {0, 0, 400, 300}, nullptr)); }
    int changes = 0;

protected:
    Handled OnNotify(NMHDR& notification) override
    {
        // A list view sends LVN_ITEMCHANGED for a changed check mark too, since that is part of an
        // item's state.
        changes += notification.code == LVN_ITEMCHANGED;
        return {};
    }
};

class WizList : public InstalledTest
{
protected:
    WizList()
    {
        // The list view's window class must be registered before the window is created.
        InitCommonControls();
        list.Attach(CreateWindowW(WC_LISTVIEWW, L"", WS_CHILD | LVS_REPORT, 0, 0, 301, 200, host.Handle(), nullptr,
                                  nullptr, nullptr));
        list.InsertColumns({IDS_STEP_FEATURES, IDS_STEP_CONFIRM}, 0, LVS_EX_CHECKBOXES);
        list.EnableSort(true);
    }

    void Fill(const Texts& texts)
    {
        list.DeleteAllItems();
        for (const std::wstring& text : texts)
        {
            // The item data falls from row to row: 0, -1, -2. The second column is the same
            // throughout, so sorting by it leaves ties.
            list.AddRow({text, L"same"}, -list.GetItemCount());
        }
    }

    Texts Click(int column)
    {
        NMLISTVIEW click{};
        click.hdr = {list.Handle(), 0, LVN_COLUMNCLICK};
        click.iSubItem = column;
        // A real header click is also reported to the parent, so the notification goes to host and
        // not straight to the list.
        host.Send(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
        Texts texts;
        for (int row = 0; row < list.GetItemCount(); ++row)
        {
            texts.push_back(list.GetCellText(row, 0));
        }
        return texts;
    }

    // Declared before list, as the list's window is a child of this one and must go first when the
    // fixture is destroyed.
    Host host;
    CWizListCtrl list;
};
} // namespace

TEST_F(WizList, SortsEachTypeDownThenUp)
{
    // Each list is in rising order. Case does not matter in text. "none" counts as 0 and " 9 days"
    // as 9, and the two extremes are too far apart for a comparison by 32-bit subtraction. A cell
    // without a date comes before the dates.
    const std::pair<COLUMN_DATA_TYPE, Texts> ascending[] = {
        {COLUMN_TEXT, {L"apple", L"Banana", L"cherry", std::wstring(600, L'z')}},
        {COLUMN_NUMBER, {L"-2000000000", L"none", L" 9 days", L"10", L"2000000000"}},
        {COLUMN_DATETIME, {L"no date", L"12/1/2019", L"2/1/2020", L"10/1/2020"}},
    };
    for (const auto& [type, texts] : ascending)
    {
        Texts mixed = texts;
        // Moving two cells to the end leaves the rows in neither rising nor falling order, so both
        // clicks have work to do.
        std::rotate(mixed.begin(), mixed.begin() + 2, mixed.end());
        Fill(mixed);
        list.SetColumnTypes({type});
        EXPECT_EQ(Click(0), Texts(texts.rbegin(), texts.rend()));
        EXPECT_EQ(Click(0), texts);
        EXPECT_EQ(Click(1), texts) << "equal cells keep their order";
    }

    Fill({L"0", L"-1", L"-2"});
    list.SetColumnTypes({COLUMN_TEXT, COLUMN_ITEMDATA});
    // The texts repeat the item data from Fill, so they show how the rows were ordered by it. The
    // last round above has already clicked this column once.
    EXPECT_EQ(Click(1), (Texts{L"-2", L"-1", L"0"}));
}

TEST_F(WizList, SortsOnlyItsRangeAndMovesWholeRowsUnnoticed)
{
    Fill({L"a", L"b", L"c", L"d"});
    list.SetCheck(1, true);
    list.SetSortRange(1);
    // Filling the list and setting the check mark were counted too, so the count starts again
    // here.
    host.changes = 0;
    EXPECT_EQ(Click(0), (Texts{L"a", L"d", L"c", L"b"}));
    // Row b moved from 1 to 3 and must take its check mark and its item data, -1, along.
    EXPECT_TRUE(list.GetCheck(3) && !list.GetCheck(1));
    EXPECT_EQ(list.GetItemData(3), -1);
    EXPECT_EQ(host.changes, 0) << "the owner would take a moved check mark for the user's";

    list.EnableSort(false);
    EXPECT_EQ(Click(0), (Texts{L"a", L"d", L"c", L"b"}));
}

TEST_F(WizList, HoldsTheCheckBoxOfAGreyRow)
{
    list.EnableItemFlags(true);
    for (const LPARAM flag : {ItemFlag::GreyChecked, ItemFlag::GreyUnchecked})
    {
        const bool held = flag == ItemFlag::GreyChecked;
        const int row = list.AddRow({L"row"});
        // The opposite state is set first, so that setting the flag has to bring the held state
        // about by itself.
        list.SetCheck(row, !held);
        list.SetItemData(row, flag);
        EXPECT_EQ(list.GetCheck(row), held);
        list.SelectRow(row);
        // Space would toggle the check box of an ordinary row.
        list.Send(WM_KEYDOWN, VK_SPACE);
        EXPECT_EQ(list.GetCheck(row), held);
        EXPECT_FALSE(list.GetSelectedRow());
    }
}
