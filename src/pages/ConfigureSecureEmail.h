#pragma once

class CData;

// What the e-mail work has left in the provider.
enum class EmailOutcome
{
    Done,
    Failed,        // and changed nothing
    FailedHalfWay, // after a change that only a rollback of the transaction takes back
};

// Carries out the decision of the e-mail pages, inside the caller's transaction. It fails when a step failed, whose
// error is queued, and when nothing has been decided.
[[nodiscard]] EmailOutcome ConfigureSecureEmail(CData& data);
