// The steps of a run, as the header and its tooltip show them. Pages with the same caption are one step.
#pragma once

#include "platform/wizard/WizardTypes.h"
#include "toolkit/Win32.h"

#include <span>
#include <vector>

// A string id, or 0 for a page that is part of no step.
[[nodiscard]] UINT StepCaptionOf(WizardPageId id, WizardMode mode);

// Each caption once, in the order of its first page.
[[nodiscard]] std::vector<UINT> StepsOf(std::span<const WizardPageId> pages, WizardMode mode);
