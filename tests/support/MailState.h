// What the provider has committed of the user's secure e-mail, with each certificate named by its subject.
#pragma once

#include "com/SecureMailValues.h"
#include "tests/support/Installation.h"

// A user with these certificates, all valid unless said otherwise:
//   Office   for robin@example.com, used by the default settings "Office", and published
//   Shared   for team@example.com, used by the settings "Sales" and "Support"
//   Club     for treasurer@club.example, in use without settings
//   Spare    for robin@example.com, not in use
// One more, whose thumbprint is "DEAD", is in use and has gone missing. The settings "Old" have no address, and name
// the certificate Office.
[[nodiscard]] Scenario MailUser();

// Each as "<name>, <address>, <encryption certificate>, <signing certificate>, <flags>".
[[nodiscard]] Texts SavedMailSettings();
// Those that are assigned to a MailUsage, sorted. One that the provider has made has its address for a subject.
[[nodiscard]] Texts MailSubjects(LONG usage);
// All of it: the settings, then after a "-" the certificates in use, then after another those that are published.
[[nodiscard]] Texts KeptMail();
