#include "certificates/EmailRules.h"
#include "tests/support/Installation.h"

TEST(EmailRules, AcceptsOnlyWholeWellFormedAddresses)
{
    for (const wchar_t* address :
         {L"a@b.c", L"robin.ashby@example.com", L"!#$%&'*+-/=?^_{|}~9@x1-2y.b-c.D", L"1.2.3@a.b"})
    {
        EXPECT_TRUE(IsEmailAddress(address)) << Narrow(address);
    }
    for (const wchar_t* address :
         {L"",       L"@",      L"a",      L"@b.c",    L"a@",      L"a@b",     L".a@b.c",   L"a.@b.c",     L"a..a@b.c",
          L"a@.b.c", L"a@b.c.", L"a@b..c", L"a@1b.c",  L"a@b.1c",  L"a@b-.c",  L"a@-b.c",   L"a@b--b.c",   L"a@b_b.c",
          L" a@b.c", L"a@b.c ", L"a`@b.c", L"a@b.c\n", L"a@b@b.c", L"<a@b.c>", L"\xE9@b.c", L"a@\xE9x.com"})
    {
        EXPECT_FALSE(IsEmailAddress(address)) << Narrow(address);
    }
    EXPECT_FALSE(IsEmailAddress({L"a\0a@b.c", 7}));
}

TEST(EmailRules, CopesWithAVeryLongText)
{
    // Far more than a stack of recursive calls would hold, or a quadratic search get through.
    std::wstring runs;
    while (runs.size() < 1'000'000)
    {
        runs += L"aaaa-aaaa.";
    }
    EXPECT_TRUE(IsEmailAddress(runs + L"a@" + runs + L"a"));
    EXPECT_FALSE(IsEmailAddress(runs + L"a@" + runs));
}

TEST(EmailRules, OffersTheFirstFreeName)
{
    EXPECT_EQ(FirstFreeName(L"Mail", {L"mail", L"Mail(1)"}), L"Mail");
    EXPECT_EQ(FirstFreeName(L"Mail", {L"Mail(1)", L"Mail", L"Mail(3)"}), L"Mail(2)");
}
