// The tip over the header's step markers, which names the steps of the run.
#pragma once

#include "toolkit/Handles.h"
#include "toolkit/Wnd.h"

#include <span>
#include <string>
#include <vector>

// Breaks captions of the given widths into rows. Answers each caption's left edge and row.
[[nodiscard]] std::vector<POINT> LayoutSteps(std::span<const int> widths, int rowWidth);

// A tooltip that lays out and paints the captions itself, the current one in bold.
class CCustomToolTipCtrl : public CWnd
{
public:
    void SetSteps(const CWnd& tool, std::span<const UINT> captionIds);
    void SetCurrentStep(int step) { m_currentStep = step; }
    void SetAnchor(POINT anchor) { m_anchor = anchor; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    Handled OnReflectedNotify(NMHDR& notification) override;

private:
    struct Caption
    {
        std::wstring text;
        int step;
        RECT rect;
    };

    [[nodiscard]] HFONT FontOf(const Caption& caption) const;
    [[nodiscard]] SIZE Layout(int rowWidth);
    void Place();
    void Paint() const;

    std::vector<Caption> m_captions;
    int m_currentStep = -1;
    POINT m_anchor{};
    UniqueFont m_boldFont;
};

// An invisible window over the markers, which is the tip's tool.
class CToolTipWnd : public CWnd
{
public:
    // Where the header images have their markers, on a sheet of that width.
    [[nodiscard]] static RECT GetMarkerRect(int sheetWidth, int stepCount);

    [[nodiscard]] bool Create(const CWnd& sheet, int stepCount);
    void SetSteps(std::span<const UINT> captionIds) { m_tip.SetSteps(*this, captionIds); }
    void SetCurrentStep(int step) { m_tip.SetCurrentStep(step); }
    void RelayEvent(MSG& message) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CCustomToolTipCtrl m_tip;
};
