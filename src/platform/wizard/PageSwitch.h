#pragma once

#include "platform/wizard/WizardTypes.h"

// The sheet, as the layers below it know it.
class PageSwitch
{
public:
    // Next and Back pass over a page that is switched off. An id that the run lacks is ignored.
    virtual void EnablePage(WizardPageId id, bool enable) = 0;

protected:
    ~PageSwitch() = default;
};
