#pragma once

#include "pages/FeatureChoice.h"
#include "shell/CustPropPage.h"
#include "shell/WizListCtrl.h"

#include <functional>

// Lists the features, and leaves in the run the pages of those that the user checks.
class CFeaturePage : public CCustPropPage
{
public:
    explicit CFeaturePage(const PageContext& context);

protected:
    void InitPage(bool first) override;
    NextResult OnNext() override;
    Handled OnNotify(NMHDR& notification) override;

private:
    // Reads the features for the list, with what that takes from the platform.
    void ReadFeatures(const std::function<void()>& read) const;
    void FillFeatureList();
    // Greys what policy does not allow.
    void ApplyAllowedFeatures(FeatureSet allowed);
    void RefreshFeatureStatus();
    void SizeFeatureColumns() const;
    void ReadState(WizardFeature feature);
    void OnItemChanged(const NMLISTVIEW& change);

    // Whether the user has chosen enough to go on.
    [[nodiscard]] bool ReadChoices();
    void SwitchPages(bool canRequestCertificate);

    [[nodiscard]] WizardFeature FeatureOf(int row) const;
    [[nodiscard]] bool IsGreyed(int row) const { return m_list.GetItemData(row) & ItemFlag::GreyUnchecked; }

    CWizListCtrl m_list;
    FeatureFacts m_facts;
    FeatureSet m_chosen; // at the last Next
    bool m_filled = false;
};
