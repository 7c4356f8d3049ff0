/*
 * Prepares scenarios for tests of authentication devices and walks the wizard through them. Only
 * and NewUserWith just return a scenario; InstalledTest installs it once it is passed to Given.
 * Passphrase and GoTo use the scenario that was given last.
 */
#pragma once

#include "standins/common/Devices.h"
#include "tests/support/Autopilot.h"
#include "tests/support/Installation.h"

// For failures that can be read.
inline void PrintTo(const DeviceRecord& record, std::ostream* out)
{
    *out << Narrow(record.id + L" of " + record.group);
}

// A run in which authentication is the only feature.
class DeviceStory : public InstalledTest
{
protected:
    [[nodiscard]] static Scenario Only(const std::wstring& name)
    {
        Scenario scenario = LoadScenario(name);
        for (const wchar_t* feature : {L"FeatureSecureMail", L"FeatureEFS", L"FeaturePSD"})
        {
            scenario.Set(L"policies", feature, L"0");
        }
        return scenario;
    }

    [[nodiscard]] static Scenario NewUserWith(const Device& device)
    {
        // Builds on Only, then also turns off password reset and enhanced authentication, and has
        // the user choose the device by its name.
        return Only(L"new-user")
            .Set(L"provider", L"password-reset", L"0")
            .Set(L"policies", L"FeatureEnhancedAuth", L"0")
            .Set(L"choices", L"device", device.name);
    }

    [[nodiscard]] std::wstring Passphrase() const { return GetScenario().Secret(L"passphrase"); }
    void GoTo(WizardDriver& wizard, WizardPageId page) const { GoOnUntil(wizard, page, GetScenario()); }

    [[nodiscard]] static bool KeyOpensWithDevice(const Device& device)
    {
        // Without records of the device the answer is false, and the provider's store is not read.
        return !device.Records().empty() && IsUsersDeviceAtHand(ProviderStore().Read());
    }
};
