#pragma once

#include "shell/CustPropPage.h"

#include <memory>

// The page for an id; null for one that has no page in this installation.
[[nodiscard]] std::unique_ptr<CCustPropPage> CreatePage(const PageContext& context, WizardPageId id);
