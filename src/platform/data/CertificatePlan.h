#pragma once

// What becomes of the certificate that a page is about.
enum class CertificatePlan
{
    Keep,
    UseExisting,
    Create,
};
