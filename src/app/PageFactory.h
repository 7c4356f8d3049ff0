#pragma once

#include "shell/CustPropPage.h"

#include <memory>

// Every id from Start to Finish has its page. Null for any other number.
[[nodiscard]] std::unique_ptr<CCustPropPage> CreatePage(const PageContext& context, WizardPageId id);
