#include "certificates/DetailsMarkup.h"

#include "toolkit/Text.h"

#include <cwchar>
#include <optional>

namespace
{
constexpr const wchar_t* kLineEnd = L"<NL>";

// A measure that does not match stays 0, and so do those after it.
DetailsParagraph StartParagraph(const std::wstring& line, size_t position)
{
    DetailsParagraph paragraph{.range = {position, position}};
    std::ignore = std::swscanf(line.c_str(), L"<PARA START LI=%d FL=%d TS=%d>", &paragraph.indent,
                               &paragraph.firstLineOffset, &paragraph.tabStop);
    return paragraph;
}
} // namespace

Placeholders LayoutPlaceholders()
{
    return {{L"<T>", L"\t"}, {kLineEnd, L"\n"}};
}

DetailsText ComposeDetails(const DetailsTemplate& lines, const Placeholders& placeholders)
{
    DetailsText details;
    if (placeholders.empty())
    {
        return details;
    }

    std::optional<DetailsParagraph> open;
    bool skipping = false;
    for (const std::wstring& line : lines)
    {
        const size_t position = details.text.size();
        if (skipping)
        {
            skipping = line != kLineEnd;
        }
        else if (Contains(line, L"PARA START"))
        {
            open = StartParagraph(line, position);
        }
        else if (const auto found = placeholders.find(line); found != placeholders.end())
        {
            details.text += found->second;
            if (Contains(line, L"LNK"))
            {
                details.links.push_back({position, details.text.size()});
            }
        }
        else if (line == L"<PARA END>" && open)
        {
            open->range.end = position;
            details.paragraphs.push_back(*open);
            open.reset();
        }
        else
        {
            skipping = true;
        }
    }
    return details;
}
