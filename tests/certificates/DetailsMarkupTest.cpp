#include "certificates/DetailsMarkup.h"
#include "toolkit/Text.h"

#include <gtest/gtest.h>

namespace
{
// The lines are separated by bars.
DetailsText Compose(const wchar_t* lines)
{
    Placeholders placeholders = LayoutPlaceholders();
    placeholders.insert({{L"<A>", L"aa"}, {L"<B LNK>", L"bbb"}, {L"<EmptyLNK>", L""}, {L"<Tricky>", L"<NL>"}});
    return ComposeDetails(Split(lines, L'|'), placeholders);
}
} // namespace

TEST(DetailsMarkup, ARowWithoutAValueVanishesWithItsLineBreak)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"<A>|<T>|<B LNK>|<NL>|<Tricky>", L"aa\tbbb\n<NL>"},
        {L"<A>|<Missing>|<A>|<NL>|<NL>|<A>", L"aa\naa"},
        {L"<A>|<a>|<A>", L"aa"},
        {L"<PARA END>|<A>|<NL>|<B LNK>", L"bbb"},
    };
    for (const auto& [lines, text] : cases)
    {
        EXPECT_EQ(Compose(lines).text, text);
    }
}

TEST(DetailsMarkup, LinksAndParagraphsKnowTheirRanges)
{
    const DetailsText details = Compose(L"<PARA START LI=1 FL=2 TS=3>|<Missing>|<B LNK>|<PARA END>|<NL>|<A>|<NL>|"
                                        L"<PARA START LI=90 FL=-70 TS=80>|<A>|<B LNK>|<PARA END>|<NL>|"
                                        L"<PARA START LI=5 FL=x TS=7>|<EmptyLNK>|<PARA END>");
    EXPECT_EQ(details.text, L"aa\naabbb\n");
    EXPECT_EQ(details.links, (std::vector<TextRange>{{5, 8}, {9, 9}}));
    EXPECT_EQ(details.paragraphs, (std::vector<DetailsParagraph>{{{3, 8}, 90, -70, 80}, {{9, 9}, 5, 0, 0}}));
}
