#pragma once

class CData;

// Carries out the decision of the e-mail pages, inside the caller's transaction. False when a step failed, whose error
// is queued, and when nothing has been decided.
[[nodiscard]] bool ConfigureSecureEmail(CData& data);
