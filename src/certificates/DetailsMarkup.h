// The small markup in which the certificate pages describe their details view.
//
// A template is a list of lines, each of which is one of these:
//   <PARA START LI=90 FL=-70 TS=90>   starts a paragraph: its indent, its first line's offset from that, its tab stop
//   <PARA END>                        ends it
//   a placeholder's key               stands for its value, which is a link when the key contains LNK
// Any other line is left out with all that follows it up to and including the next <NL>. So a row for which there is no
// value vanishes.
#pragma once

#include <map>
#include <string>
#include <vector>

using DetailsTemplate = std::vector<std::wstring>;
using Placeholders = std::map<std::wstring, std::wstring>;

// The end is exclusive.
struct TextRange
{
    size_t start;
    size_t end;

    bool operator==(const TextRange&) const = default;
};

// The measures are in points.
struct DetailsParagraph
{
    TextRange range{};
    int indent = 0;
    int firstLineOffset = 0;
    int tabStop = 0;

    bool operator==(const DetailsParagraph&) const = default;
};

struct DetailsText
{
    std::wstring text;
    std::vector<TextRange> links;
    std::vector<DetailsParagraph> paragraphs;
};

// The tab <T> and the line break <NL>, which are placeholders like any other.
[[nodiscard]] Placeholders LayoutPlaceholders();

[[nodiscard]] DetailsText ComposeDetails(const DetailsTemplate& lines, const Placeholders& placeholders);
