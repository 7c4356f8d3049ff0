// What the feature page offers, and which pages a choice leads to.
#pragma once

#include "com/ProviderValues.h"
#include "platform/wizard/WizardTypes.h"

#include <map>
#include <vector>

// --- The offer

struct FeatureFacts
{
    bool newUser = false;
    FeatureSet installed;
    bool offersOwnCertificate = false;
    bool certificateUsable = false;          // matters only with the offer
    std::map<WizardFeature, DWORD> states{}; // a FeatureState for each but the certificate
};

struct FeatureRow
{
    WizardFeature feature;
    UINT nameId;
    UINT statusId;
    bool checked;

    bool operator==(const FeatureRow&) const = default;
};

[[nodiscard]] std::vector<FeatureRow> ListFeatures(const FeatureFacts& facts);
[[nodiscard]] UINT StatusOf(WizardFeature feature, const FeatureFacts& facts);

// --- The choice

struct FeatureChoice
{
    FeatureSet chosen;
    bool newUser = false;
    bool canRequestCertificate = false;
    bool emailInstalled = false;
    bool hasEmailSettings = false;
    bool offersOwnCertificate = false;
    bool hasPassword = true; // and no device
    bool deviceModuleMissing = false;
};

// Which pages are switched on and which off. The others stay as they are.
[[nodiscard]] std::map<WizardPageId, bool> PagesFor(const FeatureChoice& choice);
